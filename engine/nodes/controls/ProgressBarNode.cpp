/*
 * Places the progress bar's knob inside its sliding area according to the range's fraction. With
 * Stretch, the knob's length becomes that share of the area; any other knob type moves a knob of
 * fixed size along the area. After loading, the parts are looked up from the bar itself; after a
 * template is applied, the template root is also searched for any part still missing. The axis
 * follows isHorizontalTrack on the area's bounds.
 */
#include "engine/nodes/controls/ProgressBarNode.h"

#include "engine/nodes/controls/TemplateParts.h"

namespace qe {

ProgressBarNode::ProgressBarNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
    : BaseProgressBarNode(key, parent, sceneManager)
{
}

ProgressBarNode::~ProgressBarNode() = default;

const stringw& ProgressBarNode::getStaticClassName()
{
    static const stringw name("ProgressBarNode");
    return name;
}

const PropertyTable& ProgressBarNode::getPropertyTable() const
{
    static const PropertyTable table =
        makePropertyTable(BaseProgressBarNode::getPropertyTable(),
                          {
                              propertyEntry<&ProgressBarNode::getKnobType, &ProgressBarNode::setKnobType>("KnobType"),
                          });
    return table;
}

void ProgressBarNode::findParts(bool fromTemplate)
{
    static const NameId slidingArea("SlidingArea");
    static const NameId knob("Knob");
    // The bar itself is searched first, and the template root only fills what is still missing.
    m_slidingArea.reset(findPart<BaseNode>(this, slidingArea));
    m_knob.reset(findPart<BaseNode>(this, knob));
    if (!fromTemplate)
        return;
    if (!m_slidingArea)
        m_slidingArea.reset(findPart<BaseNode>(getTemplateRoot(), slidingArea));
    if (!m_knob)
        m_knob.reset(findPart<BaseNode>(getTemplateRoot(), knob));
}

void ProgressBarNode::onLoaded()
{
    BaseProgressBarNode::onLoaded();
    findParts(false);
}

void ProgressBarNode::applyTemplate()
{
    if (!getSceneManager())
        return;
    BaseProgressBarNode::applyTemplate();
    findParts(true);
    updateKnob();
}

void ProgressBarNode::updateKnob()
{
    BaseNode* knob = m_knob.get();
    BaseNode* area = m_slidingArea.get();
    // Without either part nothing moves; this also covers the time before onLoaded or
    // applyTemplate has found the parts.
    if (!knob || !area)
        return;
    const f32 fraction = getRange().fraction();
    const vector3d& areaAt = area->getPosition();
    const vector3d areaSize = area->getBounds();
    const bool across = isHorizontalTrack(areaSize);
    vector3d at = knob->getPosition();
    vector3d size = knob->getBounds();
    // start and length refer into the chosen axis of the copies at and size, so writing them
    // changes only that axis.
    f32& start = across ? at.x : at.y;
    f32& length = across ? size.x : size.y;
    const f32 areaStart = across ? areaAt.x : areaAt.y;
    const f32 areaLength = across ? areaSize.x : areaSize.y;
    if (m_knobType == ProgressKnob::Stretch) {
        start = areaStart;
        // Example: an area starting at 10 with a length of 200 and a fraction of 0.25 gives a knob
        // starting at 10 with a length of 50.
        length = areaLength * fraction;
        knob->setBounds(size);
    } else {
        // Example: area start 10, area length 200, knob length 40, fraction 0.5 gives 10 + 0.5 *
        // 160 = 90. For fractions from 0 to 1, the knob stays inside the area.
        start = areaStart + fraction * (areaLength - length);
    }
    knob->setPosition(at);
}

void ProgressBarNode::copyValuesFrom(BaseNode* source, SceneManager* sceneManager)
{
    BaseProgressBarNode::copyValuesFrom(source, sceneManager);
    if (const auto* bar = dynamic_cast<const ProgressBarNode*>(source))
        m_knobType = bar->m_knobType;
}

void ProgressBarNode::writeProperties(Properties& set) const
{
    BaseProgressBarNode::writeProperties(set);
    // Move is the value left unwritten, so reading the set back without "KnobType" keeps the
    // field's own value.
    if (m_knobType != ProgressKnob::Move)
        set.setInt("KnobType", m_knobType);
}

void ProgressBarNode::readProperties(Properties& set)
{
    BaseProgressBarNode::readProperties(set);
    readPresent(set, "KnobType", m_knobType);
}

} // namespace qe
