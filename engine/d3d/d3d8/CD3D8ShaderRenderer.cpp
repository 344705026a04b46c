/*
 * Makes, binds and frees the Direct3D 8 assembly shaders of a material. Programs are assembled
 * through D3DX and handed to the device as handles. Before each draw onRender sets the vertex
 * shader again, then hands over to the shared renderer.
 */
#include "engine/d3d/d3d8/CD3D8ShaderRenderer.h"

#include "engine/core/system/Logger.h"
#include "engine/d3d/D3DXShaderFunctions.h"

namespace qe {

namespace {

// Stream 0 as the vertex program sees it: position, normal, colour and two
// pairs of texture coordinates.
const DWORD kVertexDeclaration[] = {
    D3DVSD_STREAM(0),
    D3DVSD_REG(0, D3DVSDT_FLOAT3),
    D3DVSD_REG(1, D3DVSDT_FLOAT3),
    D3DVSD_REG(2, D3DVSDT_D3DCOLOR),
    D3DVSD_REG(3, D3DVSDT_FLOAT2),
    D3DVSD_REG(4, D3DVSDT_FLOAT2),
    D3DVSD_END(),
};

void logInfo(const char* text)
{
    getLogger()->log(text, LogLevel::INF);
}

} // namespace

CD3D8AsmShaderRenderer::~CD3D8AsmShaderRenderer()
{
    // A driver going away lets its device go first, and the shaders with it.
    IDirect3DDevice8* shaders = device();
    if (!shaders)
        return;
    if (m_vertexShader)
        shaders->DeleteVertexShader(m_vertexShader);
    if (m_pixelShader)
        shaders->DeletePixelShader(m_pixelShader);
}

bool CD3D8AsmShaderRenderer::createShaders(d3d::D3DXFunctions& functions, const char* vertexProgram,
                                           const char* pixelProgram)
{
    // The two calls short-circuit, so the pixel program is not assembled when the vertex program
    // fails. Each lambda receives the assembled tokens and stores the handle.
    return createAssembledShader(functions, vertexProgram, ShaderStage::Vertex,
                                 [this](const DWORD* code) {
                                     return SUCCEEDED(
                                         device()->CreateVertexShader(kVertexDeclaration, code, &m_vertexShader, 0));
                                 }) &&
           createAssembledShader(functions, pixelProgram, ShaderStage::Pixel, [this](const DWORD* code) {
               return SUCCEEDED(device()->CreatePixelShader(code, &m_pixelShader));
           });
}

void CD3D8AsmShaderRenderer::setShaders()
{
    // A failed bind is logged at info level and does not stop the draw.
    if (m_vertexShader && FAILED(device()->SetVertexShader(m_vertexShader)))
        logInfo("Could not set vertex shader.");
    if (m_pixelShader && FAILED(device()->SetPixelShader(m_pixelShader)))
        logInfo("Could not set pixel shader.");
}

void CD3D8AsmShaderRenderer::unsetShaders()
{
    // Only the pixel shader is cleared, because the next vertex format replaces the vertex shader
    // anyway.
    if (m_pixelShader)
        device()->SetPixelShader(0);
}

bool CD3D8AsmShaderRenderer::onRender(RenderServices* services, VertexType vertexType)
{
    // Set before the shared onRender, after the driver has sent its vertex format.
    if (m_vertexShader)
        device()->SetVertexShader(m_vertexShader);
    return D3DShaderRenderer::onRender(services, vertexType);
}

} // namespace qe
