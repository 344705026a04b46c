/*
 * Gives the base animator its identity as the kind named "Base" and moves its task on and off a
 * scheduler. It also turns the end of playback into an event for the owning state, and it provides
 * XML element helpers for the derived kinds to reuse.
 */
#include "engine/scene/states/Animator.h"

#include "engine/core/content/ContentKey.h"
#include "engine/core/xml/XmlWriter.h"
#include "engine/scene/events/NodeEvents.h"
#include "engine/scene/nodes/SceneFile.h"
#include "engine/scene/states/State.h"

namespace qe {

Animator::Animator() : ScheduledTask(kDefaultPeriod)
{
}

Animator::~Animator() = default;

const stringw& Animator::getStaticClassName()
{
    static const stringw name(u"Base");
    return name;
}

const stringw& Animator::getTypeName() const
{
    return getStaticClassName();
}

const stringw& Animator::getClassName() const
{
    return getStaticClassName();
}

u32 Animator::getTypeId() const
{
    return AnimatorType::Base;
}

bool Animator::isKindOf(u32 typeId) const
{
    return typeId == AnimatorType::Base;
}

void Animator::setTarget(BaseNode* node)
{
    m_target = node;
}

bool Animator::start(Scheduler* scheduler)
{
    // Done even when scheduler is null; the animator is still marked running and true is returned.
    setScheduler(scheduler);
    m_running = true;
    return true;
}

bool Animator::stop(bool, bool notify)
{
    setScheduler(nullptr);
    // Without notify the running flag is left as it was and no report is made.
    if (!notify)
        return false;
    m_running = false;
    return notifyFinished(0, false);
}

bool Animator::run(u32)
{
    return false;
}

bool Animator::notifyFinished(s32 time, bool looped)
{
    // Cleared before the checks, so the animator stops running even when there is no state to
    // tell.
    m_running = false;
    if (!m_state || (m_state->getCategoryMask() & EventCategory::Node) == 0)
        return false;
    const auto finished = makeRef<AnimatorFinishedEvent>(this, time, looped);
    return m_state->onEvent(finished.get());
}

void Animator::writeStartElement(XmlWriter* writer, const stringw& elementName, const array<stringw>& names,
                                 const array<stringw>& values) const
{
    // Type always comes first and Name only when set. The extra pairs are taken up to the shorter
    // list, so names {a, b} with values {1} add only a="1".
    array<stringw> allNames{stringw(u"Type")};
    array<stringw> allValues{getTypeName()};
    if (!m_name.isEmpty()) {
        allNames.push_back(stringw(u"Name"));
        allValues.push_back(stringw(m_name.getName()));
    }
    for (u32 i = 0; i < names.size() && i < values.size(); ++i) {
        allNames.push_back(names[i]);
        allValues.push_back(values[i]);
    }
    // Written as an opening tag, not an empty element, so writeEndElement must close it.
    writer->writeElement(elementName.c_str(), false, allNames, allValues);
    writer->writeLineBreak();
}

void Animator::writeEndElement(XmlWriter* writer, const stringw& elementName)
{
    writer->writeClosingTag(elementName.c_str());
    writer->writeLineBreak();
}

IContentLoader* Animator::getContentLoader(CContentManager* contentManager)
{
    return qe::getContentLoader(ContentKey(contentManager, -1));
}

} // namespace qe
