// Copies of a live object tree: components with their described fields, references inside
// the tree moved to the copy and references outside kept, flags and placement, and a copy
// that cannot be made leaving nothing behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Clone.h"
#include "platform/scene/World.h"
#include "platform/testing/TestEngine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace clone_test {

// Points at objects and components in and out of its tree; counts its wake-ups.
class Linker : public platform::scene::Behaviour {
    PF_COMPONENT(Linker, platform::scene::Behaviour)
public:
    // Lists the fields a copy takes over. Ref entries, the vector included, are also redirected
    // when their target lies inside the copied tree. awoken is not listed, so it tells how often
    // this one instance woke.
    static void Describe(platform::scene::Schema<Linker>& s) {
        s.Field("Count", &Linker::Count)
            .Ref("Sibling", &Linker::Sibling)
            .Ref("Label", &Linker::Label)
            .Ref("Outside", &Linker::Outside)
            .Ref("Many", &Linker::Many);
    }
    void Awake() override { ++awoken; }

    int Count = 0;
    platform::Ref<platform::scene::GameObject> Sibling;
    platform::Ref<platform::ui::Text> Label;
    platform::Ref<platform::scene::GameObject> Outside;
    std::vector<platform::Ref<platform::scene::Transform>> Many;
    int awoken = 0;
};

// No factory: it cannot be copied.
class Abstract : public platform::scene::Behaviour {
    PF_COMPONENT(Abstract, platform::scene::Behaviour)
public:
    // Pure virtual, so no object of this class itself can be constructed.
    virtual void Hook() = 0;
};
class Concrete : public Abstract {
    PF_COMPONENT(Concrete, Abstract)
public:
    void Hook() override {}
};

}  // namespace clone_test

namespace {

using clone_test::Linker;
using platform::scene::CloneTree;
using platform::scene::GameObject;

class CloneTreeTest : public platform::testing::TestEngine {};

TEST_F(CloneTreeTest, ReferencesInsideTheTreeMoveToTheCopyAndOutsideOnesStay) {
    GameObject& list = CreateObject("List", true);
    // A sibling of the row and not a child, so it lies outside the tree that is copied.
    GameObject& outside = CreateObject("Group", true, &list.GetTransform());
    GameObject& row = CreateObject("Item00", true, &list.GetTransform());
    // Done before the Linker is added, so the component does not wake in the source either.
    row.SetActive(false);
    GameObject& check = CreateObject("Check", true, &row.GetTransform());
    GameObject& label = CreateObject("label", true, &row.GetTransform());
    auto& text = label.AddComponent<platform::ui::Text>();
    text.SetContent("Answer");
    label.SetActive(false);
    auto& linker = row.AddComponent<Linker>();
    linker.Count = 7;
    linker.Sibling = platform::Ref<GameObject>(&check);
    linker.Label = platform::Ref<platform::ui::Text>(&text);
    linker.Outside = platform::Ref<GameObject>(&outside);
    // One target inside the tree (its root), one outside and one null, to cover each result of
    // redirecting. The copy has to keep the order and the empty slot.
    linker.Many = {platform::Ref<platform::scene::Transform>(&row.GetTransform()),
                   platform::Ref<platform::scene::Transform>(&outside.GetTransform()), nullptr};
    // The cast is unchecked and relies on the row having been created with a RectTransform.
    static_cast<platform::scene::RectTransform&>(row.GetTransform()).SetAnchoredPosition({12, -34});

    auto copy = CloneTree(row, &list.GetTransform());
    // Stops the test before the result is dereferenced; on failure the message says why no copy
    // was made.
    ASSERT_TRUE(copy) << copy.Message();
    GameObject& made = **copy;
    EXPECT_EQ(made.Name(), "Item00");
    EXPECT_EQ(made.GetTransform().Parent(), &list.GetTransform());
    EXPECT_FALSE(made.ActiveSelf()) << "the copy of an inactive row stays inactive";
    auto* copied = made.GetComponent<Linker>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->awoken, 0) << "nothing wakes under an inactive copy";
    EXPECT_EQ(copied->Count, 7);
    // Checked with ASSERT because GetChild(0) and GetChild(1) below need both children. They come
    // in the order of the source: Check, then label.
    ASSERT_EQ(made.GetTransform().ChildCount(), 2);
    GameObject& madeCheck = made.GetTransform().GetChild(0).GetGameObject();
    GameObject& madeLabel = made.GetTransform().GetChild(1).GetGameObject();
    // Compared by address, since source and copy have the same names and only the pointer tells
    // them apart.
    EXPECT_EQ(copied->Sibling.Get(), &madeCheck);
    // A reference to a component moves to the matching component on the copied object, not just to
    // the object.
    EXPECT_EQ(copied->Label.Get(), madeLabel.GetComponent<platform::ui::Text>());
    EXPECT_EQ(copied->Label->Content(), "Answer");
    EXPECT_FALSE(madeLabel.ActiveSelf());
    EXPECT_EQ(copied->Outside.Get(), &outside);
    ASSERT_EQ(copied->Many.size(), 3u);
    EXPECT_EQ(copied->Many[0].Get(), &made.GetTransform());
    EXPECT_EQ(copied->Many[1].Get(), &outside.GetTransform());
    EXPECT_FALSE(copied->Many[2]);
    EXPECT_EQ(static_cast<platform::scene::RectTransform&>(made.GetTransform()).AnchoredPosition(),
              glm::vec2(12, -34));
    EXPECT_EQ(linker.Sibling.Get(), &check) << "the source keeps its own references";

    // Activating the root delivers the Awake held back so far, and exactly once.
    made.SetActive(true);
    EXPECT_EQ(copied->awoken, 1);
}

TEST_F(CloneTreeTest, AnActiveSourceGivesAnAwakeCopyWithItsLooks) {
    GameObject& dot = CreateObject("Page00", true);
    auto& image = dot.AddComponent<platform::ui::Image>();
    image.SetColor(platform::render::Color{0.2f, 0.4f, 0.6f, 1.0f});
    // Disabled on an active object, so the component's own enabled flag is tested apart from the
    // active flag of the object.
    dot.AddComponent<Linker>().SetEnabled(false);
    // With a null parent the copy is made without one.
    auto copy = CloneTree(dot, nullptr);
    ASSERT_TRUE(copy);
    EXPECT_TRUE((*copy)->ActiveSelf());
    EXPECT_EQ((*copy)->GetComponent<platform::ui::Image>()->GetColor(), image.GetColor());
    EXPECT_FALSE((*copy)->GetComponent<Linker>()->Enabled());
}

TEST_F(CloneTreeTest, AComponentThatCannotBeMadeLeavesNothing) {
    GameObject& holder = CreateObject("Holder", true);
    GameObject& row = CreateObject("Row", true, &holder.GetTransform());
    // This child can be copied and comes before the one that cannot, so the tree holds good parts
    // as well as the bad one.
    CreateObject("Part", true, &row.GetTransform()).AddComponent<clone_test::Concrete>();
    // A copy asks the component's own type; a class that hides its factory cannot be copied.
    struct Hidden : clone_test::Abstract {
        // Reports the abstract base as its type, and nothing can be created from that type, so the
        // copy of the whole row fails.
        const platform::scene::TypeInfo& GetType() const override {
            return clone_test::Abstract::StaticType();
        }
        void Hook() override {}
    };
    // The instance is built here and ownership passes to the object.
    CreateObject("Odd", true, &row.GetTransform()).AttachComponent(std::make_unique<Hidden>());
    auto copy = CloneTree(row, &holder.GetTransform());
    EXPECT_FALSE(copy);
    // The holder started with the row as its only child. A partial copy left behind under it would
    // make the count 2.
    EXPECT_EQ(holder.GetTransform().ChildCount(), 1) << "only the source is left";
    EXPECT_TRUE(Log().Contains("cannot be created"));
}

}  // namespace
