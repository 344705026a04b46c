#pragma once

// A scene manager for node tests: it records what nodes post and the scene
// requests they make, delivers the posts when asked, and hands out one
// scheduler for every scene.

#include "engine/core/events/Event.h"
#include "engine/core/events/EventListener.h"
#include "engine/core/text/NameId.h"
#include "engine/scene/manager/SceneManager.h"
#include "engine/scene/nodes/SceneNode.h"

#include <string>
#include <vector>

namespace qe::test {

// Records every post; deliver() dispatches them in posting order.
class RecordingSceneManager : public SceneManager
{
public:
    struct Posted
    {
        RefPtr<IEventListener> receiver;
        u32 phase;
        RefPtr<Event> event;
    };

    RecordingSceneManager() : SceneManager(ContentKey(), nullptr, nullptr) {}

    void post(IEventListener* receiver, u32 phase, Event* event) override
    {
        posted.push_back(Posted{RefPtr<IEventListener>(receiver), phase, RefPtr<Event>(event)});
    }

    Scheduler* getSceneScheduler(SceneNode* scene) const override
    {
        return scene ? sceneScheduler : nullptr;
    }

    TemplateCollectionNode* getTemplateCollection() const override { return templateCollection; }
    SceneNode* getInputScene() const override { return inputScene; }

    // The switching requests are recorded and answered with `accept`; a
    // shown scene is held as the real manager holds it.
    struct Request
    {
        std::string kind; // "show", "close" or "messageBox"
        SceneNode* from;  // the owner of a message box
        SceneNode* to;
        NameId fromState; // the template name of a message box
        NameId toState;
        bool keepPreviousVisible;
    };

    bool showScene(SceneNode* from, SceneNode* to, NameId fromState, NameId toState,
                   bool keepPreviousVisible) override
    {
        requests.push_back(Request{"show", from, to, fromState, toState, keepPreviousVisible});
        if (accept && to)
            shownScenes.push_back(RefPtr<SceneNode>(to));
        return accept && to;
    }

    bool closeScenes(SceneNode* from, SceneNode* to, NameId fromState, NameId toState) override
    {
        requests.push_back(Request{"close", from, to, fromState, toState, false});
        return accept && from && to;
    }

    IMessageBox* showMessageBox(SceneNode* owner, NameId templateName, const array<stringw>& buttonTexts,
                                const stringw& title, const stringw& body) override
    {
        requests.push_back(Request{"messageBox", owner, nullptr, templateName, NameId(), false});
        messageBoxTexts = buttonTexts;
        messageBoxTitle = title;
        messageBoxBody = body;
        return nullptr;
    }

    void deliver()
    {
        std::vector<Posted> pending;
        pending.swap(posted);
        for (Posted& entry : pending)
            entry.receiver->dispatch(entry.phase, entry.event.get());
    }

    std::vector<Posted> posted;
    Scheduler* sceneScheduler = nullptr;
    TemplateCollectionNode* templateCollection = nullptr;
    SceneNode* inputScene = nullptr;
    bool accept = true;
    std::vector<Request> requests;
    std::vector<RefPtr<SceneNode>> shownScenes;
    array<stringw> messageBoxTexts;
    stringw messageBoxTitle;
    stringw messageBoxBody;
};

} // namespace qe::test
