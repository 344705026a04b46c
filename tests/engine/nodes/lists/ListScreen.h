#pragma once

// A screen for the list tests: a scene on a recording scene manager with a
// template collection holding the look "ListLook" (an "Element" control of
// 100 x 40 with a "Text", an "Image" and a "CheckBox", the two buttons and a
// "Slider"), a list using it, and scripted input. Posted events are
// delivered until the queue is quiet, and what the list tells its parent is
// kept as text ("70 12 Element2").

#include "engine/core/events/DeviceEvents.h"
#include "engine/core/events/Scheduler.h"
#include "engine/nodes/lists/ListEvents.h"
#include "engine/nodes/lists/ListNode.h"
#include "engine/nodes/sprite/SpriteNode.h"
#include "engine/nodes/text/TextNode.h"
#include "engine/scene/nodes/SceneNode.h"
#include "engine/scene/nodes/TemplateCollectionNode.h"
#include "tests/support/RecordingSceneManager.h"

#include <string>
#include <vector>

namespace qe::test {

// A control that the pointer hits inside its rectangle; copies stay of
// their class.
template <u32 Kind>
class HitControl : public ControlNode
{
public:
    using ControlNode::ControlNode;

    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        return cloneAs<HitControl>(parent, sceneManager);
    }
    bool isKindOf(u32 typeId) const override { return typeId == Kind || ControlNode::isKindOf(typeId); }
    bool hitTest(const vector2d& point) override { return isVisible() && getCanBeHit() && isPointInside(point); }
};

using HitButton = HitControl<NodeTypeId::Control>;

// Stands in for the check box: a flag under "IsChecked" that a click
// toggles.
class FakeCheckBox : public HitControl<NodeTypeId::CheckBox>
{
public:
    using HitControl::HitControl;

    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        return cloneAs<FakeCheckBox>(parent, sceneManager);
    }
    const PropertyTable& getPropertyTable() const override
    {
        static const PropertyTable table = makePropertyTable(
            ControlNode::getPropertyTable(), {
                                                 fieldPropertyEntry<&FakeCheckBox::checked>("IsChecked"),
                                             });
        return table;
    }
    bool click() override
    {
        if (!ControlNode::click())
            return false;
        checked = !checked;
        return true;
    }

    bool checked = false;
};

// Stands in for the slider: its range and value as properties, the value
// kept inside the range.
class FakeSlider : public HitControl<NodeTypeId::Slider>
{
public:
    using HitControl::HitControl;

    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        return cloneAs<FakeSlider>(parent, sceneManager);
    }
    const PropertyTable& getPropertyTable() const override
    {
        static const PropertyTable table = makePropertyTable(
            ControlNode::getPropertyTable(), {
                                                 propertyEntry<&FakeSlider::getMin, &FakeSlider::setMin>("MinValue"),
                                                 propertyEntry<&FakeSlider::getMax, &FakeSlider::setMax>("MaxValue"),
                                                 propertyEntry<&FakeSlider::getValue, &FakeSlider::setValue>("Value"),
                                             });
        return table;
    }
    f32 getMin() const { return minValue; }
    void setMin(f32 v) { minValue = v; }
    f32 getMax() const { return maxValue; }
    void setMax(f32 v) { maxValue = v; }
    f32 getValue() const { return value; }
    void setValue(f32 v) { value = v < minValue ? minValue : (v > maxValue ? maxValue : v); }

    f32 minValue = 0;
    f32 maxValue = 100;
    f32 value = 50;
};

// A node of class T named name under parent (which holds it), of size w x h
// at (x, y).
template <typename T>
T* addNode(BaseNode* parent, const char* name, f32 x = 0, f32 y = 0, f32 w = 100, f32 h = 40)
{
    auto* node = new T(ContentKey(), parent, nullptr);
    node->setName(NameId(name));
    node->setPosition(vector3d(x, y, 0));
    node->setBounds(vector3d(w, h, 0));
    node->release();
    return node;
}

// The look every list of these tests uses; elementSize is its element's.
inline RefPtr<TemplateCollectionNode> makeListLook(vector2d elementSize = vector2d(100, 40))
{
    RefPtr<TemplateCollectionNode> templates = makeRef<TemplateCollectionNode>(ContentKey(), nullptr, nullptr);
    BaseNode* look = addNode<BaseNode>(templates.get(), "ListLook");
    auto* element = addNode<HitButton>(look, "Element", 0, 0, elementSize.x, elementSize.y);
    addNode<TextNode>(element, "Text", 0, 0, 80, 20);
    addNode<SpriteNode>(element, "Image", 0, 0, 20, 20);
    addNode<TextNode>(element, "Text", 0, 20, 80, 20);
    addNode<FakeCheckBox>(element, "CheckBox", 80, 0, 20, 20);
    addNode<HitButton>(look, "PrevButton", 0, -30, 30, 30);
    addNode<HitButton>(look, "NextButton", 70, -30, 30, 30);
    addNode<FakeSlider>(look, "Slider", 110, 0, 10, 120);
    templates->onLoaded();
    return templates;
}

class ListScreen
{
public:
    explicit ListScreen(RefPtr<TemplateCollectionNode> look = makeListLook()) : templates(std::move(look))
    {
        manager.sceneScheduler = &scheduler;
        manager.templateCollection = templates.get();
        scene = makeRef<SceneNode>(ContentKey(), nullptr, nullptr);
        scene->setName(NameId("scene"));
        scene->setBounds(vector3d(800, 600, 0));
        scene->setSceneManager(&manager, scene.get());
    }

    // A list under the scene with the look, bounds w x h, count items named
    // "item<k>", at (0, 100).
    ListNode* addList(s32 count, f32 w = 100, f32 h = 120, s32 orientation = ListOrientation::Vertical,
                      bool circular = true)
    {
        ListNode* list = addNode<ListNode>(scene.get(), "List", 0, 100, w, h);
        list->setCircular(circular);
        list->setOrientation(orientation);
        list->setTemplateName(NameId("ListLook"));
        array<stringw> strings;
        for (s32 k = 0; k < count; ++k) {
            stringw text(u"item");
            text.appendNumber(k);
            strings.push_back(text);
        }
        list->setStrings(strings);
        settle();
        return list;
    }

    // Delivers what is posted until nothing more is, noting the list events
    // that reach the list's parent.
    void settle()
    {
        for (int round = 0; round < 50 && !manager.posted.empty(); ++round) {
            for (const RecordingSceneManager::Posted& entry : manager.posted)
                note(entry);
            manager.deliver();
        }
        scene->updateTransform();
    }

    // The noted events since the last call.
    std::vector<std::string> take()
    {
        std::vector<std::string> result;
        result.swap(events);
        return result;
    }

    void move(f32 x, f32 y)
    {
        MouseMoveEvent event(static_cast<s32>(x), static_cast<s32>(y));
        send(event);
    }
    // A left click at (x, y): press, then release.
    void click(f32 x, f32 y)
    {
        MouseLeftDownEvent down(static_cast<s32>(x), static_cast<s32>(y));
        send(down);
        MouseLeftUpEvent up(static_cast<s32>(x), static_cast<s32>(y));
        send(up);
    }
    void key(u32 code)
    {
        KeyDownEvent event(0, code);
        send(event);
    }

    // The texts the elements show, "-" for a hidden element.
    static std::string shown(const ListNode& list)
    {
        std::string text;
        for (s32 i = 0; i < list.getElementCount(); ++i) {
            BaseNode* element = list.getElementNode(i);
            if (!text.empty())
                text += " ";
            const auto* label = dynamic_cast<TextNode*>(element->getChildren()[0]);
            text += element->isVisible() && label ? narrow(label->getText()) : std::string("-");
        }
        return text;
    }

    static std::string narrow(const stringw& text)
    {
        std::string out;
        for (u32 i = 0; i < text.size(); ++i)
            out += static_cast<char>(text[i]);
        return out;
    }

    Scheduler scheduler;
    RecordingSceneManager manager;
    RefPtr<TemplateCollectionNode> templates;
    RefPtr<SceneNode> scene;
    std::vector<std::string> events;

private:
    void send(Event& event)
    {
        scene->updateTransform();
        scene->dispatch(EventRoute::BroadcastChildrenFirst, &event);
        settle();
    }

    void note(const RecordingSceneManager::Posted& entry)
    {
        const u32 id = entry.event->getTypeId();
        if (id < NodeEventId::ValueChanged || id > NodeEventId::ListItemUnhovered)
            return;
        std::string line = std::to_string(id);
        if (id == NodeEventId::ValueChanged) {
            const auto* changed = static_cast<const ValueChangedEvent*>(entry.event.get());
            if (!changed->node || !changed->node->isKindOf(NodeTypeId::List))
                return;
        } else {
            const auto* listEvent = static_cast<const ListEvent*>(entry.event.get());
            line += ' ';
            line += std::to_string(listEvent->item);
            if (id == NodeEventId::ListItemClicked) {
                line += ' ';
                line += static_cast<const ListItemClickedEvent*>(listEvent)->clicked.getName().c_str();
            }
            if (id == NodeEventId::ListItemCheckChanged)
                line += static_cast<const ListItemCheckChangedEvent*>(listEvent)->checked ? " on" : " off";
        }
        events.push_back(line);
    }
};

} // namespace qe::test
