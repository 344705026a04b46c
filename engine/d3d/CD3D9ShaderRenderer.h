#pragma once

// The shader material renderers of the Direct3D 9 driver: a pair of
// programs (either may be missing) set on the device while their material
// is current, over the states of a fixed-function base material, with a
// user callback that sets the constants before each draw. The assembly kind
// takes programs in shader assembly; the high-level kind compiles HLSL and
// keeps the programs' constant tables, so that constants can be set by name.
// Both are made by the driver's shader factory, which keeps them in its
// renderer list when both programs were made.

#include "engine/d3d/CD3D9MaterialRenderer.h"
#include "engine/d3d/D3DShaderRenderer.h"

struct ID3DXConstantTable;

namespace qe {

namespace d3d {
class D3DXFunctions;
} // namespace d3d

class CD3D9AsmShaderRenderer : public D3DShaderRenderer<D3D9Api>
{
public:
    using D3DShaderRenderer::D3DShaderRenderer;
    ~CD3D9AsmShaderRenderer() override;

    // Assembles and creates the programs (null: none); false (logged) when
    // one that was given could not be made.
    bool createAssemblyShaders(d3d::D3DXFunctions& functions, const char* vertexProgram, const char* pixelProgram);

protected:
    bool hasShaders() const override { return m_vertexShader || m_pixelShader; }
    void setShaders() override;
    // Puts back the vertex shader that was set before ours.
    void unsetShaders() override;

    IDirect3DVertexShader9* m_vertexShader = nullptr;
    IDirect3DPixelShader9* m_pixelShader = nullptr;

private:
    IDirect3DVertexShader9* m_previousVertexShader = nullptr;
};

class CD3D9HLSLShaderRenderer final : public CD3D9AsmShaderRenderer
{
public:
    using CD3D9AsmShaderRenderer::CD3D9AsmShaderRenderer;
    ~CD3D9HLSLShaderRenderer() override;

    // Compiles and creates the programs (null: none); false (logged) when
    // a target is unknown or a given program could not be made.
    bool createHighLevelShaders(d3d::D3DXFunctions& functions, const char* vertexProgram, const char* vertexEntry,
                                VertexShaderTarget vertexTarget, const char* pixelProgram, const char* pixelEntry,
                                PixelShaderTarget pixelTarget);

    bool onRender(RenderServices* services, VertexType vertexType) override;
    bool setShaderVariable(bool vertexShader, const char* name, const f32* floats, s32 count) override;

private:
    ID3DXConstantTable* m_vertexConstants = nullptr;
    ID3DXConstantTable* m_pixelConstants = nullptr;
};

} // namespace qe
