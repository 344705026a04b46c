#pragma once

// The assembly shader materials of the Direct3D 8 driver. Its programs are
// assembled by the D3DX 9 library's assembler, whose tokens Direct3D 8
// takes; the vertex program reads the layout of the two-coordinate vertex
// with a normal. Direct3D 8 names its shaders by handle.

#include "engine/d3d/d3d8/CD3D8Driver.h"
#include "engine/d3d/D3DShaderRenderer.h"

namespace qe {

namespace d3d {
class D3DXFunctions;
} // namespace d3d

class CD3D8AsmShaderRenderer final : public D3DShaderRenderer<D3D8Api>
{
public:
    using D3DShaderRenderer::D3DShaderRenderer;
    ~CD3D8AsmShaderRenderer() override;

    // Assembles and creates the programs (null: none); false (logged) when
    // one that was given could not be made.
    bool createShaders(d3d::D3DXFunctions& functions, const char* vertexProgram, const char* pixelProgram);

    // The driver sends a vertex format, which replaces the vertex shader,
    // before every draw: the shader goes on again here.
    bool onRender(RenderServices* services, VertexType vertexType) override;

protected:
    bool hasShaders() const override { return m_vertexShader != 0 || m_pixelShader != 0; }
    void setShaders() override;
    // The next draw sends its vertex format, which takes the vertex shader off.
    void unsetShaders() override;

private:
    DWORD m_vertexShader = 0;
    DWORD m_pixelShader = 0;
};

} // namespace qe
