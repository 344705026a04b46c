/*
 * Keeps one sound cue instance in step with the node's Play flag, cue name and visibility. The
 * setters and collectRenderItems all lead to updatePlayback. It starts the named cue through the
 * current sound manager when Play is set and nothing is held, and stops the held cue when Play is
 * clear. The held RefPtr m_cue is the state they share. setPlay also restarts a held cue that no
 * longer plays, through replay. dropCue ends the instance on destruction and on a name change.
 */
#include "engine/nodes/sound/SoundNode.h"

#include "engine/audio/sound/SoundManager.h"
#include "engine/scene/properties/Properties.h"

namespace qe {

namespace {

// The start a cue gets from the node: the group's default fade-in.
constexpr s32 kDefaultFadeIn = 0;

} // namespace

SoundNode::SoundNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
    : BaseNode(key, parent, sceneManager)
{
}

SoundNode::~SoundNode()
{
    // The fade-out time still in force when the node dies is the one the cue stops with.
    dropCue();
}

const stringw& SoundNode::getStaticClassName()
{
    static const stringw name("SoundNode");
    return name;
}

const PropertyTable& SoundNode::getPropertyTable() const
{
    static const PropertyTable table =
        makePropertyTable(BaseNode::getPropertyTable(),
                          {
                              propertyEntry<&SoundNode::getSoundCueName, &SoundNode::setSoundCueName>("SoundCueName"),
                              propertyEntry<&SoundNode::getPlay, &SoundNode::setPlay>("Play"),
                              propertyEntry<&SoundNode::getFadeOutTime, &SoundNode::setFadeOutTime>("FadeOutTime"),
                          });
    return table;
}

void SoundNode::collectRenderItems(RenderQueue& queue)
{
    if (!isVisible())
        return;
    updateTransform();
    // Running this each collection pass retries a start that found no manager or an unknown name,
    // for as long as the node stays visible.
    updatePlayback();
    BaseNode::collectRenderItems(queue);
}

void SoundNode::copyValuesFrom(BaseNode* source, SceneManager* sceneManager)
{
    BaseNode::copyValuesFrom(source, sceneManager);
    if (!source || source == this || !source->isKindOf(kNodeTypeId))
        return;
    const SoundNode* other = static_cast<const SoundNode*>(source);
    // The fade-out is copied before setPlay, so a stop caused by the copied flag uses the source's
    // fade time.
    m_soundCueName = other->m_soundCueName;
    setFadeOutTime(other->m_fadeOutTime);
    setPlay(other->m_play);
}

void SoundNode::writeProperties(Properties& set) const
{
    BaseNode::writeProperties(set);
    writeName(set, "SoundCueName", m_soundCueName);
    if (m_fadeOutTime != 0)
        set.setInt("FadeOutTime", m_fadeOutTime);
    // Written also when false, so that a file always says whether it plays.
    set.setBool("Play", m_play);
}

void SoundNode::readProperties(Properties& set)
{
    BaseNode::readProperties(set);
    // Play is read before SoundCueName. With an empty name updatePlayback does nothing, and the
    // name's setter then starts the cue.
    readPresent(set, "Play", this, &SoundNode::setPlay);
    readPresent(set, "SoundCueName", this, &SoundNode::setSoundCueName);
    readPresent(set, "FadeOutTime", this, &SoundNode::setFadeOutTime);
}

void SoundNode::setSoundCueName(NameId name)
{
    if (name == m_soundCueName)
        return;
    // The old instance is stopped before updatePlayback can start the new name.
    dropCue();
    m_soundCueName = name;
    updatePlayback();
}

void SoundNode::setPlay(bool play)
{
    m_play = play;
    // This may start a fresh cue or stop the held one. The branches below then handle a held cue
    // that has stopped playing.
    updatePlayback();
    if (!isVisible() || !m_cue)
        return;
    if (!m_play) {
        m_cue->stop(m_fadeOutTime);
    } else if (m_cue->getState() != SoundState::Playing) {
        // When replay yields nothing, the old, no longer playing instance stays held.
        if (SoundCue* again = replay())
            m_cue.assign(again);
    }
}

void SoundNode::setFadeOutTime(s32 milliseconds)
{
    // For example, -50 is stored as 0.
    m_fadeOutTime = milliseconds < 0 ? 0 : milliseconds;
}

void SoundNode::updatePlayback()
{
    // An invisible node leaves its held cue as it is; hiding the node does not stop the sound.
    if (!getSceneManager() || !isVisible())
        return;
    if (m_play) {
        // A held cue blocks a second start even after it has ended. Only setPlay's replay restarts
        // it.
        if (m_soundCueName.isEmpty() || m_cue)
            return;
        if (SoundManager* manager = getCurrentSoundManager())
            m_cue.assign(manager->playCue(m_soundCueName, false, kDefaultFadeIn));
    } else if (m_cue) {
        m_cue->stop(m_fadeOutTime);
    }
}

void SoundNode::dropCue()
{
    if (!m_cue)
        return;
    m_cue->stop(m_fadeOutTime);
    m_cue = nullptr;
}

SoundCue* SoundNode::replay()
{
    // The held instance is asked first to start again with the default fade-in.
    if (SoundCue* again = m_cue->play(kDefaultFadeIn))
        return again;
    // An instance that has ended is no longer the manager's, and cannot
    // start a copy of itself: play the name again instead.
    if (m_cue->getOwner())
        return nullptr;
    SoundManager* manager = getCurrentSoundManager();
    return manager ? manager->playCue(m_soundCueName, false, kDefaultFadeIn) : nullptr;
}

} // namespace qe
