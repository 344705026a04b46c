/*
 * Spawns copies of named templates over time, driven by a scheduler. setEnabled and
 * collectRenderItems attach the node as a task to the scene's scheduler. run adds each step's
 * elapsed milliseconds to m_spawnTimer, which begins at minus a random start delay. Once the timer
 * is positive, every whole period at the drawn rate becomes one copy made by spawnOne. spawnOne
 * rewrites the chosen template's values and then clones it under the spawner. Template names are
 * resolved into held nodes whenever the names, the scene or the collection change.
 */
#include "engine/nodes/spawner/SpawnerNode.h"

#include "engine/core/system/Logger.h"
#include "engine/nodes/RandomRange.h"
#include "engine/scene/manager/SceneManager.h"
#include "engine/scene/nodes/TemplateCollectionNode.h"
#include "engine/scene/properties/PropertyDataProperties.h"

#include <cmath>

namespace qe {

namespace {

constexpr f32 kMillisecondsPerSecond = 1000.0f;
// These equal the initial values of the ranges they are paired with in writeProperties.
const vector2d kDefaultPerSecondRange(1.0f, 1.0f);
const vector2d kDefaultLifeTimeRange(1000.0f, 1000.0f);
const vector2d kNoRange;

// A float truncated toward zero into the s32 range; NaN gives 0.
s32 truncateToInt(f32 value)
{
    constexpr f32 kLimit = 2147483520.0f; // the largest float below 2^31
    // NaN fails every comparison below and would reach the cast, which is undefined for NaN; it is
    // caught first.
    if (std::isnan(value))
        return 0;
    // Infinity and anything too large are clamped too; for example, 3e9 gives 2147483520.
    if (value >= kLimit)
        return static_cast<s32>(kLimit);
    if (value <= -kLimit)
        return -static_cast<s32>(kLimit);
    return static_cast<s32>(value);
}

} // namespace

SpawnerNode::SpawnerNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
    : BaseNode(key, parent, sceneManager), ScheduledTask(kPeriod)
{
}

SpawnerNode::~SpawnerNode()
{
    // The task leaves its scheduler before the node is destroyed.
    setScheduler(nullptr);
}

const stringw& SpawnerNode::getStaticClassName()
{
    static const stringw name(u"SpawnerNode");
    return name;
}

const PropertyTable& SpawnerNode::getPropertyTable() const
{
    static const PropertyTable table =
        makePropertyTable(BaseNode::getPropertyTable(),
                          {
                              propertyEntry<&SpawnerNode::getObjTemplate, &SpawnerNode::setObjTemplate>("ObjTemplate"),
                              propertyEntry<&SpawnerNode::isEnabled, &SpawnerNode::setEnabled>("Enabled"),
                              fieldPropertyEntry<&SpawnerNode::m_ghost>("IsSpawnedObjectGhost"),
                              fieldPropertyEntry<&SpawnerNode::startDelayRange>("ObjectsSpawnStartDelayRange"),
                              fieldPropertyEntry<&SpawnerNode::perSecondRange>("ObjectsPerSecRange"),
                              fieldPropertyEntry<&SpawnerNode::lifeTimeRange>("ObjectsLifeTimeRange"),
                              fieldPropertyEntry<&SpawnerNode::xDeltaRange>("ObjectsXDeltaRange"),
                              fieldPropertyEntry<&SpawnerNode::yDeltaRange>("ObjectsYDeltaRange"),
                              fieldPropertyEntry<&SpawnerNode::rotationDeltaRange>("ObjectsRotationDeltaRange"),
                          });
    return table;
}

void SpawnerNode::collectRenderItems(RenderQueue& queue)
{
    BaseNode::collectRenderItems(queue);
    // This lets an enabled spawner that had no scheduler join later. Unlike setEnabled, it draws
    // no new start delay.
    if (m_enabled && !getScheduler())
        setScheduler(getSceneScheduler());
}

void SpawnerNode::setObjTemplate(const string& text)
{
    // Without a scene manager the names are only stored, and onSceneChanged resolves them later.
    m_templateNames = splitNameIds(text, true);
    if (SceneManager* manager = getSceneManager())
        resolveTemplates(manager->getTemplateCollection());
}

string SpawnerNode::getObjTemplate() const
{
    string text;
    // For example, the names a and b give "a;b", which setObjTemplate reads back.
    for (u32 i = 0; i < m_templateNames.size(); ++i) {
        if (i > 0)
            text.append(";");
        text.append(m_templateNames[i].getName());
    }
    return text;
}

void SpawnerNode::resolveTemplates(TemplateCollectionNode* templates)
{
    // A null collection keeps the templates already resolved instead of clearing them.
    if (!templates)
        return;
    m_templates.clear();
    // Unknown names are skipped. A name listed twice adds two entries, which doubles its chance in
    // spawnOne's random pick.
    for (const NameId name : m_templateNames)
        if (BaseNode* found = templates->findTemplate(name))
            m_templates.push_back(RefPtr<BaseNode>(found));
}

bool SpawnerNode::onSceneChanged(SceneAttachedEvent* event)
{
    if (event && event->sceneManager)
        resolveTemplates(event->sceneManager->getTemplateCollection());
    return false;
}

bool SpawnerNode::onTemplatesChanged(ObjectTemplateEvent* event)
{
    if (event)
        resolveTemplates(event->templates);
    return false;
}

void SpawnerNode::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled) {
        m_spawnTimer = 0.0f;
        setScheduler(nullptr);
        return;
    }
    // For example, a draw of 800 sets the timer to -800, so 800 ms must pass before anything
    // spawns.
    m_spawnTimer = -randomInRange(startDelayRange);
    setScheduler(getSceneScheduler());
}

bool SpawnerNode::run(u32 elapsed)
{
    m_spawnTimer += static_cast<f32>(elapsed);
    // Written this way so that a NaN timer also spawns nothing.
    if (!(m_spawnTimer > 0.0f))
        return true;
    const f32 rate = randomInRange(perSecondRange);
    // A rate of zero or below spawns nothing while the timer keeps growing. A later positive rate
    // then spawns the whole backlog in one step.
    if (!(rate > 0.0f))
        return true;
    // For example, a rate of 4 gives a period of 250 ms. A timer of 620 then gives 2 copies and
    // leaves 120.
    const f32 period = kMillisecondsPerSecond / rate;
    const s32 count = truncateToInt(m_spawnTimer / period);
    if (count <= 0)
        return true;
    m_spawnTimer -= static_cast<f32>(count) * period;
    spawn(count);
    return true;
}

BaseNode* SpawnerNode::spawn(s32 count)
{
    if (m_templates.empty() || count <= 0)
        return nullptr;
    BaseNode* last = nullptr;
    for (s32 i = 0; i < count; ++i)
        last = spawnOne();
    // This counts all children, not only the copies, and warns once per node.
    if (!m_warnedManyCopies && getChildren().size() > kManyCopies) {
        m_warnedManyCopies = true;
        getLogger()->log("Spawner keeps more than 10000 spawned objects.", LogLevel::WRN);
    }
    return last;
}

BaseNode* SpawnerNode::spawnOne()
{
    // spawn has already ensured the list is not empty.
    BaseNode* chosen = m_templates[randomWhole(0, m_templates.size() - 1)].get();
    // The values are written into the template itself, so they stay on it after the copy is made.
    if (m_objectsProperties) {
        const Properties& values = *m_objectsProperties;
        for (u32 i = 0; i < values.getCount(); ++i)
            chosen->setProperty(values.getNameAt(i), values.getAt(i));
    }
    static const string lifeTime("LifeTime");
    // The lifetime is truncated; for example, a draw of 1500.7 becomes 1500.
    chosen->setProperty(lifeTime, makeIntProperty(truncateToInt(randomInRange(lifeTimeRange))));
    const f32 y = randomInRange(yDeltaRange);
    const f32 x = randomInRange(xDeltaRange);
    // x and y are set outright from the ranges, and z is kept from the template.
    chosen->setPosition(vector3d(x, y, chosen->getPosition().z));
    // Only the z rotation is drawn; x and y rotation are reset to 0.
    chosen->setRotation(vector3d(0.0f, 0.0f, randomInRange(rotationDeltaRange)));
    // The template keeps the values of the last copy.
    BaseNode* copy = chosen->clone(this, nullptr);
    if (!copy)
        return nullptr;
    if (m_ghost)
        copy->setNotSaved(true);
    // Forcing visibility lets the templates themselves stay hidden.
    copy->setVisible(true);
    return copy;
}

void SpawnerNode::copyValuesFrom(BaseNode* source, SceneManager* sceneManager)
{
    BaseNode::copyValuesFrom(source, sceneManager);
    if (!source || source == this || !source->isKindOf(kNodeTypeId))
        return;
    const auto* other = static_cast<const SpawnerNode*>(source);
    // The ranges and templates are copied before setEnabled, so the start delay it draws uses the
    // copied delay range.
    m_ghost = other->m_ghost;
    startDelayRange = other->startDelayRange;
    perSecondRange = other->perSecondRange;
    lifeTimeRange = other->lifeTimeRange;
    xDeltaRange = other->xDeltaRange;
    yDeltaRange = other->yDeltaRange;
    rotationDeltaRange = other->rotationDeltaRange;
    m_templateNames = other->m_templateNames;
    if (SceneManager* manager = getSceneManager())
        resolveTemplates(manager->getTemplateCollection());
    setEnabled(other->m_enabled);
    m_objectsProperties = other->m_objectsProperties;
}

void SpawnerNode::writeProperties(Properties& set) const
{
    BaseNode::writeProperties(set);
    if (!m_templateNames.empty())
        set.setString(string("ObjTemplate"), getObjTemplate());
    // Ghost and Enabled both start true, so only a false value is written.
    if (!m_ghost)
        set.setBool(string("IsSpawnedObjectGhost"), false);
    if (!m_enabled)
        set.setBool(string("Enabled"), false);
    writeRange(set, "ObjectsSpawnStartDelayRange", startDelayRange, kNoRange);
    writeRange(set, "ObjectsPerSecRange", perSecondRange, kDefaultPerSecondRange);
    writeRange(set, "ObjectsLifeTimeRange", lifeTimeRange, kDefaultLifeTimeRange);
    writeRange(set, "ObjectsXDeltaRange", xDeltaRange, kNoRange);
    writeRange(set, "ObjectsYDeltaRange", yDeltaRange, kNoRange);
    writeRange(set, "ObjectsRotationDeltaRange", rotationDeltaRange, kNoRange);
    if (m_objectsProperties)
        set.set(string("ObjectsProperties"), makeRef<CPropertyDataProperties>(m_objectsProperties.get()));
}

void SpawnerNode::readProperties(Properties& set)
{
    BaseNode::readProperties(set);
    readPresent(set, "ObjectsSpawnStartDelayRange", startDelayRange);
    // Enabled is written only when false, so a loaded enabled spawner usually gets its start delay
    // here rather than from setEnabled.
    m_spawnTimer = -randomInRange(startDelayRange);
    readPresent(set, "ObjectsPerSecRange", perSecondRange);
    readPresent(set, "ObjectsLifeTimeRange", lifeTimeRange);
    readPresent(set, "ObjectsXDeltaRange", xDeltaRange);
    readPresent(set, "ObjectsYDeltaRange", yDeltaRange);
    readPresent(set, "ObjectsRotationDeltaRange", rotationDeltaRange);
    const s32 values = set.indexOf(string("ObjectsProperties"));
    if (values >= 0) {
        const PropertyDataRef value = set.getAt(static_cast<u32>(values));
        // A present entry of another type clears the value set rather than keeping the old one.
        m_objectsProperties = nullptr;
        if (value && value->getTypeId() == CPropertyDataProperties::kTypeId)
            m_objectsProperties.assign(static_cast<const CPropertyDataProperties*>(value.get())->getProperties());
    }
    const s32 names = set.indexOf(string("ObjTemplate"));
    if (names >= 0)
        setObjTemplate(propertyValueToString(set.getAt(static_cast<u32>(names))));
    // Enabled is read after the ranges and templates, so setEnabled draws its delay from the
    // loaded range.
    readPresent(set, "Enabled", this, &SpawnerNode::setEnabled);
    readPresent(set, "IsSpawnedObjectGhost", m_ghost);
}

} // namespace qe
