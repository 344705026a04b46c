#pragma once

// A null video driver that does make textures: each one keeps its image in
// memory, optionally padded to power-of-two sides the way some hardware
// needs, and answers a chosen driver type. Content tests load textures,
// atlases and fonts through it, and stand it in for a real driver when the
// driver is replaced.

#include "engine/core/system/DeviceCreationParameters.h"
#include "engine/video/driver/NullVideoDriver.h"
#include "tests/support/FakeTexture.h"

namespace qe::test {

// A FakeTexture whose video-memory size and driver type are given, and
// which forgets its image when told to.
class DriverTexture : public FakeTexture
{
public:
    DriverTexture(Image* image, const size2du& size, DriverType type) : FakeTexture(image), m_size(size), m_type(type)
    {
    }

    const size2du& getSize() const override { return m_size; }
    DriverType getDriverType() const override { return m_type; }
    Image* getImage() const override { return m_imageDropped ? nullptr : FakeTexture::getImage(); }
    void releaseImage() override { m_imageDropped = true; }

private:
    size2du m_size;
    DriverType m_type;
    bool m_imageDropped = false;
};

class TexturingVideoDriver : public NullVideoDriver
{
public:
    explicit TexturingVideoDriver(DriverType type = DriverType::Null, bool padToPowerOfTwo = false)
        : NullVideoDriver(DeviceCreationParameters(), nullptr), m_type(type), m_pad(padToPowerOfTwo)
    {
    }

    DriverType getDriverType() const override { return m_type; }

    Texture* createTextureFromImage(Image* image) override
    {
        if (!image || !image->getData())
            return nullptr;
        ++texturesMade;
        size2du size = image->getSize();
        if (m_pad)
            size = size2du(powerOfTwoAtLeast(size.width), powerOfTwoAtLeast(size.height));
        return new DriverTexture(image, size, m_type);
    }

    u32 texturesMade = 0;

private:
    static u32 powerOfTwoAtLeast(u32 value)
    {
        u32 side = 1;
        while (side < value)
            side *= 2;
        return side;
    }

    DriverType m_type;
    bool m_pad;
};

} // namespace qe::test
