// CanvasData over small canvas files served by the resource provider: node records by kind,
// ids and the "_ID#" counter, attribute conversion and its failures, children, tag lists,
// variant sets, anchors per screen shape, root attributes, includes and asset lists.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "canvas/CanvasData.h"
#include "canvas/CanvasNode.h"
#include "data/testing/CountingProvider.h"
#include "platform/formats/Xml.h"
#include "platform/log/Log.h"
#include "platform/loop/Screen.h"
#include "platform/testing/TestEngine.h"

using game::CanvasData;
using game::testing::CountingProvider;
using Node = CanvasData::Node;
using Strings = std::vector<std::string>;

namespace {

// The id a node without a name gets for counter value n, for example "_ID#5" for 5.
std::string IdNumber(std::int32_t n) { return "_ID#" + std::to_string(n); }

// Serves canvas files from memory. A test puts texts into the provider's Files map, loads a
// CanvasData by name and then looks at the records, at the log, or at Reads, which counts the
// reads per name. Files have to be put before the Load that needs them.
class CanvasDataTest : public platform::testing::TestEngine {
protected:
    void SetUp() override {
        TestEngine::SetUp();
        provider = CountingProvider::Install();
    }

    // Replaces an earlier file of the same name, which lets a test load "canvas/main.xml" again
    // with another text.
    void Put(const std::string& name, std::string_view text) {
        provider->Files[name] = std::vector<std::uint8_t>(text.begin(), text.end());
    }

    // One file "canvas/main.xml" holding the body inside <canvas>, loaded.
    CanvasData LoadBody(std::string_view body) {
        Put("canvas/main.xml", std::string("<canvas w=\"100\" h=\"200\">") + std::string(body) + "</canvas>");
        CanvasData canvas;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one. After a failed load the caller still gets the canvas and
        // carries on.
        EXPECT_TRUE(canvas.Load("canvas/main.xml")) << body;
        return canvas;
    }

    // The single top-level node of a one-node canvas.
    CanvasData::NodePtr OneNode(std::string_view element) {
        CanvasData canvas = LoadBody(element);
        EXPECT_EQ(canvas.Nodes().size(), 1u) << element;
        // The canvas dies on return while the caller goes on using the node, so this relies on the
        // pointer keeping its record alive. Null comes back for a canvas without nodes, which is
        // why callers assert on the result before using it.
        return canvas.Nodes().empty() ? nullptr : canvas.Nodes().front();
    }

    static Strings Ids(const CanvasData& canvas) {
        Strings ids;
        for (const auto& node : canvas.Nodes()) ids.push_back(node->id);
        return ids;
    }

    // Points at the provider that Install put in place; the fixture does not delete it.
    CountingProvider* provider = nullptr;
};

// Views a record as its concrete class. On a wrong class or a null node it records a failure and
// hands back a default-built T, so the checks that follow compare against defaults instead of
// dereferencing null. The reference is into the node, so the node must stay alive while it is
// used.
template <class T>
const T& As(const CanvasData::NodePtr& node) {
    const T* typed = dynamic_cast<const T*>(node.get());
    EXPECT_NE(typed, nullptr) << (node ? node->type : "no node");
    static const T fallback{};
    return typed ? *typed : fallback;
}

}  // namespace

// --- records by kind ---

TEST_F(CanvasDataTest, EachKindGetsItsRecordClassAndFields) {
    // The kind is the record class chosen for the element; the type is the name the node answers
    // to. They differ for <parts>, which is of kind "variants", and for elements with an "as"
    // attribute.
    struct Case {
        const char* element;
        const char* kind;
        const char* type;
        std::function<void(const CanvasData::NodePtr&)> check;
    };
    // Each row is loaded as a one-node canvas of its own. Rows that leave attributes out pin the
    // defaults, so changing a default in a record class shows up here.
    const Case cases[] = {
        {R"(<image name="bg" path="images/bg.png" px="0" py="1" w="1080" h="1920" r="0.5" a="0.25"/>)",
         "image", "image",
         [](const auto& n) {
             const auto& image = As<CanvasData::Image>(n);
             EXPECT_EQ(image.path, "images/bg.png");
             EXPECT_EQ(image.GetPivot(), glm::vec2(0, 1));
             EXPECT_EQ(image.w, 1080);
             EXPECT_EQ(image.h, 1920);
             // Red and alpha come from r and a; green and blue are not given and stay at 1.
             EXPECT_EQ(image.GetColor(), glm::vec4(0.5f, 1, 1, 0.25f));
         }},
        {R"(<image name="plain"/>)", "image", "image",
         [](const auto& n) {
             const auto& image = As<CanvasData::Image>(n);
             // With nothing given, the pivot is the centre, the colour is opaque white and the
             // size is 0.
             EXPECT_EQ(image.GetPivot(), glm::vec2(0.5f, 0.5f));
             EXPECT_EQ(image.GetColor(), glm::vec4(1, 1, 1, 1));
             EXPECT_EQ(image.w, 0);
         }},
        {R"(<text name="t" text="Hello" size="30" g="0"/>)", "text", "text",
         [](const auto& n) {
             const auto& text = As<CanvasData::Text>(n);
             EXPECT_EQ(text.text, "Hello");
             EXPECT_EQ(text.size, 30);
             EXPECT_EQ(text.GetColor(), glm::vec4(1, 0, 1, 1));
         }},
        {R"(<text name="t"/>)", "text", "text",
         [](const auto& n) { EXPECT_EQ(As<CanvasData::Text>(n).size, 24); }},
        {R"(<animation name="a" path="anim/wave.xml"/>)", "animation", "animation",
         [](const auto& n) { EXPECT_EQ(As<CanvasData::Animation>(n).path, "anim/wave.xml"); }},
        {R"(<scroll name="s" speedx="0.5" perspy="2" scaley="3"/>)", "scroll", "scroll",
         [](const auto& n) {
             const auto& s = As<CanvasData::Scroll>(n);
             EXPECT_EQ(s.speedx, 0.5f);
             EXPECT_EQ(s.speedy, 0);
             EXPECT_EQ(s.perspy, 2);
             EXPECT_EQ(s.scalex, 1);
             EXPECT_EQ(s.scaley, 3);
         }},
        {R"(<variants name="face" default="smile"/>)", "variants", "variants",
         [](const auto& n) { EXPECT_EQ(As<CanvasData::Variants>(n).default_, "smile"); }},
        {R"(<parts name="face" default="cry"/>)", "variants", "parts",
         [](const auto& n) { EXPECT_EQ(As<CanvasData::Variants>(n).default_, "cry"); }},
        {R"(<sequence name="q" loop="TRUE" times="0.5;1"/>)", "sequence", "sequence",
         [](const auto& n) {
             const auto& s = As<CanvasData::Sequence>(n);
             // The word is written in capitals in the element: booleans are read without regard to
             // case.
             EXPECT_TRUE(s.loop);
             EXPECT_EQ(s.times, "0.5;1");
         }},
        {R"(<breath name="b" heightmap="maps/h.png" weightRX="2" speedA="4"/>)", "breath", "breath",
         [](const auto& n) {
             const auto& b = As<CanvasData::Breath>(n);
             EXPECT_EQ(b.heightmap, "maps/h.png");
             EXPECT_EQ(b.weightRX, 2);
             // Weights default to 0 while speeds default to 1, as the speedR check shows, so an
             // axis that is not mentioned has no weight.
             EXPECT_EQ(b.weightRY, 0);
             EXPECT_EQ(b.speedR, 1);
             EXPECT_EQ(b.speedA, 4);
         }},
        {R"(<dragonbones name="d" path="db/hero_ske.json" armature="Hero" animation="idle" slotTags="eye:open"/>)",
         "dragonbones", "dragonbones",
         [](const auto& n) {
             const auto& d = As<CanvasData::DragonBones>(n);
             EXPECT_EQ(d.path, "db/hero_ske.json");
             EXPECT_EQ(d.armature, "Hero");
             EXPECT_EQ(d.animation, "idle");
             // The attribute is stored as text; SlotTagList turns "eye:open" into the key "eye"
             // with the one tag "open".
             EXPECT_EQ(d.SlotTagList(), CanvasData::TagList({{"eye", {"open"}}}));
         }},
        {R"(<dragonbonestags name="g" target="hero" tags="mouth:a,b"/>)", "dragonbonestags",
         "dragonbonestags",
         [](const auto& n) {
             const auto& g = As<CanvasData::DragonBonesTags>(n);
             EXPECT_EQ(g.target, "hero");
             EXPECT_EQ(g.TagsList(), CanvasData::TagList({{"mouth", {"a", "b"}}}));
         }},
        {R"(<cameraalpha name="c" scaleFrom="1" scaleAlphaFrom="0" scaleTo="2" scaleAlphaTo="1"/>)",
         "cameraalpha", "cameraalpha",
         [](const auto& n) {
             const auto& c = As<CanvasData::CameraAlpha>(n);
             EXPECT_EQ(c.scaleFrom, 1);
             EXPECT_EQ(c.scaleTo, 2);
             EXPECT_EQ(c.scaleAlphaTo, 1);
         }},
        {R"(<anchor name="n" aspect3_w="9" aspect3_h="16" aspectOffset9_y="-5" aspectScale2="0.5"/>)",
         "anchor", "anchor",
         [](const auto& n) {
             const auto& a = As<CanvasData::Anchor>(n);
             // The digit in the attribute name is the slot index: aspect3_w fills aspect_w[3] and
             // aspectOffset9_y fills aspectOffset_y[9]. Slots that are not mentioned keep size 0
             // and scale 1.
             EXPECT_EQ(a.aspect_w[3], 9);
             EXPECT_EQ(a.aspect_h[3], 16);
             EXPECT_EQ(a.aspectOffset_y[9], -5);
             EXPECT_EQ(a.aspectScale[2], 0.5f);
             EXPECT_EQ(a.aspectScale[0], 1);
             EXPECT_EQ(a.aspect_w[0], 0);
         }},
        // "as" picks the record; the element's name stays the type.
        {R"(<hero name="h" as="image" path="x.png"/>)", "image", "hero",
         [](const auto& n) { EXPECT_EQ(As<CanvasData::Image>(n).path, "x.png"); }},
        {R"(<image name="e" as="" path="x.png"/>)", "image", "image", [](const auto&) {}},
        {R"(<image name="t" type="other" id="other"/>)", "image", "image",
         [](const auto& n) { EXPECT_EQ(n->id, "t"); }},
        // Kinds compare case-sensitively; unknown ones are plain nodes and their fields are ignored.
        {R"(<Image name="cap" path="x.png"/>)", "node", "Image",
         [](const auto& n) { EXPECT_EQ(typeid(*n), typeid(Node)); }},
        {R"(<sprite name="s" path="x.png" w="abc"/>)", "node", "sprite", [](const auto&) {}},
        {R"(<node name="n" layer="fx" visible="false" x="-1.5" y="2e1" scale="3" avatarIndex="2"/>)", "node",
         "node",
         [](const auto& n) {
             EXPECT_EQ(n->layer, std::optional<std::string>("fx"));
             EXPECT_FALSE(n->visible);
             // Numbers may carry a sign and an exponent: "2e1" is 20.
             EXPECT_EQ(n->GetPos(), glm::vec2(-1.5f, 20));
             EXPECT_EQ(n->scale, 3);
             EXPECT_EQ(n->avatarIndex, 2);
         }},
        {R"(<node name="n"/>)", "node", "node",
         [](const auto& n) {
             // An absent layer is unset, not an empty string, so the two can be told apart.
             EXPECT_FALSE(n->layer);
             EXPECT_TRUE(n->visible);
             EXPECT_EQ(n->scale, 1);
             EXPECT_EQ(n->avatarIndex, -1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        auto node = OneNode(c.element);
        // Stops the whole test, not just this row, since the lines below dereference the node.
        ASSERT_TRUE(node);
        EXPECT_EQ(node->kind(), c.kind);
        EXPECT_EQ(node->type, c.type);
        c.check(node);
    }
}

// A node takes its id from the name attribute. Without that attribute it takes the next number of
// a counter shared by every canvas in the process.
TEST_F(CanvasDataTest, IdsComeFromNameOrTheProcessWideCounter) {
    // Read before the load, because tests run earlier in the same process may have moved the
    // counter. All expected ids are relative to this value.
    const std::int32_t start = CanvasData::InvalidIdCount();
    CanvasData canvas = LoadBody(R"(
        <image/>
        <hero as="image"/>
        <node name="">keep<child/></node>
        <node uiname="Alice"/>
        <node name="bob" uiname=""/>
        <node name="carol" uiname="Carol"/>
        <character name="Mia" nickname="M"/>)");
    const std::int32_t first = start;
    ASSERT_EQ(canvas.Nodes().size(), 7u);
    const auto& n = canvas.Nodes();
    EXPECT_EQ(n[0]->id, IdNumber(first));
    EXPECT_EQ(n[0]->name, IdNumber(first));
    EXPECT_EQ(n[1]->id, IdNumber(first + 1));
    EXPECT_EQ(n[1]->kind(), "image");
    EXPECT_EQ(n[1]->type, "hero");
    // An empty name: neither id nor display name. Its child takes the next number.
    EXPECT_EQ(n[2]->id, "");
    EXPECT_EQ(n[2]->name, "");
    ASSERT_TRUE(n[2]->children);
    // Numbers are handed out in document order, with children before the next sibling: the child
    // of the third node gets first + 2 and the node after it first + 3.
    EXPECT_EQ((*n[2]->children)[0]->id, IdNumber(first + 2));
    EXPECT_EQ(n[3]->id, IdNumber(first + 3));
    // uiname sets the display name alone, so the node still uses up a number for its id.
    EXPECT_EQ(n[3]->name, "Alice");
    EXPECT_EQ(n[4]->id, "bob");
    EXPECT_EQ(n[4]->name, "bob") << "an empty uiname leaves the display name at the id";
    EXPECT_EQ(n[5]->name, "Carol");
    EXPECT_EQ(n[6]->type, "character");
    EXPECT_EQ(n[6]->kind(), "node");
    // Eight elements were read, counting the child. Four have no name attribute and took a number
    // each; the empty name took none.
    EXPECT_EQ(CanvasData::InvalidIdCount(), first + 4);

    // The counter is never reset: the same file read again numbers on.
    CanvasData again = LoadBody("<node/>");
    EXPECT_EQ(again.Nodes()[0]->id, IdNumber(first + 4));
}

// Covers the conversion rules for booleans, floats and integers. One value that does not convert
// fails the entire load, however deep its element sits.
TEST_F(CanvasDataTest, AttributeValuesConvertToTheFieldType) {
    struct Case {
        const char* element;
        bool loads;
        std::function<void(const CanvasData::NodePtr&)> check;
    };
    // Booleans accept true and false in either case with blanks around them, but not 1 or yes.
    // Floats refuse a decimal comma, nan and values out of range such as 1e99. Integers refuse
    // fractions and anything too large for the field, but a negative size is accepted.
    const Case cases[] = {
        {R"(<node name="n" visible="TRUE"/>)", true, [](const auto& n) { EXPECT_TRUE(n->visible); }},
        {R"(<node name="n" visible=" False "/>)", true, [](const auto& n) { EXPECT_FALSE(n->visible); }},
        {R"(<node name="n" visible="1"/>)", false, nullptr},
        {R"(<node name="n" visible="yes"/>)", false, nullptr},
        {R"(<node name="n" x=" +2.5 " y="-1e-1"/>)", true,
         [](const auto& n) { EXPECT_EQ(n->GetPos(), glm::vec2(2.5f, -0.1f)); }},
        {R"(<node name="n" x="abc"/>)", false, nullptr},
        {R"(<node name="n" x="1,5"/>)", false, nullptr},
        {R"(<node name="n" x="nan"/>)", false, nullptr},
        {R"(<node name="n" scale="1e99"/>)", false, nullptr},
        {R"(<node name="n" x="" scale=""/>)", true,
         [](const auto& n) {
             // An empty value counts as not given, so each field keeps its own default: 0 for x,
             // but 1 for scale.
             EXPECT_EQ(n->x, 0);
             EXPECT_EQ(n->scale, 1);
         }},
        {R"(<text name="n" size="-3"/>)", true,
         [](const auto& n) { EXPECT_EQ(As<CanvasData::Text>(n).size, -3); }},
        {R"(<text name="n" size="1.5"/>)", false, nullptr},
        {R"(<text name="n" size="99999999999"/>)", false, nullptr},
        {R"(<sequence name="n" loop="0"/>)", false, nullptr},
        // Inside a child, at any depth.
        {R"(<node name="n"><node><image w="wide"/></node></node>)", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        Put("canvas/main.xml", std::string("<canvas w=\"5\">") + c.element + "</canvas>");
        CanvasData canvas;
        ASSERT_EQ(canvas.Load("canvas/main.xml"), c.loads);
        // Rows that must fail have no check, as there is no node to look at.
        if (c.check) c.check(canvas.Nodes().at(0));
    }
}

TEST_F(CanvasDataTest, BadValueFailsTheLoadNamesFileAttributeValueAndLeavesTheCanvasEmpty) {
    // The bad width sits in an included file, inside another node and after a well-formed image,
    // so the test also shows that records already converted are dropped.
    Put("canvas/parts.xml", R"(<canvas><layer name="p" camera="character"/><image name="ok"/>
                                <node name="a"><image name="bad" w="12px"/></node></canvas>)");
    Put("canvas/main.xml", R"(<canvas w="10" h="10"><include path="parts.xml"/>
                               <layer name="bg" camera="background"/><image name="bg"/></canvas>)");
    Put("canvas/good.xml",
        R"(<canvas w="10" h="10"><layer name="bg" camera="background"/><image name="bg"/></canvas>)");
    CanvasData canvas;
    // Fills the canvas first. Otherwise the empty lists expected below could simply be those of a
    // new object.
    ASSERT_TRUE(canvas.Load("canvas/good.xml"));
    ASSERT_FALSE(canvas.Nodes().empty());

    EXPECT_FALSE(canvas.Load("canvas/main.xml"));
    EXPECT_TRUE(canvas.Nodes().empty());
    EXPECT_TRUE(canvas.Layers.empty());
    EXPECT_FALSE(canvas.HasAttribute("w"));
    EXPECT_EQ(canvas.Width(), 0);
    // Includes is the exception to the clearing: it still names the file that had been read when
    // the value failed.
    EXPECT_EQ(canvas.Includes, Strings({"canvas/parts.xml"}));
    // The message names the include that holds the value, not the file passed to Load, together
    // with the element and the text as written.
    EXPECT_TRUE(Log().Contains("canvas canvas/parts.xml: <image>: attribute w=\"12px\" is not a number",
                               platform::log::LogType::Error));
}

// The children field has three states: unset, an empty list, and a list with elements. Code that
// reads it must test for a value before using it.
TEST_F(CanvasDataTest, ChildrenAreUnsetWithoutContentAndEmptyWithContentButNoElements) {
    struct Case {
        const char* element;
        std::optional<std::size_t> children;
    };
    // Whitespace alone counts as no content, so children stays unset. A comment, text or CDATA is
    // content but gives no records, so the list exists and is empty. In the last row the text and
    // the comment are skipped and the two elements remain.
    const Case cases[] = {
        {R"(<node name="n"/>)", std::nullopt},
        {R"(<node name="n"></node>)", std::nullopt},
        {"<node name=\"n\">  \n </node>", std::nullopt},
        {R"(<node name="n"><!-- only a comment --></node>)", 0},
        {R"(<node name="n">text</node>)", 0},
        {R"(<node name="n"><![CDATA[x]]></node>)", 0},
        {R"(<node name="n"><a/>text<!-- c --><b/></node>)", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        auto node = OneNode(c.element);
        ASSERT_TRUE(node);
        ASSERT_EQ(node->children.has_value(), c.children.has_value());
        if (c.children) {
            EXPECT_EQ(node->children->size(), *c.children);
        }
    }
}

// layer and include have their special meaning directly under <canvas>. Deeper down they are
// ordinary node records.
TEST_F(CanvasDataTest, ElementsInsideNodesAreNodesWhateverTheirName) {
    // No file for "x.xml" is put into the provider, yet the load succeeds: a nested include is not
    // followed.
    auto node = OneNode(R"(<node name="root"><layer name="l" camera="background"/><include path="x.xml"/>
                           <image name="i"><text name="t"/></image></node>)");
    ASSERT_TRUE(node && node->children);
    const auto& c = *node->children;
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0]->type, "layer");
    EXPECT_EQ(c[0]->id, "l");
    EXPECT_EQ(c[1]->type, "include");
    EXPECT_EQ(c[2]->kind(), "image");
    ASSERT_TRUE(c[2]->children);
    EXPECT_EQ((*c[2]->children)[0]->kind(), "text");
}

TEST_F(CanvasDataTest, NodesNestedTooDeeplyFailTheLoad) {
    // Builds a canvas with the given number of nodes, each inside the one before. The <canvas>
    // element itself is not counted.
    auto nested = [](int levels) {
        std::string text = "<canvas>";
        for (int i = 0; i < levels; ++i) text += "<node>";
        for (int i = 0; i < levels; ++i) text += "</node>";
        return text + "</canvas>";
    };
    CanvasData canvas;
    // The limit itself still loads and one level more fails, which fixes the bound as inclusive.
    Put("canvas/main.xml", nested(CanvasData::kMaxNodeDepth));
    EXPECT_TRUE(canvas.Load("canvas/main.xml"));
    Put("canvas/main.xml", nested(CanvasData::kMaxNodeDepth + 1));
    EXPECT_FALSE(canvas.Load("canvas/main.xml"));
    EXPECT_TRUE(Log().Contains("nested deeper than"));
}

// --- operations of the records ---

TEST(CanvasTagList, EntriesStartOrContinueTheListOfTheirKey) {
    struct Case {
        const char* text;
        CanvasData::TagList tags;
    };
    // Commas separate entries, and the first colon in an entry ends its key. An entry without a
    // colon joins the current key, or "tag" when there is none yet. In "a:1,b:2,a:3,4" the second
    // "a" returns to the first list and 4 follows it, giving a = 1, 3, 4. In ",,:x,a:,b" the empty
    // entries and the one with an empty key are dropped, "a:" adds no tag but becomes current, and
    // b lands there. Spaces are kept.
    const Case cases[] = {
        {"", {}},
        {"eye:open,smile", {{"eye", {"open", "smile"}}}},
        {"smile,eye:open", {{"tag", {"smile"}}, {"eye", {"open"}}}},
        {"a:1,b:2,a:3,4", {{"a", {"1", "3", "4"}}, {"b", {"2"}}}},
        {",,:x,a:,b", {{"a", {"b"}}}},
        {"k:v:w", {{"k", {"v:w"}}}},
        {"x, y", {{"tag", {"x", " y"}}}},
    };
    for (const Case& c : cases) EXPECT_EQ(CanvasData::ParseTagList(c.text), c.tags) << c.text;
}

// Collects variant sets from the whole tree below the node, with <parts> counting like <variants>,
// and merges sets of the same name.
TEST_F(CanvasDataTest, GetVarsListsVariantSetsAndTheirChoicesOnce) {
    auto node = OneNode(R"(
        <node name="chara">
          <variants name="face" default="smile">
            <image name="smile"/><image name="cry"/><image name=""/><image name="smile"/>
          </variants>
          <node name="body">
            <parts name="arm"><node name="up"/><node uiname="down"/></parts>
            <variants name="face"><image name="angry"/><image name="cry"/></variants>
            <variants name=""><image name="lost"/></variants>
            <variants name="empty"/>
          </node>
        </node>)");
    ASSERT_TRUE(node);
    // Sets and choices stand in order of first appearance. The second "face" set, found deeper,
    // adds just "angry", since "cry" is already listed. Unnamed sets and unnamed choices are left
    // out, while a named set without choices stays with an empty list. "down" has nothing but a
    // uiname, so choices go by display name, not by id.
    const CanvasData::VarList expected = {
        {"face", {"smile", "cry", "angry"}},
        {"arm", {"up", "down"}},
        {"empty", {}},
    };
    EXPECT_EQ(node->GetVars(), expected);
}

// Tests both forms of ForEach: one passes the node alone, the other also passes the frame the node
// is placed in.
TEST_F(CanvasDataTest, ForEachWalksDepthFirstWithEachFramesOriginAndScale) {
    auto node = OneNode(R"(
        <node name="a" x="10" y="20" scale="2">
          <node name="b" x="1" y="1" scale="3"><node name="c" x="5"/></node>
          <node name="d"/>
        </node>)");
    ASSERT_TRUE(node);
    Strings order;
    node->ForEach([&](const Node& n) { order.push_back(n.id); });
    EXPECT_EQ(order, Strings({"a", "b", "c", "d"}));

    std::map<std::string, std::pair<glm::vec2, float>> frames;
    // The walk starts in a frame with its origin at (100, 0) and scale 1. What the callback gets
    // is the frame the node sits in, before the node's own position and scale are applied.
    node->ForEach([&](const Node& n, glm::vec2 p, float s) { frames[n.id] = {p, s}; }, {100, 0}, 1);
    EXPECT_EQ(frames["a"], std::make_pair(glm::vec2(100, 0), 1.0f));
    // The frame inside a: 100 + 10 * 1 = 110 and 0 + 20 * 1 = 20, with scale 1 * 2 = 2.
    EXPECT_EQ(frames["b"], std::make_pair(glm::vec2(110, 20), 2.0f));
    // The frame inside b: 110 + 1 * 2 = 112 and 20 + 1 * 2 = 22, with scale 2 * 3 = 6. The x="5"
    // of c is not part of it.
    EXPECT_EQ(frames["c"], std::make_pair(glm::vec2(112, 22), 6.0f));
    // The same frame as b, its sibling: what was applied for b and c does not carry over.
    EXPECT_EQ(frames["d"], std::make_pair(glm::vec2(110, 20), 2.0f));
}

// An anchor compares the height-to-width ratio of the screen with that of its slots and adds the
// nearest slot's offset to its own position and that slot's scale to its own by multiplication.
TEST_F(CanvasDataTest, AnchorChoosesTheSlotNearestTheScreenRatio) {
    // Slots: 0 = 9:16 phone, 1 = 9:18 tall phone, 2 = 3:4 tablet, 3 = 16:9 landscape.
    auto node = OneNode(R"(<anchor name="a" x="10" y="20" scale="2"
        aspect0_w="9" aspect0_h="16" aspectOffset0_x="1"
        aspect1_w="1080" aspect1_h="2160" aspectOffset1_y="-40" aspectScale1="1.5"
        aspect2_w="3" aspect2_h="4" aspectOffset2_x="30" aspectScale2="0.5"
        aspect3_w="16" aspect3_h="9" aspectOffset3_x="-7" aspectScale3="0"/>)");
    ASSERT_TRUE(node);
    const auto& anchor = As<CanvasData::Anchor>(node);
    struct Case {
        int w, h;
        glm::vec2 position;
        float scale;
    };
    // The base is (10, 20) with scale 2. At 1080 x 2160 the ratio is 2, which is slot 1: y = 20 -
    // 40 = -20 and scale = 2 * 1.5 = 3. At 1080 x 2400 the ratio is about 2.22; no slot matches it
    // exactly, and slot 1 is still the nearest.
    const Case cases[] = {
        {1080, 1920, {11, 20}, 2},  {1080, 2160, {10, -20}, 3},
        {1536, 2048, {40, 20}, 1},  {1920, 1080, {3, 20}, 2},  // a slot scale of 0 counts as 1
        {1080, 2400, {10, -20}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        // The anchor takes its shape from this global screen state, so it has to be set before the
        // calls below.
        platform::loop::Screen::SetResolution(c.w, c.h);
        EXPECT_EQ(anchor.GetPosAndOffset(), c.position);
        EXPECT_FLOAT_EQ(anchor.GetScale(), c.scale);
        EXPECT_EQ(CanvasData::Anchor::ScreenAspect().aspect, glm::vec2(c.w, c.h));
    }
    const auto slots = anchor.AspectDataList();
    // The list has an entry for each of the ten slots, used or not, so an index into it is the
    // slot number.
    ASSERT_EQ(slots.size(), 10u);
    EXPECT_EQ(slots[1].aspect, glm::vec2(1080, 2160));
    EXPECT_EQ(slots[1].offset, glm::vec2(0, -40));
    EXPECT_EQ(slots[1].scale, 1.5f);
    // The ratio is height over width: the 3:4 tablet slot gives 4 / 3.
    EXPECT_FLOAT_EQ(slots[2].AspectPercent(), 4.0f / 3.0f);
    EXPECT_EQ(slots[9].scale, 1);
}

// Covers anchors without slots, ties and half-filled slots, then a screen that changes under an
// existing anchor.
TEST_F(CanvasDataTest, AnchorEdgeShapes) {
    struct Case {
        const char* element;
        glm::vec2 position;
        float scale;
    };
    platform::loop::Screen::SetResolution(1080, 1920);
    // A slot is in use once its width or height is set. In the first row slot 0 has an offset and
    // a scale but no size, so both are ignored. In the last row the ratio is 1 / 0, infinite, yet
    // the slot is still chosen because no other is in use.
    const Case cases[] = {
        // No slot in use: placed at (x, y) with its own scale.
        {R"(<anchor name="a" x="3" y="4" scale="2" aspectOffset0_x="50" aspectScale0="9"/>)", {3, 4}, 2},
        // 9:16 beats 3:4 on a 1080 x 1920 screen.
        {R"(<anchor name="a" aspect0_w="9" aspect0_h="16" aspectOffset0_x="1" aspect1_w="3" aspect1_h="4"
             aspectOffset1_x="2"/>)",
         {1, 0},
         1},
        // A tie goes to the lower slot.
        {R"(<anchor name="a" aspect0_w="9" aspect0_h="16" aspectOffset0_x="1" aspect3_w="9" aspect3_h="16"
             aspectOffset3_x="2"/>)",
         {1, 0},
         1},
        // A slot with only a height counts as in use, with an infinite ratio.
        {R"(<anchor name="a" aspect5_h="1" aspectOffset5_x="6"/>)", {6, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        auto node = OneNode(c.element);
        ASSERT_TRUE(node);
        const auto& anchor = As<CanvasData::Anchor>(node);
        EXPECT_EQ(anchor.GetPosAndOffset(), c.position);
        EXPECT_EQ(anchor.GetScale(), c.scale);
    }
    // The chosen slot follows the screen on every call.
    auto node = OneNode(R"(<anchor name="a" aspect0_w="9" aspect0_h="16" aspectOffset0_x="1"
                              aspect1_w="4" aspect1_h="3" aspectOffset1_x="2"/>)");
    // The screen is still 1080 x 1920 here, which matches slot 0 exactly. After the change to 2048
    // x 1536 the ratio is 0.75, that of the 4:3 slot.
    const auto& anchor = As<CanvasData::Anchor>(node);
    EXPECT_EQ(anchor.GetPosAndOffset().x, 1);
    platform::loop::Screen::SetResolution(2048, 1536);
    EXPECT_EQ(anchor.GetPosAndOffset().x, 2);
    // The ratios of the two slots are about 1.78 and 0.75, and the lower one is picked.
    EXPECT_EQ(anchor.FindAspectData(0, 0).aspect, glm::vec2(4, 3)) << "a zero screen picks the flattest slot";
}

// --- canvas: root attributes, layers, includes ---

TEST_F(CanvasDataTest, RootAttributesAndLayersOfTheTopLevelFile) {
    // Gives the include a w of its own and one attribute the main file lacks, so both overriding
    // and leaking of root attributes would be noticed.
    Put("canvas/inc.xml",
        R"(<canvas w="7" only_in_include="1"><layer name="fx" camera="foreground"/></canvas>)");
    Put("canvas/main.xml", R"(<canvas w="1080" h=" 1920 " tex_cache_count="abc" Mixed="Case">
        <include path="inc.xml"/>
        <layer name="bg" camera="background" influence="0.25"/>
        <layer name="ch" camera="Character" influence="x"/>
        <layer camera="foreground"/>
        <layer name="" camera="foreground"/>
      </canvas>)");
    CanvasData canvas;
    ASSERT_TRUE(canvas.Load("canvas/main.xml"));
    EXPECT_EQ(canvas.Width(), 1080);
    // Blanks around the number do not matter.
    EXPECT_EQ(canvas.Height(), 1920);
    // Root attributes are kept as text and converted on request. An unreadable one gives 0 and
    // does not fail the load, unlike a bad value on a node.
    EXPECT_EQ(canvas.AttributeInt("tex_cache_count"), 0);
    EXPECT_TRUE(canvas.HasAttribute("Mixed"));
    EXPECT_FALSE(canvas.HasAttribute("mixed"));
    EXPECT_EQ(canvas.Attribute("Mixed"), std::optional<std::string>("Case"));
    // Asking without a name gives no value.
    EXPECT_EQ(canvas.Attribute(std::nullopt), std::nullopt);
    EXPECT_FALSE(canvas.HasAttribute("only_in_include")) << "root attributes of includes are dropped";
    EXPECT_EQ(canvas.RootAttributes().GetInt("w", -1), 1080);
    // The second argument comes back when the attribute is absent.
    EXPECT_EQ(canvas.RootAttributes().GetInt("none", -1), -1);

    // Five layers are written and three kept: the one without a name and the one with an empty
    // name are dropped.
    ASSERT_EQ(canvas.Layers.size(), 3u);
    EXPECT_EQ(canvas.Layers[0].name, "bg");
    EXPECT_EQ(canvas.Layers[0].influence, 0.25f);
    EXPECT_EQ(canvas.Layers[1].camera, "Character") << "kept as written";
    // An influence that is no number falls back to 1 instead of failing the load.
    EXPECT_EQ(canvas.Layers[1].influence, 1);
    EXPECT_EQ(canvas.Layers[2].name, "fx") << "the include's layers come after the including file's";
    EXPECT_TRUE(canvas.Nodes().size() == 1 && canvas.Nodes()[0]->type == "include")
        << "layers make no node records; the include element does";
}

TEST(CanvasMemorySize, ReadsSizesWithUnits) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> bytes;
    };
    // A size is a whole number followed by a unit ending in b, in either case, with steps of 1024.
    // 3gb would be 3221225472 and is held at the largest 32-bit value. An unknown letter before
    // the b counts as plain bytes, so "10xb" is 10. A number without a unit, a unit without a
    // number, a fraction, trailing letters or a number with too many digits give no value.
    const Case cases[] = {
        {"512MB", 512 * 1048576},
        {"64kb", 65536},
        {"1kB", 1024},
        {"500b", 500},
        {"0b", 0},
        {"3gb", 2147483647},
        {"-2kb", -2048},
        {"10xb", 10},
        {" 8 kb", 8192},
        {"12", std::nullopt},
        {"b", std::nullopt},
        {"kb", std::nullopt},
        {"1.5mb", std::nullopt},
        {"12mbx", std::nullopt},
        {"99999999999999999999b", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(CanvasData::ParseMemorySize(c.text), c.bytes) << c.text;
}

// Without the attribute there is no value at all, so a caller can tell "not set" from a size of 0.
TEST_F(CanvasDataTest, TexCacheMemoryComesFromTheRootAttribute) {
    EXPECT_EQ(LoadBody("").TexCacheMemory(), std::nullopt);
    Put("canvas/m.xml", R"(<canvas tex_cache_memory="500b" tex_cache_count="8"/>)");
    CanvasData canvas;
    ASSERT_TRUE(canvas.Load("canvas/m.xml"));
    EXPECT_EQ(canvas.TexCacheMemory(), 500);
    EXPECT_EQ(canvas.AttributeInt("tex_cache_count"), 8);
}

// Include paths are resolved against the folder of the file that holds them: "sub/c.xml" in
// scenes/a.xml becomes "scenes/sub/c.xml".
TEST_F(CanvasDataTest, IncludesReadInCompletionOrderAndNodesTakeEachFileBeforeItsIncludes) {
    // main includes A then B; A includes C (in a sub-folder).
    Put("scenes/main.xml", R"(<canvas><include path="a.xml"/><image name="bg"/><include path="b.xml"/>
                              <node name="m"/></canvas>)");
    Put("scenes/a.xml",
        R"(<canvas><include path="sub/c.xml"/><node name="a"/><image name="bg" path="a.png"/></canvas>)");
    Put("scenes/b.xml", R"(<canvas><node name="b"/></canvas>)");
    Put("scenes/sub/c.xml", R"(<canvas><node name="c"/></canvas>)");
    CanvasData canvas;
    ASSERT_TRUE(canvas.Load("scenes/main.xml"));
    // A file is listed once its own includes are done, so c comes before a, although a was opened
    // first. The top-level file is not listed.
    EXPECT_EQ(canvas.Includes, Strings({"scenes/sub/c.xml", "scenes/a.xml", "scenes/b.xml"}));
    // Four records from main, three from a, and one each from b and c. Three of the nine are
    // include elements.
    ASSERT_EQ(canvas.Nodes().size(), 9u) << "the include elements are records too";
    Strings named;
    for (const auto& node : canvas.Nodes())
        if (node->type != "include") named.push_back(node->id);
    // The files come in the reverse of their completion order: main, b, a, c. Within a file the
    // nodes keep document order.
    EXPECT_EQ(named, Strings({"bg", "m", "b", "a", "bg", "c"}));
    // The including file's record wins; both stay in the list.
    ASSERT_TRUE(canvas.GetNode("bg"));
    // The empty path identifies the record: main's "bg" has none, while the one from a.xml has
    // "a.png". GetNode returns the first match in list order, and its lookup is case-sensitive.
    EXPECT_EQ(As<CanvasData::Image>(canvas.GetNode("bg")).path, "");
    EXPECT_EQ(canvas.GetNode("BG"), nullptr);
    EXPECT_EQ(canvas.GetNode("nothing"), nullptr);
    // Every file is read once.
    for (const char* file : {"scenes/main.xml", "scenes/a.xml", "scenes/b.xml", "scenes/sub/c.xml"})
        EXPECT_EQ(provider->Reads[file], 1) << file;

    // A second load starts from empty lists.
    Put("scenes/solo.xml", R"(<canvas><node name="solo"/></canvas>)");
    ASSERT_TRUE(canvas.Load("scenes/solo.xml"));
    EXPECT_EQ(Ids(canvas), Strings({"solo"}));
    EXPECT_TRUE(canvas.Includes.empty());
}

// Two includes side by side are no cycle. Nothing is merged either, so layers and nodes appear
// twice under the same names.
TEST_F(CanvasDataTest, AFileIncludedTwiceContributesTwice) {
    Put("c/main.xml", R"(<canvas><include path="x.xml"/><include path="x.xml"/></canvas>)");
    Put("c/x.xml", R"(<canvas><layer name="l" camera="background"/><node name="x"/></canvas>)");
    CanvasData canvas;
    ASSERT_TRUE(canvas.Load("c/main.xml"));
    EXPECT_EQ(canvas.Includes, Strings({"c/x.xml", "c/x.xml"}));
    EXPECT_EQ(canvas.Layers.size(), 2u);
    int xs = 0;
    // Adds 1 for each record named "x", as the comparison counts as 0 or 1.
    for (const auto& node : canvas.GetNodes("node")) xs += node->id == "x";
    EXPECT_EQ(xs, 2);
}

// Every way a load can fail has to end the same way: an error in the log, and no nodes, layers or
// root attributes left over from the load before.
TEST_F(CanvasDataTest, LoadFailures) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        const char* main;
        const char* log;
        // The files finished before the failure, which stay in Includes.
        Strings includes;
    };
    // An include of an include's own ancestor is caught by name, and the message gives the
    // repeated file first and the including file second. Several rows also supply a file under the
    // refused name, so the refusal cannot be put down to an absent file.
    const Case cases[] = {
        {"missing file", {}, "c/main.xml", "canvas c/main.xml: missing", {}},
        {"syntax error",
         {{"c/main.xml", "<canvas><node></canvas>"}},
         "c/main.xml",
         "canvas c/main.xml: XML error",
         {}},
        {"empty text", {{"c/main.xml", ""}}, "c/main.xml", "canvas c/main.xml: XML error", {}},
        {"wrong document element", {{"c/main.xml", "<stage/>"}}, "c/main.xml", "is not \"canvas\"", {}},
        {"missing include",
         {{"c/main.xml", R"(<canvas><include path="ok.xml"/><include path="gone.xml"/></canvas>)"},
          {"c/ok.xml", "<canvas/>"}},
         "c/main.xml",
         "canvas c/gone.xml: missing",
         {"c/ok.xml"}},
        {"include of a bad file",
         {{"c/main.xml", R"(<canvas><include path="bad.xml"/><node name="fine"/></canvas>)"},
          {"c/bad.xml", "<canvas>"}},
         "c/main.xml",
         "canvas c/bad.xml: XML error",
         {}},
        {"include without a path",
         {{"c/main.xml", R"(<canvas><include/></canvas>)"}},
         "c/main.xml",
         "canvas c/: not a resource name",
         {}},
        // A file without a folder includes from "/", which is no resource name.
        {"include from a bare file name",
         {{"main.xml", R"(<canvas><include path="a.xml"/></canvas>)"},
          {"a.xml", "<canvas/>"},
          {"/a.xml", "<canvas/>"}},
         "main.xml",
         "canvas /a.xml: not a resource name",
         {}},
        {"include out of the resources",
         {{"c/main.xml", R"(<canvas><include path="../secret.xml"/></canvas>)"},
          {"c/../secret.xml", "<canvas/>"}},
         "c/main.xml",
         "canvas c/../secret.xml: not a resource name",
         {}},
        {"absolute file name",
         {{"/etc/canvas.xml", "<canvas/>"}},
         "/etc/canvas.xml",
         "canvas /etc/canvas.xml: not a resource name",
         {}},
        {"includes itself",
         {{"c/main.xml", R"(<canvas><include path="main.xml"/></canvas>)"}},
         "c/main.xml",
         "canvas c/main.xml: included again by c/main.xml",
         {}},
        {"cycle through others",
         {{"c/main.xml", R"(<canvas><include path="a.xml"/></canvas>)"},
          {"c/a.xml", R"(<canvas><include path="b.xml"/></canvas>)"},
          {"c/b.xml", R"(<canvas><include path="a.xml"/></canvas>)"}},
         "c/main.xml",
         "canvas c/a.xml: included again by c/b.xml",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Files and read counts from the row before would otherwise let an include resolve or blur
        // the name check at the end.
        provider->Files.clear();
        provider->Reads.clear();
        for (const auto& [name, text] : c.files) Put(name, text);
        Put("good.xml", R"(<canvas w="3"><layer name="l" camera="background"/><node name="n"/></canvas>)");
        CanvasData canvas;
        // Loads a good canvas first, so the empty lists below prove that the failed load cleared
        // them.
        ASSERT_TRUE(canvas.Load("good.xml"));
        Log().Clear();
        EXPECT_FALSE(canvas.Load(c.main));
        EXPECT_TRUE(canvas.Nodes().empty());
        EXPECT_TRUE(canvas.Layers.empty());
        EXPECT_TRUE(canvas.RootAttributes().Values.empty());
        // In the "missing include" row ok.xml was finished before gone.xml failed, so it stays. In
        // the cycle rows no include is ever finished, so the list is empty.
        EXPECT_EQ(canvas.Includes, c.includes);
        EXPECT_TRUE(Log().Contains(c.log, platform::log::LogType::Error)) << c.log;
        // Names that are not resource names never reach the provider.
        for (const auto& [name, count] : provider->Reads)
            EXPECT_TRUE(game::ResourceProvider::IsSafeName(name)) << name;
    }
}

// Two separate bounds are tested: how deep includes may nest, and how many files one load may
// read.
TEST_F(CanvasDataTest, IncludeDepthIsBounded) {
    // A chain of distinct files, each including the next.
    auto chain = [this](int files) {
        provider->Files.clear();
        for (int i = 0; i < files; ++i) {
            const std::string next =
                i + 1 < files ? "<include path=\"f" + std::to_string(i + 1) + ".xml\"/>" : "";
            // Every file carries one node, which lets the test count how many files reached the
            // canvas.
            Put("c/f" + std::to_string(i) + ".xml",
                "<canvas>" + next + "<node name=\"n" + std::to_string(i) + "\"/></canvas>");
        }
    };
    CanvasData canvas;
    // The top-level file counts as one level: a chain of exactly kMaxIncludeDepth files loads, and
    // one more fails.
    chain(static_cast<int>(CanvasData::kMaxIncludeDepth));
    EXPECT_TRUE(canvas.Load("c/f0.xml"));
    EXPECT_EQ(canvas.GetNodes("node").ToVector().size(), CanvasData::kMaxIncludeDepth);
    chain(static_cast<int>(CanvasData::kMaxIncludeDepth) + 1);
    EXPECT_FALSE(canvas.Load("c/f0.xml"));
    EXPECT_TRUE(Log().Contains("includes nested deeper than"));

    // Fan-out: every file including the next one twice reads 2^depth files; the load stops
    // at the file cap instead.
    provider->Files.clear();
    // File i would be read 2^i times, so g0 to g12 add up to 2^13 - 1 = 8191 reads. The chain is
    // just 13 files deep, and the message checked below is the one about the number of files, not
    // the one about depth.
    for (int i = 0; i < 12; ++i) {
        const std::string next = "<include path=\"g" + std::to_string(i + 1) + ".xml\"/>";
        Put("c/g" + std::to_string(i) + ".xml", "<canvas>" + next + next + "</canvas>");
    }
    Put("c/g12.xml", "<canvas/>");
    EXPECT_FALSE(canvas.Load("c/g0.xml"));
    EXPECT_TRUE(Log().Contains("canvas files in one load"));
}

// An XML declaration and a comment before the root are accepted, and a canvas without a size loads
// with width 0.
TEST_F(CanvasDataTest, EmptyCanvasLoadsWithNothing) {
    Put("c/empty.xml", "<?xml version=\"1.0\"?>\n<!-- nothing --><canvas/>");
    CanvasData canvas;
    ASSERT_TRUE(canvas.Load("c/empty.xml"));
    EXPECT_TRUE(canvas.Nodes().empty());
    EXPECT_TRUE(canvas.Layers.empty());
    EXPECT_EQ(canvas.Width(), 0);
}

// GetNodes selects by type, not by kind: the hero is an image record but is not returned for
// "image". Without an argument it returns every top-level record.
TEST_F(CanvasDataTest, GetNodesByTypeInListOrder) {
    CanvasData canvas =
        LoadBody(R"(<image name="a"/><hero as="image" name="h"/><image name="b"/><node name="n"/>)");
    Strings images;
    for (const auto& node : canvas.GetNodes("image")) images.push_back(node->id);
    EXPECT_EQ(images, Strings({"a", "b"}));
    EXPECT_EQ(canvas.GetNodes("hero").ToVector().size(), 1u);
    EXPECT_EQ(canvas.GetNodes("none").ToVector().size(), 0u);
    EXPECT_EQ(canvas.GetNodes().ToVector().size(), 4u);
}

TEST_F(CanvasDataTest, CreateNodeAndParseNodeAttributesWithoutAFile) {
    // An empty element name gives a plain node whose type is "node".
    auto plain = CanvasData::CreateNode("");
    ASSERT_TRUE(plain);
    EXPECT_EQ((*plain)->kind(), "node");
    EXPECT_EQ((*plain)->type, "node");

    // In an attribute map "id" is a real field, and it also supplies the display name when no name
    // is given. In a canvas file the id attribute has no such effect, as the kinds table above
    // shows. The empty w is skipped, as in a file.
    auto image =
        CanvasData::CreateNode("image", CanvasData::AttributeMap{{"path", "p.png"}, {"id", "i"}, {"w", ""}});
    ASSERT_TRUE(image);
    EXPECT_EQ((*image)->type, "image");
    EXPECT_EQ((*image)->name, "i");
    EXPECT_EQ(As<CanvasData::Image>(*image).path, "p.png");

    // The element name picks the record class, and the type attribute then replaces the type. This
    // too differs from nodes read from a file.
    auto typed = CanvasData::CreateNode("parts", CanvasData::AttributeMap{{"type", "face"}});
    ASSERT_TRUE(typed);
    EXPECT_EQ((*typed)->kind(), "variants");
    EXPECT_EQ((*typed)->type, "face");

    // Converting attributes directly reports the bare reason. The file and element prefixes seen
    // in the log come from the load around it.
    auto bad = CanvasData::ParseNodeAttributes<CanvasData::Anchor>({{"aspect4_h", "tall"}});
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.Message(), "attribute aspect4_h=\"tall\" is not a number");

    // An attribute that is present but empty must stay distinct from one that is absent.
    auto doc = platform::formats::Xml::Parse(R"(<image a="1" b=""/>)");
    ASSERT_TRUE(doc);
    EXPECT_EQ(CanvasData::ReadXmlAttribute(doc->Root(), "a"), std::optional<std::string>("1"));
    EXPECT_EQ(CanvasData::ReadXmlAttribute(doc->Root(), "b"), std::optional<std::string>(""));
    EXPECT_EQ(CanvasData::ReadXmlAttribute(doc->Root(), "c"), std::nullopt);
    EXPECT_EQ(CanvasData::ReadXmlAttribute(platform::formats::XmlNode(), "a"), std::nullopt);
    // Parsing an empty XML node succeeds with a null record, so callers have to check the pointer
    // as well as the result.
    auto none = CanvasData::ParseNode(platform::formats::XmlNode());
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, nullptr);
}

// --- asset lists ---

TEST_F(CanvasDataTest, AssetListsPerKind) {
    // Each atlas description names its image relative to its own folder: "hero_tex.png" here is
    // listed as "chara/hero_tex.png".
    Put("chara/hero_tex.json", R"({"imagePath": "hero_tex.png", "name": "hero"})");
    Put("top_tex.json", R"({"imagePath": "top.png"})");
    Put("chara/slash_tex.json", R"({"imagePath": "/abs.png"})");
    Put("chara/up_tex.json", R"({"imagePath": "../up.png"})");
    // This text is cut off and is not valid JSON. The two files after it are valid but have no
    // image name, or one that is not a string.
    Put("chara/bad_tex.json", R"({"imagePath": )");
    Put("chara/noimage_tex.json", R"({"name": "x"})");
    Put("chara/number_tex.json", R"({"imagePath": 3})");
    struct Case {
        const char* element;
        Strings assets;
    };
    // A node lists its own files first and then those of its children, with an image giving its
    // path even when it is empty. A skeleton lists itself, the atlas name made by replacing the
    // final "_ske.json" with "_tex.json", and the image the atlas names. With no such ending, or
    // nothing before it, there is no atlas. An atlas that cannot be used ends the list after its
    // own name. Children of a skeleton are not listed: child.png does not appear.
    const Case cases[] = {
        {R"(<image path="a.png"><image path="b.png"/><text/><image/></image>)", {"a.png", "b.png", ""}},
        {R"(<node><image path="a.png"/><variants><image path="v.png"/></variants></node>)",
         {"a.png", "v.png"}},
        {R"(<text/>)", {}},
        {R"(<animation path="anim/a.xml"><image path="x.png"/></animation>)", {"anim/a.xml", "x.png"}},
        {R"(<breath heightmap="maps/h.png"><image path="body.png"/></breath>)", {"maps/h.png", "body.png"}},
        {R"(<dragonbones path="chara/hero_ske.json"><image path="child.png"/></dragonbones>)",
         {"chara/hero_ske.json", "chara/hero_tex.json", "chara/hero_tex.png"}},
        {R"(<dragonbones path="top_ske.json"/>)", {"top_ske.json", "top_tex.json", "top.png"}},
        {R"(<dragonbones path="chara/hero.json"/>)", {"chara/hero.json"}},
        {R"(<dragonbones path="_ske.json"/>)", {"_ske.json"}},
        {R"(<dragonbones path="a_ske.json_ske.json"/>)", {"a_ske.json_ske.json", "a_ske.json_tex.json"}},
        {R"(<dragonbones path="chara/gone_ske.json"/>)", {"chara/gone_ske.json", "chara/gone_tex.json"}},
        {R"(<dragonbones path="chara/bad_ske.json"/>)", {"chara/bad_ske.json", "chara/bad_tex.json"}},
        {R"(<dragonbones path="chara/noimage_ske.json"/>)",
         {"chara/noimage_ske.json", "chara/noimage_tex.json"}},
        {R"(<dragonbones path="chara/number_ske.json"/>)",
         {"chara/number_ske.json", "chara/number_tex.json"}},
        // An image named out of the resources is not listed.
        {R"(<dragonbones path="chara/slash_ske.json"/>)", {"chara/slash_ske.json", "chara/slash_tex.json"}},
        {R"(<dragonbones path="chara/up_ske.json"/>)", {"chara/up_ske.json", "chara/up_tex.json"}},
        {R"(<dragonbones path="../x_ske.json"/>)", {"../x_ske.json", "../x_tex.json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        auto node = OneNode(c.element);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->GetAssetsList().ToVector(), c.assets);
    }
    // Uses count, since indexing Reads would insert the name.
    EXPECT_EQ(provider->Reads.count("../x_tex.json"), 0u) << "an unsafe atlas name is never read";
}

// The asset list is produced step by step as the iterator moves, so a caller that stops early does
// not pay for reading the atlas.
TEST_F(CanvasDataTest, AtlasIsReadOnlyWhenTheWalkGetsThere) {
    Put("db/hero_tex.json", R"({"imagePath": "hero.png"})");
    auto node = OneNode(R"(<node><image path="first.png"/><dragonbones path="db/hero_ske.json"/></node>)");
    ASSERT_TRUE(node);
    auto assets = node->GetAssetsList();
    auto it = assets.begin();
    EXPECT_EQ(*it, "first.png");
    ++it;
    EXPECT_EQ(*it, "db/hero_ske.json");
    ++it;
    EXPECT_EQ(*it, "db/hero_tex.json");
    // The atlas name is derived from the skeleton's, so it can be given out before the file is
    // read. Indexing Reads here would add an entry, so the test asks for the count.
    EXPECT_EQ(provider->Reads.count("db/hero_tex.json"), 0u);
    ++it;
    // This step needs the atlas content: the image name is inside it, so the read happens on the
    // increment just before.
    EXPECT_EQ(*it, "db/hero.png");
    EXPECT_EQ(provider->Reads["db/hero_tex.json"], 1);
    ++it;
    EXPECT_TRUE(it == assets.end());
}
