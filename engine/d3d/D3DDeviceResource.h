#pragma once

// D3DDeviceResource: something that holds device objects in the default
// pool (render targets), which a device reset cannot keep. The driver tells
// every registered resource to let its objects go before a reset and to make
// them again after a successful one; their contents are lost.

namespace qe {

class D3DDeviceResource
{
public:
    virtual ~D3DDeviceResource() = default;
    virtual void releaseDeviceObjects() = 0;
    virtual void recreateDeviceObjects() = 0;
};

} // namespace qe
