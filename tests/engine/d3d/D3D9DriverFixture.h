#pragma once

// The Direct3D 9 driver tests' window and driver, and the read-back of the
// device's render target. Windows build only.

#include "engine/d3d/CD3D9Driver.h"
#include "engine/d3d/MakeD3D9Driver.h"
#include "engine/video/image/Image.h"
#include "tests/engine/d3d/CountingD3D9Device.h"
#include "tests/engine/d3d/D3DDriverFixture.h"

namespace qe::test {

using VertexColorRenderer = VertexColorRendererOf<CD3D9Driver>;

// The colour of one pixel of the device's render target.
inline color readPixel(IDirect3DDevice9* device, u32 x, u32 y)
{
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* copy = nullptr;
    color pixel{0};
    D3DSURFACE_DESC description;
    if (SUCCEEDED(device->GetRenderTarget(0, &target)) && SUCCEEDED(target->GetDesc(&description)) &&
        SUCCEEDED(device->CreateOffscreenPlainSurface(description.Width, description.Height, description.Format,
                                                      D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
        SUCCEEDED(device->GetRenderTargetData(target, copy))) {
        EXPECT_TRUE(description.Format == D3DFMT_X8R8G8B8 || description.Format == D3DFMT_A8R8G8B8);
        D3DLOCKED_RECT locked;
        if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            pixel = lockedPixel(locked, x, y);
            copy->UnlockRect();
        }
    } else {
        ADD_FAILURE() << "the render target could not be read back";
    }
    if (copy)
        copy->Release();
    if (target)
        target->Release();
    return pixel;
}

// A window and a Direct3D 9 driver for it.
class DisplayD3D9Driver : public DisplayD3DDriverOf<CD3D9Driver>
{
protected:
    void SetUp() override { openDriver(kWidth, kHeight); }

    // A window of width x height pixels and the driver over it.
    void openDriver(s32 width, s32 height) { start(DriverType::Direct3D9, makeD3D9Driver, width, height); }

    // Puts a counting wrapper between the driver and its device.
    CountingD3D9Device* countCalls()
    {
        CountingD3D9Device* counting = new CountingD3D9Device(driver->getDevice());
        driver->useDevice(counting);
        counting->Release(); // the driver holds it now
        return counting;
    }
};

} // namespace qe::test
