// The shared JSON conversion: the shapes that reach stored data (floats widened, vectors as
// x/y(/z) objects, doubles narrowed into float members) and "none" for empty or broken text.
#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "base/JsonTypeRegistrar.h"
#include "platform/testing/LogCapture.h"

namespace {

using game::JsonTypeRegistrar;

struct Shapes {
    float volume = 0;
    glm::vec2 size{0, 0};
    glm::vec3 position{0, 0, 0};
    PF_JSON_FIELDS(volume, size, position)
};

TEST(JsonTypeRegistrar, ShapesOfStoredData) {
    const Shapes s{0.3f, {1.5f, -2}, {1, 2, 3.25f}};
    const std::string text = JsonTypeRegistrar::ToJson(s);
    EXPECT_EQ(text, R"({"volume":0.3,"size":{"x":1.5,"y":-2.0},"position":{"x":1.0,"y":2.0,"z":3.25}})");
    auto back = JsonTypeRegistrar::FromJson<Shapes>(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->volume, 0.3f);
    EXPECT_EQ(back->size, s.size);
    EXPECT_EQ(back->position, s.position);

    // A double in the text fills the float member, narrowed.
    auto narrowed = JsonTypeRegistrar::FromJson<Shapes>(R"({"volume":0.1234567890123})");
    ASSERT_TRUE(narrowed.has_value());
    EXPECT_EQ(narrowed->volume, 0.1234567890123f);
}

TEST(JsonTypeRegistrar, EmptyOrBrokenTextGivesNone) {
    platform::testing::LogCapture log;
    EXPECT_FALSE(JsonTypeRegistrar::FromJson<Shapes>("").has_value());
    EXPECT_FALSE(JsonTypeRegistrar::FromJson<Shapes>("{\"volume\":").has_value());
    EXPECT_FALSE(JsonTypeRegistrar::FromJson<Shapes>(R"({"volume":"loud"})").has_value());
    EXPECT_TRUE(log.Contains("JSON text"));
    EXPECT_FALSE(JsonTypeRegistrar::ParseJson("[1,").has_value());
    auto tree = JsonTypeRegistrar::ParseJson(R"({"a":[1,2]})");
    ASSERT_TRUE(tree.has_value());
    EXPECT_EQ((*tree)["a"].size(), 2u);
}

}  // namespace
