/*
 * Builds Image and RawImage components on a test engine, sets them up through their setters, and
 * compares the mesh they produce with positions, texture coordinates and areas worked out by hand.
 * Make gives the component a rect, a test applies its settings, and Rebuild must run before Mesh
 * is read, because the checks look at the rebuilt vertices. Quads reduces a mesh made of
 * four-vertex quads to corner pairs, while Area copes with the free-form triangles of a radial
 * fill. Most expected numbers are rect edges relative to the pivot, so the size and pivot passed
 * to Make decide them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/testing/TestEngine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"

using platform::render::Sprite;
using platform::render::Texture;
using platform::render::TextureFormat;
using platform::scene::RectTransform;
using platform::ui::FillMethod;
using platform::ui::Image;
using platform::ui::ImageType;
using platform::ui::Origin360;
using platform::ui::RawImage;
using platform::ui::UIVertex;
using platform::ui::VertexHelper;

namespace {

class UiGraphicsImageTest : public platform::testing::TestEngine {
protected:
    // The pivot is the origin of the mesh coordinates: a 100 x 50 rect spans -50..50 by -25..25
    // with the default pivot, and 0..100 by 0..50 with pivot {0, 0}. The cast is to a reference,
    // so an object without a RectTransform throws std::bad_cast here instead of giving a null
    // pointer.
    template <class G>
    G& Make(glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f}) {
        auto& obj = CreateObject("G", true);
        auto& rt = dynamic_cast<RectTransform&>(obj.GetTransform());
        rt.SetSizeDelta(size);
        rt.SetPivot(pivot);
        return obj.AddComponent<G>();
    }

    // Only the size and the pixels per unit matter to these tests, so no pixels are written. The
    // checks are EXPECT because ASSERT macros return without a value and do not compile in a
    // function that returns one.
    static std::shared_ptr<Sprite> MakeSprite(int w, int h, float ppu = 100.0f) {
        auto tex = Texture::Create(w, h, TextureFormat::RGBA32, false);
        EXPECT_TRUE(tex.Ok());
        auto sprite = Sprite::Create(*tex, glm::vec2(0.5f), ppu);
        EXPECT_TRUE(sprite.Ok());
        return *sprite;
    }

    // Corner positions (x, y) of each quad: bottom-left and top-right.
    static std::vector<glm::vec4> Quads(const VertexHelper& vh) {
        std::vector<glm::vec4> out;
        const auto& v = vh.Vertices();
        // Vertices 0 and 2 of a quad are opposite corners, which relies on the order bottom-left,
        // top-left, top-right, bottom-right. A trailing group of fewer than four vertices is
        // ignored.
        for (std::size_t i = 0; i + 3 < v.size(); i += 4)
            out.emplace_back(v[i].Position.x, v[i].Position.y, v[i + 2].Position.x, v[i + 2].Position.y);
        return out;
    }

    // Area covered by the triangles, and the bounds of the vertices.
    static float Area(const VertexHelper& vh) {
        float area = 0;
        const auto& v = vh.Vertices();
        const auto& idx = vh.Indices();
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            glm::vec3 a = v[idx[i]].Position, b = v[idx[i + 1]].Position, c = v[idx[i + 2]].Position;
            // Half the length of the cross product of two edges. The absolute value makes the
            // winding irrelevant, but overlapping triangles would count twice.
            area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        }
        return area;
    }
};

TEST_F(UiGraphicsImageTest, SimpleImageCoversTheRectWithTheSpriteUv) {
    auto& img = Make<Image>({100, 50}, {0, 0});
    img.SetColor({1, 0, 0, 0.5f});
    img.Rebuild();
    ASSERT_EQ(Quads(img.Mesh()), (std::vector<glm::vec4>{{0, 0, 100, 50}}));
    // An alpha of 0.5 is 127.5 in bytes and is expected to round up to 128.
    EXPECT_EQ(img.Mesh().Vertices()[0].Color, (platform::render::Color32{255, 0, 0, 128}));
    EXPECT_EQ(img.MainTexture(), nullptr);

    auto sprite = MakeSprite(40, 20);
    img.SetSprite(sprite);
    img.Rebuild();
    EXPECT_EQ(img.MainTexture(), sprite->GetTexture());
    EXPECT_EQ(img.Mesh().Vertices()[2].Uv0, glm::vec2(1, 1));
}

TEST_F(UiGraphicsImageTest, SlicedImageKeepsItsBorders) {
    // Slices come row by row from the bottom, left to right within a row. In the first case the
    // inner edges lie 8 units inside the rect: -50 + 8 = -42 and -25 + 8 = -17. At 200 pixels per
    // unit the border scales by 100 / 200 to 4, giving -46 and -21. In the 10 x 10 rect the
    // borders would need 8 + 8 = 16 units, so each shrinks by 10 / 16 to 5 and both meet at 0.
    struct Case {
        glm::vec2 size;
        glm::vec4 border;  // sprite pixels: left, bottom, right, top
        float ppu;
        std::vector<glm::vec4> quads;
    } cases[] = {
        // 32 x 32 sprite, 8-pixel border, 100 x 50 rect centred on its pivot: nine slices.
        {{100, 50}, {8, 8, 8, 8}, 100, {{-50, -25, -42, -17}, {-42, -25, 42, -17}, {42, -25, 50, -17},
                                         {-50, -17, -42, 17}, {-42, -17, 42, 17}, {42, -17, 50, 17},
                                         {-50, 17, -42, 25}, {-42, 17, 42, 25}, {42, 17, 50, 25}}},
        // 200 pixels per unit: the border draws half as big.
        {{100, 50}, {8, 8, 8, 8}, 200, {{-50, -25, -46, -21}, {-46, -25, 46, -21}, {46, -25, 50, -21},
                                         {-50, -21, -46, 21}, {-46, -21, 46, 21}, {46, -21, 50, 21},
                                         {-50, 21, -46, 25}, {-46, 21, 46, 25}, {46, 21, 50, 25}}},
        // A rect smaller than the borders shrinks them; the empty middle slices go.
        {{10, 10}, {8, 8, 8, 8}, 100, {{-5, -5, 0, 0}, {0, -5, 5, 0}, {-5, 0, 0, 5}, {0, 0, 5, 5}}},
        // Only a left border: two slices side by side.
        {{100, 50}, {16, 0, 0, 0}, 100, {{-50, -25, -34, 25}, {-34, -25, 50, 25}}},
        // No border: a simple quad.
        {{100, 50}, {0, 0, 0, 0}, 100, {{-50, -25, 50, 25}}},
    };
    for (const auto& c : cases) {
        auto& img = Make<Image>(c.size);
        img.SetSprite(MakeSprite(32, 32, c.ppu));
        img.SetType(ImageType::Sliced);
        img.SetBorder(c.border);
        img.Rebuild();
        EXPECT_EQ(Quads(img.Mesh()), c.quads) << "size " << c.size.x << " ppu " << c.ppu << " border " << c.border.x;
    }
    // Texture coordinates of the slices: the border's share of the 32-pixel texture.
    auto& img = Make<Image>({100, 50});
    img.SetSprite(MakeSprite(32, 32));
    img.SetType(ImageType::Sliced);
    img.SetBorder({8, 8, 8, 8});
    img.Rebuild();
    const auto& v = img.Mesh().Vertices();
    // Nine slices of four vertices. The assert also guards the fixed indices below, the highest of
    // which is 34.
    ASSERT_EQ(v.size(), 36u);
    // Slice 4 is the middle of the middle row. Its edges lie at pixels 8 and 32 - 8 = 24, so the
    // coordinates are 8 / 32 = 0.25 and 24 / 32 = 0.75. Slice 8 is the top-right one and ends at
    // the texture's corner.
    EXPECT_EQ(v[4 * 4 + 0].Uv0, glm::vec2(0.25f, 0.25f));  // centre slice, bottom-left
    EXPECT_EQ(v[4 * 4 + 2].Uv0, glm::vec2(0.75f, 0.75f));  // centre slice, top-right
    EXPECT_EQ(v[8 * 4 + 2].Uv0, glm::vec2(1.0f, 1.0f));
}

TEST_F(UiGraphicsImageTest, RadialFillSweepsFromItsOrigin) {
    // The fill is a fan around the rect's centre, with one triangle per stretch of edge between
    // corners. A quarter turn from the bottom runs (0, -50), (50, -50), (50, 0) and needs two
    // triangles; an eighth stops exactly at the corner and needs one. Three quarters pass three
    // corners and need four. A full fill is expected to use two triangles, as a plain quad does.
    struct Case {
        float amount;
        int origin;
        bool clockwise;
        float areaShare;   // of the rect
        int triangles;
        glm::vec2 minXY, maxXY;  // bounds of the vertices
    } cases[] = {
        {0.0f, 0, false, 0.0f, 0, {0, 0}, {0, 0}},
        // Bottom, counter-clockwise: a quarter turn covers the bottom-right quarter.
        {0.25f, static_cast<int>(Origin360::Bottom), false, 0.25f, 2, {0, -50}, {50, 0}},
        {0.25f, static_cast<int>(Origin360::Bottom), true, 0.25f, 2, {-50, -50}, {0, 0}},
        {0.125f, static_cast<int>(Origin360::Bottom), false, 0.125f, 1, {0, -50}, {50, 0}},
        {0.5f, static_cast<int>(Origin360::Top), false, 0.5f, 3, {-50, -50}, {0, 50}},
        {0.75f, static_cast<int>(Origin360::Right), true, 0.75f, 4, {-50, -50}, {50, 50}},
        {1.0f, 0, false, 1.0f, 2, {-50, -50}, {50, 50}},
    };
    for (const auto& c : cases) {
        auto& img = Make<Image>({100, 100});
        img.SetType(ImageType::Filled);
        img.SetFillMethod(FillMethod::Radial360);
        img.SetFillOrigin(c.origin);
        img.SetFillClockwise(c.clockwise);
        img.SetFillAmount(c.amount);
        img.Rebuild();
        const VertexHelper& vh = img.Mesh();
        SCOPED_TRACE(::testing::Message() << "amount " << c.amount << " origin " << c.origin << " cw " << c.clockwise);
        // The share is taken of the 100 x 100 rect, so 0.125 means 1250 square units.
        EXPECT_NEAR(Area(vh), c.areaShare * 100 * 100, 0.5f);
        EXPECT_EQ(vh.CurrentIndexCount(), c.triangles * 3);
        // An amount of 0 yields no vertices, so there are no bounds to compare and lo and hi would
        // keep their starting values.
        if (vh.CurrentVertCount() == 0) continue;
        // The bounds start inside out, so the first vertex replaces both.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const UIVertex& v : vh.Vertices()) {
            lo = glm::min(lo, glm::vec2(v.Position));
            hi = glm::max(hi, glm::vec2(v.Position));
        }
        EXPECT_NEAR(lo.x, c.minXY.x, 1e-3f);
        EXPECT_NEAR(lo.y, c.minXY.y, 1e-3f);
        EXPECT_NEAR(hi.x, c.maxXY.x, 1e-3f);
        EXPECT_NEAR(hi.y, c.maxXY.y, 1e-3f);
    }
}

TEST_F(UiGraphicsImageTest, RadialFillMapsPositionsToTheSpriteUvAndClampsTheAmount) {
    auto& img = Make<Image>({100, 50});
    img.SetSprite(MakeSprite(64, 64));
    img.SetType(ImageType::Filled);
    img.SetFillAmount(0.3f);
    img.Rebuild();
    for (const UIVertex& v : img.Mesh().Vertices()) {
        // The texture coordinate is the vertex's relative place in the rect, whatever shape the
        // fill cuts. With x running from -50 to 50, a vertex at x = 0 maps to 0.5.
        EXPECT_NEAR(v.Uv0.x, (v.Position.x + 50) / 100, 1e-5f);
        EXPECT_NEAR(v.Uv0.y, (v.Position.y + 25) / 50, 1e-5f);
    }
    img.SetFillAmount(7.0f);
    EXPECT_EQ(img.FillAmount(), 1.0f);
    img.SetFillAmount(-1.0f);
    EXPECT_EQ(img.FillAmount(), 0.0f);
    // NaN compares false with both limits, so a plain clamp could let it through. It has to end up
    // as 0, and the getter shows this without a Rebuild.
    img.SetFillAmount(NAN);
    EXPECT_EQ(img.FillAmount(), 0.0f);
}

TEST_F(UiGraphicsImageTest, PreserveAspectFitsTheSpriteByThePivot) {
    // The sprite is scaled by the smaller of the two rect-to-sprite ratios, and the pivot shares
    // out the space left over. A 200 x 100 sprite in a 100 x 100 rect scales by 0.5 to 100 x 50;
    // pivot 0.5 centres it at -25..25, while pivot 0 puts it at 0..50.
    struct Case {
        glm::vec2 sprite, rect, pivot;
        glm::vec4 quad;
    } cases[] = {
        {{200, 100}, {100, 100}, {0.5f, 0.5f}, {-50, -25, 50, 25}},
        {{100, 200}, {100, 100}, {0.5f, 0.5f}, {-25, -50, 25, 50}},
        {{200, 100}, {100, 100}, {0.0f, 0.0f}, {0, 0, 100, 50}},
        {{100, 200}, {100, 100}, {1.0f, 1.0f}, {-50, -100, 0, 0}},  // the rect spans -100..0
    };
    for (const auto& c : cases) {
        auto& img = Make<Image>(c.rect, c.pivot);
        img.SetSprite(MakeSprite(static_cast<int>(c.sprite.x), static_cast<int>(c.sprite.y)));
        img.SetPreserveAspect(true);
        img.Rebuild();
        EXPECT_EQ(Quads(img.Mesh()), std::vector<glm::vec4>{c.quad}) << c.sprite.x << "x" << c.sprite.y;
    }
}

TEST_F(UiGraphicsImageTest, RawImageDrawsItsUvRect) {
    auto& raw = Make<RawImage>({64, 32}, {0, 0});
    auto tex = Texture::Create(16, 16, TextureFormat::RGBA32, false);
    ASSERT_TRUE(tex.Ok());
    raw.SetTexture(*tex);
    // The rect is x, y, width, height, so its far corner is 0.25 + 0.5 = 0.75 across and 0.5 +
    // 0.25 = 0.75 up.
    raw.SetUvRect({0.25f, 0.5f, 0.5f, 0.25f});
    raw.Rebuild();
    const auto& v = raw.Mesh().Vertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(raw.MainTexture(), *tex);
    EXPECT_EQ(Quads(raw.Mesh()), (std::vector<glm::vec4>{{0, 0, 64, 32}}));
    // These four checks also pin the corner order that Quads depends on.
    EXPECT_EQ(v[0].Uv0, glm::vec2(0.25f, 0.5f));
    EXPECT_EQ(v[1].Uv0, glm::vec2(0.25f, 0.75f));
    EXPECT_EQ(v[2].Uv0, glm::vec2(0.75f, 0.75f));
    EXPECT_EQ(v[3].Uv0, glm::vec2(0.75f, 0.5f));
    // A changed rect rebuilds.
    raw.SetUvRect({0, 0, 2, 2});
    // Rebuild returns true when there was something to rebuild. Coordinates above 1 must reach the
    // mesh unclamped.
    EXPECT_TRUE(raw.Rebuild());
    EXPECT_EQ(raw.Mesh().Vertices()[2].Uv0, glm::vec2(2, 2));
}

}  // namespace
