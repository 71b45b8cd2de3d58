// The plain progress bar: its bar's scale and its percentage text for a table of values, and a
// bar with only one of the two set.
#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include "app/testing/GameTestEngine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/ProgressBar.h"

namespace game {
namespace {

// Sets a value, steps one frame and reads the result back from the image's scale and the text's
// content. The bar reaches both parts through Ref fields that the tests point at objects of their
// own, and it has to work with either or both left unset.
class ProgressBarTest : public testing::GameTestEngine {};

TEST_F(ProgressBarTest, TheBarAndLabelFollowTheValueEachFrame) {
    auto& object = CreateObject("Progress", true);
    auto& bar = object.AddComponent<ProgressBar>();
    auto& fill = CreateObject("Fill", true, &object.GetTransform()).AddComponent<platform::ui::Image>();
    auto& label = CreateObject("Label", true, &object.GetTransform()).AddComponent<platform::ui::Text>();
    bar.FillBar = platform::Ref<platform::ui::Image>(&fill);
    bar.label = platform::Ref<platform::ui::Text>(&label);
    struct Case {
        float Value;
        const char* Text;
    } cases[] = {{0.5f, "50%"}, {0.125f, "12.5%"}, {0, "0%"}, {1, "100%"}, {1.0f / 3, "33.333336%"}};
    // One bar takes the values in turn, so it has to shrink as well as grow. The text is the value
    // times 100 without rounding: 0.125 gives "12.5%", and a third shows its float digits.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        bar.value = c.Value;
        Step();
        // Only the x scale carries the value; y stays 1 and z is set to 0.
        EXPECT_EQ(fill.GetTransform().LocalScale(), glm::vec3(c.Value, 1, 0));
        EXPECT_EQ(label.Content(), c.Text);
    }
}

TEST_F(ProgressBarTest, EitherPartMayBeMissing) {
    auto& onlyLabel = CreateObject("OnlyLabel", true).AddComponent<ProgressBar>();
    auto& label = CreateObject("Label", true).AddComponent<platform::ui::Text>();
    onlyLabel.label = platform::Ref<platform::ui::Text>(&label);
    auto& onlyBar = CreateObject("OnlyBar", true).AddComponent<ProgressBar>();
    auto& fill = CreateObject("Fill", true).AddComponent<platform::ui::Image>();
    onlyBar.FillBar = platform::Ref<platform::ui::Image>(&fill);
    // With neither part set, the bar must still get through the frame.
    CreateObject("Nothing", true).AddComponent<ProgressBar>().value = 0.5f;
    onlyLabel.value = 0.25f;
    onlyBar.value = 0.75f;
    // One frame updates all three bars; their different values would show a mix-up.
    Step();
    EXPECT_EQ(label.Content(), "25%");
    EXPECT_EQ(fill.GetTransform().LocalScale(), glm::vec3(0.75f, 1, 0));
}

}  // namespace
}  // namespace game
