/*
 * Wraps an OpenGL texture made from an image or used as a render target. For an image, the texture
 * keeps a reference to it, then upload sizes the texture to the driver's limits, converts and pads
 * the image, uploads level 0 and any mipmaps, and adds the bytes to the driver's memory count.
 * lock and unlock copy level 0 through a CPU-side image, flipping rows for render targets, whose
 * GL rows run bottom up. A plain render target copies the framebuffer into the texture on unbind.
 * The FBO classes draw into a framebuffer object instead, and attachDepthTexture gives one a
 * counted depth texture.
 */
#include "engine/video/opengl/OpenGLTexture.h"

#include "engine/core/system/Logger.h"
#include "engine/video/opengl/OpenGLVideoDriver.h"

#include <cstring>
#include <vector>

namespace qe {

namespace {

u32 nextPowerOfTwo(u32 value)
{
    // Smallest power of two not below value. For example, 300 gives 512, while 0 and 1 give 1.
    // Values above 2^31 stop at 2^31.
    u32 power = 1;
    while (power < value && power < (1u << 31))
        power <<= 1;
    return power;
}

// Rows of pitch bytes reach GL whole: 4-byte alignment only where every row
// starts on one.
void setUnpackAlignment(s32 pitch)
{
    // A pitch of 12 bytes gives alignment 4. A pitch of 9 (three RGB pixels) gives 1, so GL
    // expects no row padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, pitch % 4 == 0 ? 4 : 1);
}

// The GL formats an image of a colour format is uploaded with.
struct GlPixelFormat
{
    bool known;
    GLint internalFormat;
    GLenum pixelFormat;
    GLenum pixelType;
};

GlPixelFormat uploadFormat(ColorFormat format, u16 version)
{
    switch (format) {
    case ColorFormat::A1R5G5B5:
        // The 16-bit formats are uploaded as reversed packed shorts in BGRA or BGR order, matching
        // the bit layout their names give.
        return {true, GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    case ColorFormat::A4R4G4B4:
        return {true, GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_SHORT_4_4_4_4_REV};
    case ColorFormat::R5G6B5:
        return {true, GL_RGB, GL_BGR_EXT, GL_UNSIGNED_SHORT_5_6_5_REV};
    case ColorFormat::R8G8B8:
        return {true, GL_RGB, GL_RGB, GL_UNSIGNED_BYTE};
    case ColorFormat::A8R8G8B8:
        // Since 1.2 the 8_8_8_8_REV type reads each pixel as one 32-bit word with alpha in the top
        // byte. Before that the bytes are read in B, G, R, A order.
        return {true, GL_RGBA, GL_BGRA_EXT,
                static_cast<GLenum>(version >= GlVersion::V1_2 ? GL_UNSIGNED_INT_8_8_8_8_REV : GL_UNSIGNED_BYTE)};
    }
    // known stays false, and upload logs the format and keeps its former GL formats.
    return {false, 0, 0, 0};
}

struct RenderTargetFormatRow
{
    GLint minFilter;
    GLenum pixelFormat;
    GLenum pixelType;
    GLint internalFormat;
};

RenderTargetFormatRow renderTargetFormat(u32 code)
{
    // The float formats sample with nearest filtering. Any other code gets 8-bit RGBA with linear
    // filtering.
    switch (code) {
    case RenderTargetFormat::R16F:
        return {GL_NEAREST, GL_RED, GL_FLOAT, GL_RGB16F_ARB};
    case RenderTargetFormat::RGB16F:
        return {GL_NEAREST, GL_RGB, GL_FLOAT, GL_RGB16F_ARB};
    case RenderTargetFormat::RGBA16F:
        return {GL_NEAREST, GL_RGBA, GL_FLOAT, GL_RGBA16F_ARB};
    case RenderTargetFormat::R32F:
        return {GL_NEAREST, GL_RED, GL_FLOAT, GL_RGB32F_ARB};
    case RenderTargetFormat::RGB32F:
        return {GL_NEAREST, GL_RGB, GL_FLOAT, GL_RGB32F_ARB};
    case RenderTargetFormat::RGBA32F:
        return {GL_NEAREST, GL_RGBA, GL_FLOAT, GL_RGBA32F_ARB};
    default:
        return {GL_LINEAR, GL_RGBA, GL_UNSIGNED_BYTE, GL_RGBA8};
    }
}

} // namespace

void flipImageRows(Image& image)
{
    u8* data = image.getData();
    const u32 pitch = static_cast<u32>(image.getPitch());
    const u32 height = image.getHeight();
    if (!data || pitch == 0)
        return;
    std::vector<u8> row(pitch);
    // Swaps row top with row bottom, moving inward. With a height of 3, rows 0 and 2 swap and row
    // 1 stays put.
    for (u32 top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        u8* upper = data + static_cast<std::size_t>(top) * pitch;
        u8* lower = data + static_cast<std::size_t>(bottom) * pitch;
        std::memcpy(row.data(), upper, pitch);
        std::memcpy(upper, lower, pitch);
        std::memcpy(lower, row.data(), pitch);
    }
}

OpenGLTexture::OpenGLTexture(Image* image, OpenGLVideoDriver* driver)
    : m_driver(driver), m_hasMipMaps(driver->getTextureFlag(TextureCreationFlag::CreateMipMaps))
{
    if (!image)
        return;
    m_image = image;
    m_image->addReference();
    glGenTextures(1, &m_glName);
    upload();
    // Once the image is released, rebuildMipMaps and makeUploadImage have nothing to work from.
    if (m_driver->getTextureFlag(TextureCreationFlag::DiscardImage))
        releaseImage();
}

// No GL texture is created here. The render-target formats are only recorded, and the image and
// texture sizes are the same.
OpenGLTexture::OpenGLTexture(const size2du& size, OpenGLVideoDriver* driver, GLint internalFormat, GLenum pixelFormat,
                             GLenum pixelType)
    : m_driver(driver),
      m_internalFormat(internalFormat),
      m_pixelFormat(pixelFormat),
      m_pixelType(pixelType),
      m_imageSize(size),
      m_textureSize(size),
      m_isRenderTarget(true)
{
}

OpenGLTexture::~OpenGLTexture()
{
    // Tells the driver first, so the driver stops treating this texture as bound before its GL
    // name goes.
    m_driver->forgetTexture(this);
    if (m_glName)
        glDeleteTextures(1, &m_glName);
    m_driver->removeTextureMemory(m_dataBytes);
    if (m_image)
        m_image->release();
    if (m_lockImage)
        m_lockImage->release();
}

u32 OpenGLTexture::getPitch() const
{
    // 0 whenever no lock image exists.
    return m_lockImage ? static_cast<u32>(m_lockImage->getPitch()) : 0;
}

void OpenGLTexture::releaseImage()
{
    if (m_image)
        m_image->release();
    m_image = nullptr;
}

RefPtr<Image> OpenGLTexture::makeUploadImage() const
{
    if (!m_image)
        return nullptr;
    RefPtr<Image> converted(m_image);
    // Converted only when the driver's chosen format differs from the image's own.
    if (m_image->getColorFormat() != m_colorFormat)
        converted = makeRef<Image>(ContentKey(), m_colorFormat, m_image);
    if (m_textureSize == m_imageSize)
        return converted;
    // The picture in the upper-left corner, transparent black around it.
    RefPtr<Image> padded = makeRef<Image>(ContentKey(), m_colorFormat, m_textureSize);
    if (u8* data = padded->getData()) {
        std::memset(data, 0, padded->getImageDataSizeInBytes());
        converted->copyToImage(padded.get(), vector2di(0, 0));
    }
    return padded;
}

void OpenGLTexture::upload()
{
    m_imageSize = m_image->getSize();
    // An empty image leaves the texture with no GL storage and no counted memory.
    if (m_imageSize.width == 0 || m_imageSize.height == 0) {
        getLogger()->log("Invalid size of image for OpenGL Texture.", LogLevel::ERR);
        return;
    }

    m_textureSize = m_imageSize;
    // For example, 300x200 becomes 512x256 without non-power-of-two support, then 512x512 without
    // non-square support.
    if (!m_driver->hasFeature(VideoFeature::NonPowerOfTwoTexture))
        m_textureSize = size2du(nextPowerOfTwo(m_imageSize.width), nextPowerOfTwo(m_imageSize.height));
    if (!m_driver->hasFeature(VideoFeature::NonSquareTexture)) {
        const u32 side = m_textureSize.width > m_textureSize.height ? m_textureSize.width : m_textureSize.height;
        m_textureSize = size2du(side, side);
    }

    m_colorFormat = m_driver->getTextureFormatForImage(m_image->getColorFormat());
    const GlPixelFormat format = uploadFormat(m_colorFormat, m_driver->getExtensions().getVersion());
    if (format.known) {
        m_internalFormat = format.internalFormat;
        m_pixelFormat = format.pixelFormat;
        m_pixelType = format.pixelType;
    } else {
        string message("Unsupported texture format: ");
        message.appendUnsigned(static_cast<u32>(m_colorFormat));
        getLogger()->log(message, LogLevel::ERR);
    }

    const RefPtr<Image> level0 = makeUploadImage();
    m_driver->setActiveTexture(0, this);

    // Automatic generation is switched on before level 0 is uploaded, so GL derives the other
    // levels from that upload.
    if (m_hasMipMaps && m_driver->hasFeature(VideoFeature::AutomaticMipMap)) {
        glHint(GL_GENERATE_MIPMAP_HINT_SGIS, GL_NICEST);
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
        m_automaticMipMaps = true;
    } else {
        m_automaticMipMaps = false;
        // The hand-made levels are uploaded here, before level 0.
        if (m_hasMipMaps && level0)
            uploadMipMapLevels(*level0);
    }

    // Mipmapped textures pick the nearest level and filter linearly within it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_hasMipMaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    setUnpackAlignment(level0->getPitch());
    glTexImage2D(GL_TEXTURE_2D, 0, m_internalFormat, static_cast<GLsizei>(level0->getWidth()),
                 static_cast<GLsizei>(level0->getHeight()), 0, m_pixelFormat, m_pixelType, level0->getData());

    // Only level 0's bytes are counted, not the mipmap levels.
    m_dataBytes = level0->getImageDataSizeInBytes();
    m_driver->addTextureMemory(m_dataBytes);
}

void OpenGLTexture::rebuildMipMaps()
{
    // Only hand-made mipmaps can be rebuilt, and only while the source image is kept.
    if (m_automaticMipMaps || !m_hasMipMaps || !m_image)
        return;
    const RefPtr<Image> level0 = makeUploadImage();
    if (!level0)
        return;
    m_driver->setActiveTexture(0, this);
    uploadMipMapLevels(*level0);
}

void OpenGLTexture::uploadMipMapLevels(const Image& level0)
{
    // Each level halves the one above, the padding scaled along with the
    // picture, so that every level shows what level 0 shows.
    u32 width = level0.getWidth();
    u32 height = level0.getHeight();
    // A 1x1 level 0 has no further levels.
    if (width <= 1 && height <= 1)
        return;
    const u32 bytes = bytesPerPixel(m_colorFormat);
    // Sized for level 1, the largest level, and reused for every smaller one.
    std::vector<u8> buffer(static_cast<std::size_t>(width > 1 ? width / 2 : 1) * (height > 1 ? height / 2 : 1) * bytes);
    // For example, 512x256 yields levels 256x128, 128x64, and so on down to 2x1 and then 1x1: nine
    // levels. Once a side reaches 1 it stays there.
    for (GLint level = 1; width > 1 || height > 1; ++level) {
        if (width > 1)
            width /= 2;
        if (height > 1)
            height /= 2;
        level0.copyToScaling(buffer.data(), width, height, m_colorFormat);
        // Each level's rows are width times bytes long, so the alignment is worked out again for
        // every level.
        setUnpackAlignment(static_cast<s32>(width * bytes));
        glTexImage2D(GL_TEXTURE_2D, level, m_internalFormat, static_cast<GLsizei>(width), static_cast<GLsizei>(height),
                     0, m_pixelFormat, m_pixelType, buffer.data());
    }
}

void* OpenGLTexture::lock(bool readOnly)
{
    m_readOnlyLock = readOnly;
    // An image texture hands back the buffer it already has. A render target reads from GL on
    // every lock, because drawing may have changed it.
    if (m_lockImage && !m_isRenderTarget)
        return m_lockImage->getData();
    if (!m_lockImage) {
        m_lockImage = new Image(ContentKey(), m_colorFormat, m_textureSize);
        // If the image cannot be allocated, lock returns null and nothing is kept.
        if (!m_lockImage->getData()) {
            m_lockImage->release();
            m_lockImage = nullptr;
            return nullptr;
        }
    }
    // A render target with no GL name has nothing to read back.
    if (!m_glName)
        return m_lockImage->getData();

    GLint previous = 0;
    // The texture is bound directly rather than through the driver, so the previous binding on the
    // current unit is saved and put back afterwards.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, m_glName);
    // With the pack-invert extension GL itself returns rows top down. Otherwise flipImageRows does
    // it afterwards.
    const bool invert = m_isRenderTarget && m_driver->getExtensions().hasExtension(GlExtension::MesaPackInvert);
    if (invert)
        glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
    glGetTexImage(GL_TEXTURE_2D, 0, getReadFormat(), getReadType(), m_lockImage->getData());
    if (invert)
        glPixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);
    else if (m_isRenderTarget)
        flipImageRows(*m_lockImage);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return m_lockImage->getData();
}

void OpenGLTexture::unlock()
{
    // A read-only lock, or one with no GL name, uploads nothing.
    if (m_lockImage && !m_readOnlyLock && m_glName) {
        m_driver->setActiveTexture(0, this);
        // A render target takes its rows back bottom up.
        if (m_isRenderTarget)
            flipImageRows(*m_lockImage);
        setUnpackAlignment(m_lockImage->getPitch());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(m_lockImage->getWidth()),
                        static_cast<GLsizei>(m_lockImage->getHeight()), getReadFormat(), getReadType(),
                        m_lockImage->getData());
        // Flips back so that the lock image again holds rows top down, matching what lock
        // returned.
        if (m_isRenderTarget)
            flipImageRows(*m_lockImage);
    }
    m_readOnlyLock = false;
}

void OpenGLTexture::bindRenderTarget()
{
    // Draws into the current framebuffer limited to the texture's size. Unbinding then copies that
    // region into the texture.
    glViewport(0, 0, static_cast<GLsizei>(m_textureSize.width), static_cast<GLsizei>(m_textureSize.height));
}

void OpenGLTexture::unbindRenderTarget()
{
    m_driver->setActiveTexture(0, this);
    // Copies the framebuffer's lower-left corner, the texture's size, into level 0.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, static_cast<GLsizei>(m_textureSize.width),
                        static_cast<GLsizei>(m_textureSize.height));
}

OpenGLFBOTexture::OpenGLFBOTexture(const size2du& size, OpenGLVideoDriver* driver, u32 formatCode)
    : OpenGLTexture(size, driver, renderTargetFormat(formatCode).internalFormat,
                    renderTargetFormat(formatCode).pixelFormat, renderTargetFormat(formatCode).pixelType)
{
    const GlEntryPoints& gl = m_driver->getExtensions().entry();
    // Without the framebuffer entry points, no framebuffer is made, and binding the render target
    // later does nothing.
    if (gl.genFramebuffers && gl.bindFramebuffer) {
        gl.genFramebuffers(1, &m_framebuffer);
        gl.bindFramebuffer(GL_FRAMEBUFFER_EXT, m_framebuffer);
    }
    glGenTextures(1, &m_glName);
    m_driver->setActiveTexture(0, this);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, renderTargetFormat(formatCode).minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Allocates storage with no data, the size given by the caller.
    glTexImage2D(GL_TEXTURE_2D, 0, m_internalFormat, static_cast<GLsizei>(size.width),
                 static_cast<GLsizei>(size.height), 0, m_pixelFormat, m_pixelType, nullptr);
    if (gl.framebufferTexture2D)
        gl.framebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, m_glName, 0);
    // Binding 0 returns drawing to the default framebuffer.
    if (gl.bindFramebuffer)
        gl.bindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
}

// No framebuffer and no GL texture are made here; only the RGBA8 formats are recorded.
OpenGLFBOTexture::OpenGLFBOTexture(const size2du& size, OpenGLVideoDriver* driver)
    : OpenGLTexture(size, driver, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE)
{
}

OpenGLFBOTexture::~OpenGLFBOTexture()
{
    // Drops the reference attachDepthTexture took. The colour texture's own GL name is deleted by
    // the base destructor.
    if (m_depthTexture)
        m_depthTexture->release();
    const GlEntryPoints& gl = m_driver->getExtensions().entry();
    if (m_framebuffer && gl.deleteFramebuffers)
        gl.deleteFramebuffers(1, &m_framebuffer);
}

void OpenGLFBOTexture::bindRenderTarget()
{
    const GlEntryPoints& gl = m_driver->getExtensions().entry();
    if (m_framebuffer && gl.bindFramebuffer)
        gl.bindFramebuffer(GL_FRAMEBUFFER_EXT, m_framebuffer);
}

void OpenGLFBOTexture::unbindRenderTarget()
{
    const GlEntryPoints& gl = m_driver->getExtensions().entry();
    if (m_framebuffer && gl.bindFramebuffer)
        gl.bindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
}

OpenGLFBODepthTexture::OpenGLFBODepthTexture(const size2du& size, OpenGLVideoDriver* driver, bool useStencil)
    : OpenGLFBOTexture(size, driver), m_useStencil(useStencil)
{
    const GLsizei width = static_cast<GLsizei>(size.width);
    const GLsizei height = static_cast<GLsizei>(size.height);
    // Without stencil, depth goes into a renderbuffer, which cannot be sampled later.
    if (!useStencil) {
        const GlEntryPoints& gl = m_driver->getExtensions().entry();
        if (gl.genRenderbuffers && gl.bindRenderbuffer && gl.renderbufferStorage) {
            gl.genRenderbuffers(1, &m_depthName);
            gl.bindRenderbuffer(GL_RENDERBUFFER_EXT, m_depthName);
            gl.renderbufferStorage(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, width, height);
        }
        return;
    }
    // Made on unit 0 with every unit emptied first, so that the driver's
    // record of the bound textures stays true.
    m_driver->disableTextures(0);
    m_driver->selectTextureUnit(0);
    glGenTextures(1, &m_depthName);
    glBindTexture(GL_TEXTURE_2D, m_depthName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (m_driver->getExtensions().hasExtension(GlExtension::ExtPackedDepthStencil)) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_STENCIL_EXT, width, height, 0, GL_DEPTH_STENCIL_EXT,
                     GL_UNSIGNED_INT_24_8_EXT, nullptr);
        // One packed texture holds depth and stencil, so both names are the same.
        m_stencilName = m_depthName;
    } else {
        // Depth only: the stencil name is left as it was, and the destructor deletes it only when
        // it differs from the depth name.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE,
                     nullptr);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

OpenGLFBODepthTexture::~OpenGLFBODepthTexture()
{
    const GlEntryPoints& gl = m_driver->getExtensions().entry();
    // The kind of object to delete follows the same choice the constructor made from useStencil.
    if (m_useStencil && m_depthName)
        glDeleteTextures(1, &m_depthName);
    else if (m_depthName && gl.deleteRenderbuffers)
        gl.deleteRenderbuffers(1, &m_depthName);
    if (m_stencilName && m_stencilName != m_depthName)
        glDeleteTextures(1, &m_stencilName);
}

bool attachDepthTexture(OpenGLFBODepthTexture* depth, OpenGLFBOTexture* color)
{
    if (!depth || !color)
        return false;
    OpenGLVideoDriver* driver = color->m_driver;
    const GlEntryPoints& gl = driver->getExtensions().entry();
    if (gl.bindFramebuffer)
        gl.bindFramebuffer(GL_FRAMEBUFFER_EXT, color->m_framebuffer);
    // Textures are attached for the stencil case, and the renderbuffer for the depth-only case.
    if (depth->m_useStencil) {
        if (gl.framebufferTexture2D) {
            gl.framebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, depth->m_depthName, 0);
            gl.framebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_TEXTURE_2D, depth->m_stencilName,
                                    0);
        }
    } else if (gl.framebufferRenderbuffer) {
        gl.framebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                   depth->m_depthName);
    }
    if (!checkFramebufferStatus(driver)) {
        getLogger()->log("FBO incomplete", LogLevel::INF);
        return false;
    }
    // The new depth texture gets its reference before the old one is released, so attaching the
    // same depth texture twice does not free it.
    depth->addReference();
    if (color->m_depthTexture)
        color->m_depthTexture->release();
    color->m_depthTexture = depth;
    if (gl.bindFramebuffer)
        gl.bindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
    return true;
}

bool checkFramebufferStatus(OpenGLVideoDriver* driver)
{
    const GlEntryPoints& gl = driver->getExtensions().entry();
    // A missing entry point gives status 0, which falls to the default case: only the general
    // error is logged, and the result is false.
    const GLenum status = gl.checkFramebufferStatus ? gl.checkFramebufferStatus(GL_FRAMEBUFFER_EXT) : 0;
    const char* reason = nullptr;
    switch (status) {
    case GL_FRAMEBUFFER_COMPLETE_EXT:
        return true;
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT:
        reason = "FBO has one or several incomplete image attachments";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT:
        reason = "FBO missing an image attachment";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT:
        reason = "FBO has one or several image attachments with different dimensions";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT:
        reason = "FBO has one or several image attachments with different internal formats";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT:
        reason = "FBO has invalid draw buffer";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT:
        reason = "FBO has invalid read buffer";
        break;
    case GL_FRAMEBUFFER_UNSUPPORTED_EXT:
        reason = "FBO format unsupported";
        break;
    default:
        break;
    }
    if (reason)
        getLogger()->log(reason, LogLevel::ERR);
    // Logged after any specific reason, for every status other than complete.
    getLogger()->log("FBO error", LogLevel::ERR);
    return false;
}

} // namespace qe
