#pragma once

// Plays a sound cue from a scene: while Play is set and the node is visible
// in a scene, the cue named SoundCueName plays through the current sound
// manager and the node keeps the instance; clearing Play stops it with a
// fade of FadeOutTime milliseconds. The node draws nothing. Main thread only.

#include "engine/audio/sound/SoundCue.h"
#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/text/NameId.h"
#include "engine/scene/nodes/BaseNode.h"

namespace qe {

class SoundNode : public BaseNode
{
public:
    static constexpr u32 kNodeTypeId = NodeTypeId::Sound;

    SoundNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager);
    // Stops the held cue with the fade-out time and lets it go.
    ~SoundNode() override;

    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        return cloneAs<SoundNode>(parent, sceneManager);
    }
    static const stringw& getStaticClassName(); // "SoundNode"
    const stringw& getTypeName() const override { return getStaticClassName(); }
    const stringw& getClassName() const override { return getStaticClassName(); }
    u32 getNodeTypeId() const override { return kNodeTypeId; }
    bool isKindOf(u32 typeId) const override { return typeId == kNodeTypeId || BaseNode::isKindOf(typeId); }

    const PropertyTable& getPropertyTable() const override;

    // Adds nothing of its own: a visible node brings its playback up to date
    // and passes the collection on to its children.
    void collectRenderItems(RenderQueue& queue) override;

    // Takes the other sound node's name (leaving a held cue alone), its
    // fade-out time, and then its Play flag through setPlay.
    void copyValuesFrom(BaseNode* source, SceneManager* sceneManager) override;

    void writeProperties(Properties& set) const override;
    void readProperties(Properties& set) override;

    // A new name stops and drops the held cue, then synchronises; the same
    // name changes nothing.
    void setSoundCueName(NameId name);
    NameId getSoundCueName() const { return m_soundCueName; }

    // Stores the flag and synchronises. A visible node then stops its held
    // cue when the flag is clear, and starts it again when the flag is set
    // and the cue no longer plays.
    void setPlay(bool play);
    bool getPlay() const { return m_play; }

    // Negative times are stored as 0.
    void setFadeOutTime(s32 milliseconds);
    s32 getFadeOutTime() const { return m_fadeOutTime; }

    // Only for a visible node in a scene manager: with Play set and a name,
    // starts the cue unless one is held (an unknown name or a refused start
    // holds nothing and is tried again next time); with Play clear, asks the
    // held cue to stop.
    void updatePlayback();

    // The instance the node holds; null when none.
    SoundCue* getPlayingCue() const { return m_cue.get(); }

private:
    // Stops the held cue with the fade-out time and lets it go.
    void dropCue();

    // A new instance of the held cue, or when the manager has let go of the
    // instance, of the cue's template.
    SoundCue* replay();

    NameId m_soundCueName;
    RefPtr<SoundCue> m_cue;
    bool m_play = false;
    s32 m_fadeOutTime = 0;
};

} // namespace qe
