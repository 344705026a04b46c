/*
 * Tests how scene node trees are written to XML and read back: the element layout saveToXml and
 * writeStates produce, the class loadFromXml picks for each child, "File" includes with their
 * cycle and depth limits, "Uses" preloads, and how state lists are read. The fixture registers two
 * named node classes with a NodeFactory and installs a resolver that maps a content-manager
 * pointer back to a SceneTextLoader, so nodes keyed to loader.manager() send their loads through
 * it. SceneTextLoader holds XML texts by path, records every load call, and keeps a folder stack
 * so relative paths resolve against the file being read. The helpers typeOf, nameOf, shape and
 * animatorKinds turn results into strings that one EXPECT_EQ can compare.
 */
#include "engine/scene/nodes/SceneFile.h"

#include "engine/core/content/IContentLoader.h"
#include "engine/scene/nodes/BaseNode.h"
#include "engine/scene/nodes/NodeFactory.h"
#include "engine/scene/states/KeyFrame.h"
#include "engine/scene/states/SetProps.h"
#include "engine/scene/states/State.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TextHelpers.h"
#include "tests/support/XmlText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace qe {
namespace {

using test::LogCapture;
using test::makeReader;
using test::narrowUtf8;
using test::widenUtf8;
using test::XmlOutput;

// load builds node trees only for kSceneType. It answers kAtlasCollectionType, the type the "Uses"
// preloads ask for, with the shared `other` object.
constexpr u32 kSceneType = BaseNode::kContentType;
constexpr u32 kAtlasCollectionType = makeContentType('a', 't', 'x', 'c');

// Node classes with names of their own, so that the class a child was made
// as shows; both count onLoaded.
template <const char16_t* Name>
class NamedNode : public BaseNode
{
public:
    NamedNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
        : BaseNode(key, parent, sceneManager)
    {
    }

    // The function-local static builds the name once per instantiation from the template's array.
    // Type name and class name then return the same object, and the writing test shows it as the
    // Type attribute.
    static const stringw& getStaticClassName()
    {
        static const stringw name(Name);
        return name;
    }
    const stringw& getTypeName() const override { return getStaticClassName(); }
    const stringw& getClassName() const override { return getStaticClassName(); }
    // cloneAs is given this same instantiation, so a copy is made as this class.
    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        return cloneAs<NamedNode>(parent, sceneManager);
    }
    // The tests expect exactly one call per node after any load, including loads from cut-off text
    // and from a null reader.
    void onLoaded() override { ++loadedCount; }

    s32 loadedCount = 0;
};

// The arrays have static storage, so their addresses can be template arguments. Two distinct
// addresses give MarkedNode and OtherNode as two distinct classes.
constexpr char16_t kMarkedName[] = u"TestMarkedNode";
constexpr char16_t kOtherName[] = u"TestOtherNode";
using MarkedNode = NamedNode<kMarkedName>;
using OtherNode = NamedNode<kOtherName>;

std::string typeOf(const BaseNode* node)
{
    // A null node gives "none", which shape prints where a type would be.
    return node ? narrowUtf8(node->getTypeName()) : "none";
}

// "none" for no node or the empty name.
std::string nameOf(const BaseNode* node)
{
    // getName() returns a NameId, and its getName() gives the text. The empty name reads "none" so
    // that unnamed nodes still give a fixed token.
    return node && !node->getName().isEmpty() ? std::string(node->getName().getName().c_str()) : "none";
}

// The subtree as "type:name(children ...)", children in order.
std::string shape(const BaseNode* node)
{
    // node must not be null: typeOf and nameOf accept null, but the children are read from it
    // directly. For example, root with children a (holding g) and b gives
    // "TestMarkedNode:root(BaseNode:a(TestOtherNode:g) TestOtherNode:b)".
    std::string text = typeOf(node) + ":" + nameOf(node);
    if (!node->getChildren().empty()) {
        text += "(";
        for (u32 i = 0; i < node->getChildren().size(); ++i) {
            if (i)
                text += " ";
            text += shape(node->getChildren()[i]);
        }
        text += ")";
    }
    return text;
}

// The kinds of the state's main animators, in order.
std::vector<std::string> animatorKinds(const State& state)
{
    std::vector<std::string> kinds;
    // Only the state's main animator list is walked, in the order the state holds it.
    for (const RefPtr<Animator>& animator : state.getAnimators())
        kinds.push_back(narrowUtf8(animator->getTypeName()));
    return kinds;
}

// A content loader over XML texts kept by path, which reads scene files the
// way the scene content processor does: the root by "ClassOverride" or
// "Type" through the node factory, the rest by the root's loadFromXml, with
// the file's folder as the current directory meanwhile. Its address stands
// in for a content manager in the keys of what it loads.
class SceneTextLoader : public IContentLoader
{
public:
    // One record per load call: the requested type, the path after resolution, and whether a
    // relative load was asked for.
    struct Call
    {
        u32 type;
        std::string resolved;
        bool relative;
    };

    // The single empty folder lets top-level relative paths resolve unchanged, and it keeps
    // m_folders.back() valid outside any file.
    explicit SceneTextLoader(NodeFactory* factory) : m_factory(factory) { m_folders.push_back(u""); }

    // Keys built from this pointer (makeNode, and the root key in load) let the installed resolver
    // find this loader again.
    CContentManager* manager() { return reinterpret_cast<CContentManager*>(this); }
    // This is the function the fixture installs; it casts the manager pointer back to the loader
    // that produced it.
    static IContentLoader* resolve(CContentManager* manager) { return reinterpret_cast<SceneTextLoader*>(manager); }

    // A second add at the same path replaces the text, which is how loadText reuses "main.qscn"
    // across cases.
    void addFile(const std::string& path, const std::string& xml) { m_files[path] = xml; }

    // The call is recorded before any check, so sceneLoads lists every attempt, including empty
    // paths and files that fail to load. Non-scene types and the path "not_a_node.qscn" return
    // `other` with an extra reference that the caller must release. A tree is built only for
    // kSceneType with a known text.
    ReferenceCounted* load(u32 type, const stringw& path, bool relative) override
    {
        // A relative path is joined to the folder of the file being read. For example, "b.qscn"
        // met while reading "dir/a.qscn" resolves to "dir/b.qscn".
        const std::string resolved = narrowUtf8(relative ? resolvePath(path) : path);
        calls.push_back({type, resolved, relative});
        if (path.empty())
            return nullptr;
        if (type == kAtlasCollectionType || resolved == "not_a_node.qscn") {
            // The returned pointer carries its own reference. The tests check that `other`'s count
            // is back to 1 once the caller has released it.
            other->addReference();
            return other.get();
        }
        const auto file = m_files.find(resolved);
        if (type != kSceneType || file == m_files.end())
            return nullptr;

        RefPtr<XmlReader> reader = makeReader(file->second);
        // Declarations and comments before the first SceneNode element are passed over.
        while (reader->read()) {
            if (reader->getNodeType() == XmlNodeType::Element && reader->getNodeName() == u"SceneNode")
                break;
        }
        // If the loop ran off the end of the text without finding a SceneNode, the reader is not
        // on an element and nothing is loaded.
        if (reader->getNodeType() != XmlNodeType::Element)
            return nullptr;
        // The root is keyed to this loader's manager and the resolved path, so its own includes
        // and preloads come back through this loader.
        const ContentKey key(manager(), widenUtf8(resolved));
        BaseNode* root = nullptr;
        // ClassOverride is tried first and Type second. If neither name gives a node, load returns
        // null; unlike a child, the root has no BaseNode fallback here.
        const stringw& classOverride = reader->getAttributeValue(stringw(u"ClassOverride"));
        if (!classOverride.empty())
            root = m_factory->createNode(classOverride, key);
        if (!root)
            root = m_factory->createNode(reader->getAttributeValue(stringw(u"Type")), key);
        if (!root)
            return nullptr;
        // The file's folder is pushed for the whole of loadFromXml so that nested "File" and
        // "Uses" paths resolve against it, then popped to restore the including file's folder. For
        // example, "levels/one/Level.qscn" pushes "levels/one/".
        m_folders.push_back(folderOf(resolved));
        root->loadFromXml(reader.get(), m_factory);
        m_folders.pop_back();
        return root;
    }

    // The paths are joined without being normalised, so "scenes/" plus "../atlases/Common.xml"
    // stays "scenes/../atlases/Common.xml", as the Uses test expects.
    stringw resolvePath(const stringw& path) const override { return stringw(m_folders.back().c_str()) + path; }
    stringw makeRelativePath(const stringw& path) const override { return path; }

    // The scene-file loads, as resolved paths in order.
    std::vector<std::string> sceneLoads() const
    {
        std::vector<std::string> paths;
        // The order of the calls is kept, so nested includes show up after the file that includes
        // them.
        for (const Call& call : calls)
            if (call.type == kSceneType)
                paths.push_back(call.resolved);
        return paths;
    }

    std::vector<Call> calls;
    // What non-scene loads (and the path "not_a_node.qscn") hand out.
    RefPtr<ReferenceCounted> other = makeRef<ReferenceCounted>();

private:
    // folderOf keeps everything up to and including the last slash; a path without a slash gives
    // the empty folder. For example, "dir/a.qscn" gives "dir/".
    static std::u16string folderOf(const std::string& path)
    {
        const std::size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        const stringw wide = widenUtf8(folder);
        return std::u16string(wide.c_str());
    }

    NodeFactory* m_factory;
    // Keyed by resolved path, which is the form load looks files up in.
    std::map<std::string, std::string> m_files;
    // A stack with one folder per file being read; its back is the base for relative paths.
    std::vector<std::u16string> m_folders;
};

class SceneFileTest : public ::testing::Test
{
protected:
    // Registering the classes lets the factory create TestMarkedNode and TestOtherNode by name.
    // The previous resolver is saved so the destructor can put it back, even after a test sets the
    // resolver to null.
    SceneFileTest()
    {
        factory->registerNodeClass<MarkedNode>();
        factory->registerNodeClass<OtherNode>();
        m_previousResolver = setContentLoaderResolver(&SceneTextLoader::resolve);
    }

    ~SceneFileTest() override
    {
        setContentLoaderResolver(m_previousResolver);
    }

    // The scene file at path as the content manager would hand it out.
    RefPtr<BaseNode> load(const std::string& path)
    {
        // The load is not relative, so the path is used exactly as given. adopt takes over the
        // reference that load returned, and the dynamic_cast gives null when the result is not a
        // node.
        ReferenceCounted* loaded = loader.load(kSceneType, widenUtf8(path), false);
        return RefPtr<BaseNode>::adopt(dynamic_cast<BaseNode*>(loaded));
    }

    RefPtr<BaseNode> loadText(const std::string& xml)
    {
        loader.addFile("main.qscn", xml);
        return load("main.qscn");
    }

    // A node of the loader's content manager, for reading elements into.
    RefPtr<BaseNode> makeNode()
    {
        // The key carries the loader's manager, so "File" and "Uses" loads from this node go
        // through the loader. Nodes with ContentKey() have no manager, and such loads are skipped.
        return makeRef<BaseNode>(ContentKey(loader.manager(), -1), nullptr, nullptr);
    }

    static std::string save(BaseNode& node)
    {
        XmlOutput out;
        node.saveToXml(&out.writer());
        return out.text();
    }

    // factory is declared before loader because loader's initializer uses factory.get(), and
    // members are initialised in declaration order.
    RefPtr<NodeFactory> factory = makeRef<NodeFactory>();
    SceneTextLoader loader{factory.get()};

private:
    ContentLoaderResolver m_previousResolver = nullptr;
};

// ---- Writing ----

TEST_F(SceneFileTest, ANodeAtItsDefaultsWritesOnlyItsTypedElement)
{
    const RefPtr<BaseNode> node = makeNode();
    // Only the Type attribute is written, with CRLF line ends. Properties at their defaults
    // produce no Properties element.
    EXPECT_EQ(save(*node), "<SceneNode Type=\"BaseNode\">\r\n</SceneNode>\r\n");
}

TEST_F(SceneFileTest, WritesPropertiesStatesAndChildrenInThatOrder)
{
    const RefPtr<BaseNode> root = makeNode();
    root->setName(NameId("root"));
    // Each state and child is created with one reference, handed to the node (or made with root as
    // its parent), then released, so the node holds the only reference.
    auto* state = new State(NameId("Idle"));
    state->setNextState(NameId("Walk"));
    state->addAnimator(makeRef<KeyFrame>().get());
    root->addState(state);
    state->release();
    auto* child = new MarkedNode(ContentKey(), root.get(), nullptr);
    child->setVisible(false);
    child->release();

    // Properties come first, then States, then children. The child writes only its one non-default
    // property, Visible.
    EXPECT_EQ(save(*root), "<SceneNode Type=\"BaseNode\">\r\n"
                           "\t<Properties>\r\n"
                           "\t\t<string Name=\"Name\" Value=\"root\" />\r\n"
                           "\t</Properties>\r\n"
                           "\t<States>\r\n"
                           "\t\t<State Name=\"Idle\" NextState=\"Walk\">\r\n"
                           "\t\t\t<Animator Type=\"KeyFrame\">\r\n"
                           "\t\t\t</Animator>\r\n"
                           "\t\t</State>\r\n"
                           "\t</States>\r\n"
                           "\t<SceneNode Type=\"TestMarkedNode\">\r\n"
                           "\t\t<Properties>\r\n"
                           "\t\t\t<bool Name=\"Visible\" Value=\"false\" />\r\n"
                           "\t\t</Properties>\r\n"
                           "\t</SceneNode>\r\n"
                           "</SceneNode>\r\n");
}

TEST_F(SceneFileTest, TemplateRootsAndNullWritersWriteNothing)
{
    const RefPtr<BaseNode> templateRoot = makeNode();
    // A node marked as not in the child list writes nothing at all.
    templateRoot->setNotInChildList(true);
    EXPECT_EQ(save(*templateRoot), "");
    const RefPtr<BaseNode> root = makeNode();
    // Both calls with a null writer must return without doing anything; the test fails only if
    // they crash.
    root->saveToXml(nullptr);
    root->writeStates(nullptr);
}

TEST_F(SceneFileTest, StatesAreWrittenInNameIdOrder)
{
    const NameId late("SceneFileTest.order.late");
    const NameId early("SceneFileTest.order.early"); // interned second: the higher id
    const RefPtr<BaseNode> node = makeNode();
    // The states are added early first, yet the expected text has late first, so the written order
    // follows the NameId values and not the order of insertion.
    for (NameId name : {early, late}) {
        auto* state = new State(name);
        node->addState(state);
        state->release();
    }
    XmlOutput out;
    node->writeStates(&out.writer());
    EXPECT_EQ(out.text(), "<States>\r\n"
                          "\t<State Name=\"SceneFileTest.order.late\">\r\n"
                          "\t</State>\r\n"
                          "\t<State Name=\"SceneFileTest.order.early\">\r\n"
                          "\t</State>\r\n"
                          "</States>\r\n");
}

// ---- Round trip ----

TEST_F(SceneFileTest, ASavedTreeLoadsBackWithItsClassesValuesStatesAndOrder)
{
    // The tree holds a MarkedNode root with two states, a BaseNode child a holding an OtherNode g,
    // and an OtherNode child b. Each node sets properties away from their defaults so that each
    // one shows up in the output.
    const RefPtr<BaseNode> root = RefPtr<BaseNode>(makeRef<MarkedNode>(ContentKey(), nullptr, nullptr));
    root->setName(NameId("root"));
    root->setPosition(vector3d(10.0f, 20.5f, 3.0f));
    root->setDefaultState(NameId("Idle"));
    root->setDebugDataVisible(true);
    for (const char* name : {"Idle", "Walk"}) {
        auto* state = new State(NameId(name));
        if (std::string(name) == "Idle") {
            state->setNextState(NameId("Walk"));
            state->addAnimator(makeRef<KeyFrame>().get());
            state->addAnimator(makeRef<SetProps>().get());
        }
        root->addState(state);
        state->release();
    }
    // Passing root or a as the parent attaches the new node; the release leaves the parent as its
    // only owner.
    BaseNode* a = new BaseNode(ContentKey(), root.get(), nullptr);
    a->setName(NameId("a"));
    a->setVisible(false);
    a->setTintColor(color(0x80FF0000u));
    a->release();
    BaseNode* g = new OtherNode(ContentKey(), a, nullptr);
    g->setName(NameId("g"));
    g->setBounds(vector3d(5.0f, 6.0f, 0.0f));
    g->setBubbleAnimStateEvents(true);
    g->release();
    BaseNode* b = new OtherNode(ContentKey(), root.get(), nullptr);
    b->setName(NameId("b"));
    b->setNodeLayout(3);
    b->setCanBeHit(false);
    b->setChildrenClipped(true);
    b->setRotation(vector3d(0.0f, 0.0f, 45.0f));
    b->setScale(vector3d(2.0f, 0.5f, 1.0f));
    b->setPivotPoint(vector2d(1.0f, 2.0f));
    b->setSkew(vector2d(3.0f, 4.0f));
    b->release();

    const std::string first = save(*root);
    // The first writing is read back through the loader under "main.qscn", so the classes come
    // from the written Type attributes.
    const RefPtr<BaseNode> loaded = loadText(first);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(shape(loaded.get()), "TestMarkedNode:root(BaseNode:a(TestOtherNode:g) TestOtherNode:b)");

    EXPECT_TRUE(loaded->getPosition().equals(vector3d(10.0f, 20.5f, 3.0f), 1e-6f));
    EXPECT_EQ(loaded->getDefaultState(), NameId("Idle"));
    EXPECT_FALSE(loaded->isDebugDataVisible()); // written, never read back
    ASSERT_EQ(loaded->getStates().size(), 2u);
    State* idle = loaded->findState(NameId("Idle"));
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->getNextState(), NameId("Walk"));
    EXPECT_EQ(animatorKinds(*idle), (std::vector<std::string>{"KeyFrame", "SetProps"}));
    // Loaded states and their animators are bound to the node that read them.
    EXPECT_EQ(idle->getNode(), loaded.get());
    EXPECT_EQ(idle->getAnimators()[0]->getTarget(), loaded.get());
    EXPECT_TRUE(loaded->findState(NameId("Walk"))->getNextState().isEmpty());

    // Children come back in their written order: a first, then b.
    const BaseNode* la = loaded->getChildren()[0];
    EXPECT_FALSE(la->isVisible());
    EXPECT_EQ(la->getTintColor().value, 0x80FF0000u);
    const BaseNode* lg = la->getChildren()[0];
    EXPECT_TRUE(lg->getBounds().equals(vector3d(5.0f, 6.0f, 0.0f), 1e-6f));
    EXPECT_TRUE(lg->getBubbleAnimStateEvents());
    const BaseNode* lb = loaded->getChildren()[1];
    EXPECT_EQ(lb->getNodeLayout(), 3);
    EXPECT_FALSE(lb->getCanBeHit());
    EXPECT_TRUE(lb->isChildrenClipped());
    EXPECT_TRUE(lb->getRotation().equals(vector3d(0.0f, 0.0f, 45.0f), 1e-6f));
    EXPECT_TRUE(lb->getScale().equals(vector3d(2.0f, 0.5f, 1.0f), 1e-6f));
    EXPECT_EQ(lb->getPivotPoint(), vector2d(1.0f, 2.0f));
    EXPECT_EQ(lb->getSkew(), vector2d(3.0f, 4.0f));

    // Every node was completed once, and the children belong to the
    // loader's content manager.
    EXPECT_EQ(static_cast<MarkedNode*>(loaded.get())->loadedCount, 1);
    EXPECT_EQ(static_cast<const OtherNode*>(lb)->loadedCount, 1);
    EXPECT_EQ(lb->getContentManager(), loader.manager());

    // Apart from DebugDataVisible the second writing is the first.
    const std::string second = save(*loaded);
    EXPECT_EQ(second.find("DebugDataVisible"), std::string::npos);
    std::string expected = first;
    const std::string debugLine = "\t\t<bool Name=\"DebugDataVisible\" Value=\"true\" />\r\n";
    ASSERT_NE(expected.find(debugLine), std::string::npos);
    expected.erase(expected.find(debugLine), debugLine.size());
    EXPECT_EQ(second, expected);
}

// ---- Reading children ----

TEST_F(SceneFileTest, ChildClassComesFromClassOverrideThenTypeThenBaseNode)
{
    struct Case
    {
        const char* attributes;
        const char* type;
    };
    // Order of precedence: a known ClassOverride wins, then a known Type, and otherwise BaseNode.
    // An empty ClassOverride counts as absent, and names must match exactly, including case.
    const Case cases[] = {
        {"Type=\"TestOtherNode\" ClassOverride=\"TestMarkedNode\"", "TestMarkedNode"},
        {"Type=\"TestOtherNode\" ClassOverride=\"NoSuchClass\"", "TestOtherNode"},
        {"Type=\"TestOtherNode\" ClassOverride=\"\"", "TestOtherNode"},
        {"Type=\"NoSuchClass\"", "BaseNode"},
        {"ClassOverride=\"NoSuchClass\"", "BaseNode"},
        {"", "BaseNode"},
        {"Type=\"testothernode\"", "BaseNode"}, // exact names only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // Each case replaces the "main.qscn" text and loads it again.
        const RefPtr<BaseNode> root =
            loadText(std::string("<SceneNode Type=\"BaseNode\"><SceneNode ") + c.attributes + "></SceneNode></SceneNode>");
        ASSERT_TRUE(root);
        ASSERT_EQ(root->getChildren().size(), 1u);
        EXPECT_EQ(typeOf(root->getChildren()[0]), c.type);
    }
}

TEST_F(SceneFileTest, AChildWrittenAsOneEmptyTagTakesItsFollowingSiblings)
{
    // The root's own Properties come first, so the root is named "root" before the empty-tag child
    // starts reading.
    const RefPtr<BaseNode> root = loadText("<SceneNode Type=\"BaseNode\">"
                                           "<Properties><string Name=\"Name\" Value=\"root\"/></Properties>"
                                           "<SceneNode Type=\"TestMarkedNode\"/>"
                                           "<SceneNode Type=\"TestOtherNode\">"
                                           "<Properties><string Name=\"Name\" Value=\"b\"/></Properties>"
                                           "</SceneNode>"
                                           "<Properties><string Name=\"Name\" Value=\"late\"/></Properties>"
                                           "</SceneNode>");
    ASSERT_TRUE(root);
    // The empty-tag child read on: the sibling and the late properties became
    // its own, and the root's end tag ended it.
    EXPECT_EQ(shape(root.get()), "BaseNode:root(TestMarkedNode:late(TestOtherNode:b))");
}

TEST_F(SceneFileTest, WithoutAnyClassTheChildsContentIsReadAsTheParents)
{
    // No factory: the child's start is passed over and its end tag ends the
    // parent, which leaves the rest of the text to the caller.
    const RefPtr<BaseNode> node = makeNode();
    RefPtr<XmlReader> reader = makeReader("<SceneNode Type=\"TestMarkedNode\">"
                                          "<Properties><string Name=\"Name\" Value=\"inner\"/></Properties>"
                                          "</SceneNode>"
                                          "<Rest/>");
    node->loadFromXml(reader.get(), nullptr);
    EXPECT_EQ(nameOf(node.get()), "inner");
    EXPECT_TRUE(node->getChildren().empty());
    // Reading stops right after the end tag that closed the node, so the next read returns the
    // element that follows.
    ASSERT_TRUE(reader->read());
    EXPECT_EQ(reader->getNodeName(), u"Rest");
}

TEST_F(SceneFileTest, UnknownElementsArePassedOverAndTheirContentReadAsTheNodes)
{
    // The comment and the Wrapper element are passed over, but what is inside Wrapper is read as
    // if it belonged to the root. The stray end tags for Properties, States and Uses do not end
    // the root.
    const RefPtr<BaseNode> root = loadText("<SceneNode Type=\"BaseNode\">"
                                           "<!-- a comment -->"
                                           "<Wrapper><Properties><string Name=\"Name\" Value=\"wrapped\"/></Properties>"
                                           "<SceneNode Type=\"TestOtherNode\"></SceneNode></Wrapper>"
                                           "</Properties></States></Uses>"
                                           "<SceneNode Type=\"TestMarkedNode\"></SceneNode>"
                                           "</SceneNode>");
    ASSERT_TRUE(root);
    EXPECT_EQ(shape(root.get()), "BaseNode:wrapped(TestOtherNode:none TestMarkedNode:none)");
}

TEST_F(SceneFileTest, ReadingEndsAtTheEndOfTheTextAndStillCompletesTheNode)
{
    // The text stops in the middle of the child's Properties. Both nodes are still built, keep
    // what was read, and are completed.
    const RefPtr<BaseNode> root = loadText("<SceneNode Type=\"TestMarkedNode\">"
                                           "<SceneNode Type=\"TestOtherNode\">"
                                           "<Properties><string Name=\"Name\" Value=\"cut\"/>");
    ASSERT_TRUE(root);
    EXPECT_EQ(shape(root.get()), "TestMarkedNode:none(TestOtherNode:cut)");
    EXPECT_EQ(static_cast<MarkedNode*>(root.get())->loadedCount, 1);
    EXPECT_EQ(static_cast<OtherNode*>(root->getChildren()[0])->loadedCount, 1);

    // A null reader reads nothing but completes the node.
    const RefPtr<BaseNode> node = RefPtr<BaseNode>(makeRef<MarkedNode>(ContentKey(), nullptr, nullptr));
    // A null reader reads nothing, but onLoaded still runs once.
    node->loadFromXml(nullptr, factory.get());
    EXPECT_EQ(static_cast<MarkedNode*>(node.get())->loadedCount, 1);
}

// ---- "File" children ----

TEST_F(SceneFileTest, AFileChildIsThatFilesTreeLoadedRelativeToTheReadingFile)
{
    // The "File" child is resolved against "levels/one/", the folder of the file that includes it.
    loader.addFile("levels/one/Level.qscn", "<SceneNode Type=\"BaseNode\">"
                                            "<Properties><string Name=\"Name\" Value=\"level\"/></Properties>"
                                            "<SceneNode File=\"parts/Part.qscn\"/>"
                                            "<SceneNode Type=\"TestMarkedNode\"></SceneNode>"
                                            "</SceneNode>");
    loader.addFile("levels/one/parts/Part.qscn", "<SceneNode Type=\"TestOtherNode\">"
                                                 "<Properties><string Name=\"Name\" Value=\"part\"/></Properties>"
                                                 "<SceneNode Type=\"BaseNode\"></SceneNode>"
                                                 "</SceneNode>");
    const RefPtr<BaseNode> root = load("levels/one/Level.qscn");
    ASSERT_TRUE(root);
    // The empty tag of a "File" child does not read on: the next element is
    // a sibling again.
    EXPECT_EQ(shape(root.get()), "BaseNode:level(TestOtherNode:part(BaseNode:none) TestMarkedNode:none)");
    // One call for Level.qscn itself and one relative call for the included file.
    ASSERT_EQ(loader.calls.size(), 2u);
    EXPECT_EQ(loader.calls[1].resolved, "levels/one/parts/Part.qscn");
    EXPECT_TRUE(loader.calls[1].relative);
    // Only the parent holds the included tree now.
    EXPECT_EQ(root->getChildren()[0]->getReferenceCount(), 1);

    // Saved, the included tree is written inline.
    const RefPtr<BaseNode> again = loadText(save(*root));
    ASSERT_TRUE(again);
    EXPECT_EQ(shape(again.get()), shape(root.get()));
    EXPECT_EQ(save(*again).find("File"), std::string::npos);
}

TEST_F(SceneFileTest, AFileChildWithAnEndTagEndsItsParentThere)
{
    // part.qscn loads as the File child. The Properties inside the File element then rename
    // TestMarkedNode, and its end tag closes TestMarkedNode.
    loader.addFile("part.qscn", "<SceneNode Type=\"TestOtherNode\"></SceneNode>");
    const RefPtr<BaseNode> root = loadText("<SceneNode Type=\"BaseNode\">"
                                           "<SceneNode Type=\"TestMarkedNode\">"
                                           "<SceneNode File=\"part.qscn\">"
                                           "<Properties><string Name=\"Name\" Value=\"ignored\"/></Properties>"
                                           "</SceneNode>"
                                           "<SceneNode Type=\"BaseNode\"></SceneNode>"
                                           "</SceneNode>"
                                           "</SceneNode>");
    ASSERT_TRUE(root);
    // The File element's content went to its parent, whose reading its end
    // tag ended; what followed became the root's.
    EXPECT_EQ(shape(root.get()), "BaseNode:none(TestMarkedNode:ignored(TestOtherNode:none) BaseNode:none)");
}

TEST_F(SceneFileTest, AFileThatDoesNotLoadAddsNoChild)
{
    // A missing file returns null, and "not_a_node.qscn" returns something that is not a node;
    // neither adds a child, and the Type-based sibling still loads.
    const RefPtr<BaseNode> root = loadText("<SceneNode Type=\"BaseNode\">"
                                           "<SceneNode File=\"missing.qscn\"/>"
                                           "<SceneNode File=\"not_a_node.qscn\"/>"
                                           "<SceneNode Type=\"TestMarkedNode\"></SceneNode>"
                                           "</SceneNode>");
    ASSERT_TRUE(root);
    EXPECT_EQ(shape(root.get()), "BaseNode:none(TestMarkedNode:none)");
    // Both include paths were still asked for, so the loader did not refuse them; they are dropped
    // after loading.
    EXPECT_EQ(loader.sceneLoads(), (std::vector<std::string>{"main.qscn", "missing.qscn", "not_a_node.qscn"}));
    EXPECT_EQ(loader.other->getReferenceCount(), 1); // what was not a node was released
}

TEST_F(SceneFileTest, WithoutAContentManagerFileChildrenAndPreloadsAreSkipped)
{
    // ContentKey() gives the root no manager, so the Uses preload and the File include make no
    // loader call at all.
    const RefPtr<BaseNode> root = makeRef<BaseNode>(ContentKey(), nullptr, nullptr);
    RefPtr<XmlReader> reader = makeReader("<SceneNode Type=\"BaseNode\">"
                                          "<Uses><AtlasTextureCollection Value=\"atlases/Common.xml\"/></Uses>"
                                          "<SceneNode File=\"main.qscn\"/>"
                                          "<SceneNode Type=\"TestMarkedNode\"></SceneNode>"
                                          "</SceneNode>");
    loader.addFile("main.qscn", "<SceneNode Type=\"BaseNode\"></SceneNode>");
    // Reading once first places the reader on the outer element, so loadFromXml takes it as root's
    // own element. Tests that start with an unread reader get their first SceneNode as a child.
    reader->read();
    root->loadFromXml(reader.get(), factory.get());
    EXPECT_EQ(shape(root.get()), "BaseNode:none(TestMarkedNode:none)");
    EXPECT_TRUE(loader.calls.empty());
    EXPECT_EQ(root->getContentLoader(), nullptr);

    // Nor without a resolver for the manager.
    setContentLoaderResolver(nullptr);
    EXPECT_EQ(makeNode()->getContentLoader(), nullptr);
}

// ---- Cycles and depth ----

TEST_F(SceneFileTest, AFileThatIncludesItselfIsSkippedWithOneLogLine)
{
    // self.qscn includes itself: the inner include is skipped, and its sibling after it still
    // loads.
    loader.addFile("self.qscn", "<SceneNode Type=\"TestMarkedNode\">"
                                "<SceneNode File=\"self.qscn\"/>"
                                "<SceneNode Type=\"TestOtherNode\"></SceneNode>"
                                "</SceneNode>");
    const RefPtr<BaseNode> root = makeNode();
    // The outer File element is the only include seen from outside; the stray end tag then ends
    // root.
    RefPtr<XmlReader> reader = makeReader("<SceneNode File=\"self.qscn\"/></SceneNode>");
    LogCapture log;
    root->loadFromXml(reader.get(), factory.get());
    EXPECT_EQ(shape(root.get()), "BaseNode:none(TestMarkedNode:none(TestOtherNode:none))");
    EXPECT_EQ(log.text(), "WRN: Scene file includes itself: self.qscn\r\n");

    // The guard is left clean: the same include loads again.
    const RefPtr<BaseNode> second = makeNode();
    reader = makeReader("<SceneNode File=\"self.qscn\"/></SceneNode>");
    second->loadFromXml(reader.get(), factory.get());
    EXPECT_EQ(shape(second.get()), shape(root.get()));
}

TEST_F(SceneFileTest, ACycleThroughAnotherFileIsCutWhereItCloses)
{
    // By resolved path: "b.qscn" inside dir/a.qscn is dir/b.qscn, and the
    // "a.qscn" inside that is dir/a.qscn again.
    loader.addFile("dir/a.qscn", "<SceneNode Type=\"TestMarkedNode\">"
                                 "<Properties><string Name=\"Name\" Value=\"a\"/></Properties>"
                                 "<SceneNode File=\"b.qscn\"/>"
                                 "</SceneNode>");
    loader.addFile("dir/b.qscn", "<SceneNode Type=\"TestOtherNode\">"
                                 "<Properties><string Name=\"Name\" Value=\"b\"/></Properties>"
                                 "<SceneNode File=\"a.qscn\"/>"
                                 "<SceneNode File=\"b.qscn\"/>"
                                 "</SceneNode>");
    const RefPtr<BaseNode> root = makeNode();
    RefPtr<XmlReader> reader = makeReader("<SceneNode File=\"dir/a.qscn\"/></SceneNode>");
    LogCapture log;
    root->loadFromXml(reader.get(), factory.get());
    EXPECT_EQ(shape(root.get()), "BaseNode:none(TestMarkedNode:a(TestOtherNode:b))");
    EXPECT_EQ(log.text(), "WRN: Scene file includes itself: dir/a.qscn\r\n"
                          "WRN: Scene file includes itself: dir/b.qscn\r\n");
    // The cut includes never reach the loader: only the two files actually read are loaded.
    EXPECT_EQ(loader.sceneLoads(), (std::vector<std::string>{"dir/a.qscn", "dir/b.qscn"}));
}

TEST_F(SceneFileTest, FileChildrenNestAtMostThirtyTwoDeep)
{
    // f0 includes f1, which includes f2 ... every one a different file.
    const u32 files = kMaxNestedSceneFiles + 5;
    for (u32 i = 0; i < files; ++i) {
        std::string text = "<SceneNode Type=\"BaseNode\"><SceneNode File=\"f";
        text += std::to_string(i + 1);
        text += ".qscn\"/></SceneNode>";
        std::string path = "f";
        path += std::to_string(i);
        path += ".qscn";
        loader.addFile(path, text);
    }
    const RefPtr<BaseNode> root = makeNode();
    RefPtr<XmlReader> reader = makeReader("<SceneNode File=\"f0.qscn\"/></SceneNode>");
    LogCapture log;
    root->loadFromXml(reader.get(), factory.get());
    // depth counts the nodes below root, one included root per loaded file. With the limit at 32,
    // files f0 to f31 load, and the include of f32 is refused and logged.
    u32 depth = 0;
    for (const BaseNode* node = root.get(); !node->getChildren().empty(); node = node->getChildren()[0])
        ++depth;
    EXPECT_EQ(depth, kMaxNestedSceneFiles);
    EXPECT_EQ(log.text(), "WRN: Scene files nested too deeply: f32.qscn\r\n");
}

TEST_F(SceneFileTest, SceneNodesNestAtMostTheLimitDeep)
{
    struct Case
    {
        const char* what;
        std::string xml;
    };
    std::string nested;
    std::string emptyTags;
    // One text nests SceneNode elements with a Wrapper between each pair; the other uses empty
    // tags, which read on into their followers. Both go 40 levels past the limit.
    for (u32 i = 0; i < kMaxNestedSceneNodes + 40; ++i) {
        nested += "<SceneNode Type=\"BaseNode\"><Wrapper>";
        emptyTags += "<SceneNode Type=\"BaseNode\"/>";
    }
    nested += "<Properties><string Name=\"Name\" Value=\"deepest\"/></Properties>";
    for (u32 i = 0; i < kMaxNestedSceneNodes + 40; ++i)
        nested += "</Wrapper></SceneNode>";
    const Case cases[] = {{"end tags", nested}, {"empty tags", emptyTags}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RefPtr<BaseNode> root = makeNode();
        // "<After/>" follows each text, so reading past the cut meets more content.
        RefPtr<XmlReader> reader = makeReader(c.xml + "<After/>");
        LogCapture log;
        root->loadFromXml(reader.get(), factory.get());
        // depth starts at 1 because root itself counts as a level of the chain.
        u32 depth = 1;
        const BaseNode* node = root.get();
        for (; !node->getChildren().empty(); node = node->getChildren()[0])
            ++depth;
        EXPECT_EQ(depth, kMaxNestedSceneNodes);
        EXPECT_TRUE(nameOf(node) != "deepest");
        EXPECT_NE(log.text().find("WRN: Scene nodes nested too deeply: BaseNode\r\n"), std::string::npos);
    }
}

// ---- "Uses" ----

TEST_F(SceneFileTest, UsesPreloadsEachAtlasCollectionAndReleasesIt)
{
    // The Uses list mixes two atlas collections with a Texture and a SceneNode. The second Uses
    // element is empty.
    loader.addFile("scenes/Menu.qscn", "<SceneNode Type=\"BaseNode\">"
                                       "<Uses>"
                                       "<AtlasTextureCollection Value=\"../atlases/Common.xml\"/>"
                                       "<Texture Value=\"skipped.png\"/>"
                                       "<SceneNode Type=\"TestOtherNode\"></SceneNode>"
                                       "<AtlasTextureCollection Value=\"Menu.xml\"></AtlasTextureCollection>"
                                       "</Uses>"
                                       "<Uses/>"
                                       "<SceneNode Type=\"TestMarkedNode\"></SceneNode>"
                                       "</SceneNode>");
    const RefPtr<BaseNode> root = load("scenes/Menu.qscn");
    ASSERT_TRUE(root);
    // Other elements in "Uses" are passed over; an empty one loads nothing.
    EXPECT_EQ(shape(root.get()), "BaseNode:none(TestMarkedNode:none)");
    // Calls: Menu.qscn, then one relative atlas-collection call for each AtlasTextureCollection.
    // The Texture element and the empty Uses make no call.
    ASSERT_EQ(loader.calls.size(), 3u);
    for (u32 i = 1; i < 3; ++i) {
        EXPECT_EQ(loader.calls[i].type, kAtlasCollectionType);
        EXPECT_TRUE(loader.calls[i].relative);
    }
    EXPECT_EQ(loader.calls[1].resolved, "scenes/../atlases/Common.xml");
    EXPECT_EQ(loader.calls[2].resolved, "scenes/Menu.xml");
    // Each preload's reference was released straight away, leaving only the loader's own reference
    // on `other`.
    EXPECT_EQ(loader.other->getReferenceCount(), 1);
}

// ---- States ----

TEST_F(SceneFileTest, OfTwoStatesWithOneNameTheFirstStays)
{
    // The second "Press" state has its own animator; it is dropped, and the first keeps its
    // NextState and animator.
    const RefPtr<BaseNode> root =
        loadText("<SceneNode Type=\"BaseNode\"><States>"
                 "<State Name=\"Press\" NextState=\"Normal\"><Animator Type=\"SetStates\" Name=\"first\"/></State>"
                 "<State Name=\"Press\"><Animator Type=\"SetStates\" Name=\"second\"/></State>"
                 "<State Name=\"Normal\"></State>"
                 "</States></SceneNode>");
    ASSERT_TRUE(root);
    ASSERT_EQ(root->getStates().size(), 2u);
    State* press = root->findState(NameId("Press"));
    ASSERT_EQ(press->getAnimators().size(), 1u);
    EXPECT_EQ(press->getAnimators()[0]->getName(), NameId("first"));
    EXPECT_EQ(press->getNextState(), NameId("Normal"));
    // The dropped duplicate was released, and the kept state is held only by its node.
    EXPECT_EQ(press->getReferenceCount(), 1);
}

TEST_F(SceneFileTest, ReadingStatesReplacesTheOldOnesAndTakesTheOlderDefaultState)
{
    const RefPtr<BaseNode> node = makeNode();
    auto* old = new State(NameId("Old"));
    node->addState(old);
    old->release();
    node->setDefaultState(NameId("Old"));

    // Inside States, a Properties element sets DefaultState and nothing else; its Name entry is
    // ignored. State elements nested in an unknown element are still read.
    RefPtr<XmlReader> reader = makeReader("<States>"
                                          "<Properties><string Name=\"DefaultState\" Value=\"Open\"/>"
                                          "<string Name=\"Name\" Value=\"unused\"/></Properties>"
                                          "<State Name=\"Open\"></State>"
                                          "<State></State>"
                                          "<Other><State Name=\"Nested\"></State></Other>"
                                          "</States><After/>");
    // The reader is placed on the States element before readStates, which then reads until the
    // matching end tag.
    reader->read();
    node->readStates(reader.get());
    // The old state is gone, so reading a States element replaces the whole list rather than
    // adding to it.
    EXPECT_EQ(node->findState(NameId("Old")), nullptr);
    EXPECT_NE(node->findState(NameId("Open")), nullptr);
    EXPECT_NE(node->findState(NameId()), nullptr); // a missing "Name" is the empty name
    EXPECT_NE(node->findState(NameId("Nested")), nullptr);
    // The default set before reading was replaced by the DefaultState given inside States.
    EXPECT_EQ(node->getDefaultState(), NameId("Open"));
    EXPECT_TRUE(node->getName().isEmpty());
    // readStates stops right after </States>, leaving the next element to the caller.
    ASSERT_TRUE(reader->read());
    EXPECT_EQ(reader->getNodeName(), u"After");
}

TEST_F(SceneFileTest, EmptyTagStatesAndStateElementsDoNotReadOn)
{
    // Neither the empty States nor the empty State reads on: the next SceneNode is still the
    // root's child, and "Full" is a sibling state of "Bare".
    const RefPtr<BaseNode> root = loadText("<SceneNode Type=\"BaseNode\">"
                                           "<States/>"
                                           "<SceneNode Type=\"TestMarkedNode\"></SceneNode>"
                                           "<States>"
                                           "<State Name=\"Bare\" NextState=\"Full\"/>"
                                           "<State Name=\"Full\"><Animator Type=\"KeyFrame\"/></State>"
                                           "</States>"
                                           "<SceneNode Type=\"TestOtherNode\"></SceneNode>"
                                           "</SceneNode>");
    ASSERT_TRUE(root);
    EXPECT_EQ(shape(root.get()), "BaseNode:none(TestMarkedNode:none TestOtherNode:none)");
    State* bare = root->findState(NameId("Bare"));
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->getAnimators().empty());
    EXPECT_EQ(bare->getNextState(), NameId("Full"));
    EXPECT_EQ(bare->getNode(), root.get());
    ASSERT_NE(root->findState(NameId("Full")), nullptr);
    EXPECT_EQ(animatorKinds(*root->findState(NameId("Full"))), std::vector<std::string>{"KeyFrame"});
}

TEST_F(SceneFileTest, ElementsInsideAStatesAnimatorsAreNotTakenForTheLists)
{
    // Whatever sits inside the Animator element belongs to the animator: its DefaultState and its
    // State do not reach the node. The DefaultState after the states does.
    const RefPtr<BaseNode> root = loadText("<SceneNode Type=\"BaseNode\"><States>"
                                           "<State Name=\"A\"><Animator Type=\"SetProps\">"
                                           "<Properties><string Name=\"DefaultState\" Value=\"Wrong\"/></Properties>"
                                           "<State Name=\"Inner\"></State>"
                                           "</Animator></State>"
                                           "<State Name=\"B\"/>"
                                           "<Properties><string Name=\"DefaultState\" Value=\"Right\"/></Properties>"
                                           "</States>"
                                           "<SceneNode Type=\"TestMarkedNode\"></SceneNode>"
                                           "</SceneNode>");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getStates().size(), 2u);
    EXPECT_EQ(root->findState(NameId("Inner")), nullptr);
    EXPECT_EQ(root->getDefaultState(), NameId("Right"));
    EXPECT_EQ(shape(root.get()), "BaseNode:none(TestMarkedNode:none)");
    // The animator took what its element held as its values.
    const auto* setProps = static_cast<SetProps*>(root->findState(NameId("A"))->getAnimators()[0].get());
    EXPECT_EQ(setProps->getProperties()->getString("DefaultState"), string("Wrong"));
}

} // namespace
} // namespace qe
