#pragma once

// The OpenGL textures: OpenGLTexture is a picture uploaded with its mip-maps
// (and, without framebuffer objects, a render target the frame buffer is
// copied into); OpenGLFBOTexture is a render target on a framebuffer object;
// OpenGLFBODepthTexture is the depth buffer attached to one. Each points at
// its driver without holding it and must go before the driver's context
// does. Main thread only.
//
// Locking reads the texture back into a software copy. Render targets hold
// their rows bottom up, as GL draws them: their copy is turned top down on
// the way out and back on the way in; ordinary textures round-trip as they are.

#include "engine/video/driver/Texture.h"
#include "engine/video/image/Image.h"
#include "engine/video/opengl/GlHeaders.h"

namespace qe {

class OpenGLVideoDriver;

class OpenGLTexture : public Texture
{
public:
    // Uploads image (grabbed; dropped again when the driver's DiscardImage
    // flag is set). A null image makes an empty texture without a GL name.
    OpenGLTexture(Image* image, OpenGLVideoDriver* driver);
    ~OpenGLTexture() override;
    OpenGLTexture(const OpenGLTexture&) = delete;
    OpenGLTexture& operator=(const OpenGLTexture&) = delete;

    void* lock(bool readOnly = false) override;
    void unlock() override;
    const size2du& getImageSize() const override { return m_imageSize; }
    const size2du& getSize() const override { return m_textureSize; }
    DriverType getDriverType() const override { return DriverType::OpenGL; }
    ColorFormat getColorFormat() const override { return m_colorFormat; }
    u32 getPitch() const override;
    bool hasMipMaps() const override { return m_hasMipMaps; }
    // Uploads levels 1 and up from the kept image; nothing when the
    // hardware makes them, without mip-maps, without an image or for 1 x 1.
    void rebuildMipMaps() override;
    bool isRenderTarget() const override { return m_isRenderTarget; }
    Image* getImage() const override { return m_image; }
    void releaseImage() override;

    // A plain texture as render target: the driver draws into the back
    // buffer, and unbinding copies the frame buffer into the texture.
    void bindRenderTarget() override;
    void unbindRenderTarget() override;

    void setIsRenderTarget(bool isRenderTarget) { m_isRenderTarget = isRenderTarget; }
    GLuint getGlName() const { return m_glName; }
    // Bytes this texture counts in the driver's texture memory.
    u32 getDataBytes() const { return m_dataBytes; }

protected:
    // A render target of size without a picture: the derived classes make
    // the GL objects, with the GL formats given here.
    OpenGLTexture(const size2du& size, OpenGLVideoDriver* driver, GLint internalFormat, GLenum pixelFormat,
                  GLenum pixelType);

    // The GL formats that reading the texture back uses.
    virtual GLenum getReadFormat() const { return m_pixelFormat; }
    virtual GLenum getReadType() const { return m_pixelType; }

    OpenGLVideoDriver* m_driver;
    GLuint m_glName = 0;
    GLint m_internalFormat = GL_RGBA;
    GLenum m_pixelFormat = GL_BGRA_EXT;
    GLenum m_pixelType = GL_UNSIGNED_BYTE;
    size2du m_imageSize;
    size2du m_textureSize;
    ColorFormat m_colorFormat = ColorFormat::A8R8G8B8;
    bool m_hasMipMaps = false;
    bool m_isRenderTarget = false;

private:
    void upload();
    // The kept image as level 0 holds it: converted to the texture's format
    // and padded to its size. Null without an image.
    RefPtr<Image> makeUploadImage() const;
    void uploadMipMapLevels(const Image& level0);
    void flipLockImage();

    u32 m_dataBytes = 0;
    Image* m_image = nullptr;
    Image* m_lockImage = nullptr;
    bool m_automaticMipMaps = false;
    bool m_readOnlyLock = false;
};

class OpenGLFBODepthTexture;

// The render-target colour formats of createRenderTarget.
namespace RenderTargetFormat {
inline constexpr u32 R16F = 5;
inline constexpr u32 RGB16F = 6;
inline constexpr u32 RGBA16F = 7;
inline constexpr u32 R32F = 8;
inline constexpr u32 RGB32F = 9;
inline constexpr u32 RGBA32F = 10;
} // namespace RenderTargetFormat

class OpenGLFBOTexture : public OpenGLTexture
{
public:
    // A colour texture of size in the format of formatCode, attached to a
    // framebuffer of its own.
    OpenGLFBOTexture(const size2du& size, OpenGLVideoDriver* driver, u32 formatCode);
    ~OpenGLFBOTexture() override;

    bool isFrameBufferObject() const override { return true; }
    void bindRenderTarget() override;
    void unbindRenderTarget() override;

    GLuint getFramebuffer() const { return m_framebuffer; }
    OpenGLFBODepthTexture* getDepthTexture() const { return m_depthTexture; }

protected:
    // For the depth texture: no GL objects of a colour texture.
    OpenGLFBOTexture(const size2du& size, OpenGLVideoDriver* driver);

    // Read back as A8R8G8B8, whatever the texture holds.
    GLenum getReadFormat() const override { return GL_BGRA_EXT; }
    GLenum getReadType() const override { return GL_UNSIGNED_BYTE; }

private:
    friend bool attachDepthTexture(OpenGLFBODepthTexture* depth, OpenGLFBOTexture* color);

    OpenGLFBODepthTexture* m_depthTexture = nullptr; // one reference
    GLuint m_framebuffer = 0;
};

class OpenGLFBODepthTexture : public OpenGLFBOTexture
{
public:
    // A depth buffer of size: a render buffer, or with useStencil a packed
    // depth and stencil texture (a depth texture without stencil where the
    // packed format is missing).
    OpenGLFBODepthTexture(const size2du& size, OpenGLVideoDriver* driver, bool useStencil);
    ~OpenGLFBODepthTexture() override;

    void bindRenderTarget() override {}
    void unbindRenderTarget() override {}

private:
    friend bool attachDepthTexture(OpenGLFBODepthTexture* depth, OpenGLFBOTexture* color);

    GLuint m_depthName = 0;
    GLuint m_stencilName = 0;
    bool m_useStencil;
};

// Attaches depth to color's framebuffer and checks it; complete: color
// keeps depth (one reference of its own) and true; otherwise logged, false.
bool attachDepthTexture(OpenGLFBODepthTexture* depth, OpenGLFBOTexture* color);

// Reverses the rows of image in place: GL reads pictures back bottom row first.
void flipImageRows(Image& image);

// Logs why the bound framebuffer is incomplete; true when it is complete.
bool checkFramebufferStatus(OpenGLVideoDriver* driver);

} // namespace qe
