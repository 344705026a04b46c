/*
 * Checks BaseNode's property reflection: the per-class PropertyTable of named getter and setter
 * entries, lookup by name or index, value conversion on get and set, and the writeProperties and
 * readProperties pair that moves values into and out of a Properties set. A derived class builds
 * its table by appending its own entries to the base's, so base indexes stay the same. Writing
 * skips values still at their defaults and is not driven by the table, since NodeLayout is written
 * but has no entry. Reading sets only the keys present, turns wrong-typed or empty values into
 * zero values and raises the node's changed flags.
 */
#include "engine/scene/nodes/Reflection.h"

#include "engine/scene/nodes/BaseNode.h"
#include "engine/scene/properties/Properties.h"
#include "engine/scene/properties/PropertyDataText.h"
#include "tests/support/PropertyText.h"

#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {


// A root node with no parent or scene, at all its defaults.
RefPtr<BaseNode> makeNode()
{
    return makeRef<BaseNode>(ContentKey(), nullptr, nullptr);
}

RefPtr<Properties> makeSet()
{
    return makeRef<Properties>();
}

std::string typeOf(const PropertyDataRef& value)
{
    // An empty ref reads "none", so a missing value is told apart from any type name.
    return value ? std::string(string(value->getTypeName()).c_str()) : "none";
}

std::string textOf(const PropertyDataRef& value)
{
    // Rendered by the test support's propertyValueToString: vectors and rects join their parts
    // with semicolons, colors as hex.
    return propertyValueToString(value).c_str();
}

// ---- Tables ----

TEST(Reflection, BaseNodeTableHasFourteenEntriesInOrder)
{
    RefPtr<BaseNode> node = makeNode();
    const PropertyTable& table = node->getPropertyTable();
    struct Expected
    {
        const char* name;
        const char* type;
    };
    const Expected expected[] = {
        {"Name", "string"},         {"Visible", "bool"},         {"Position", "vector3d"},
        {"Rotation", "vector3d"},   {"Scale", "vector3d"},       {"Bounds", "vector3d"},
        {"PivotPoint", "vector2d"}, {"Skew", "vector2d"},        {"TintColor", "color"},
        {"DefaultState", "string"}, {"ChildrenClipped", "bool"}, {"CanBeHit", "bool"},
        {"DebugDataVisible", "bool"}, {"BubbleAnimStateEvents", "bool"},
    };
    // ASSERT rather than EXPECT, so a wrong size stops the test before the loop indexes past
    // either array.
    ASSERT_EQ(table.size(), 14u);
    for (u32 i = 0; i < 14; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_TRUE(table[i].name == expected[i].name);
        PropertyDataRef value;
        // Getters fill an out parameter; the type of the value they build is checked against the
        // expected list.
        table[i].getter(value, node.get());
        EXPECT_EQ(typeOf(value), expected[i].type);
        // findProperty returns the entry's index, which matches its position in the table.
        EXPECT_EQ(findProperty(table, string(expected[i].name)), static_cast<s32>(i));
    }
    // One table for the class, built once.
    EXPECT_EQ(&makeNode()->getPropertyTable(), &table);
}

TEST(Reflection, LookupIsExactAndCaseSensitive)
{
    RefPtr<BaseNode> node = makeNode();
    const PropertyTable& table = node->getPropertyTable();
    // Lookup is case sensitive and does not trim, and an empty name is not found: each gives -1.
    EXPECT_EQ(findProperty(table, string("position")), -1);
    EXPECT_EQ(findProperty(table, string("Position ")), -1);
    EXPECT_EQ(findProperty(table, string("")), -1);
    PropertyDataRef out;
    // A failed get returns false and leaves the out value empty.
    EXPECT_FALSE(node->getProperty(string("position"), out));
    EXPECT_FALSE(out);
    EXPECT_FALSE(node->setProperty(string("position"), makeVector3dProperty(vector3d(1, 1, 1))));
    EXPECT_TRUE(node->getPosition() == vector3d(0, 0, 0));
    // 14 is one past the last entry, and -1 below the first; both are refused.
    EXPECT_FALSE(node->setPropertyAt(14, makeBoolProperty(true)));
    EXPECT_FALSE(node->getPropertyAt(-1, out));
}

TEST(Reflection, ReflectiveObjectTableIsEmpty)
{
    ReflectiveObject object;
    EXPECT_TRUE(object.getPropertyTable().empty());
}

// A derived table: the base's entries, then its own, a repeated name kept twice.
class Gadget : public BaseNode
{
public:
    Gadget() : BaseNode(ContentKey(), nullptr, nullptr) {}

    const PropertyTable& getPropertyTable() const override
    {
        // A function-local static, built on the first call: the base entries are copied first,
        // then these appended in order.
        static const PropertyTable table = makePropertyTable(BaseNode::getPropertyTable(), {
            propertyEntry<&Gadget::getCount, &Gadget::setCount>("Count"),
            fieldPropertyEntry<&Gadget::speed>("Speed"),
            fieldPropertyEntry<&Gadget::label>("Label"),
            fieldPropertyEntry<&Gadget::area>("Area"),
            fieldPropertyEntry<&Gadget::shade>("Shade"),
            fieldPropertyEntry<&Gadget::title>("Title"),
            fieldPropertyEntry<&Gadget::secondVisible>("Visible"),
        });
        return table;
    }

    s32 getCount() const { return count; }
    // Adding 1000 shows whether a write went through the setter: 5 becomes 1005, and a zero value
    // becomes 1000.
    void setCount(s32 value) { count = value + 1000; }

    s32 count = 0;
    f32 speed = 1.5f;
    stringw label;
    rect area;
    colorf shade;
    string title;
    // Shares the name "Visible" with a base entry, so it is reachable only by index.
    bool secondVisible = true;
};

TEST(Reflection, DerivedTablesAppendToTheBaseTable)
{
    Gadget gadget;
    const PropertyTable& table = gadget.getPropertyTable();
    const PropertyTable& base = gadget.BaseNode::getPropertyTable();
    // Seven entries are appended after the base's.
    ASSERT_EQ(table.size(), base.size() + 7);
    for (u32 i = 0; i < base.size(); ++i)
        EXPECT_TRUE(table[i].name == base[i].name);
    // The repeated name: the lookup finds the base's entry.
    EXPECT_EQ(findProperty(table, string("Visible")), 1);
    EXPECT_TRUE(gadget.setProperty(string("Visible"), makeBoolProperty(false)));
    EXPECT_FALSE(gadget.isVisible());
    EXPECT_TRUE(gadget.secondVisible);
    // The last index is the appended Visible, the only way to reach secondVisible.
    EXPECT_TRUE(gadget.setPropertyAt(static_cast<s32>(table.size()) - 1, makeBoolProperty(false)));
    EXPECT_FALSE(gadget.secondVisible);

    EXPECT_TRUE(gadget.setProperty(string("Count"), makeIntProperty(5)));
    EXPECT_EQ(gadget.count, 1005);
    EXPECT_TRUE(gadget.setProperty(string("Speed"), makeFloatProperty(2.25f)));
    EXPECT_EQ(gadget.speed, 2.25f);
    EXPECT_TRUE(gadget.setProperty(string("Label"), makeStringWProperty(stringw(u"wide"))));
    EXPECT_TRUE(gadget.label == u"wide");
    EXPECT_TRUE(gadget.setProperty(string("Area"), PropertyDataRef(makeRef<CPropertyDataRect>(rect(1, 2, 3, 4)))));
    EXPECT_TRUE(gadget.area == rect(1, 2, 3, 4));
    EXPECT_TRUE(gadget.setProperty(string("Shade"),
                                   PropertyDataRef(makeRef<CPropertyDataColorf>(colorf(0.5f, 0, 0, 1)))));
    EXPECT_TRUE(gadget.shade == colorf(0.5f, 0, 0, 1));
    EXPECT_TRUE(gadget.setProperty(string("Title"), makeStringProperty(string("t"))));
    EXPECT_TRUE(gadget.title == "t");

    const struct
    {
        const char* name;
        const char* type;
        const char* text;
    } reads[] = {
        {"Count", "int", "1005"}, {"Speed", "float", "2.25"},  {"Label", "stringw", "wide"},
        {"Area", "rect", "1;2;3;4"}, {"Shade", "colorf", "0.5;0;0;1"}, {"Title", "string", "t"},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.name);
        PropertyDataRef value;
        EXPECT_TRUE(gadget.getProperty(string(r.name), value));
        EXPECT_EQ(typeOf(value), r.type);
        EXPECT_EQ(textOf(value), r.text);
    }
}

TEST(Reflection, WrongTypesAndMissingValuesGiveZeroValues)
{
    Gadget gadget;
    const PropertyDataRef wrong = makeStringProperty(string("7"));
    const PropertyDataRef none;
    // A string "7" is not parsed as a number, so it fares the same as no value at all.
    for (const PropertyDataRef& value : {wrong, none}) {
        gadget.count = 3;
        gadget.speed = 3;
        gadget.label = u"x";
        gadget.setVisible(true);
        gadget.setPosition(vector3d(1, 1, 1));
        gadget.setTintColor(color(0xFFFFFFFFu));
        gadget.setProperty(string("Count"), value);
        gadget.setProperty(string("Speed"), value);
        gadget.setProperty(string("Label"), value);
        gadget.setProperty(string("Visible"), value);
        gadget.setProperty(string("Position"), value);
        gadget.setProperty(string("TintColor"), value);
        // The zero value 0 went through setCount, hence 1000; every other field drops to its zero
        // value.
        EXPECT_EQ(gadget.count, 1000);
        EXPECT_EQ(gadget.speed, 0.0f);
        EXPECT_TRUE(gadget.label.empty());
        EXPECT_FALSE(gadget.isVisible());
        EXPECT_TRUE(gadget.getPosition() == vector3d(0, 0, 0));
        EXPECT_EQ(gadget.getTintColor().value, 0u);
    }
}

TEST(Reflection, NamesTakeTheTextOfAnyValue)
{
    RefPtr<BaseNode> node = makeNode();
    // Name and DefaultState accept any type and keep its text: int 5 becomes "5", bool true
    // becomes "true".
    node->setProperty(string("Name"), makeIntProperty(5));
    EXPECT_EQ(node->getName(), NameId("5"));
    node->setProperty(string("DefaultState"), makeBoolProperty(true));
    EXPECT_EQ(node->getDefaultState(), NameId("true"));
    node->setProperty(string("Name"), makeStringProperty(string("")));
    EXPECT_TRUE(node->getName().isEmpty());
    // An empty string or an empty ref both give an empty NameId.
    node->setProperty(string("DefaultState"), PropertyDataRef());
    EXPECT_TRUE(node->getDefaultState().isEmpty());

    node->setName(NameId("Hero"));
    PropertyDataRef out;
    node->getProperty(string("Name"), out);
    EXPECT_EQ(textOf(out), "Hero");
}

TEST(Reflection, TableSettersMarkWhatChanged)
{
    RefPtr<BaseNode> node = makeNode();
    // Clears the transform flag first, so the setter's mark can be seen.
    node->updateTransform();
    node->setProperty(string("Bounds"), makeVector3dProperty(vector3d(100, 100, 0)));
    EXPECT_TRUE(node->isTransformChanged());
    node->updateTransform();
    node->setProperty(string("Skew"), makeVector2dProperty(vector2d(1, 0)));
    EXPECT_TRUE(node->isSkewChanged());
    // Skew raises only its own flag, not the transform flag.
    EXPECT_FALSE(node->isTransformChanged());
    node->setProperty(string("TintColor"), makeColorProperty(color(0x10203040u)));
    EXPECT_TRUE(node->isColorChanged());
    EXPECT_EQ(node->getTintColor().value, 0x10203040u);
}

// ---- Writing and reading ----

std::string keysOf(const Properties& set)
{
    std::string keys;
    // Keeps the set's own order, with entries separated by single spaces and each written as
    // name=type:text.
    for (u32 i = 0; i < set.getCount(); ++i) {
        if (!keys.empty())
            keys += " ";
        keys += set.getNameAt(i).c_str();
        keys += "=";
        keys += typeOf(set.getAt(i));
        keys += ":";
        keys += textOf(set.getAt(i));
    }
    return keys;
}

std::string writtenBy(const BaseNode& node)
{
    // A fresh set each call, so nothing from an earlier write is carried over.
    RefPtr<Properties> set = makeSet();
    node.writeProperties(*set);
    return keysOf(*set);
}

TEST(Reflection, ANodeAtItsDefaultsWritesNothing)
{
    RefPtr<BaseNode> node = makeNode();
    EXPECT_EQ(writtenBy(*node), "");
}

TEST(Reflection, WritesOnlyValuesThatDifferFromTheirDefaults)
{
    struct Case
    {
        const char* what;
        void (*change)(BaseNode&);
        const char* written;
    };
    // Position and scale are compared with a tolerance: 0.0000005 off is not written, 0.00001 is;
    // the pivot is compared exactly, so 0.0000001 is written though its text rounds to "0;0".
    const Case cases[] = {
        {"name", [](BaseNode& n) { n.setName(NameId("Hero")); }, "Name=string:Hero"},
        {"visible", [](BaseNode& n) { n.setVisible(false); }, "Visible=bool:false"},
        {"position below tolerance", [](BaseNode& n) { n.setPosition(vector3d(0.0000005f, 0, 0)); }, ""},
        {"position above tolerance", [](BaseNode& n) { n.setPosition(vector3d(0.00001f, 0, 0)); },
         "Position=vector3d:0.00001;0;0"},
        {"rotation", [](BaseNode& n) { n.setRotation(vector3d(0, 0, 45)); }, "Rotation=vector3d:0;0;45"},
        {"scale near one", [](BaseNode& n) { n.setScale(vector3d(1.0000005f, 1, 1)); }, ""},
        {"scale", [](BaseNode& n) { n.setScale(vector3d(1, 2, 1)); }, "Scale=vector3d:1;2;1"},
        {"bounds", [](BaseNode& n) { n.setBounds(vector3d(100, 100, 1)); }, "Bounds=vector3d:100;100;1"},
        {"pivot compared exactly", [](BaseNode& n) { n.setPivotPoint(vector2d(0.0000001f, 0)); },
         "PivotPoint=vector2d:0;0"},
        {"skew", [](BaseNode& n) { n.setSkew(vector2d(0, -3)); }, "Skew=vector2d:0;-3"},
        {"tint", [](BaseNode& n) { n.setTintColor(color(0xFFFFFFFEu)); }, "TintColor=color:fffffffe"},
        {"layout", [](BaseNode& n) { n.setNodeLayout(-2); }, "NodeLayout=int:-2"},
        {"default state", [](BaseNode& n) { n.setDefaultState(NameId("Idle")); }, "DefaultState=string:Idle"},
        {"clipped", [](BaseNode& n) { n.setChildrenClipped(true); }, "ChildrenClipped=bool:true"},
        {"can be hit", [](BaseNode& n) { n.setCanBeHit(false); }, "CanBeHit=bool:false"},
        {"debug data", [](BaseNode& n) { n.setDebugDataVisible(true); }, "DebugDataVisible=bool:true"},
        {"bubble", [](BaseNode& n) { n.setBubbleAnimStateEvents(true); }, "BubbleAnimStateEvents=bool:true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<BaseNode> node = makeNode();
        c.change(*node);
        EXPECT_EQ(writtenBy(*node), c.written);
    }
}

TEST(Reflection, WritesInItsOwnOrder)
{
    // Setters run roughly in reverse; the written order is fixed by writeProperties, not by the
    // order of the changes.
    RefPtr<BaseNode> node = makeNode();
    node->setBubbleAnimStateEvents(true);
    node->setCanBeHit(false);
    node->setChildrenClipped(true);
    node->setDefaultState(NameId("D"));
    node->setNodeLayout(1);
    node->setTintColor(color(0u));
    node->setPosition(vector3d(1, 0, 0));
    node->setVisible(false);
    node->setName(NameId("N"));
    EXPECT_EQ(writtenBy(*node), "Name=string:N Visible=bool:false Position=vector3d:1;0;0 TintColor=color:00000000 "
                                "NodeLayout=int:1 DefaultState=string:D ChildrenClipped=bool:true "
                                "CanBeHit=bool:false BubbleAnimStateEvents=bool:true");
}

TEST(Reflection, ReadingTakesPresentKeysOnly)
{
    RefPtr<BaseNode> node = makeNode();
    node->setBounds(vector3d(5, 6, 0));
    node->setName(NameId("Kept"));
    node->updateTransform();
    RefPtr<Properties> empty = makeSet();
    // An empty set changes no value and raises no flag.
    node->readProperties(*empty);
    EXPECT_TRUE(node->getBounds() == vector3d(5, 6, 0));
    EXPECT_EQ(node->getName(), NameId("Kept"));
    EXPECT_FALSE(node->isTransformChanged());

    // Bounds equal to the old value still marks the transform changed.
    RefPtr<Properties> set = makeSet();
    set->setVector3d(string("Bounds"), vector3d(5, 6, 0));
    node->readProperties(*set);
    EXPECT_TRUE(node->isTransformChanged());
}

TEST(Reflection, ReadingMarksTheChangedFlags)
{
    struct Case
    {
        const char* key;
        PropertyDataRef value;
        bool transform;
        bool skew;
        bool color;
    };
    // Each key alone, with values equal to the defaults: Position, Rotation, Scale and PivotPoint
    // raise the transform flag, Skew only the skew flag, TintColor only the color flag, Visible
    // none.
    const Case cases[] = {
        {"Position", makeVector3dProperty(vector3d()), true, false, false},
        {"Rotation", makeVector3dProperty(vector3d()), true, false, false},
        {"Scale", makeVector3dProperty(vector3d(1, 1, 1)), true, false, false},
        {"PivotPoint", makeVector2dProperty(vector2d()), true, false, false},
        {"Skew", makeVector2dProperty(vector2d()), false, true, false},
        {"TintColor", makeColorProperty(color(0xFFFFFFFFu)), false, false, true},
        {"Visible", makeBoolProperty(true), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        RefPtr<BaseNode> node = makeNode();
        node->updateTransform();
        RefPtr<Properties> set = makeSet();
        set->set(string(c.key), c.value);
        node->readProperties(*set);
        EXPECT_EQ(node->isTransformChanged(), c.transform);
        EXPECT_EQ(node->isSkewChanged(), c.skew);
        EXPECT_EQ(node->isColorChanged(), c.color);
    }
}

TEST(Reflection, ReadingAWrongTypeGivesTheZeroValue)
{
    RefPtr<BaseNode> node = makeNode();
    node->setScale(vector3d(2, 2, 2));
    node->setNodeLayout(3);
    RefPtr<Properties> set = makeSet();
    // Wrong types: int 1 is not turned into true, and the bool, string and int given to Scale,
    // NodeLayout and TintColor all yield zeros; Name and DefaultState keep the text, giving "5"
    // and "1.5".
    set->setInt(string("Visible"), 1);
    set->setInt(string("Name"), 5);
    set->setBool(string("Scale"), true);
    set->setString(string("NodeLayout"), string("9"));
    set->setFloat(string("DefaultState"), 1.5f);
    set->setInt(string("TintColor"), 7);
    // A key present with no value still counts as present and sets CanBeHit to false.
    set->add(string("CanBeHit"), PropertyDataRef()); // present without a value
    node->readProperties(*set);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getName(), NameId("5"));
    EXPECT_TRUE(node->getScale() == vector3d(0, 0, 0));
    EXPECT_EQ(node->getNodeLayout(), 0);
    EXPECT_EQ(node->getDefaultState(), NameId("1.5"));
    EXPECT_EQ(node->getTintColor().value, 0u);
    EXPECT_FALSE(node->getCanBeHit());
}

TEST(Reflection, WrittenValuesReadBackExceptDebugData)
{
    RefPtr<BaseNode> node = makeNode();
    node->setName(NameId("Hero"));
    node->setVisible(false);
    node->setPosition(vector3d(1.5f, -2, 3));
    node->setRotation(vector3d(0, 0, 12));
    node->setScale(vector3d(2, 0.5f, 1));
    node->setBounds(vector3d(40, 30, 0));
    node->setPivotPoint(vector2d(4, 5));
    node->setSkew(vector2d(6, 7));
    node->setTintColor(color(0x80112233u));
    node->setNodeLayout(2);
    node->setDefaultState(NameId("Idle"));
    node->setChildrenClipped(true);
    node->setCanBeHit(false);
    node->setDebugDataVisible(true);
    node->setBubbleAnimStateEvents(true);
    RefPtr<Properties> set = makeSet();
    node->writeProperties(*set);

    RefPtr<BaseNode> copy = makeNode();
    // Debug data is written but not read back, so it is set by hand on the copy before the two
    // written texts are compared.
    copy->readProperties(*set);
    EXPECT_FALSE(copy->isDebugDataVisible());
    copy->setDebugDataVisible(true);
    EXPECT_EQ(writtenBy(*copy), writtenBy(*node));
}

} // namespace
} // namespace qe
