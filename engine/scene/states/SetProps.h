#pragma once

// Sets a stored list of property values on the state's node each time the
// state applies it: as a start animator when the state starts, as an end
// animator when it ends. Nothing happens over time: used as a main animator
// it runs one tick and quits without a report.

#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/scene/properties/Properties.h"
#include "engine/scene/states/Animator.h"

namespace qe {

class SetProps : public AnimatorKind<SetProps, AnimatorType::SetProps>
{
public:
    static constexpr u32 kPeriod = 1;

    // An empty set without a content loader.
    SetProps();

    static const stringw& getStaticClassName(); // "SetProps"

    // Binds each entry to the target's property of that name (unbound when
    // it has none); a null target keeps the old binding.
    void setTarget(BaseNode* node) override;

    // With applyValues, sets every bound property of the target; time is not used.
    void apply(f32 time, bool applyValues) override;

    f32 getPosition() const override { return 0.0f; }
    u32 getDuration() const override { return 0; }

    // The values are the element's own children, one element per value.
    void loadFromXml(XmlReader* reader, CContentManager* contentManager, const stringw& elementName) override;
    void saveToXml(XmlWriter* writer, CContentManager* contentManager, const stringw& elementName) override;
    Animator* clone(BaseNode* node, SceneManager* sceneManager) override;

    // Never null.
    Properties* getProperties() const { return m_properties.get(); }
    // Replaces the set (null: an empty one) and binds it again.
    void setProperties(Properties* set);

    const array<s32>& getBinding() const { return m_binding; }

private:
    RefPtr<Properties> m_properties;
    array<s32> m_binding;
};

} // namespace qe
