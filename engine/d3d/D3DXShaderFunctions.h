#pragma once

// The D3DX 9 shader functions as both Direct3D drivers call them. The
// Direct3D 8 driver cannot include the D3DX 9 headers (they bring Direct3D
// 9's), so the buffer the functions answer is declared here by its layout.

#include "engine/core/text/String.h"
#include "engine/d3d/common/D3DXFunctions.h"
#include "engine/platform/win32/WindowsHeader.h"

#include <unknwn.h>

namespace qe {

// The D3DX buffer: assembled code, or the text of errors.
struct D3DXShaderBuffer : public IUnknown
{
    virtual void* STDMETHODCALLTYPE GetBufferPointer() = 0;
    virtual DWORD STDMETHODCALLTYPE GetBufferSize() = 0;
};

using AssembleShaderFunction = HRESULT(WINAPI*)(const char* text, UINT length, const void* defines, void* include,
                                                DWORD flags, D3DXShaderBuffer** code, D3DXShaderBuffer** errors);
// constants receives the program's constant table (an ID3DXConstantTable).
using CompileShaderFunction = HRESULT(WINAPI*)(const char* text, UINT length, const void* defines, void* include,
                                               const char* entry, const char* profile, DWORD flags,
                                               D3DXShaderBuffer** code, D3DXShaderBuffer** errors, void** constants);

// The process's functions, from the library on the search path.
d3d::D3DXFunctions& processD3DXFunctions();

// The text of an error buffer (null: empty).
string shaderErrorText(D3DXShaderBuffer* errors);

enum class ShaderStage
{
    Vertex,
    Pixel,
};

// Assembles an assembly program of stage. The code, one reference for the
// caller, or null: errors are logged; a missing assembler was logged when it
// was looked for, and sets assemblerMissing.
D3DXShaderBuffer* assembleProgram(d3d::D3DXFunctions& functions, const char* program, ShaderStage stage,
                                  bool& assemblerMissing);

// Logs that the interface did not take an assembled program of stage.
void logShaderNotCreated(ShaderStage stage);

// Makes the shader of an assembly program (null: none, which counts as
// made): the program is assembled and its code handed to create, which
// answers whether the interface took it. False when no shader was made,
// logged unless the assembler is missing (logged when it was looked for).
template <class Create>
bool createAssembledShader(d3d::D3DXFunctions& functions, const char* program, ShaderStage stage, Create create)
{
    if (!program)
        return true;
    bool assemblerMissing = false;
    D3DXShaderBuffer* code = assembleProgram(functions, program, stage, assemblerMissing);
    if (assemblerMissing)
        return false;
    const bool made = code && create(static_cast<const DWORD*>(code->GetBufferPointer()));
    if (code)
        code->Release();
    if (!made)
        logShaderNotCreated(stage);
    return made;
}

// Releases a COM object and forgets it.
template <class T>
void releaseAndClear(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

} // namespace qe
