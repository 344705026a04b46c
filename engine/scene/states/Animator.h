#pragma once

// The base of the parts a state is made of. An animator works on its
// state's node, its target; the kinds that play over time run as scheduled
// tasks on the scene's scheduler and report their end, or first loop, to the
// state. The state holds a reference to each of its animators, the scheduler
// one while it runs; the state and target pointers are not counted, and the
// state clears them before it lets go. Main thread only.

#include "engine/core/base/Types.h"
#include "engine/core/events/EventListener.h"
#include "engine/core/events/Scheduler.h"
#include "engine/core/text/NameId.h"
#include "engine/core/text/String.h"
#include "engine/scene/nodes/Reflection.h"

namespace qe {

class BaseNode;
class CContentManager;
class IContentLoader;
class SceneManager;
class State;
class XmlReader;
class XmlWriter;

// The kinds' own numbering, separate from node type ids.
namespace AnimatorType {
inline constexpr u32 Base = 0;
inline constexpr u32 KeyFrame = 1;
inline constexpr u32 SetProps = 2;
inline constexpr u32 SetStates = 3;
} // namespace AnimatorType

class Animator : public IEventListener, public IPropertyAccess, public ReflectiveObject, public ScheduledTask
{
public:
    static constexpr u32 kDefaultPeriod = 20;

    Animator();
    ~Animator() override;
    Animator(const Animator&) = delete;
    Animator& operator=(const Animator&) = delete;

    // "Base" here; each kind answers its factory name.
    virtual const stringw& getTypeName() const;
    virtual const stringw& getClassName() const;
    static const stringw& getStaticClassName();

    // AnimatorType numbers; isKindOf accepts the kind's own and Base.
    virtual u32 getTypeId() const;
    virtual bool isKindOf(u32 typeId) const;

    // Stores the target; kinds bind their properties to it here.
    virtual void setTarget(BaseNode* node);

    // Shows on the target what the animator holds at time (ms); with
    // applyValues false it only seeks.
    virtual void apply(f32 time, bool applyValues) = 0;

    // Where the animation stands and how long it lasts, in ms.
    virtual f32 getPosition() const = 0;
    virtual u32 getDuration() const = 0;

    // Moves the task onto scheduler and marks the animator running; true.
    virtual bool start(Scheduler* scheduler);

    // Takes the task off its scheduler; with notify, the animator stops
    // running and reports its end to its state. Answers whether the state
    // handled that report (false without notify).
    virtual bool stop(bool jumpToEnd, bool notify);

    // The animator's own element (named elementName) with the reader standing
    // on its start tag; reading ends past the element's end.
    virtual void loadFromXml(XmlReader* reader, CContentManager* contentManager, const stringw& elementName) = 0;
    virtual void saveToXml(XmlWriter* writer, CContentManager* contentManager, const stringw& elementName) = 0;

    // A copy with no target and no state; the caller gets its one reference.
    virtual Animator* clone(BaseNode* node, SceneManager* sceneManager) = 0;

    // The base's task runs once and is dropped, without a report.
    bool run(u32 elapsed) override;

    NameId getName() const { return m_name; }
    void setName(NameId name) { m_name = name; }

    State* getState() const { return m_state; }
    void setState(State* state) { m_state = state; }

    BaseNode* getTarget() const { return m_target; }
    bool isRunning() const { return m_running; }

    // Stops running and, when the state takes node events, gives it an
    // AnimatorFinishedEvent {this, time, looped}; the state's answer.
    bool notifyFinished(s32 time, bool looped);

protected:
    // Writes the opening tag elementName with "Type" and, when set, "Name",
    // followed by the attributes in names and values, then a line break.
    void writeStartElement(XmlWriter* writer, const stringw& elementName, const array<stringw>& names = {},
                           const array<stringw>& values = {}) const;
    // Writes the closing tag and a line break.
    static void writeEndElement(XmlWriter* writer, const stringw& elementName);

    // The loader of the content manager, for property sets that may hold
    // resources; null without one.
    static IContentLoader* getContentLoader(CContentManager* contentManager);

    BaseNode* m_target = nullptr; // not counted

private:
    NameId m_name;
    State* m_state = nullptr; // not counted
    bool m_running = false;
};

// The identity of an animator kind Derived, whose static getStaticClassName
// gives its factory name, with its AnimatorType number.
template <typename Derived, u32 TypeId>
class AnimatorKind : public Animator
{
public:
    static constexpr u32 kTypeId = TypeId;

    const stringw& getTypeName() const override { return Derived::getStaticClassName(); }
    const stringw& getClassName() const override { return Derived::getStaticClassName(); }
    u32 getTypeId() const override { return TypeId; }
    bool isKindOf(u32 typeId) const override { return typeId == TypeId || Animator::isKindOf(typeId); }
};

} // namespace qe
