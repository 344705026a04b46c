/*
 * Gives the process one D3DX function table, whose entries are found by loading the named library
 * and looking up its exports. assembleProgram fetches the assembler entry, assembles the whole
 * program text, logs any error text, and discards the code whenever errors came back.
 * shaderErrorText turns an error buffer into a string.
 */
#include "engine/d3d/D3DXShaderFunctions.h"

#include "engine/core/system/Logger.h"

#include <cstring>

namespace qe {

namespace {

// Libraries stay loaded for the rest of the process.
class LoadedLibraryLookup final : public d3d::LibraryFunctionLookup
{
public:
    void* find(const char* library, const char* function) override
    {
        // Each call adds a load reference and none is ever freed, so the returned function
        // pointers stay valid for the life of the process.
        HMODULE module = LoadLibraryA(library);
        return module ? reinterpret_cast<void*>(GetProcAddress(module, function)) : nullptr;
    }
};

} // namespace

d3d::D3DXFunctions& processD3DXFunctions()
{
    // Both objects are built on the first call; lookup is constructed before functions, which is
    // given it.
    static LoadedLibraryLookup lookup;
    static d3d::D3DXFunctions functions(lookup);
    return functions;
}

string shaderErrorText(D3DXShaderBuffer* errors)
{
    string text;
    if (!errors || !errors->GetBufferPointer())
        return text;
    // The text need not end in a zero within the buffer.
    const char* bytes = static_cast<const char*>(errors->GetBufferPointer());
    const DWORD size = errors->GetBufferSize();
    // Copying stops at the first zero or at the end of the buffer, whichever comes first.
    for (DWORD i = 0; i < size && bytes[i] != '\0'; ++i) {
        const char one[2] = {bytes[i], '\0'};
        text.append(one);
    }
    return text;
}

D3DXShaderBuffer* assembleProgram(d3d::D3DXFunctions& functions, const char* program, ShaderStage stage,
                                  bool& assemblerMissing)
{
    const auto assemble = reinterpret_cast<AssembleShaderFunction>(functions.assembleShader());
    // assemblerMissing lets createAssembledShader return without logging a second failure.
    assemblerMissing = assemble == nullptr;
    if (!assemble)
        return nullptr;
    D3DXShaderBuffer* code = nullptr;
    D3DXShaderBuffer* errors = nullptr;
    assemble(program, static_cast<UINT>(std::strlen(program)), nullptr, nullptr, 0, &code, &errors);
    // Any error buffer counts as failure, even when code was produced. A vertex failure is logged
    // as one warning; a pixel failure as two info lines.
    if (errors) {
        if (stage == ShaderStage::Vertex) {
            getLogger()->log(string("Vertex shader compilation failed: ") + shaderErrorText(errors), LogLevel::WRN);
        } else {
            getLogger()->log("Pixel shader compilation failed:", LogLevel::INF);
            getLogger()->log(shaderErrorText(errors), LogLevel::INF);
        }
        errors->Release();
        releaseAndClear(code);
    }
    return code;
}

void logShaderNotCreated(ShaderStage stage)
{
    getLogger()->log(stage == ShaderStage::Vertex ? "Could not create vertex shader."
                                                  : "Could not create pixel shader.",
                     LogLevel::INF);
}

} // namespace qe
