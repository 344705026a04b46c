/*
 * Makes and binds the Direct3D 9 shader programs of the two shader renderers. The assembly
 * renderer passes each program to the shared assembly step and creates a device shader from the
 * resulting code. The high-level renderer maps its targets to compiler profiles, compiles through
 * the D3DX functions, creates the shaders, and keeps each program's constant table. setShaders
 * saves the device's vertex shader and sets ours; unsetShaders puts the saved one back, so each
 * set must be followed by an unset. Before each draw, onRender resets the vertex constants to
 * their defaults, and setShaderVariable writes named constants through the tables.
 */
#include "engine/d3d/CD3D9ShaderRenderer.h"

#include "engine/core/system/Logger.h"
#include "engine/d3d/CD3D9Driver.h"
#include "engine/d3d/D3DXShaderFunctions.h"
#include "engine/video/driver/RenderServices.h"

#include <d3dx9shader.h>

#include <cstring>

namespace qe {

namespace {

// The compiler's profile names by target; the last target of each asks for none.
const char* const kVertexProfiles[] = {"vs_1_1", "vs_2_0", "vs_2_a", "vs_3_0", nullptr};
const char* const kPixelProfiles[] = {"ps_1_1", "ps_1_2", "ps_1_3", "ps_1_4", "ps_2_0",
                                      "ps_2_a", "ps_2_b", "ps_3_0", nullptr};
// Each table must be exactly one entry longer than the last real target, so that any target up to
// None indexes inside it; a new target without a profile stops the build here.
static_assert(sizeof kVertexProfiles / sizeof kVertexProfiles[0] == static_cast<u32>(VertexShaderTarget::None) + 1);
static_assert(sizeof kPixelProfiles / sizeof kPixelProfiles[0] == static_cast<u32>(PixelShaderTarget::None) + 1);

void logInfo(const char* text)
{
    getLogger()->log(text, LogLevel::INF);
}

// Compiles one high-level program; the code (a reference for the caller) or
// null, logged unless the compiler is missing (logged when looked for).
D3DXShaderBuffer* compileProgram(d3d::D3DXFunctions& functions, const char* program, const char* entry,
                                 const char* profile, ShaderStage stage, ID3DXConstantTable*& constants)
{
    // A null function means nothing is compiled, and constants is then left as it was, not
    // cleared.
    const auto compile = reinterpret_cast<CompileShaderFunction>(functions.compileShader());
    if (!compile)
        return nullptr;
    D3DXShaderBuffer* code = nullptr;
    D3DXShaderBuffer* errors = nullptr;
    void* table = nullptr;
    // No macros and no include handler are passed, and the flags are 0; the length comes from
    // strlen, so program must be NUL-terminated.
    const HRESULT result = compile(program, static_cast<UINT>(std::strlen(program)), nullptr, nullptr, entry, profile,
                                   0, &code, &errors, &table);
    // The table is stored even on failure, so the failure path below can drop it through the
    // caller's reference.
    constants = static_cast<ID3DXConstantTable*>(table);
    if (FAILED(result)) {
        logInfo(stage == ShaderStage::Vertex ? "HLSL vertex shader compilation failed:"
                                             : "HLSL pixel shader compilation failed:");
        if (errors)
            getLogger()->log(shaderErrorText(errors), LogLevel::INF);
        releaseAndClear(errors);
        releaseAndClear(code);
        // The caller's table member is handed to releaseAndClear as well, so a failed program does
        // not leave its constant table with the renderer.
        releaseAndClear(constants);
        return nullptr;
    }
    // What is left in the error buffer after a success are warnings.
    releaseAndClear(errors);
    // The caller owns the returned buffer and must Release it once the device shader is made.
    return code;
}

const DWORD* codeOf(D3DXShaderBuffer* code)
{
    // The compiled buffer holds the shader's DWORD token stream, which is what the device's create
    // calls take.
    return static_cast<const DWORD*>(code->GetBufferPointer());
}

} // namespace

CD3D9AsmShaderRenderer::~CD3D9AsmShaderRenderer()
{
    // Each shader member goes through releaseAndClear here, and so does the saved previous vertex
    // shader, in case a set was never followed by an unset.
    releaseAndClear(m_vertexShader);
    releaseAndClear(m_pixelShader);
    releaseAndClear(m_previousVertexShader);
}

bool CD3D9AsmShaderRenderer::createAssemblyShaders(d3d::D3DXFunctions& functions, const char* vertexProgram,
                                                   const char* pixelProgram)
{
    // The && stops at the vertex stage: when it fails, the pixel program is not tried. Each lambda
    // receives the assembled code and creates the device shader straight into its member.
    return createAssembledShader(
               functions, vertexProgram, ShaderStage::Vertex,
               [this](const DWORD* code) { return SUCCEEDED(device()->CreateVertexShader(code, &m_vertexShader)); }) &&
           createAssembledShader(functions, pixelProgram, ShaderStage::Pixel, [this](const DWORD* code) {
               return SUCCEEDED(device()->CreatePixelShader(code, &m_pixelShader));
           });
}

void CD3D9AsmShaderRenderer::setShaders()
{
    if (m_vertexShader) {
        // Any shader saved by an earlier set is dropped first, because GetVertexShader hands back
        // a new reference and would otherwise replace it.
        releaseAndClear(m_previousVertexShader);
        device()->GetVertexShader(&m_previousVertexShader);
        // A failed set is only logged; the saved shader is still kept, so unsetShaders restores
        // it.
        if (FAILED(device()->SetVertexShader(m_vertexShader)))
            logInfo("Could not set vertex shader.");
    }
    if (m_pixelShader && FAILED(device()->SetPixelShader(m_pixelShader)))
        logInfo("Could not set pixel shader.");
}

void CD3D9AsmShaderRenderer::unsetShaders()
{
    if (m_vertexShader) {
        // The saved shader may be null, which sets the device back to fixed-function vertex
        // processing; the reference is dropped afterwards.
        device()->SetVertexShader(m_previousVertexShader);
        releaseAndClear(m_previousVertexShader);
    }
    if (m_pixelShader)
        device()->SetPixelShader(nullptr);
}

CD3D9HLSLShaderRenderer::~CD3D9HLSLShaderRenderer()
{
    // Only the tables are released here; the shaders go in the base class destructor, which runs
    // afterwards.
    releaseAndClear(m_vertexConstants);
    releaseAndClear(m_pixelConstants);
}

bool CD3D9HLSLShaderRenderer::createHighLevelShaders(d3d::D3DXFunctions& functions, const char* vertexProgram,
                                                     const char* vertexEntry, VertexShaderTarget vertexTarget,
                                                     const char* pixelProgram, const char* pixelEntry,
                                                     PixelShaderTarget pixelTarget)
{
    // Targets are compared by their order; None itself passes and indexes the table's null entry.
    if (vertexTarget > VertexShaderTarget::None) {
        logInfo("Invalid HLSL vertex shader compilation target");
        return false;
    }
    if (pixelTarget > PixelShaderTarget::None) {
        logInfo("Invalid HLSL pixel shader compilation target");
        return false;
    }
    // A null program skips its stage, so a renderer can have only a pixel or only a vertex shader.
    if (vertexProgram) {
        D3DXShaderBuffer* code =
            compileProgram(functions, vertexProgram, vertexEntry, kVertexProfiles[static_cast<u32>(vertexTarget)],
                           ShaderStage::Vertex, m_vertexConstants);
        if (!code)
            return false;
        // The buffer is released right after the create call, whether it succeeded or not.
        const bool created = SUCCEEDED(device()->CreateVertexShader(codeOf(code), &m_vertexShader));
        code->Release();
        if (!created) {
            // The member is nulled after a failure so that hasShaders and the destructor do not
            // see whatever the failed call left in it.
            m_vertexShader = nullptr;
            logInfo("Could not create hlsl vertex shader.");
            return false;
        }
    }
    // The pixel stage runs only after the vertex stage succeeded; if it fails, the vertex shader
    // and its table stay on the object.
    if (pixelProgram) {
        D3DXShaderBuffer* code =
            compileProgram(functions, pixelProgram, pixelEntry, kPixelProfiles[static_cast<u32>(pixelTarget)],
                           ShaderStage::Pixel, m_pixelConstants);
        if (!code)
            return false;
        const bool created = SUCCEEDED(device()->CreatePixelShader(codeOf(code), &m_pixelShader));
        code->Release();
        if (!created) {
            m_pixelShader = nullptr;
            logInfo("Could not create hlsl pixel shader.");
            return false;
        }
    }
    return true;
}

bool CD3D9HLSLShaderRenderer::onRender(RenderServices* services, VertexType vertexType)
{
    // Only the vertex table gets its defaults, and this happens before the base onRender, so
    // anything set there is written over these defaults.
    if (m_vertexConstants)
        m_vertexConstants->SetDefaults(device());
    return D3DShaderRenderer::onRender(services, vertexType);
}

bool CD3D9HLSLShaderRenderer::setShaderVariable(bool vertexShader, const char* name, const f32* floats, s32 count)
{
    // The flag picks which program's table is searched; false means the pixel table.
    ID3DXConstantTable* table = vertexShader ? m_vertexConstants : m_pixelConstants;
    if (!table || !name)
        return false;
    // A null parent handle looks up top-level constants only.
    if (D3DXHANDLE handle = table->GetConstantByName(nullptr, name)) {
        // count is the number of floats to write, passed on unchanged.
        if (FAILED(table->SetFloatArray(device(), handle, floats, static_cast<UINT>(count)))) {
            getLogger()->log("Error setting float array for HLSL variable", LogLevel::WRN);
            return false;
        }
        return true;
    }

    // An unknown name is logged with every constant the table has and the register range of each,
    // and the call still returns false.
    string line("HLSL Variable to set not found: '");
    line.append(name).append("'. Available variables are:");
    getLogger()->log(line, LogLevel::WRN);
    D3DXCONSTANTTABLE_DESC tableDescription;
    // If the table cannot describe itself, the listing stops after the warning line.
    if (FAILED(table->GetDesc(&tableDescription)))
        return false;
    for (UINT i = 0; i < tableDescription.Constants; ++i) {
        D3DXCONSTANT_DESC description;
        // One description is asked for per constant; a constant whose description fails is
        // skipped.
        UINT descriptions = 1;
        if (FAILED(table->GetConstantDesc(table->GetConstant(nullptr, i), &description, &descriptions)))
            continue;
        string entry("  '");
        entry.append(description.Name).append("' Registers:[begin:");
        entry.appendUnsigned(description.RegisterIndex).append(", count:");
        entry.appendUnsigned(description.RegisterCount).append("]");
        getLogger()->log(entry, LogLevel::INF);
    }
    return false;
}

} // namespace qe
