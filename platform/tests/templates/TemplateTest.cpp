// Templates: field values of every kind, references inside the tree, nested templates with
// overrides, asset links, load errors that name the template and leave nothing behind, and
// the lifecycle order of a fresh instance.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/Blur.h"
#include "platform/render/Camera.h"
#include "platform/render/Color.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/World.h"
#include "platform/storage/Resources.h"
#include "platform/templates/AssetResolvers.h"
#include "platform/templates/Instantiate.h"
#include "platform/templates/TemplateLoader.h"
#include "platform/testing/Recorder.h"
#include "platform/testing/TestEngine.h"
#include "platform/ui/Image.h"

using platform::Ref;
using platform::Result;
using platform::scene::Behaviour;
using platform::scene::GameObject;
using platform::scene::RectTransform;
using platform::scene::Schema;
using platform::scene::Transform;
using platform::scene::TypeRegistry;
using platform::storage::Resources;
using platform::templates::AssetLink;
using platform::templates::AssetResolvers;
using platform::templates::Instantiate;
using platform::templates::TemplateLoader;
using platform::templates::TemplatePtr;

namespace tpl_test {

enum class Mode { Off, Slow, Fast };
// With its names listed, Mode is written by name in a template and read back by name, and a wrong
// name is answered with the list "Off, Slow, Fast". Bare below has no such list: a template sets
// it by number, 1 for B, and the text "A" is refused.
PF_ENUM_NAMES(Mode, Off, Slow, Fast)
enum class Bare { A, B };

// A colour in whole bytes, written in templates as a list of channels. Alpha starts at 0 here, so
// the 255 expected after a three-number list has to come from the binding and not from this
// default.
struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

// An asset class of the tests' own. The resolver in SetUp writes the link it was given into id, so
// a test can read back exactly which path and sprite arrived.
struct Icon {
    std::string id;
};

// Carries a field for each kind of value the tests bind: plain values, lists, a setter, references
// to objects and components, asset links and a template. It has no hooks, so it adds nothing to
// the event log.
class TplHolder : public Behaviour {
    PF_COMPONENT(TplHolder, Behaviour)
public:
    bool Flag = false;
    int Count = 0;
    std::uint8_t Small = 0;
    float Speed = 0;
    std::string Label;
    Mode M = Mode::Off;
    Bare B = Bare::A;
    glm::vec2 V2{0};
    glm::vec3 V3{0};
    platform::render::Color Tint;
    Rgba8 Bytes;
    std::vector<int> Ints;
    std::vector<std::string> Names;
    float Size = 0;
    // Doubling makes the route visible: a template value of 4 must end as 8, while a write
    // straight into Size would leave 4.
    void SetSize(float s) { Size = s * 2; }
    Ref<GameObject> Target;
    Ref<Transform> TargetTransform;
    Ref<TplHolder> Other;
    std::vector<Ref<GameObject>> Items;
    std::shared_ptr<Icon> Picture;
    std::vector<std::shared_ptr<Icon>> Pictures;
    // Holds the loaded template itself, not an instance of it. Loading the owner loads this
    // template too, which is why a missing path or an overlong chain of such fields fails the
    // owner.
    TemplatePtr Header;

    // The binding kind decides which JSON form a field accepts: Field takes plain values, Ref
    // takes {"ref": ...}, Asset takes {"asset": ...} and Template takes {"template": ...}. Mixing
    // them is an error that names the field, as the "plain value for a ref" and "link for a plain
    // value" cases check. The strings are what templates and messages use, so renaming one breaks
    // the JSON in the tests below.
    static void Describe(Schema<TplHolder>& s) {
        s.Field("Flag", &TplHolder::Flag)
            .Field("Count", &TplHolder::Count)
            .Field("Small", &TplHolder::Small)
            .Field("Speed", &TplHolder::Speed)
            .Field("Label", &TplHolder::Label)
            .Field("M", &TplHolder::M)
            .Field("B", &TplHolder::B)
            .Field("V2", &TplHolder::V2)
            .Field("V3", &TplHolder::V3)
            .Field("Tint", &TplHolder::Tint)
            .Field("Bytes", &TplHolder::Bytes)
            .Field("Ints", &TplHolder::Ints)
            .Field("Names", &TplHolder::Names)
            .Field("Size", &TplHolder::SetSize)
            .Ref("Target", &TplHolder::Target)
            .Ref("TargetTransform", &TplHolder::TargetTransform)
            .Ref("Other", &TplHolder::Other)
            .Ref("Items", &TplHolder::Items)
            .Asset("Picture", &TplHolder::Picture)
            .Asset("Pictures", &TplHolder::Pictures)
            .Template("Header", &TplHolder::Header);
    }
};

// Records its hooks with the values bound before Awake. Spawn: a template it instantiates
// under itself in Awake.
class TplRecorder : public Behaviour {
    PF_COMPONENT(TplRecorder, Behaviour)
public:
    // Note and Peer appear in the Awake event, which is how a test sees whether they were bound by
    // then. Left unset they print as "" and "-", giving "Awake(,-)".
    std::string Note;
    Ref<GameObject> Peer;
    TemplatePtr Spawn;
    static void Describe(Schema<TplRecorder>& s) {
        s.Field("Note", &TplRecorder::Note).Ref("Peer", &TplRecorder::Peer).Template("Spawn", &TplRecorder::Spawn);
    }
    // Events read "Object.Hook". Two recorders on one object therefore write the same text, except
    // in Awake, where Note tells them apart.
    void Rec(const std::string& hook) { platform::testing::EventLog::Record(Name() + "." + hook); }
    // Records before it spawns, so the owner's Awake entry stands ahead of the spawned objects'
    // entries, and its own OnEnable comes after them.
    void Awake() override {
        Rec("Awake(" + Note + "," + (Peer ? Peer->Name() : "-") + ")");
        // A hook has no result to return, so a failed spawn is logged as an event. The comparison
        // with the expected list then fails on the extra entry.
        if (Spawn && !Instantiate(*Spawn, &GetTransform()).Ok()) Rec("SpawnFailed");
    }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override { Rec("Start"); }
};

// Two links of different classes that can name the same picture. The class of the field, not the
// link, decides whether a sprite or a texture is produced.
class TplImage : public Behaviour {
    PF_COMPONENT(TplImage, Behaviour)
public:
    std::shared_ptr<platform::render::Sprite> Sprite;
    std::shared_ptr<platform::render::Texture> Texture;
    static void Describe(Schema<TplImage>& s) { s.Asset("Sprite", &TplImage::Sprite).Asset("Texture", &TplImage::Texture); }
};

// Not registered: templates that name it fail.
class TplHidden : public Behaviour {
    // The macro alone does not make the type usable from a template. Adding it to the Register
    // calls in SetUp would break the "unknown type" case, which relies on the name being refused.
    PF_COMPONENT(TplHidden, Behaviour)
};

}  // namespace tpl_test

namespace {

using namespace tpl_test;

// Runs each test in a test engine with the component types above registered, an Icon resolver in
// place, and the recorded hooks collected in events.
class TemplateTest : public platform::testing::TestEngine {
protected:
    void SetUp() override {
        TestEngine::SetUp();
        TypeRegistry::Register<TplHolder>();
        TypeRegistry::Register<TplRecorder>();
        TypeRegistry::Register<TplImage>();
        AssetResolvers::Register<Icon>([](const AssetLink& link) -> Result<std::shared_ptr<Icon>> {
            // rfind with start 0 can only match at the beginning, so this is a prefix test.
            // "Icons/star" passes; "Sprites/none" gets the "no such icon" error that the missing
            // asset case looks for.
            if (link.Path.rfind("Icons/", 0) != 0)
                return platform::MakeError(platform::ErrorCode::NotFound, "no such icon");
            // Path and sprite are joined by "#", and only when a sprite is given: "Icons/star"
            // with "big" gives "Icons/star#big", while "Icons/b" stays as it is.
            return std::make_shared<Icon>(Icon{link.Path + (link.Sprite.empty() ? "" : "#" + link.Sprite)});
        });
    }
    void TearDown() override {
        // The resolver table is reached through static calls and does not belong to the fixture,
        // so the entry made in SetUp is taken out again here, before the base tears down.
        AssetResolvers::Unregister(typeid(Icon));
        TestEngine::TearDown();
    }

    // A template with one root holding one TplHolder with these fields.
    static std::string HolderTemplate(const std::string& fields) {
        // The fields follow a comma inside the component object, so they must be at least one JSON
        // member, without a leading or trailing comma.
        return R"({"name": "Root", "components": [{"type": "TplHolder", )" + fields + "}]}";
    }

    // Stores the JSON under the path plus ".json" and instantiates by the bare path, without a
    // parent. A failure is reported here and gives an empty Ref, so callers check the result with
    // ASSERT_TRUE before they go through it.
    Ref<GameObject> Make(const std::string& path, const std::string& json) {
        Resources::AddVirtual(path + ".json", json);
        auto r = Instantiate(path);
        // EXPECT and not ASSERT, because an ASSERT returns without a value and so cannot stand in
        // a function that returns one.
        EXPECT_TRUE(r.Ok()) << (r.Ok() ? "" : r.Message());
        return r.Ok() ? *r : Ref<GameObject>();
    }

    // Counts the objects ForEachActiveObject visits; the comma expression adds one and then
    // answers true. Tests compare the number before and after a failed load, so only a difference
    // matters and objects that were there already do no harm.
    static int ObjectCount() {
        int n = 0;
        platform::scene::World::Current().ForEachActiveObject([&](GameObject&) { return ++n, true; });
        return n;
    }

    // Must stay declared before log, which is built on it: members are constructed in declaration
    // order and destroyed in reverse, so the vector outlives the log that writes to it.
    std::vector<std::string> events;
    platform::testing::EventLog log{events};
};

TEST_F(TemplateTest, PlainFieldValuesOfEveryKind) {
    // Several values are chosen for their edges: B is set by number, V3 has one number too few,
    // Bytes leaves out alpha, and Size goes through a setter.
    auto root = Make("UI/Values", HolderTemplate(R"(
        "Flag": true, "Count": -7, "Small": 200, "Speed": 2.5, "Label": "TITLE_ERROR",
        "M": "Fast", "B": 1, "V2": [3, 4], "V3": [1, 2], "Tint": "#FF000080", "Bytes": [10, 20, 30],
        "Ints": [1, 2, 3], "Names": ["a", "b"], "Size": 4)"));
    ASSERT_TRUE(root);
    auto* h = root->GetComponent<TplHolder>();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->Flag);
    EXPECT_EQ(h->Count, -7);
    // 200 needs the unsigned range of the byte. A value that does not fit, such as 300, is an
    // error and is not wrapped; the "out of range" case covers it.
    EXPECT_EQ(h->Small, 200);
    EXPECT_FLOAT_EQ(h->Speed, 2.5f);
    EXPECT_EQ(h->Label, "TITLE_ERROR");
    EXPECT_EQ(h->M, Mode::Fast);
    EXPECT_EQ(h->B, Bare::B);
    EXPECT_EQ(h->V2, glm::vec2(3, 4));
    // Two numbers are enough for a vec3 and leave z at 0. A vec2 given a single number is refused,
    // as the "vector length" case shows.
    EXPECT_EQ(h->V3, glm::vec3(1, 2, 0));
    EXPECT_FLOAT_EQ(h->Tint.r, 1.0f);
    EXPECT_FLOAT_EQ(h->Tint.g, 0.0f);
    // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502, hence not
    // exactly one half.
    EXPECT_NEAR(h->Tint.a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(h->Bytes.r, 10);
    EXPECT_EQ(h->Bytes.b, 30);
    EXPECT_EQ(h->Bytes.a, 255);  // three channels: opaque
    EXPECT_EQ(h->Ints, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(h->Names, (std::vector<std::string>{"a", "b"}));
    EXPECT_FLOAT_EQ(h->Size, 8.0f);  // through the setter

    // Reading back through the same table (debug dumps, animation curves).
    const auto* f = TplHolder::StaticType().FindField("M");
    ASSERT_NE(f, nullptr);
    // Reading goes the other way with the same spelling a template uses: the enum comes back as
    // its name, and the colour as hex text. For Tint the float alpha 128/255 has to round back to
    // 80.
    EXPECT_EQ(f->GetValue(*h), platform::Value("Fast"));
    EXPECT_EQ(TplHolder::StaticType().FindField("Tint")->GetValue(*h), platform::Value("#FF000080"));
}

TEST_F(TemplateTest, RectAndTransformPlacement) {
    // The anchors span the whole parent, and the negative size is kept as written: it is compared
    // with SizeDelta, not with a resulting width or height. "World" has a "transform", which makes
    // it a plain object even under a rect parent.
    auto root = Make("UI/Placement", R"({"name": "Root", "layer": 5, "tag": "Modal",
        "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 1], "pos": [10, 20], "size": [-40, -60]},
        "children": [
          {"name": "AutoRect"},
          {"name": "World", "active": false, "transform": {"pos": [1, 2, 3], "rot": [0, 0, 90], "scale": [2, 2]}}]})");
    ASSERT_TRUE(root);
    // The cast is the test for the kind of object: it gives null for a plain Transform. The same
    // check is used for both children below.
    auto* rt = dynamic_cast<RectTransform*>(&root->GetTransform());
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->AnchorMin(), glm::vec2(0, 0));
    EXPECT_EQ(rt->AnchorMax(), glm::vec2(1, 1));
    EXPECT_EQ(rt->Pivot(), glm::vec2(0, 1));
    EXPECT_EQ(rt->AnchoredPosition(), glm::vec2(10, 20));
    EXPECT_EQ(rt->SizeDelta(), glm::vec2(-40, -60));
    EXPECT_EQ(root->Layer(), 5);
    EXPECT_EQ(root->Tag(), "Modal");
    // A child of a rect object without a "transform" is a rect object too, on the parent's layer.
    Transform* autoRect = root->GetTransform().Find("AutoRect");
    ASSERT_NE(autoRect, nullptr);
    EXPECT_NE(dynamic_cast<RectTransform*>(autoRect), nullptr);
    EXPECT_EQ(autoRect->GetGameObject().Layer(), 5);
    // Find is expected to reach this child although it was authored inactive.
    Transform* world = root->GetTransform().Find("World");
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(dynamic_cast<RectTransform*>(world), nullptr);
    EXPECT_FALSE(world->GetGameObject().ActiveSelf());
    EXPECT_EQ(world->LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_NEAR(world->LocalEulerAngles().z, 90.0f, 1e-3);
    // A two-number scale is filled up with z = 1, unlike a two-number V3 field, whose z becomes 0;
    // a z of 0 would flatten the object.
    EXPECT_EQ(world->LocalScale(), glm::vec3(2, 2, 1));
}

TEST_F(TemplateTest, ReferencesInsideTheTree) {
    // The forms of a reference: "/" is the root, "/A/B" a path from the root, "A/B" a path from
    // the object that holds the component, "." that object and ".." its parent. The root's
    // component points at B, which comes later in the text, so references can only be bound once
    // the objects they name exist.
    auto root = Make("UI/Refs", R"({"name": "Root",
        "components": [{"type": "TplHolder", "Target": {"ref": "/"}, "Other": {"ref": "A/B"},
                        "Items": [{"ref": "A"}, null, {"ref": "/A/B"}]}],
        "children": [
          {"name": "A", "children": [
            {"name": "B", "components": [{"type": "TplHolder",
                "Target": {"ref": "."}, "TargetTransform": {"ref": ".."},
                "Other": {"ref": "/", "component": "TplHolder"}}]}]}]})");
    ASSERT_TRUE(root);
    GameObject& a = root->GetTransform().Find("A")->GetGameObject();
    GameObject& b = root->GetTransform().Find("A/B")->GetGameObject();
    auto* rh = root->GetComponent<TplHolder>();
    auto* bh = b.GetComponent<TplHolder>();
    EXPECT_EQ(rh->Target.Get(), root.Get());
    // The link names only an object. Since the field is a Ref<TplHolder>, the component of that
    // class on B is taken, without a "component" key.
    EXPECT_EQ(rh->Other.Get(), bh);
    ASSERT_EQ(rh->Items.size(), 3u);
    EXPECT_EQ(rh->Items[0].Get(), &a);
    // A null in the list keeps its place as an empty reference, so the entry after it still has
    // index 2.
    EXPECT_FALSE(rh->Items[1]);
    EXPECT_EQ(rh->Items[2].Get(), &b);
    EXPECT_EQ(bh->Target.Get(), &b);
    // "..", seen from B, is A. The field is of class Transform, so it receives A's transform and
    // not the object.
    EXPECT_EQ(bh->TargetTransform.Get(), &a.GetTransform());
    EXPECT_EQ(bh->Other.Get(), rh);
}

TEST_F(TemplateTest, NestedTemplatesWithOverrides) {
    // Has a child and a reference to that child by an absolute path. Two instances of this
    // template under one dialog show whether "/Label" stays inside each button.
    Resources::AddVirtual("UI/Common/Button.json", R"({"name": "Button", "rect": {"size": [200, 80]},
        "components": [{"type": "TplHolder", "Label": "button", "Target": {"ref": "/Label"}}],
        "children": [{"name": "Label", "components": [{"type": "TplHolder", "Label": "BUTTON_DEFAULT"}]}]})");
    // A key in "set" reads "path:Component.Field", with the path taken from the nested root;
    // without a path it means the nested root itself. So "Label:TplHolder.Label" changes the child
    // called Label, and "TplHolder.Count" the button. The outer "name" replaces "Button", which is
    // why the lookups below use BtnOk and BtnCancel.
    auto root = Make("UI/Dialog", R"({"name": "Dialog",
        "components": [{"type": "TplHolder", "Other": {"ref": "/BtnOk/Label", "component": "TplHolder"},
                        "Header": {"template": "UI/Common/Button"}}],
        "children": [
          {"template": "UI/Common/Button", "name": "BtnOk", "rect": {"pos": [0, -100]},
           "set": {"Label:TplHolder.Label": "BUTTON_OK", "TplHolder.Count": 3, "TplHolder.Items": [{"ref": "/"}]}},
          {"template": "UI/Common/Button", "name": "BtnCancel"}]})");
    ASSERT_TRUE(root);
    Transform* ok = root->GetTransform().Find("BtnOk");
    Transform* cancel = root->GetTransform().Find("BtnCancel");
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    auto* okRoot = ok->GetGameObject().GetComponent<TplHolder>();
    auto* okLabel = ok->Find("Label")->GetGameObject().GetComponent<TplHolder>();
    auto* cancelLabel = cancel->Find("Label")->GetGameObject().GetComponent<TplHolder>();
    EXPECT_EQ(okLabel->Label, "BUTTON_OK");
    // Both buttons come from the same template, so an override for BtnOk must change that instance
    // alone and leave the shared template as loaded.
    EXPECT_EQ(cancelLabel->Label, "BUTTON_DEFAULT");
    EXPECT_EQ(okRoot->Count, 3);
    EXPECT_EQ(okRoot->Label, "button");
    // Inside the nested template "/" is its own root; in the override it is the outer root.
    EXPECT_EQ(okRoot->Target.Get(), &ok->Find("Label")->GetGameObject());
    // The list was empty in the button, so the override supplies its single entry.
    ASSERT_EQ(okRoot->Items.size(), 1u);
    EXPECT_EQ(okRoot->Items[0].Get(), root.Get());
    // The outer node's rect adds to the nested root's.
    auto* okRect = dynamic_cast<RectTransform*>(ok);
    ASSERT_NE(okRect, nullptr);
    // Size comes from the button and position from the dialog's node: a key the outer rect leaves
    // out keeps the inner value.
    EXPECT_EQ(okRect->SizeDelta(), glm::vec2(200, 80));
    EXPECT_EQ(okRect->AnchoredPosition(), glm::vec2(0, -100));
    auto* dialog = root->GetComponent<TplHolder>();
    // The outer template can point into a nested one, by the name the nested root has received
    // there.
    EXPECT_EQ(dialog->Other.Get(), okLabel);
    auto button = TemplateLoader::Load("UI/Common/Button");
    ASSERT_TRUE(button.Ok());
    EXPECT_EQ(dialog->Header, *button);  // the cached asset
}

// A template whose root is itself a nested template keeps the inner content and both
// layers of overrides, also when nested again.
TEST_F(TemplateTest, TemplateWhoseRootNestsAnotherTemplate) {
    Resources::AddVirtual("UI/Common/Button.json", R"({"name": "Button", "rect": {"size": [200, 80]},
        "components": [{"type": "TplHolder", "Label": "button", "Target": {"ref": "/Label"}}],
        "children": [{"name": "Label", "components": [{"type": "TplHolder", "Label": "BUTTON_DEFAULT"}]}]})");
    // Here the template's own root is the nested node, so it is both ButtonRed's root and Button's
    // root. Its overrides form the inner layer; those in UI/Form come on top.
    Resources::AddVirtual("UI/Common/ButtonRed.json", R"({"template": "UI/Common/Button", "name": "ButtonRed",
        "set": {"Label:TplHolder.Label": "RED", "TplHolder.Other": {"ref": "Label"}}})");
    // The first use adds a name and overrides of its own. The second gives neither and so keeps
    // the name ButtonRed, under which the loop below finds it.
    auto root = Make("UI/Form", R"({"name": "Form", "children": [
          {"template": "UI/Common/ButtonRed", "name": "BtnRed", "set": {"TplHolder.Count": 2, "TplHolder.Items": [{"ref": "/"}]}},
          {"template": "UI/Common/ButtonRed"}]})");
    ASSERT_TRUE(root);
    // What came from Button and ButtonRed must hold for both uses alike: "button" and the size
    // from the innermost template, "RED" and Other from the middle one. The overrides made by Form
    // are checked after the loop, on BtnRed only.
    for (const char* name : {"BtnRed", "ButtonRed"}) {
        SCOPED_TRACE(name);
        Transform* button = root->GetTransform().Find(name);
        ASSERT_NE(button, nullptr);
        Transform* label = button->Find("Label");
        ASSERT_NE(label, nullptr);
        auto* top = button->GetGameObject().GetComponent<TplHolder>();
        auto* labelHolder = label->GetGameObject().GetComponent<TplHolder>();
        ASSERT_NE(top, nullptr);
        ASSERT_NE(labelHolder, nullptr);
        EXPECT_EQ(top->Label, "button");
        EXPECT_EQ(labelHolder->Label, "RED");
        EXPECT_EQ(top->Target.Get(), &label->GetGameObject());
        EXPECT_EQ(top->Other.Get(), labelHolder);
        auto* rect = dynamic_cast<RectTransform*>(button);
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->SizeDelta(), glm::vec2(200, 80));
    }
    auto* red = root->GetTransform().Find("BtnRed")->GetGameObject().GetComponent<TplHolder>();
    EXPECT_EQ(red->Count, 2);
    ASSERT_EQ(red->Items.size(), 1u);
    // "/" in an override written by Form means Form's root, even though the value lands on a
    // component two templates further in.
    EXPECT_EQ(red->Items[0].Get(), root.Get());
}

TEST_F(TemplateTest, AssetLinksResolveByFieldClass) {
    // Links in a list are resolved one by one. The "sprite" key reaches the resolver as a separate
    // part of the link, which is how it gets into the id.
    auto root = Make("UI/Assets", HolderTemplate(R"(
        "Picture": {"asset": "Icons/star", "sprite": "big"},
        "Pictures": [{"asset": "Icons/a"}, {"asset": "Icons/b"}])"));
    ASSERT_TRUE(root);
    auto* h = root->GetComponent<TplHolder>();
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(h->Picture);
    EXPECT_EQ(h->Picture->id, "Icons/star#big");
    ASSERT_EQ(h->Pictures.size(), 2u);
    EXPECT_EQ(h->Pictures[1]->id, "Icons/b");
}

TEST_F(TemplateTest, ImageAssetsLoadThroughTheImageCodec) {
    // Width and height differ, so swapping them would be noticed, and the pixel count has to be
    // their product, 3 * 2 = 6.
    platform::render::RgbaImage image;
    image.Width = 3;
    image.Height = 2;
    image.Pixels.assign(6, platform::render::Color32(255, 0, 0, 255));
    auto png = platform::render::ImageCodec::EncodePng(image);
    ASSERT_TRUE(png.Ok());
    // Stored with the extension, while the links say "UI/Art/frame" without it; the sprite's name
    // is the last part of that path.
    Resources::AddVirtual("UI/Art/frame.png", *png);
    auto root = Make("UI/Art", R"({"name": "Root", "components": [{"type": "TplImage",
        "Sprite": {"asset": "UI/Art/frame"}, "Texture": {"asset": "UI/Art/frame"}}]})");
    ASSERT_TRUE(root);
    auto* img = root->GetComponent<TplImage>();
    ASSERT_NE(img, nullptr);
    ASSERT_TRUE(img->Sprite);
    EXPECT_EQ(img->Sprite->GetTexture(), img->Texture);  // one decode while in use
    EXPECT_EQ(img->Texture->Width(), 3);
    EXPECT_EQ(img->Texture->Height(), 2);
    EXPECT_EQ(img->Sprite->Name(), "frame");

    // Each row pairs a link with the text the error must contain: first a picture that does not
    // exist, then an existing picture without the sprite asked for.
    const struct {
        const char* link;
        const char* expect;
    } faults[] = {{R"({"asset": "UI/Art/none"})", "UI/Art/none"},
                  {R"({"asset": "UI/Art/frame", "sprite": "corner"})", "sprite \"corner\""}};
    for (const auto& f : faults) {
        SCOPED_TRACE(f.link);
        // Both rounds use the path UI/ArtBad and the loader caches by path, so the cache is
        // emptied to have the new text read.
        TemplateLoader::ClearCache();
        Resources::AddVirtual("UI/ArtBad.json",
                              std::string(R"({"name": "R", "components": [{"type": "TplImage", "Sprite": )") + f.link + "}]}");
        auto r = Instantiate("UI/ArtBad");
        ASSERT_FALSE(r.Ok());
        EXPECT_NE(r.Message().find("template UI/ArtBad"), std::string::npos) << r.Message();
        EXPECT_NE(r.Message().find(f.expect), std::string::npos) << r.Message();
    }
}

// The platform's own components take the fields content authors set, enums by name.
TEST_F(TemplateTest, PlatformComponentFieldsBindByName) {
    // The empty "transform" objects make Cam and World plain objects; as children of a rect object
    // they would otherwise be rect objects too.
    auto root = Make("UI/Platform", R"({"name": "Root", "rect": {"size": [10, 10]},
        "components": [{"type": "Image", "Color": "#00FF0080", "RaycastTarget": false, "Type": "Sliced"}],
        "children": [
          {"name": "Cam", "transform": {}, "components": [
            {"type": "Camera", "ClearFlags": "SolidColor", "OrthographicSize": 7.5, "CullingMask": 32,
             "BackgroundColor": "#000000FF"},
            {"type": "ScreenOverlay", "BlendMode": "Multiply", "Intensity": 0.25},
            {"type": "Blur", "BlurIterations": 4}]},
          {"name": "World", "transform": {}, "components": [
            {"type": "SpriteRenderer", "FlipX": true, "Color": "#FF0000FF", "SortingOrder": 3},
            {"type": "TextMesh", "Text": "hello", "Anchor": "LowerRight", "Alignment": "Center", "FontStyle": "Bold"},
            {"type": "LineRenderer", "Positions": [[0, 0, 0], [1, 2, 3]], "StartWidth": 0.5},
            {"type": "ParticleSystem", "RateOverTime": 3, "Loop": false}]}]})");
    ASSERT_TRUE(root);
    namespace render = platform::render;
    auto* image = root->GetComponent<platform::ui::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_FLOAT_EQ(image->GetColor().g, 1.0f);
    EXPECT_NEAR(image->GetColor().a, 128.0f / 255.0f, 1e-6);
    EXPECT_FALSE(image->RaycastTarget());
    GameObject& cam = root->GetTransform().Find("Cam")->GetGameObject();
    auto* camera = cam.GetComponent<render::Camera>();
    ASSERT_NE(camera, nullptr);
    // An enum is given by the name of its value, here and for BlendMode, Anchor, Alignment and
    // FontStyle. Some components are read back through getters and others through public members;
    // the template writes both the same way.
    EXPECT_EQ(camera->ClearFlags(), render::CameraClearFlags::SolidColor);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 7.5f);
    EXPECT_EQ(camera->CullingMask(), 32);
    auto* overlay = cam.GetComponent<render::ScreenOverlay>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->BlendMode, render::ScreenOverlay::OverlayBlendMode::Multiply);
    EXPECT_FLOAT_EQ(overlay->Intensity, 0.25f);
    EXPECT_EQ(cam.GetComponent<render::Blur>()->BlurIterations, 4);
    GameObject& world = root->GetTransform().Find("World")->GetGameObject();
    auto* sprite = world.GetComponent<render::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->FlipX());
    EXPECT_FLOAT_EQ(sprite->GetColor().g, 0.0f);
    EXPECT_EQ(sprite->SortingOrder(), 3);
    auto* text = world.GetComponent<render::TextMesh>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), "hello");
    EXPECT_EQ(text->Anchor(), render::TextAnchor::LowerRight);
    EXPECT_EQ(text->Alignment(), render::TextAlignment::Center);
    EXPECT_EQ(text->GetFontStyle(), render::FontStyle::Bold);
    auto* line = world.GetComponent<render::LineRenderer>();
    ASSERT_NE(line, nullptr);
    // A list of vectors is written as nested arrays, one inner array for each point.
    EXPECT_EQ(line->GetPositions(), (std::vector<glm::vec3>{{0, 0, 0}, {1, 2, 3}}));
    EXPECT_FLOAT_EQ(line->StartWidth(), 0.5f);
    auto* particles = world.GetComponent<render::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    EXPECT_FLOAT_EQ(particles->RateOverTime, 3.0f);
    EXPECT_FALSE(particles->Loop);
}

// Every fault fails the load or the instantiation with the template path and the culprit in
// the message; nothing is created and nothing wakes.
TEST_F(TemplateTest, ErrorsNameTheTemplateAndCreateNothing) {
    // All the texts in expect must occur in the message, in any order. The template path is not
    // listed, because the loop checks it for every case.
    struct Case {
        const char* name;
        std::string json;
        std::vector<std::string> expect;
    };
    // Each row has a single fault. For "ref without component" the replace swaps the opening brace
    // for one followed by a child Kid, so the object is found but has no TplHolder. "list element"
    // expects the index of the bad entry, [1]. "self include" works because each row is stored as
    // UI/Case, the very path it nests.
    const Case cases[] = {
        {"unknown type", R"({"name": "R", "components": [{"type": "TplHidden"}]})", {"unknown component type \"TplHidden\""}},
        {"unknown field", HolderTemplate(R"("Colour": "#FFFFFFFF")"), {"TplHolder", "unknown field \"Colour\""}},
        {"unknown key", R"({"name": "R", "childs": []})", {"unknown key \"childs\""}},
        {"broken ref", HolderTemplate(R"("Target": {"ref": "/Nowhere"})"), {"TplHolder.Target", "\"/Nowhere\" finds no object"}},
        {"ref without component", HolderTemplate(R"("Other": {"ref": "/Kid"})").replace(
             0, 1, R"({"children": [{"name": "Kid"}], )"), {"has no TplHolder"}},
        {"ref unknown component", HolderTemplate(R"("Other": {"ref": "/", "component": "Nope"})"), {"unknown component type \"Nope\""}},
        {"plain value for a ref", HolderTemplate(R"("Target": "/")"), {"field Target takes {\"ref\": ...}"}},
        {"link for a plain value", HolderTemplate(R"("Label": {"ref": "/"})"), {"field Label takes a plain value"}},
        {"value mismatch", HolderTemplate(R"("Count": 1.5)"), {"TplHolder.Count", "whole number"}},
        {"out of range", HolderTemplate(R"("Small": 300)"), {"TplHolder.Small", "in range"}},
        {"enum name", HolderTemplate(R"("M": "Medium")"), {"unknown name \"Medium\"", "Off, Slow, Fast"}},
        {"enum without names", HolderTemplate(R"("B": "A")"), {"has no names"}},
        {"bad colour", HolderTemplate(R"("Tint": "#GG000000")"), {"not a hex colour"}},
        {"vector length", HolderTemplate(R"("V2": [1])"), {"TplHolder.V2", "2 numbers"}},
        {"list element", HolderTemplate(R"("Ints": [1, "x"])"), {"[1]"}},
        {"missing asset", HolderTemplate(R"("Picture": {"asset": "Sprites/none"})"), {"Icon \"Sprites/none\"", "no such icon"}},
        {"missing nested", R"({"name": "R", "children": [{"template": "UI/Nope"}]})", {"UI/Nope", "not found"}},
        {"missing template field", HolderTemplate(R"("Header": {"template": "UI/Gone"})"), {"UI/Gone"}},
        {"broken override", R"({"name": "R", "children": [{"template": "UI/Ok", "set": {"Kid:TplHolder.Label": "x"}}]})",
         {"override \"Kid:TplHolder.Label\"", "no object \"Kid\""}},
        {"override field", R"({"name": "R", "children": [{"template": "UI/Ok", "set": {"TplHolder.Nope": 1}}]})",
         {"unknown field \"Nope\" on TplHolder"}},
        {"self include", R"({"name": "R", "children": [{"template": "UI/Case"}]})", {"includes itself"}},
        {"path out of the resources", R"({"name": "R", "children": [{"template": "UI/../../UI/Ok"}]})",
         {"template UI/../../UI/Ok"}},
        {"bad json", R"({"name": "R", )", {"UI/Case"}},
        {"layer", R"({"name": "R", "layer": 40})", {"\"layer\""}},
        {"enabled not a bool", R"({"name": "R", "components": [{"type": "TplRecorder", "enabled": 0}]})",
         {"TplRecorder", "\"enabled\" takes true or false"}},
    };
    // The target of the override cases. It has no child Kid, and its recorder would leave an event
    // if an instance of it ever woke, which the last check of this test would catch.
    Resources::AddVirtual("UI/Ok.json", R"({"name": "Ok", "components": [{"type": "TplRecorder"}]})");
    const int before = ObjectCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case is stored under the same path, so the cache has to be emptied for its text to
        // be read.
        TemplateLoader::ClearCache();
        Resources::AddVirtual("UI/Case.json", c.json);
        // Log() is the engine's message log, not the fixture's event log. Clearing it ensures that
        // the error found below was written by this case.
        Log().Clear();
        auto r = Instantiate("UI/Case");
        // ASSERT ends the test here if a case instantiates after all, since the lines below read
        // the error message.
        ASSERT_FALSE(r.Ok());
        EXPECT_NE(r.Message().find("template UI/Case"), std::string::npos) << r.Message();
        for (const auto& e : c.expect) EXPECT_NE(r.Message().find(e), std::string::npos) << r.Message();
        EXPECT_TRUE(Log().Contains("template UI/Case", platform::log::LogType::Error));
        EXPECT_EQ(ObjectCount(), before);
    }
    // Not cleared inside the loop, so a hook run by any of the cases would show up here.
    EXPECT_TRUE(events.empty());  // nothing woke
}

TEST_F(TemplateTest, AwakeAndOnEnableInHierarchyOrderBeforeStart) {
    // The root's Peer is C, the last object to wake. Its name in the very first event shows that
    // the whole tree is built and bound before the first Awake runs.
    auto root = Make("UI/Life", R"({"name": "Root", "components": [{"type": "TplRecorder", "Note": "n", "Peer": {"ref": "C"}}],
        "children": [
          {"name": "A", "components": [{"type": "TplRecorder"}],
           "children": [{"name": "A1", "components": [{"type": "TplRecorder"}]}]},
          {"name": "B", "active": false, "components": [{"type": "TplRecorder"}],
           "children": [{"name": "B1", "components": [{"type": "TplRecorder"}]}]},
          {"name": "C", "components": [{"type": "TplRecorder"}]}]})");
    ASSERT_TRUE(root);
    // Fields and references are bound before Awake; inactive B and B1 do not wake.
    EXPECT_EQ(events, (std::vector<std::string>{"Root.Awake(n,C)", "Root.OnEnable", "A.Awake(,-)", "A.OnEnable",
                                                "A1.Awake(,-)", "A1.OnEnable", "C.Awake(,-)", "C.OnEnable"}));
    events.clear();
    // Start waits for the frame step and then follows the same top-down order as the wake-up; B
    // and B1 are still asleep and get none.
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"Root.Start", "A.Start", "A1.Start", "C.Start"}));
    events.clear();
    // B1 was authored active and slept only because of its parent, so activating B wakes both at
    // once, parent first. Their Start is not in the list, as no step has run.
    root->GetTransform().Find("B")->GetGameObject().SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"B.Awake(,-)", "B.OnEnable", "B1.Awake(,-)", "B1.OnEnable"}));
}

// "enabled": false builds the component switched off: it gets no OnEnable until enabled.
TEST_F(TemplateTest, ComponentAuthoredDisabledStaysOffUntilEnabled) {
    // The holder spells out the default, "enabled": true, to show that the key is accepted both
    // ways. It records no hooks, so each Root.OnEnable counted below is the recorder's.
    auto root = Make("UI/Off", R"({"name": "Root", "components": [{"type": "TplRecorder", "enabled": false},
        {"type": "TplHolder", "enabled": true}]})");
    ASSERT_TRUE(root);
    auto* recorder = root->GetComponent<TplRecorder>();
    ASSERT_NE(recorder, nullptr);
    EXPECT_FALSE(recorder->Enabled());
    EXPECT_TRUE(root->GetComponent<TplHolder>()->Enabled());
    EXPECT_EQ(std::count(events.begin(), events.end(), "Root.OnEnable"), 0);
    recorder->SetEnabled(true);
    // Exactly one, and already within SetEnabled: no step is run in between.
    EXPECT_EQ(std::count(events.begin(), events.end(), "Root.OnEnable"), 1);
}

// The hooks of a fresh instance, case by case: what runs inside Instantiate, what the
// creating code does next ("init"), what the next frame's start point runs ("step"), and
// what a later activation of `activate` runs.
TEST_F(TemplateTest, LifecycleOrderAfterInstantiation) {
    // Describes one run: the template, whether its parent is active when it is made, what to
    // activate afterwards, and the full event list. The markers "init", "step" and "activate" in
    // that list are written by the test itself.
    struct Case {
        const char* name;
        std::string json;
        bool holderActive;
        const char* activate;  // "" none, "." the holder, else a path below the instance
        std::vector<std::string> expect;
    };
    Resources::AddVirtual("UI/LifePart.json", R"({"name": "Part", "components": [{"type": "TplRecorder"}],
        "children": [{"name": "PartKid", "components": [{"type": "TplRecorder"}]}]})");
    // The expected lists show two different orders. Awake and OnEnable run object by object while
    // the instance is being made; Start runs later, in hierarchy order. In the last case the
    // spawned part wakes before C but starts after it, because it stands after C in the tree. In
    // the first case the two Starts of R look alike, since Note is printed only by Awake.
    const Case cases[] = {
        {"flat tree in hierarchy order",
         R"({"name": "R", "components": [{"type": "TplRecorder"}, {"type": "TplRecorder", "Note": "second"}],
             "children": [{"name": "A", "components": [{"type": "TplRecorder"}]}]})",
         true, "",
         {"R.Awake(,-)", "R.OnEnable", "R.Awake(second,-)", "R.OnEnable", "A.Awake(,-)", "A.OnEnable", "init",
          "step", "R.Start", "R.Start", "A.Start"}},
        {"inactive child wakes when activated, starts at the next start point",
         R"({"name": "R", "components": [{"type": "TplRecorder"}],
             "children": [{"name": "A", "active": false, "components": [{"type": "TplRecorder"}]}]})",
         true, "A",
         {"R.Awake(,-)", "R.OnEnable", "init", "step", "R.Start", "activate", "A.Awake(,-)", "A.OnEnable", "step",
          "A.Start"}},
        {"inactive root wakes nothing",
         R"({"name": "R", "active": false, "components": [{"type": "TplRecorder"}]})", true, "",
         {"init", "step"}},
        {"under an inactive parent it waits for the parent",
         R"({"name": "R", "components": [{"type": "TplRecorder"}]})", false, ".",
         {"init", "step", "activate", "R.Awake(,-)", "R.OnEnable", "step", "R.Start"}},
        {"nested template wakes in its place in the outer order",
         R"({"name": "R", "components": [{"type": "TplRecorder"}],
             "children": [{"template": "UI/LifePart"}, {"name": "C", "components": [{"type": "TplRecorder"}]}]})",
         true, "",
         {"R.Awake(,-)", "R.OnEnable", "Part.Awake(,-)", "Part.OnEnable", "PartKid.Awake(,-)", "PartKid.OnEnable",
          "C.Awake(,-)", "C.OnEnable", "init", "step", "R.Start", "Part.Start", "PartKid.Start", "C.Start"}},
        // The spawned part is R's last child, after C.
        {"an instance made in Awake wakes inside that Awake and starts with the rest",
         R"({"name": "R", "components": [{"type": "TplRecorder", "Spawn": {"template": "UI/LifePart"}}],
             "children": [{"name": "C", "components": [{"type": "TplRecorder"}]}]})",
         true, "",
         {"R.Awake(,-)", "Part.Awake(,-)", "Part.OnEnable", "PartKid.Awake(,-)", "PartKid.OnEnable", "R.OnEnable",
          "C.Awake(,-)", "C.OnEnable", "init", "step", "R.Start", "C.Start", "Part.Start", "PartKid.Start"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        TemplateLoader::ClearCache();
        GameObject& holder = CreateObject("Holder", true);
        // Done before Instantiate, so that with false the instance is created under a parent that
        // is already inactive.
        holder.SetActive(c.holderActive);
        Resources::AddVirtual("UI/LifeCase.json", c.json);
        auto r = Instantiate("UI/LifeCase", &holder.GetTransform());
        ASSERT_TRUE(r.Ok()) << r.Message();
        // Marks the point where Instantiate has returned. Awake and OnEnable of active objects
        // must stand before it, and any Start after it.
        events.push_back("init");
        events.push_back("step");
        // The marker goes in before the call, so the Starts that this step runs are listed behind
        // "step".
        Step();
        // True if the text has a first character, so "" skips the activation and the second step.
        // "." means the holder; other texts are searched from the instance's root, so "A" is R's
        // child and not the holder's.
        if (*c.activate) {
            events.push_back("activate");
            GameObject& target = std::string(c.activate) == "." ? holder
                                                                 : (*r)->GetTransform().Find(c.activate)->GetGameObject();
            target.SetActive(true);
            events.push_back("step");
            Step();
        }
        EXPECT_EQ(events, c.expect);
        // Removes the holder, under which the instance was made, so that its objects do not take
        // part in the next case's steps.
        platform::scene::World::Current().DestroyImmediate(holder);
    }
}

TEST_F(TemplateTest, InactiveRootStaysAsleepAndParentIsKept) {
    GameObject& holder = CreateObject("Holder", true);
    Resources::AddVirtual("UI/Sleepy.json", R"({"name": "Sleepy", "active": false, "components": [{"type": "TplRecorder"}]})");
    auto r = Instantiate("UI/Sleepy", &holder.GetTransform());
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ((*r)->GetTransform().Parent(), &holder.GetTransform());
    // The template gives neither "rect" nor "transform", so the kind of object follows from the
    // parent, which is a rect object.
    EXPECT_NE(dynamic_cast<RectTransform*>(&(*r)->GetTransform()), nullptr);
    EXPECT_FALSE((*r)->ActiveSelf());
    EXPECT_TRUE(events.empty());
    (*r)->SetActive(true);
    // Activation wakes it within the call. Start is missing because no step has followed.
    EXPECT_EQ(events, (std::vector<std::string>{"Sleepy.Awake(,-)", "Sleepy.OnEnable"}));
}

TEST_F(TemplateTest, WorldPositionStaysKeepsTheAuthoredPlacementInWorldSpace) {
    GameObject& parent = CreateObject("Parent");
    parent.GetTransform().SetLocalPosition({100, 0, 0});
    Resources::AddVirtual("UI/Placed.json", R"({"name": "Placed", "transform": {"pos": [5, 0, 0]}})");
    // With false the authored 5 is local to the parent: 100 + 5 = 105 in the world. With true 5 is
    // the world position itself, which under this parent is a local x of -95.
    for (bool stays : {false, true}) {
        auto r = Instantiate("UI/Placed", &parent.GetTransform(), stays);
        ASSERT_TRUE(r.Ok());
        EXPECT_EQ((*r)->GetTransform().Parent(), &parent.GetTransform());
        EXPECT_NEAR((*r)->GetTransform().Position().x, stays ? 5.0f : 105.0f, 1e-4) << stays;
    }
    // Without placement of its own, an instance under a rect object is a rect object either way.
    GameObject& panel = CreateObject("Panel", true);
    Resources::AddVirtual("UI/Bare.json", R"({"name": "Bare"})");
    for (bool stays : {false, true}) {
        auto r = Instantiate("UI/Bare", &panel.GetTransform(), stays);
        ASSERT_TRUE(r.Ok());
        EXPECT_NE(dynamic_cast<RectTransform*>(&(*r)->GetTransform()), nullptr) << stays;
    }
}

// Chains of deep templates fail with a message once the whole instance (or the parse of
// templates that load templates) gets too deep; they never run the stack out.
TEST_F(TemplateTest, DeepNestingFailsWithoutExhaustingTheStack) {
    // `count` templates, each `levels` objects deep; the deepest object of each links to the
    // next one as a nested template or through a template field.
    auto chain = [](const std::string& prefix, int count, int levels, bool asField) {
        for (int t = count - 1; t >= 0; --t) {
            std::string open, close;
            // levels - 1 wrapping objects plus the leaf make levels objects; with levels = 1 only
            // the leaf is left.
            for (int i = 0; i < levels - 1; ++i) {
                open += R"({"name": "n", "children": [)";
                close += "]}";
            }
            // The link has no extension, though the file is stored with ".json". The last template
            // gets a plain leaf without a link, so the chain ends instead of naming a template
            // that does not exist.
            std::string next = prefix + std::to_string(t + 1);
            std::string leaf = t == count - 1 ? R"({"name": "leaf"})"
                               : asField ? R"({"name": "leaf", "components": [{"type": "TplHolder", "Header": {"template": ")" +
                                               next + R"("}}]})"
                                         : R"({"template": ")" + next + R"("})";
            Resources::AddVirtual(prefix + std::to_string(t) + ".json", open + leaf + close);
        }
    };
    // Three limits are in play: 128 objects deep in one template, 128 in a whole instance, and 512
    // over templates loading one another. Two nested templates of 64 make 127 and pass, two of 65
    // make 129 and fail. Linked by fields, 16 * 120 = 1920 is too deep, while 4 * 120 = 480 fits:
    // a field only holds its template, so the instance is just 120 deep.
    const struct {
        const char* name;
        int count, levels;
        bool asField;
        const char* expect;  // null: it instantiates
    } cases[] = {
        // A nested node is the nested template's root: two templates of L levels make 2L - 1.
        {"nested, 127 levels in all", 2, 64, false, nullptr},
        {"nested, 129 levels in all", 2, 65, false, "nest deeper than 128"},
        {"one template of 129 levels", 1, 129, false, "objects nested deeper than 128"},
        {"nested, 16 deep templates", 16, 127, false, "deeper than"},
        {"fields, 16 deep templates", 16, 120, true, "deeper than 512 in all"},
        {"fields, a few deep templates", 4, 120, true, nullptr},
    };
    const int before = ObjectCount();
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemplateLoader::ClearCache();
        // Gives each case its own paths, such as UI/Deep0_0 and UI/Deep0_1, so no chain runs on
        // into templates left by an earlier case.
        const std::string prefix = "UI/Deep" + std::to_string(index++) + "_";
        chain(prefix, c.count, c.levels, c.asField);
        auto r = Instantiate(prefix + "0");
        if (!c.expect) {
            ASSERT_TRUE(r.Ok()) << r.Message();
            // The instance has to go, or the count would no longer match `before` in the failing
            // cases that follow.
            platform::scene::World::Current().DestroyImmediate(**r);
            continue;
        }
        ASSERT_FALSE(r.Ok());
        // Prints at most the first 300 characters, so that a long message does not flood the
        // output.
        EXPECT_NE(r.Message().find(c.expect), std::string::npos) << r.Message().substr(0, 300);
        EXPECT_EQ(ObjectCount(), before);
    }
}

// A path cached as a scene is no template, and the other way round.
TEST_F(TemplateTest, ScenesAndTemplatesAreNotTakenForEachOther) {
    // The last argument says that the text is a scene; the next call leaves it out, so its text is
    // taken as a template in spite of the ".scene" path. Both then stand in the cache under their
    // paths as what they were loaded as.
    ASSERT_TRUE(
        TemplateLoader::LoadFromText("Scenes/Empty.scene", R"({"name": "Empty", "roots": []})", true).Ok());
    ASSERT_TRUE(TemplateLoader::LoadFromText("Scenes/Odd.scene", R"({"name": "Odd"})").Ok());
    const struct {
        const char* name;
        std::string json;
    } cases[] = {
        {"nested scene", R"({"name": "R", "children": [{"template": "Scenes/Empty.scene"}]})"},
        {"scene in a template field", HolderTemplate(R"("Header": {"template": "Scenes/Empty.scene"})")},
    };
    const int before = ObjectCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Unlike in other loops the cache is not emptied here: the two texts above were given
        // straight to the loader and not to Resources, so clearing would lose what the test
        // depends on.
        Resources::AddVirtual("UI/Kinds.json", c.json);
        auto r = Instantiate("UI/Kinds");
        ASSERT_FALSE(r.Ok());
        EXPECT_NE(r.Message().find("Scenes/Empty.scene: is a scene, not a template"), std::string::npos)
            << r.Message();
        EXPECT_EQ(ObjectCount(), before);
    }
    // "Odd" leads to Scenes/Odd.scene, which is already cached as a template, so the request for a
    // scene must fail and not hand it out.
    auto scene = TemplateLoader::LoadScene("Odd");
    ASSERT_FALSE(scene.Ok());
    EXPECT_NE(scene.Message().find("is a template, not a scene"), std::string::npos) << scene.Message();
}

TEST_F(TemplateTest, LoaderCachesByPathAndUnloadsUnused) {
    Resources::AddVirtual("UI/Cached.json", R"({"name": "Cached"})");
    auto first = TemplateLoader::Load("UI/Cached");
    auto second = TemplateLoader::Load("UI/Cached");
    ASSERT_TRUE(first.Ok());
    ASSERT_TRUE(second.Ok());
    // Compares the pointers, not the contents: the second load must return the same template as
    // the first.
    EXPECT_EQ(*first, *second);
    // Held here: kept. Released: dropped by UnloadUnusedAssets.
    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(TemplateLoader::IsCached("UI/Cached"));
    // Overwriting each result with an error drops the TemplatePtr it held. Both have to go, since
    // either one would keep the template in use and therefore cached.
    first = platform::MakeError(platform::ErrorCode::Unknown, "released");
    second = platform::MakeError(platform::ErrorCode::Unknown, "released");
    Resources::UnloadUnusedAssets();
    EXPECT_FALSE(TemplateLoader::IsCached("UI/Cached"));
}

}  // namespace

