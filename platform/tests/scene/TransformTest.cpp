// Transforms in a parent chain and the rectangle layout of UI objects.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/World.h"
#include "platform/testing/TestEngine.h"

using platform::scene::GameObject;
using platform::scene::Rect;
using platform::scene::RectTransform;

namespace {

class Transforms : public platform::testing::TestEngine {
protected:
    RectTransform& Root(glm::vec2 size) {
        auto& rt = static_cast<RectTransform&>(CreateObject("root", true).GetTransform());
        rt.ForceRootSize(size);
        return rt;
    }
};

void ExpectVec(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

}  // namespace

TEST_F(Transforms, WorldPlacementComposesScaleRotationAndPosition) {
    auto& parent = CreateObject("p").GetTransform();
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalScale({2, 2, 1});
    parent.SetLocalEulerAngles({0, 0, 90});
    auto& child = CreateObject("c", false, &parent).GetTransform();
    child.SetLocalPosition({1, 0, 0});
    ExpectVec(child.Position(), {10, 2, 0});
    ExpectVec(child.LossyScale(), {2, 2, 1});
    ExpectVec(parent.InverseTransformPoint(child.Position()), {1, 0, 0});
    child.SetPosition({10, 4, 0});
    ExpectVec(child.LocalPosition(), {2, 0, 0});
}

TEST_F(Transforms, SetParentKeepsOrDropsWorldPlacement) {
    auto& a = CreateObject("a").GetTransform();
    a.SetLocalPosition({5, 5, 0});
    auto& b = CreateObject("b").GetTransform();
    b.SetLocalPosition({1, 1, 0});
    b.SetParent(&a, true);
    ExpectVec(b.Position(), {1, 1, 0});
    ExpectVec(b.LocalPosition(), {-4, -4, 0});
    b.SetParent(nullptr, false);
    ExpectVec(b.Position(), {-4, -4, 0});
    EXPECT_EQ(a.ChildCount(), 0);
}

TEST_F(Transforms, SetParentRefusesCyclesAndFindWalksPathsIncludingInactive) {
    auto& a = CreateObject("a").GetTransform();
    auto& b = CreateObject("b", false, &a).GetTransform();
    auto& c = CreateObject("c", false, &b).GetTransform();
    c.GetGameObject().SetActive(false);
    a.SetParent(&c);
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_EQ(a.Find("b/c"), &c);
    EXPECT_EQ(a.Find("c"), nullptr);
    EXPECT_EQ(a.Find("b/x"), nullptr);
}

TEST_F(Transforms, SiblingOrderMoves) {
    auto& p = CreateObject("p").GetTransform();
    for (const char* n : {"x", "y", "z"}) CreateObject(n, false, &p);
    p.GetChild(2).SetAsFirstSibling();
    p.GetChild(1).SetAsLastSibling();
    EXPECT_EQ(p.GetChild(0).GetGameObject().Name(), "z");
    EXPECT_EQ(p.GetChild(1).GetGameObject().Name(), "y");
    EXPECT_EQ(p.GetChild(2).GetGameObject().Name(), "x");
}

struct LayoutCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expectedRect;      // in the child's own space
    glm::vec3 expectedPos;  // local position in the parent (parent pivot at its centre)
};

TEST_F(Transforms, RectLayoutFollowsAnchorsPivotAndParentSize) {
    // The parent is 1000 x 2000 with its pivot in the centre.
    const LayoutCase cases[] = {
        {"centred fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100},
         {-100, -50, 200, 100}, {0, 0, 0}},
        {"stretch full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-500, -1000, 1000, 2000}, {0, 0, 0}},
        {"stretch with inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {10, 0}, {-40, -100}, {-480, -950, 960, 1900},
         {10, 0, 0}},
        {"bottom-left corner, pivot corner", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 50}, {0, 0, 100, 50},
         {-480, -970, 0}},
        {"top stretch bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 120}, {-500, -120, 1000, 120}, {0, 990, 0}},
    };
    auto& parent = Root({1000, 2000});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& rt = static_cast<RectTransform&>(CreateObject(c.name, true, &parent).GetTransform());
        rt.SetAnchorMin(c.anchorMin);
        rt.SetAnchorMax(c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetAnchoredPosition(c.anchoredPosition);
        rt.SetSizeDelta(c.sizeDelta);
        EXPECT_EQ(rt.GetRect(), c.expectedRect);
        ExpectVec(rt.LocalPosition(), c.expectedPos);
    }
}

TEST_F(Transforms, OffsetsAndWorldCornersAgreeWithTheRect) {
    auto& parent = Root({1000, 2000});
    auto& rt = static_cast<RectTransform&>(CreateObject("r", true, &parent).GetTransform());
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({1, 1});
    rt.SetOffsetMin({10, 20});
    rt.SetOffsetMax({-30, -40});
    EXPECT_EQ(rt.GetRect(), (Rect{-480, -970, 960, 1940}));
    auto corners = rt.GetWorldCorners();
    ExpectVec(corners[0], {-490, -980, 0});  // parent space equals world space here
    ExpectVec(corners[2], {470, 960, 0});
    // A parent resize moves the child with it.
    parent.ForceRootSize({500, 1000});
    EXPECT_FLOAT_EQ(rt.GetRect().width, 460.0f);
}

TEST_F(Transforms, SettingLocalPositionOfARectMovesItsAnchoredPosition) {
    auto& parent = Root({1000, 2000});
    auto& rt = static_cast<RectTransform&>(CreateObject("r", true, &parent).GetTransform());
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({0, 0});
    rt.SetLocalPosition({-400, -900, 5});
    EXPECT_EQ(rt.AnchoredPosition(), glm::vec2(100, 100));
    EXPECT_FLOAT_EQ(rt.LocalPosition().z, 5.0f);
}
