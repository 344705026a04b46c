/*
 * Tests that a State, with its main, start and end animator lists, writes to XML as one fixed text
 * and reads back into the same lists. It also checks that a node's states survive a save and load
 * and still play. makePulse builds a state in code, kPulseXml is the exact text expected from
 * saving it, and readState turns such text back into a state. The remaining tests feed unusual XML
 * to the State, KeyFrame and SetStates loaders and check what is kept, then check that the node
 * factory makes each animator kind from its type name.
 */
#include "engine/scene/states/State.h"

#include "engine/core/math/Easing.h"
#include "engine/scene/nodes/NodeFactory.h"
#include "engine/scene/states/KeyFrame.h"
#include "engine/scene/states/SetProps.h"
#include "engine/scene/states/SetStates.h"
#include "tests/support/StateTestSupport.h"
#include "tests/support/TextHelpers.h"
#include "tests/support/XmlText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qe {
namespace {

using test::makePositionFrames;
using test::narrowUtf8;
using test::readerOnFirstElement;
using test::StateStage;
using test::XmlOutput;

// Writes through an in-memory XmlOutput and returns the text, so tests can compare whole strings.
std::string save(State& state)
{
    XmlOutput out;
    // The two trailing arguments are passed as null; the round trips below show that all three
    // animator kinds still write and read this way.
    state.saveToXml(&out.writer(), nullptr, nullptr);
    return out.text();
}

// Same, for a whole node; the node test below shows its states are part of this output.
std::string save(BaseNode& node)
{
    XmlOutput out;
    node.saveToXml(&out.writer());
    return out.text();
}

// A state read from the "State" element that xml starts with.
RefPtr<State> readState(const std::string& xml)
{
    const RefPtr<XmlReader> reader = readerOnFirstElement(xml);
    // Name and NextState are taken from the element's attributes here, before the reader is handed
    // to loadFromXml.
    auto state = makeRef<State>(NameId(string(reader->getAttributeValue(stringw(u"Name")))));
    state->setNextState(NameId(string(reader->getAttributeValue(stringw(u"NextState")))));
    state->loadFromXml(reader.get(), nullptr, nullptr, nullptr);
    return state;
}

// The kinds of an animator list, in order.
std::vector<std::string> kinds(const State::AnimatorList& list)
{
    std::vector<std::string> names;
    for (const RefPtr<Animator>& animator : list)
        names.push_back(narrowUtf8(animator->getTypeName()));
    return names;
}

// "Pulse": a key-frame move with every attribute set, a SetProps start and a
// SetStates end.
RefPtr<State> makePulse()
{
    auto state = makeRef<State>(NameId("Pulse"));
    state->setNextState(NameId("Rest"));

    const auto set = makeRef<Properties>();
    set->setVector3d("Position", vector3d());
    set->setColor("TintColor", color(0xFFFFFFFFu));
    const auto move = makeRef<KeyFrame>();
    move->setName(NameId("Move"));
    move->setPeriod(10);
    move->setTimeSpeed(2.0f);
    move->setTimeShift(5);
    move->setProperties(set.get());
    // Each frame is {values, time, g, i}. A -1 leaves g or i out of the XML, so this frame writes
    // only t="0", while the next writes t="250" g="0" i="3". Values follow the order of the set's
    // properties, Position then TintColor, which are written as Value0 and Value1.
    move->addFrame({{makeVector3dProperty(vector3d()), makeColorProperty(color(0xFFFFFFFFu))}, 0, -1, -1});
    move->addFrame(
        {{makeVector3dProperty(vector3d(10.0f, 20.0f, 0.0f)), makeColorProperty(color(0x80FFFFFFu))}, 250, 0, 3});
    state->addAnimator(move.get());

    const auto hide = makeRef<SetProps>();
    hide->getProperties()->setBool("Visible", false);
    state->addStartAnimator(hide.get());

    const auto children = makeRef<SetStates>();
    children->addAssignment({NameId("Glow"), {NameId("a"), NameId("b")}});
    // An assignment with no children still writes its element, as Children="".
    children->addAssignment({NameId("Rest"), {}});
    state->addEndAnimator(children.get());
    return state;
}

// Expected save output byte for byte: tab indents, CRLF line ends, attributes in this order and
// colors in lowercase hex. Any change to the writer's layout breaks the first two tests.
const char* const kPulseXml = "<State Name=\"Pulse\" NextState=\"Rest\">\r\n"
                              "\t<Animator Type=\"KeyFrame\" Name=\"Move\" Period=\"10\" TimeSpeed=\"2\" "
                              "TimeShift=\"5\">\r\n"
                              "\t\t<Properties>\r\n"
                              "\t\t\t<vector3d Name=\"Position\" Value=\"0;0;0\" />\r\n"
                              "\t\t\t<color Name=\"TintColor\" Value=\"ffffffff\" />\r\n"
                              "\t\t</Properties>\r\n"
                              "\t\t<KeyFrame t=\"0\" Value0=\"0;0;0\" Value1=\"ffffffff\" />\r\n"
                              "\t\t<KeyFrame t=\"250\" g=\"0\" i=\"3\" Value0=\"10;20;0\" Value1=\"80ffffff\" />\r\n"
                              "\t</Animator>\r\n"
                              "\t<StartAnimator Type=\"SetProps\">\r\n"
                              "\t\t<bool Name=\"Visible\" Value=\"false\" />\r\n"
                              "\t</StartAnimator>\r\n"
                              "\t<EndAnimator Type=\"SetStates\">\r\n"
                              "\t\t<State Name=\"Glow\" Children=\"a;b\" />\r\n"
                              "\t\t<State Name=\"Rest\" Children=\"\" />\r\n"
                              "\t</EndAnimator>\r\n"
                              "</State>\r\n";

TEST(StateXml, WritesTheStateWithEachAnimatorInItsOwnElement)
{
    EXPECT_EQ(save(*makePulse()), kPulseXml);
}

TEST(StateXml, ReadsBackWhatItWrote)
{
    const RefPtr<State> state = readState(kPulseXml);
    EXPECT_EQ(state->getName(), NameId("Pulse"));
    EXPECT_EQ(kinds(state->getAnimators()), std::vector<std::string>{"KeyFrame"});
    EXPECT_EQ(kinds(state->getStartAnimators()), std::vector<std::string>{"SetProps"});
    EXPECT_EQ(kinds(state->getEndAnimators()), std::vector<std::string>{"SetStates"});
    EXPECT_EQ(state->getAnimators()[0]->getName(), NameId("Move"));
    // Loading sets each animator's back pointer to the state that read it.
    EXPECT_EQ(state->getAnimators()[0]->getState(), state.get());
    // Saving again must give kPulseXml, so the read keeps every attribute, the frame order and the
    // empty Children list.
    EXPECT_EQ(save(*state), kPulseXml);
}

TEST(StateXml, ANodeWithStatesRoundTripsAndItsStatesRun)
{
    StateStage stage;
    const RefPtr<State> pulse = makePulse();
    stage.node->addState(pulse.get());
    // Rest is added as a real state so NextState has a state to switch to.
    stage.node->addState(makeRef<State>(NameId("Rest")).get());
    const std::string first = save(*stage.node);

    const RefPtr<XmlReader> reader = readerOnFirstElement(first);
    BaseNode* loaded = test::makeChild(stage.parent.get(), "loaded");
    // The global node factory is passed so the animator kinds can be made from their type names;
    // comparing this save with the first checks the round trip.
    loaded->loadFromXml(reader.get(), &getNodeFactory());
    EXPECT_EQ(save(*loaded), first);

    // The read state plays: hidden at the start, moving, then on to "Rest".
    loaded->setState(NameId("Pulse"), nullptr, NameId());
    // setState runs the SetProps start animator at once, so Visible is already false before any
    // time passes.
    EXPECT_FALSE(loaded->isVisible());
    stage.play(60); // 5 ms in, then 60 ms at double speed
    // TimeShift 5 plus 60 ms at TimeSpeed 2 gives 5 + 120 = 125 of the 250 ms up to the second
    // frame, so x is the eased value half way from 0 to 10.
    EXPECT_FLOAT_EQ(loaded->getPosition().x, applyEasing(EasingType::QuadInOut, 0.5f, 0.0f, 10.0f));
    stage.play(200);
    // Another 200 ms at double speed reaches 125 + 400 = 525 ms, well past the last frame, and the
    // node is then in Rest.
    EXPECT_EQ(loaded->getCurrentState(), loaded->findState(NameId("Rest")));
}

TEST(StateXml, AnimatorsOfUnknownKindsAreLeftOutAndTheRestIsRead)
{
    const RefPtr<State> state = readState("<State Name=\"S\">"
                                          "<Animator Type=\"NoSuchKind\" Name=\"x\"><KeyFrame t=\"5\"/></Animator>"
                                          "<Animator Type=\"keyframe\"/>"
                                          "<Other/>"
                                          "<EndAnimator Type=\"SetProps\"><bool Name=\"Visible\" Value=\"true\"/>"
                                          "</EndAnimator>"
                                          "</State><After/>");
    // NoSuchKind is dropped along with its KeyFrame child. "keyframe" is dropped too, while an
    // empty "KeyFrame" is kept in the next test, so the type name must match in case. <Other/> is
    // skipped.
    EXPECT_TRUE(state->getAnimators().empty());
    EXPECT_TRUE(state->getStartAnimators().empty());
    EXPECT_EQ(kinds(state->getEndAnimators()), std::vector<std::string>{"SetProps"});
}

TEST(StateXml, AnimatorsWrittenAsOneEmptyTagDoNotReadOn)
{
    StateStage stage;
    const RefPtr<XmlReader> reader = readerOnFirstElement("<States>"
                                                          "<State Name=\"A\">"
                                                          "<Animator Type=\"KeyFrame\"/>"
                                                          "<StartAnimator Type=\"SetProps\"/>"
                                                          "<EndAnimator Type=\"SetStates\"/>"
                                                          "</State>"
                                                          "<State Name=\"B\"/>"
                                                          "</States>");
    // Self-closing animator elements have no end tag, so the count of 2 and the lookup of B check
    // that reading each one stops at it and does not run into the tags after it.
    stage.node->readStates(reader.get());
    ASSERT_EQ(stage.node->getStates().size(), 2u);
    const State* a = stage.node->findState(NameId("A"));
    // Empty animators are still created and kept in their lists.
    EXPECT_EQ(kinds(a->getAnimators()), std::vector<std::string>{"KeyFrame"});
    EXPECT_EQ(kinds(a->getStartAnimators()), std::vector<std::string>{"SetProps"});
    EXPECT_EQ(kinds(a->getEndAnimators()), std::vector<std::string>{"SetStates"});
    EXPECT_NE(stage.node->findState(NameId("B")), nullptr);
}

TEST(StateXml, KeyFramesWithoutValuesAreKeptOnlyWhereNoneAreExpected)
{
    struct Row
    {
        const char* what;
        const char* xml;
        const char* written;
    };
    // The written text shows the rules. A Dummy animator drops its set and values but keeps frame
    // times. Without a set, frames keep t and i. A frame read before the set is dropped, and a
    // later frame with no Value0 writes the float's default, 0.
    const Row rows[] = {
        {"a dummy ignores the set and the values",
         "<Animator Dummy=\"1\"><Properties><float Name=\"F\" Value=\"1\"/></Properties>"
         "<KeyFrame t=\"0\" Value0=\"3\"/><KeyFrame t=\"300\" g=\"0\"/></Animator>",
         "<Animator Type=\"KeyFrame\" Dummy=\"1\">\r\n"
         "\t<KeyFrame t=\"0\" />\r\n"
         "\t<KeyFrame t=\"300\" g=\"0\" />\r\n"
         "</Animator>\r\n"},
        {"frames of an animator without a set keep their times",
         "<Animator><KeyFrame t=\"0\"/><KeyFrame t=\"300\" i=\"0\"/></Animator>",
         "<Animator Type=\"KeyFrame\">\r\n"
         "\t<KeyFrame t=\"0\" />\r\n"
         "\t<KeyFrame t=\"300\" i=\"0\" />\r\n"
         "</Animator>\r\n"},
        {"frames read before the set have no values and are dropped",
         "<Animator><KeyFrame t=\"7\"/><Properties><float Name=\"F\" Value=\"1\"/></Properties>"
         "<KeyFrame t=\"9\"/></Animator>",
         "<Animator Type=\"KeyFrame\">\r\n"
         "\t<Properties>\r\n"
         "\t\t<float Name=\"F\" Value=\"1\" />\r\n"
         "\t</Properties>\r\n"
         "\t<KeyFrame t=\"9\" Value0=\"0\" />\r\n"
         "</Animator>\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const RefPtr<XmlReader> reader = readerOnFirstElement(row.xml);
        const auto animator = makeRef<KeyFrame>();
        // The tag name is passed in; each row's XML uses Animator and the save writes that same
        // name back.
        animator->loadFromXml(reader.get(), nullptr, stringw(u"Animator"));
        XmlOutput out;
        animator->saveToXml(&out.writer(), nullptr, stringw(u"Animator"));
        EXPECT_EQ(out.text(), row.written);
    }
}

TEST(StateXml, SetStatesKeepsOnlyNamedStatesAndSkipsEmptyChildNames)
{
    const RefPtr<XmlReader> reader = readerOnFirstElement("<EndAnimator>"
                                                          "<State Children=\"a\"/>"
                                                          "<State Name=\"Glow\" Children=\"a; ;b;\"/>"
                                                          "<Other Name=\"Skip\"/>"
                                                          "<State Name=\"Rest\"></State>"
                                                          "</EndAnimator>");
    const auto animator = makeRef<SetStates>();
    animator->loadFromXml(reader.get(), nullptr, stringw(u"EndAnimator"));
    const array<StateAssignment>& assignments = animator->getAssignments();
    // The nameless State and the <Other> element are left out, even though Other has a Name.
    ASSERT_EQ(assignments.size(), 2u);
    EXPECT_EQ(assignments[0].state, NameId("Glow"));
    // "a; ;b;" splits on ';' with the blank and empty pieces dropped, giving a and b.
    EXPECT_EQ(assignments[0].children, (array<NameId>{NameId("a"), NameId("b")}));
    EXPECT_EQ(assignments[1].state, NameId("Rest"));
    // Without a Children attribute the list is empty.
    EXPECT_TRUE(assignments[1].children.empty());
}

TEST(StateXml, TheFactoryMakesEachKindByItsName)
{
    struct Row
    {
        const char16_t* name;
        u32 typeId;
    };
    const Row rows[] = {
        {u"KeyFrame", AnimatorType::KeyFrame},
        {u"SetProps", AnimatorType::SetProps},
        {u"SetStates", AnimatorType::SetStates},
    };
    NodeFactory& factory = getNodeFactory();
    for (const Row& row : rows) {
        const stringw name(row.name);
        SCOPED_TRACE(narrowUtf8(name));
        // adopt takes the factory's reference without adding one, so a count of 1 means the
        // factory keeps no reference of its own.
        const auto animator = RefPtr<Animator>::adopt(factory.createAnimator(name));
        ASSERT_TRUE(animator);
        EXPECT_EQ(animator->getTypeName(), name);
        EXPECT_EQ(animator->getClassName(), name);
        EXPECT_EQ(animator->getTypeId(), row.typeId);
        EXPECT_TRUE(animator->isKindOf(row.typeId));
        EXPECT_TRUE(animator->isKindOf(AnimatorType::Base));
        // This id must differ from row.typeId and from Base, or the check would contradict the two
        // above.
        EXPECT_FALSE(animator->isKindOf(row.typeId % 3 + 1));
        EXPECT_EQ(animator->getReferenceCount(), 1);
        // Animator type names must not create nodes.
        EXPECT_EQ(factory.createNode(name, ContentKey()), nullptr);
    }
    // The base class name is not a kind the factory makes.
    EXPECT_EQ(factory.createAnimator(Animator::getStaticClassName()), nullptr);
}

} // namespace
} // namespace qe
