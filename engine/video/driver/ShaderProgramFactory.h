#pragma once

// ShaderProgramFactory: adds material types driven by shader programs. Each
// adding operation compiles a vertex and a pixel program (either may be
// missing), registers a new renderer at the end of the driver's renderer
// list and answers its index, the new material type, or -1 when no material
// was made. Every driver hands out its factory through
// getShaderProgramFactory.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/text/String.h"

namespace qe {

class IInputFile;
class Material;
class RenderServices;

// Supplied by the user of a shader material: sets the program constants.
class ShaderConstantCallback : public virtual ReferenceCounted
{
public:
    // When the material is applied.
    virtual void onSetMaterial(const Material&) {}
    // Before each draw with the material.
    virtual void onSetConstants(RenderServices* services, s32 userData) = 0;
};

// Compilation targets of high-level programs.
enum class VertexShaderTarget : u32
{
    Vs11 = 0,
    Vs20 = 1,
    Vs2a = 2,
    Vs30 = 3,
    None = 4,
};

enum class PixelShaderTarget : u32
{
    Ps11 = 0,
    Ps12 = 1,
    Ps13 = 2,
    Ps14 = 3,
    Ps20 = 4,
    Ps2a = 5,
    Ps2b = 6,
    Ps30 = 7,
    None = 8,
};

class ShaderProgramFactory
{
public:
    virtual ~ShaderProgramFactory() = default;

    // High-level programs from text (null: no such program).
    virtual s32 addProgramMaterial(const char* vertexProgram, const char* vertexEntry, VertexShaderTarget vertexTarget,
                                   const char* pixelProgram, const char* pixelEntry, PixelShaderTarget pixelTarget,
                                   ShaderConstantCallback* callback, s32 baseMaterial, s32 userData) = 0;

    // High-level programs read whole from open files (null: no such program).
    virtual s32 addProgramMaterialFromFiles(IInputFile* vertexFile, const char* vertexEntry,
                                            VertexShaderTarget vertexTarget, IInputFile* pixelFile,
                                            const char* pixelEntry, PixelShaderTarget pixelTarget,
                                            ShaderConstantCallback* callback, s32 baseMaterial, s32 userData) = 0;

    // High-level programs from files opened by name (empty: no such program).
    virtual s32 addProgramMaterialFromFiles(const stringw& vertexFileName, const char* vertexEntry,
                                            VertexShaderTarget vertexTarget, const stringw& pixelFileName,
                                            const char* pixelEntry, PixelShaderTarget pixelTarget,
                                            ShaderConstantCallback* callback, s32 baseMaterial, s32 userData) = 0;

    // Assembly programs from text (null: no such program).
    virtual s32 addAssemblyMaterial(const char* vertexProgram, const char* pixelProgram,
                                    ShaderConstantCallback* callback, s32 baseMaterial, s32 userData) = 0;

    // Assembly programs from files opened by name (empty: no such program).
    virtual s32 addAssemblyMaterialFromFiles(const stringw& vertexFileName, const stringw& pixelFileName,
                                             ShaderConstantCallback* callback, s32 baseMaterial, s32 userData) = 0;

    // Assembly programs read whole from open files (null: no such program).
    virtual s32 addAssemblyMaterialFromFiles(IInputFile* vertexFile, IInputFile* pixelFile,
                                             ShaderConstantCallback* callback, s32 baseMaterial, s32 userData) = 0;
};

} // namespace qe
