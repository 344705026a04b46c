#pragma once

// Texture doubles: a texture over a software image, whose lock hands out the
// image's own pixels so that a test sees what a driver operation wrote (it
// can be told to refuse locks), and a texture resource.

#include "engine/video/driver/ITextureResource.h"
#include "engine/video/driver/Texture.h"
#include "engine/video/image/Image.h"

namespace qe::test {

// A texture resource that hands out a given driver texture (or none).
class FakeTextureResource : public ITextureResource
{
public:
    explicit FakeTextureResource(Texture* texture = nullptr) : texture(texture) {}
    Texture* getTexture() const override { return texture; }
    Texture* texture;
};

// A texture over a software image.
class FakeTexture : public Texture
{
public:
    // Takes a reference to image.
    explicit FakeTexture(Image* image) : m_image(image) { m_image->addReference(); }
    ~FakeTexture() override { m_image->release(); }

    void* lock(bool readOnly) override
    {
        if (!lockable)
            return nullptr;
        ++locks;
        lastLockReadOnly = readOnly;
        return m_image->getData();
    }
    void unlock() override { ++unlocks; }

    const size2du& getImageSize() const override { return m_image->getSize(); }
    const size2du& getSize() const override { return m_image->getSize(); }
    DriverType getDriverType() const override { return DriverType::Null; }
    ColorFormat getColorFormat() const override { return m_image->getColorFormat(); }
    u32 getPitch() const override { return static_cast<u32>(m_image->getPitch()); }
    bool hasMipMaps() const override { return false; }
    void rebuildMipMaps() override {}
    bool isRenderTarget() const override { return false; }
    Image* getImage() const override { return m_image; }
    void releaseImage() override {}

    bool lockable = true;
    int locks = 0;
    int unlocks = 0;
    bool lastLockReadOnly = false;

private:
    Image* m_image;
};

} // namespace qe::test
