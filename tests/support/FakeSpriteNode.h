#pragma once

// A sprite-like node for render tests and benchmarks: it enters the render
// queue with a key of its own (standing for its texture) at its absolute
// depth, then lets its children enter theirs, and draws one quad over its
// rectangle with its material, when it has one. It can log its name as it
// draws.

#include "engine/core/text/NameId.h"
#include "engine/scene/nodes/BaseNode.h"
#include "engine/video/driver/Material.h"
#include "engine/video/driver/QuadBatcher.h"
#include "engine/video/driver/VideoDriver.h"

#include <string>
#include <vector>

namespace qe::test {

class FakeSpriteNode : public BaseNode
{
public:
    // Created under parent (null: none), which then holds it; name may be null.
    FakeSpriteNode(BaseNode* parent, const char* name, u32 key = 0, const Material* material = nullptr)
        : BaseNode(ContentKey(), parent, nullptr), key(key), material(material)
    {
        if (name)
            setName(NameId(name));
    }

    void collectRenderItems(RenderQueue& queue) override
    {
        if (!isVisible())
            return;
        updateTransform();
        queue.push_back(RenderItem{this, key, getAbsoluteDepth()});
        for (BaseNode* child : getChildren())
            child->collectRenderItems(queue);
    }

    void render(VideoDriver* driver, u32) override
    {
        if (log)
            log->push_back(getName().getName().c_str());
        if (!material)
            return;
        const vector3d size = getBounds();
        vector2d corners[4] = {vector2d(0, 0), vector2d(size.x, 0), vector2d(size.x, size.y), vector2d(0, size.y)};
        for (vector2d& corner : corners)
            getAbsoluteTransform().transformPoint2d(corner);
        driver->getQuadBatcher()->addQuad(material, corners[0], corners[1], corners[2], corners[3], vector2d(0, 0),
                                          vector2d(1, 0), vector2d(1, 1), vector2d(0, 1), getAbsoluteDepth(),
                                          getAbsoluteTint());
    }

    u32 key;
    const Material* material;
    std::vector<std::string>* log = nullptr;
};

} // namespace qe::test
