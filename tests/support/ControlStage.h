#pragma once

// A stage for tests of controls: a real scene manager over a recording event
// source, with a template collection and one settled screen (800 x 600), so
// that templates apply, states report, clicks complete through the event
// queue and input arrives as the device hands it over.

#include "engine/core/events/DeviceEvents.h"
#include "engine/scene/manager/SceneManager.h"
#include "engine/scene/nodes/SceneNode.h"
#include "engine/scene/nodes/TemplateCollectionNode.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/RecordingEventSource.h"

namespace qe::test {

class ControlStage
{
public:
    ControlStage()
    {
        manager->setTemplateCollection(templates.get());
        screen->setName(NameId("screen"));
        screen->setBounds(vector3d(800, 600, 0));
        manager->switchScene(screen.get());
        drain();
    }

    // A new, empty template named name; nodes added under it are its parts.
    BaseNode* addTemplate(const char* name, const vector3d& bounds = vector3d(100, 100, 0))
    {
        BaseNode* look = makeChild(templates.get(), name);
        look->setBounds(bounds);
        templates->onLoaded();
        return look;
    }

    // A new node of class T named name under parent (which holds it), at
    // (x, y) with the given size.
    template <typename T>
    static T* add(BaseNode* parent, const char* name, const vector3d& at = vector3d(),
                  const vector3d& bounds = vector3d(100, 100, 0))
    {
        auto* node = new T(ContentKey(), parent, nullptr);
        node->setName(NameId(name));
        node->setPosition(at);
        node->setBounds(bounds);
        node->release();
        return node;
    }

    // Delivers the queued events as the manager's task does.
    void drain() { manager->run(0); }

    // Input as the device gives it to the manager, after bringing the
    // transforms up to date as a frame would; then the queue is drained.
    bool move(f32 x, f32 y) { return send(makeRef<MouseMoveEvent>(px(x), px(y)).get()); }
    bool down(f32 x, f32 y) { return send(makeRef<MouseLeftDownEvent>(px(x), px(y)).get()); }
    bool up(f32 x, f32 y) { return send(makeRef<MouseLeftUpEvent>(px(x), px(y)).get()); }
    bool key(u32 code) { return send(makeRef<KeyDownEvent>(0, code).get()); }
    // Down and up at one point.
    void click(f32 x, f32 y)
    {
        down(x, y);
        up(x, y);
    }

    bool send(Event* event)
    {
        RenderQueue frame;
        for (BaseNode* scene : manager->getChildren())
            scene->collectRenderItems(frame);
        const bool handled = manager->dispatch(EventRoute::Broadcast, event);
        drain();
        return handled;
    }

    // Declared first: the manager refers to it until it dies.
    RecordingEventSource source;
    RefPtr<SceneManager> manager = makeRef<SceneManager>(ContentKey(), nullptr, nullptr, &source);
    RefPtr<TemplateCollectionNode> templates = makeRef<TemplateCollectionNode>(ContentKey(), nullptr, nullptr);
    RefPtr<SceneNode> screen = makeRef<SceneNode>(ContentKey(), nullptr, nullptr);

private:
    static s32 px(f32 v) { return static_cast<s32>(v); }
};

} // namespace qe::test
