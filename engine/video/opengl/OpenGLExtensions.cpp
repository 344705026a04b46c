/*
 * Finds out what the current OpenGL implementation offers and keeps it for the driver.
 * initExtensions parses the version, marks each known name found in the extension string, fetches
 * the optional entry points by name, reads the limits into bytes and settles whether
 * multitexturing is used. It asks everything through IGlQueries, so whatever answers those queries
 * decides every result. hasFeature then answers the driver's feature questions from the flags, the
 * version and the stencil flag passed in. The name table, m_extensionFlags and the GlExtension
 * indices share one order, so an index into one is an index into the others.
 */
#include "engine/video/opengl/OpenGLExtensions.h"

#include "engine/core/system/Logger.h"

#include <cstring>

namespace qe {

namespace {

// The extension names the handler knows, in flag order.
constexpr const char* kExtensionNames[GlExtension::Count] = {"GL_3DFX_multisample",
                                                             "GL_3DFX_tbuffer",
                                                             "GL_3DFX_texture_compression_FXT1",
                                                             "GL_AMD_draw_buffers_blend",
                                                             "GL_AMD_performance_monitor",
                                                             "GL_AMD_texture_texture4",
                                                             "GL_AMD_vertex_shader_tesselator",
                                                             "GL_APPLE_aux_depth_stencil",
                                                             "GL_APPLE_client_storage",
                                                             "GL_APPLE_element_array",
                                                             "GL_APPLE_fence",
                                                             "GL_APPLE_float_pixels",
                                                             "GL_APPLE_flush_buffer_range",
                                                             "GL_APPLE_object_purgeable",
                                                             "GL_APPLE_row_bytes",
                                                             "GL_APPLE_specular_vector",
                                                             "GL_APPLE_texture_range",
                                                             "GL_APPLE_transform_hint",
                                                             "GL_APPLE_vertex_array_object",
                                                             "GL_APPLE_vertex_array_range",
                                                             "GL_APPLE_vertex_program_evaluators",
                                                             "GL_APPLE_ycbcr_422",
                                                             "GL_ARB_color_buffer_float",
                                                             "GL_ARB_compatibility",
                                                             "GL_ARB_copy_buffer",
                                                             "GL_ARB_depth_buffer_float",
                                                             "GL_ARB_depth_clamp",
                                                             "GL_ARB_depth_texture",
                                                             "GL_ARB_draw_buffers",
                                                             "GL_ARB_draw_buffers_blend",
                                                             "GL_ARB_draw_elements_base_vertex",
                                                             "GL_ARB_draw_instanced",
                                                             "GL_ARB_fragment_coord_conventions",
                                                             "GL_ARB_fragment_program",
                                                             "GL_ARB_fragment_program_shadow",
                                                             "GL_ARB_fragment_shader",
                                                             "GL_ARB_framebuffer_object",
                                                             "GL_ARB_framebuffer_sRGB",
                                                             "GL_ARB_geometry_shader4",
                                                             "GL_ARB_half_float_pixel",
                                                             "GL_ARB_half_float_vertex",
                                                             "GL_ARB_imaging",
                                                             "GL_ARB_instanced_arrays",
                                                             "GL_ARB_map_buffer_range",
                                                             "GL_ARB_matrix_palette",
                                                             "GL_ARB_multisample",
                                                             "GL_ARB_multitexture",
                                                             "GL_ARB_occlusion_query",
                                                             "GL_ARB_pixel_buffer_object",
                                                             "GL_ARB_point_parameters",
                                                             "GL_ARB_point_sprite",
                                                             "GL_ARB_provoking_vertex",
                                                             "GL_ARB_sample_shading",
                                                             "GL_ARB_seamless_cube_map",
                                                             "GL_ARB_shader_objects",
                                                             "GL_ARB_shader_texture_lod",
                                                             "GL_ARB_shading_language_100",
                                                             "GL_ARB_shadow",
                                                             "GL_ARB_shadow_ambient",
                                                             "GL_ARB_sync",
                                                             "GL_ARB_texture_border_clamp",
                                                             "GL_ARB_texture_buffer_object",
                                                             "GL_ARB_texture_compression",
                                                             "GL_ARB_texture_compression_rgtc",
                                                             "GL_ARB_texture_cube_map",
                                                             "GL_ARB_texture_cube_map_array",
                                                             "GL_ARB_texture_env_add",
                                                             "GL_ARB_texture_env_combine",
                                                             "GL_ARB_texture_env_crossbar",
                                                             "GL_ARB_texture_env_dot3",
                                                             "GL_ARB_texture_float",
                                                             "GL_ARB_texture_gather",
                                                             "GL_ARB_texture_mirrored_repeat",
                                                             "GL_ARB_texture_multisample",
                                                             "GL_ARB_texture_non_power_of_two",
                                                             "GL_ARB_texture_query_lod",
                                                             "GL_ARB_texture_rectangle",
                                                             "GL_ARB_texture_rg",
                                                             "GL_ARB_transpose_matrix",
                                                             "GL_ARB_uniform_buffer_object",
                                                             "GL_ARB_vertex_array_bgra",
                                                             "GL_ARB_vertex_array_object",
                                                             "GL_ARB_vertex_blend",
                                                             "GL_ARB_vertex_buffer_object",
                                                             "GL_ARB_vertex_program",
                                                             "GL_ARB_vertex_shader",
                                                             "GL_ARB_window_pos",
                                                             "GL_ATI_draw_buffers",
                                                             "GL_ATI_element_array",
                                                             "GL_ATI_envmap_bumpmap",
                                                             "GL_ATI_fragment_shader",
                                                             "GL_ATI_map_object_buffer",
                                                             "GL_ATI_meminfo",
                                                             "GL_ATI_pixel_format_float",
                                                             "GL_ATI_pn_triangles",
                                                             "GL_ATI_separate_stencil",
                                                             "GL_ATI_text_fragment_shader",
                                                             "GL_ATI_texture_env_combine3",
                                                             "GL_ATI_texture_float",
                                                             "GL_ATI_texture_mirror_once",
                                                             "GL_ATI_vertex_array_object",
                                                             "GL_ATI_vertex_attrib_array_object",
                                                             "GL_ATI_vertex_streams",
                                                             "GL_EXT_422_pixels",
                                                             "GL_EXT_abgr",
                                                             "GL_EXT_bgra",
                                                             "GL_EXT_bindable_uniform",
                                                             "GL_EXT_blend_color",
                                                             "GL_EXT_blend_equation_separate",
                                                             "GL_EXT_blend_func_separate",
                                                             "GL_EXT_blend_logic_op",
                                                             "GL_EXT_blend_minmax",
                                                             "GL_EXT_blend_subtract",
                                                             "GL_EXT_clip_volume_hint",
                                                             "GL_EXT_cmyka",
                                                             "GL_EXT_color_subtable",
                                                             "GL_EXT_compiled_vertex_array",
                                                             "GL_EXT_convolution",
                                                             "GL_EXT_coordinate_frame",
                                                             "GL_EXT_copy_texture",
                                                             "GL_EXT_cull_vertex",
                                                             "GL_EXT_depth_bounds_test",
                                                             "GL_EXT_direct_state_access",
                                                             "GL_EXT_draw_buffers2",
                                                             "GL_EXT_draw_instanced",
                                                             "GL_EXT_draw_range_elements",
                                                             "GL_EXT_fog_coord",
                                                             "GL_EXT_framebuffer_blit",
                                                             "GL_EXT_framebuffer_multisample",
                                                             "GL_EXT_framebuffer_object",
                                                             "GL_EXT_framebuffer_sRGB",
                                                             "GL_EXT_geometry_shader4",
                                                             "GL_EXT_gpu_program_parameters",
                                                             "GL_EXT_gpu_shader4",
                                                             "GL_EXT_histogram",
                                                             "GL_EXT_index_array_formats",
                                                             "GL_EXT_index_func",
                                                             "GL_EXT_index_material",
                                                             "GL_EXT_index_texture",
                                                             "GL_EXT_light_texture",
                                                             "GL_EXT_misc_attribute",
                                                             "GL_EXT_multi_draw_arrays",
                                                             "GL_EXT_multisample",
                                                             "GL_EXT_packed_depth_stencil",
                                                             "GL_EXT_packed_float",
                                                             "GL_EXT_packed_pixels",
                                                             "GL_EXT_paletted_texture",
                                                             "GL_EXT_pixel_buffer_object",
                                                             "GL_EXT_pixel_transform",
                                                             "GL_EXT_pixel_transform_color_table",
                                                             "GL_EXT_point_parameters",
                                                             "GL_EXT_polygon_offset",
                                                             "GL_EXT_provoking_vertex",
                                                             "GL_EXT_rescale_normal",
                                                             "GL_EXT_secondary_color",
                                                             "GL_EXT_separate_specular_color",
                                                             "GL_EXT_shadow_funcs",
                                                             "GL_EXT_shared_texture_palette",
                                                             "GL_EXT_stencil_clear_tag",
                                                             "GL_EXT_stencil_two_side",
                                                             "GL_EXT_stencil_wrap",
                                                             "GL_EXT_subtexture",
                                                             "GL_EXT_texture",
                                                             "GL_EXT_texture3D",
                                                             "GL_EXT_texture_array",
                                                             "GL_EXT_texture_buffer_object",
                                                             "GL_EXT_texture_compression_latc",
                                                             "GL_EXT_texture_compression_rgtc",
                                                             "GL_EXT_texture_compression_s3tc",
                                                             "GL_EXT_texture_cube_map",
                                                             "GL_EXT_texture_env_add",
                                                             "GL_EXT_texture_env_combine",
                                                             "GL_EXT_texture_env_dot3",
                                                             "GL_EXT_texture_filter_anisotropic",
                                                             "GL_EXT_texture_integer",
                                                             "GL_EXT_texture_lod_bias",
                                                             "GL_EXT_texture_mirror_clamp",
                                                             "GL_EXT_texture_object",
                                                             "GL_EXT_texture_perturb_normal",
                                                             "GL_EXT_texture_shared_exponent",
                                                             "GL_EXT_texture_snorm",
                                                             "GL_EXT_texture_sRGB",
                                                             "GL_EXT_texture_swizzle",
                                                             "GL_EXT_timer_query",
                                                             "GL_EXT_transform_feedback",
                                                             "GL_EXT_vertex_array",
                                                             "GL_EXT_vertex_array_bgra",
                                                             "GL_EXT_vertex_shader",
                                                             "GL_EXT_vertex_weighting",
                                                             "GL_FfdMaskSGIX",
                                                             "GL_GREMEDY_frame_terminator",
                                                             "GL_GREMEDY_string_marker",
                                                             "GL_HP_convolution_border_modes",
                                                             "GL_HP_image_transform",
                                                             "GL_HP_occlusion_test",
                                                             "GL_HP_texture_lighting",
                                                             "GL_IBM_cull_vertex",
                                                             "GL_IBM_multimode_draw_arrays",
                                                             "GL_IBM_rasterpos_clip",
                                                             "GL_IBM_texture_mirrored_repeat",
                                                             "GL_IBM_vertex_array_lists",
                                                             "GL_INGR_blend_func_separate",
                                                             "GL_INGR_color_clamp",
                                                             "GL_INGR_interlace_read",
                                                             "GL_INGR_palette_buffer",
                                                             "GL_INTEL_parallel_arrays",
                                                             "GL_INTEL_texture_scissor",
                                                             "GL_MESA_pack_invert",
                                                             "GL_MESA_resize_buffers",
                                                             "GL_MESA_window_pos",
                                                             "GL_MESAX_texture_stack",
                                                             "GL_MESA_ycbcr_texture",
                                                             "GL_NV_blend_square",
                                                             "GL_NV_conditional_render",
                                                             "GL_NV_copy_depth_to_color",
                                                             "GL_NV_depth_buffer_float",
                                                             "GL_NV_depth_clamp",
                                                             "GL_NV_evaluators",
                                                             "GL_NV_explicit_multisample",
                                                             "GL_NV_fence",
                                                             "GL_NV_float_buffer",
                                                             "GL_NV_fog_distance",
                                                             "GL_NV_fragment_program",
                                                             "GL_NV_fragment_program2",
                                                             "GL_NV_fragment_program4",
                                                             "GL_NV_fragment_program_option",
                                                             "GL_NV_framebuffer_multisample_coverage",
                                                             "GL_NV_geometry_program4",
                                                             "GL_NV_geometry_shader4",
                                                             "GL_NV_gpu_program4",
                                                             "GL_NV_half_float",
                                                             "GL_NV_light_max_exponent",
                                                             "GL_NV_multisample_filter_hint",
                                                             "GL_NV_occlusion_query",
                                                             "GL_NV_packed_depth_stencil",
                                                             "GL_NV_parameter_buffer_object",
                                                             "GL_NV_pixel_data_range",
                                                             "GL_NV_point_sprite",
                                                             "GL_NV_present_video",
                                                             "GL_NV_primitive_restart",
                                                             "GL_NV_register_combiners",
                                                             "GL_NV_register_combiners2",
                                                             "GL_NV_texgen_emboss",
                                                             "GL_NV_texgen_reflection",
                                                             "GL_NV_texture_compression_vtc",
                                                             "GL_NV_texture_env_combine4",
                                                             "GL_NV_texture_expand_normal",
                                                             "GL_NV_texture_rectangle",
                                                             "GL_NV_texture_shader",
                                                             "GL_NV_texture_shader2",
                                                             "GL_NV_texture_shader3",
                                                             "GL_NV_transform_feedback",
                                                             "GL_NV_transform_feedback2",
                                                             "GL_NV_vertex_array_range",
                                                             "GL_NV_vertex_array_range2",
                                                             "GL_NV_vertex_program",
                                                             "GL_NV_vertex_program1_1",
                                                             "GL_NV_vertex_program2",
                                                             "GL_NV_vertex_program2_option",
                                                             "GL_NV_vertex_program3",
                                                             "GL_NV_vertex_program4",
                                                             "GL_OES_read_format",
                                                             "GL_OML_interlace",
                                                             "GL_OML_resample",
                                                             "GL_OML_subsample",
                                                             "GL_PGI_misc_hints",
                                                             "GL_PGI_vertex_hints",
                                                             "GL_REND_screen_coordinates",
                                                             "GL_S3_s3tc",
                                                             "GL_SGI_color_matrix",
                                                             "GL_SGI_color_table",
                                                             "GL_SGI_depth_pass_instrument",
                                                             "GL_SGIS_detail_texture",
                                                             "GL_SGIS_fog_function",
                                                             "GL_SGIS_generate_mipmap",
                                                             "GL_SGIS_multisample",
                                                             "GL_SGIS_pixel_texture",
                                                             "GL_SGIS_point_line_texgen",
                                                             "GL_SGIS_point_parameters",
                                                             "GL_SGIS_sharpen_texture",
                                                             "GL_SGIS_texture4D",
                                                             "GL_SGIS_texture_border_clamp",
                                                             "GL_SGIS_texture_color_mask",
                                                             "GL_SGIS_texture_edge_clamp",
                                                             "GL_SGIS_texture_filter4",
                                                             "GL_SGIS_texture_lod",
                                                             "GL_SGIS_texture_select",
                                                             "GL_SGI_texture_color_table",
                                                             "GL_SGIX_async",
                                                             "GL_SGIX_async_histogram",
                                                             "GL_SGIX_async_pixel",
                                                             "GL_SGIX_blend_alpha_minmax",
                                                             "GL_SGIX_calligraphic_fragment",
                                                             "GL_SGIX_clipmap",
                                                             "GL_SGIX_convolution_accuracy",
                                                             "GL_SGIX_depth_pass_instrument",
                                                             "GL_SGIX_depth_texture",
                                                             "GL_SGIX_flush_raster",
                                                             "GL_SGIX_fog_offset",
                                                             "GL_SGIX_fog_scale",
                                                             "GL_SGIX_fragment_lighting",
                                                             "GL_SGIX_framezoom",
                                                             "GL_SGIX_igloo_interface",
                                                             "GL_SGIX_impact_pixel_texture",
                                                             "GL_SGIX_instruments",
                                                             "GL_SGIX_interlace",
                                                             "GL_SGIX_ir_instrument1",
                                                             "GL_SGIX_list_priority",
                                                             "GL_SGIX_pixel_texture",
                                                             "GL_SGIX_pixel_tiles",
                                                             "GL_SGIX_polynomial_ffd",
                                                             "GL_SGIX_reference_plane",
                                                             "GL_SGIX_resample",
                                                             "GL_SGIX_scalebias_hint",
                                                             "GL_SGIX_shadow",
                                                             "GL_SGIX_shadow_ambient",
                                                             "GL_SGIX_sprite",
                                                             "GL_SGIX_subsample",
                                                             "GL_SGIX_tag_sample_buffer",
                                                             "GL_SGIX_texture_add_env",
                                                             "GL_SGIX_texture_coordinate_clamp",
                                                             "GL_SGIX_texture_lod_bias",
                                                             "GL_SGIX_texture_multi_buffer",
                                                             "GL_SGIX_texture_scale_bias",
                                                             "GL_SGIX_texture_select",
                                                             "GL_SGIX_vertex_preclip",
                                                             "GL_SGIX_ycrcb",
                                                             "GL_SGIX_ycrcba",
                                                             "GL_SGIX_ycrcb_subsample",
                                                             "GL_SUN_convolution_border_modes",
                                                             "GL_SUN_global_alpha",
                                                             "GL_SUN_mesh_array",
                                                             "GL_SUN_slice_accum",
                                                             "GL_SUN_triangle_list",
                                                             "GL_SUN_vertex",
                                                             "GL_SUNX_constant_data",
                                                             "GL_WIN_phong_shading",
                                                             "GL_WIN_specular_fog"};

// More pending errors than this means the implementation keeps raising them.
constexpr u32 kMaxPendingErrors = 64;

// A limit read from the implementation, kept in a byte.
u8 toByte(GLint value)
{
    // Negative answers become 0 and anything above 255 saturates at 255. A limit of 8 stays 8, one
    // of 1024 is kept as 255, and one of -1 as 0.
    if (value < 0)
        return 0;
    return value > 255 ? 255 : static_cast<u8>(value);
}

// The float overload serves limits GL reports as floats, such as the anisotropy maximum.
u8 toByte(GLfloat value)
{
    // The negated test also sends NaN to 0, because every comparison with NaN is false. A plain
    // "value <= 0" test would let NaN through to the cast.
    if (!(value > 0.0f))
        return 0;
    // The cast truncates: 16.0 gives 16, 2.9 gives 2, and 300.5 saturates at 255.
    return value > 255.0f ? 255 : static_cast<u8>(value);
}

// Looks name up through queries and stores the result in slot, cast to the slot's own function
// pointer type. Function is deduced from the slot, so no call has to spell the type out. The slot
// is overwritten whatever the lookup returns, so its earlier value never survives.
template <typename Function>
void fetch(IGlQueries& queries, Function& slot, const char* name)
{
    slot = reinterpret_cast<Function>(queries.getProcAddress(name));
}

} // namespace

// Gives the table name for a flag index, in the same order as m_extensionFlags and setExtension.
const char* glExtensionName(u32 index)
{
    // An index at or past GlExtension::Count gives null instead of reading outside the table.
    return index < GlExtension::Count ? kExtensionNames[index] : nullptr;
}

u16 parseGlVersion(const char* text)
{
    // The first character must be a digit, so null, an empty text, a leading space or a leading
    // word all give 0.
    if (!text || *text < '0' || *text > '9')
        return 0;
    double value = 0.0;
    // Every integer digit is accumulated, so a major of 10 or more reads whole: "10.1" gives 10
    // and then 0.1, encoded as 1001.
    while (*text >= '0' && *text <= '9')
        value = value * 10.0 + (*text++ - '0');
    // Without a dot the fraction is 0, so "3" gives 300.
    if (*text == '.') {
        ++text;
        double scale = 0.1;
        // Each further fraction digit weighs a tenth of the one before, so "1.20" gives 1.2 and
        // "4.6" gives 4.6.
        while (*text >= '0' && *text <= '9') {
            value += (*text++ - '0') * scale;
            scale *= 0.1;
        }
    }
    // The whole part is taken by truncating through u32 and back to double, so the subtraction
    // below leaves only the fraction. For example, 2.1 - 2.0 gives 0.1 up to binary rounding.
    const double major = static_cast<double>(static_cast<u32>(value));
    // Adding 0.5 before truncating absorbs binary rounding, so a fraction of 0.1 times 10 gives 1
    // whether it lands slightly above or slightly below 1. "1.20" and "1.2" therefore both give
    // minor 2, and "4.6" gives 406.
    const u32 minor = static_cast<u32>((value - major) * 10.0 + 0.5);
    const double version = major * 100.0 + minor;
    // Larger results saturate: "700" gives 70000, which is stored as 65535.
    return version > 65535.0 ? 65535 : static_cast<u16>(version);
}

// Every answer comes from queries, so this needs a working query source and must run before
// hasFeature or the limits are used. The version is read first because the texture-unit and
// shading-language steps below test it.
void OpenGLExtensions::initExtensions(IGlQueries& queries, bool stencilBuffer)
{
    // An answer of "2.1.2 ..." stores 201. A null or non-numeric answer stores 0, which then takes
    // the warning branch below.
    m_version = parseGlVersion(queries.getString(GL_VERSION));
    if (m_version < GlVersion::V1_2)
        getLogger()->log("OpenGL driver version is not 1.2 or better.", LogLevel::WRN);
    else
        getLogger()->log("OpenGL driver version is 1.2 or better.", LogLevel::INF);

    readExtensionList(queries.getString(GL_EXTENSIONS));
    // Multitexturing starts from the extension string alone. The checks at the end can only turn
    // it off, never on.
    m_multiTexture = hasExtension(GlExtension::ArbMultitexture);
    // The stencil flag is not asked of GL. It is taken as passed in, and it is exactly what
    // hasFeature reports for StencilBuffer.
    m_stencilBuffer = stencilBuffer;

    // Entry points are fetched whatever the flags say, so a slot may be set for an extension that
    // is not listed, or missing for one that is. The assembly renderer therefore checks both the
    // flag and the slots.
    fetchEntryPoints(queries);

    // GL_MAX_TEXTURE_UNITS is asked only where the version or extension provides it. Otherwise
    // m_maxTextureUnits keeps the value it already had, and the checks at the end judge that
    // value.
    if (m_version >= GlVersion::V1_3 || hasExtension(GlExtension::ArbMultitexture))
        m_maxTextureUnits = toByte(queries.getInteger(GL_MAX_TEXTURE_UNITS));
    // Lights, user clip planes and aux buffers are core OpenGL queries, asked unconditionally.
    // Each goes through toByte, so a negative or oversized answer cannot wrap.
    m_maxLights = toByte(queries.getInteger(GL_MAX_LIGHTS));
    if (hasExtension(GlExtension::ExtTextureFilterAnisotropic)) {
        // Both elements start at 1.0, so if the query writes nothing the stored limit is 1. Only
        // the first element is kept: a maximum of 16.0 becomes 16, and a fractional one truncates.
        GLfloat anisotropy[2] = {1.0f, 1.0f};
        queries.getFloats(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
        m_maxAnisotropy = toByte(anisotropy[0]);
    }
    m_maxUserClipEquations = toByte(queries.getInteger(GL_MAX_CLIP_PLANES));
    m_maxAuxBuffers = toByte(queries.getInteger(GL_AUX_BUFFERS));
    // The aliased point size range is stored as GL writes it, smallest size first and largest
    // second, without conversion.
    queries.getFloats(GL_ALIASED_POINT_SIZE_RANGE, m_pointSizeRange);

    if (hasExtension(GlExtension::ArbShadingLanguage100) || m_version >= GlVersion::V2_0) {
        // Earlier errors are drained first, at most kMaxPendingErrors of them, so the error read
        // right after the query belongs to that query alone.
        for (u32 i = 0; i < kMaxPendingErrors && queries.getError() != GL_NO_ERROR; ++i) {
        }
        const char* text = queries.getString(GL_SHADING_LANGUAGE_VERSION);
        // GL_INVALID_ENUM means the implementation does not know this query. 100 is assumed then,
        // which is 1.00 in parseGlVersion's encoding. Otherwise the string is parsed, so "1.20
        // ..." gives 102 and "4.60 ..." gives 406.
        if (queries.getError() == GL_INVALID_ENUM)
            m_shadingLanguageVersion = 100;
        else
            m_shadingLanguageVersion = parseGlVersion(text);
    }

    // Driving more than one unit needs both the server-side and the client-side unit selection.
    // Missing either disables multitexturing, whatever the extension string claims.
    if (!m_entry.activeTexture || !m_entry.clientActiveTexture) {
        getLogger()->log("Failed to load OpenGL's multitexture extension, proceeding without.", LogLevel::WRN);
        m_multiTexture = false;
    } else if (m_maxTextureUnits < 2) {
        getLogger()->log("Warning: OpenGL device only has one texture unit. Disabling multitexturing.", LogLevel::WRN);
        m_multiTexture = false;
    }
    // The driver keeps four texture units at most.
    if (m_maxTextureUnits > 4)
        m_maxTextureUnits = 4;
}

// Sets the flag of each known name that appears as a whole word in the space-separated list.
// Unknown words are skipped, flags already set are never cleared, and a null list changes nothing.
void OpenGLExtensions::readExtensionList(const char* list)
{
    if (!list)
        return;
    // Words are compared where they lie, the last one included.
    const char* word = list;
    // The pointer walks the list in place, so no copy or token buffer is made and the list is
    // never written.
    while (*word) {
        const char* end = word;
        while (*end && *end != ' ')
            ++end;
        const std::size_t length = static_cast<std::size_t>(end - word);
        // Runs of spaces, or a leading or trailing space, produce empty words, and those are
        // skipped.
        if (length > 0) {
            for (u32 i = 0; i < GlExtension::Count; ++i) {
                // The terminator test makes the match exact rather than a prefix match. The word
                // "GL_EXT_texture" agrees with "GL_EXT_texture3D" for 14 characters, but that name
                // goes on with '3', so only the entry "GL_EXT_texture" is flagged. A longer word
                // such as "GL_EXT_texture3D" already fails strncmp against the shorter name, whose
                // terminator differs from '3'.
                if (std::strncmp(kExtensionNames[i], word, length) == 0 && kExtensionNames[i][length] == '\0') {
                    m_extensionFlags[i] = true;
                    // Each word costs at most one pass over the GlExtension::Count names.
                    break;
                }
            }
        }
        // Steps over the one space that ended the word, or stays on the terminator so that the
        // outer loop ends.
        word = *end ? end + 1 : end;
    }
}

// Looks up every optional entry point by its platform name and keeps it in m_entry. Nothing here
// is logged or checked; the users of each slot decide what a missing one means.
void OpenGLExtensions::fetchEntryPoints(IGlQueries& queries)
{
    GlEntryPoints& e = m_entry;
    // These are the two slots initExtensions tests to decide whether multitexturing can be used.
    fetch(queries, e.activeTexture, "glActiveTextureARB");
    fetch(queries, e.clientActiveTexture, "glClientActiveTextureARB");
    // The ARB assembly program calls. The assembly shader renderer refuses to compile when
    // generate, bind or program-string is missing, and it deletes its programs only through the
    // delete slot.
    fetch(queries, e.genPrograms, "glGenProgramsARB");
    fetch(queries, e.bindProgram, "glBindProgramARB");
    fetch(queries, e.programString, "glProgramStringARB");
    fetch(queries, e.deletePrograms, "glDeleteProgramsARB");
    fetch(queries, e.programLocalParameter4fv, "glProgramLocalParameter4fvARB");
    // The object-based shading language calls and the uniform setters, all under their
    // ARB-suffixed names.
    fetch(queries, e.createShaderObject, "glCreateShaderObjectARB");
    fetch(queries, e.shaderSource, "glShaderSourceARB");
    fetch(queries, e.compileShader, "glCompileShaderARB");
    fetch(queries, e.createProgramObject, "glCreateProgramObjectARB");
    fetch(queries, e.attachObject, "glAttachObjectARB");
    fetch(queries, e.linkProgram, "glLinkProgramARB");
    fetch(queries, e.useProgramObject, "glUseProgramObjectARB");
    fetch(queries, e.deleteObject, "glDeleteObjectARB");
    fetch(queries, e.getInfoLog, "glGetInfoLogARB");
    fetch(queries, e.getObjectParameteriv, "glGetObjectParameterivARB");
    fetch(queries, e.getUniformLocation, "glGetUniformLocationARB");
    fetch(queries, e.uniform4fv, "glUniform4fvARB");
    fetch(queries, e.uniform1iv, "glUniform1ivARB");
    fetch(queries, e.uniform1fv, "glUniform1fvARB");
    fetch(queries, e.uniform2fv, "glUniform2fvARB");
    fetch(queries, e.uniform3fv, "glUniform3fvARB");
    fetch(queries, e.uniformMatrix2fv, "glUniformMatrix2fvARB");
    fetch(queries, e.uniformMatrix3fv, "glUniformMatrix3fvARB");
    fetch(queries, e.uniformMatrix4fv, "glUniformMatrix4fvARB");
    fetch(queries, e.getActiveUniform, "glGetActiveUniformARB");
    fetch(queries, e.pointParameterf, "glPointParameterfARB");
    fetch(queries, e.pointParameterfv, "glPointParameterfvARB");
    // Separate front and back stencil state, fetched under both the unsuffixed and the ATI names,
    // so either one the implementation exports is available.
    fetch(queries, e.stencilFuncSeparate, "glStencilFuncSeparate");
    fetch(queries, e.stencilOpSeparate, "glStencilOpSeparate");
    fetch(queries, e.stencilFuncSeparateATI, "glStencilFuncSeparateATI");
    fetch(queries, e.stencilOpSeparateATI, "glStencilOpSeparateATI");
    // Fetched by its unsuffixed name only.
    fetch(queries, e.compressedTexImage2D, "glCompressedTexImage2D");
    // Framebuffer and renderbuffer objects under their EXT names, matching the extension
    // hasFeature reports as FrameBufferObject.
    fetch(queries, e.bindFramebuffer, "glBindFramebufferEXT");
    fetch(queries, e.deleteFramebuffers, "glDeleteFramebuffersEXT");
    fetch(queries, e.genFramebuffers, "glGenFramebuffersEXT");
    fetch(queries, e.checkFramebufferStatus, "glCheckFramebufferStatusEXT");
    fetch(queries, e.framebufferTexture2D, "glFramebufferTexture2DEXT");
    fetch(queries, e.bindRenderbuffer, "glBindRenderbufferEXT");
    fetch(queries, e.deleteRenderbuffers, "glDeleteRenderbuffersEXT");
    fetch(queries, e.genRenderbuffers, "glGenRenderbuffersEXT");
    fetch(queries, e.renderbufferStorage, "glRenderbufferStorageEXT");
    fetch(queries, e.framebufferRenderbuffer, "glFramebufferRenderbufferEXT");
    // Multiple draw buffers under both the ARB and the ATI names.
    fetch(queries, e.drawBuffers, "glDrawBuffersARB");
    fetch(queries, e.drawBuffersATI, "glDrawBuffersATI");
    // Buffer object calls under their ARB names, matching the extension hasFeature reports as
    // VertexBufferObject.
    fetch(queries, e.genBuffers, "glGenBuffersARB");
    fetch(queries, e.bindBuffer, "glBindBufferARB");
    fetch(queries, e.bufferData, "glBufferDataARB");
    fetch(queries, e.deleteBuffers, "glDeleteBuffersARB");
    fetch(queries, e.bufferSubData, "glBufferSubDataARB");
    fetch(queries, e.getBufferSubData, "glGetBufferSubDataARB");
    fetch(queries, e.mapBuffer, "glMapBufferARB");
    fetch(queries, e.unmapBuffer, "glUnmapBufferARB");
    fetch(queries, e.isBuffer, "glIsBufferARB");
    fetch(queries, e.getBufferParameteriv, "glGetBufferParameterivARB");
    fetch(queries, e.getBufferPointerv, "glGetBufferPointervARB");
    // The provoking vertex call under both its unsuffixed and its EXT name.
    fetch(queries, e.provokingVertex, "glProvokingVertex");
    fetch(queries, e.provokingVertexEXT, "glProvokingVertexEXT");
}

// Answers from the state initExtensions left behind. Five features are always reported. The rest
// come from an extension flag, the version, or the flags settled at init. Any feature the switch
// does not name gives false.
bool OpenGLExtensions::hasFeature(VideoFeature feature) const
{
    switch (feature) {
    // These are reported as present on every implementation, with no check.
    case VideoFeature::RenderToTarget:
    case VideoFeature::BilinearFilter:
    case VideoFeature::MipMap:
    case VideoFeature::NonSquareTexture:
    case VideoFeature::ColorMask:
        return true;
    case VideoFeature::MultiTexture:
        // This is the flag after initExtensions' checks, so missing entry points or a single unit
        // give false here even when the extension is listed.
        return m_multiTexture;
    case VideoFeature::AutomaticMipMap:
        return hasExtension(GlExtension::SgisGenerateMipmap);
    case VideoFeature::StencilBuffer:
        return m_stencilBuffer;
    case VideoFeature::ArbVertexProgram:
        // Only the extension flag is consulted here. The entry points are checked separately by
        // the assembly renderer before it compiles.
        return hasExtension(GlExtension::ArbVertexProgram);
    case VideoFeature::ArbFragmentProgram:
        return hasExtension(GlExtension::ArbFragmentProgram);
    case VideoFeature::Glsl:
        // Either the extension or version 2.0 and above qualifies. initExtensions uses the same
        // test to decide whether to read the shading language version.
        return hasExtension(GlExtension::ArbShadingLanguage100) || m_version >= GlVersion::V2_0;
    case VideoFeature::NonPowerOfTwoTexture:
        return hasExtension(GlExtension::ArbTextureNonPowerOfTwo);
    case VideoFeature::FrameBufferObject:
        return hasExtension(GlExtension::ExtFramebufferObject);
    case VideoFeature::VertexBufferObject:
        return hasExtension(GlExtension::ArbVertexBufferObject);
    case VideoFeature::AlphaToCoverage:
        // Alpha to coverage is reported from the multisample extension's flag.
        return hasExtension(GlExtension::ArbMultisample);
    default:
        return false;
    }
}

// Sets or clears one flag directly, outside the extension string; an index at or past
// GlExtension::Count is ignored. hasFeature sees the change at once, but the multitexture state
// and the limits read at init are not recomputed.
void OpenGLExtensions::setExtension(u32 index, bool present)
{
    if (index < GlExtension::Count)
        m_extensionFlags[index] = present;
}

} // namespace qe
