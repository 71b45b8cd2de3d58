// Cost of showing a long story text in a scrolling text view: DynamicVScrollText::Load of a
// 200 KB text at 40 characters per line (the wrap, the row count and the rows in view), beside
// a plain split of the same text at white space as the baseline.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/GameBoot.h"
#include "platform/boot/Engine.h"
#include "platform/core/Fatal.h"
#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/loop/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/Resources.h"
#include "platform/templates/Instantiate.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "ui/DynamicVScrollText.h"

namespace {

constexpr std::size_t kTextBytes = 200 * 1024;
constexpr int kPerLine = 40;
// Used twice: to measure the character advance and as the Text component's FontSize. The two have
// to match, or the computed width no longer corresponds to 40 characters.
constexpr int kFontSize = 20;

// Sentences of words of 1 to 14 letters in paragraphs, with now and then a word longer than a
// line (a web address, a shout), up to the size.
std::string StoryText() {
    // The seed is fixed, so each call returns the same text and both benchmarks work on identical
    // bytes.
    std::string text;
    text.reserve(kTextBytes + 64);
    unsigned seed = 12345;
    // Takes the upper 16 bits of the state, because the low bits of such a generator repeat with a
    // short period.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    int words = 0;
    while (text.size() < kTextBytes) {
        // Word 97, 194 and so on get 45 to 74 letters, more than a 40-character line can hold.
        const unsigned length = (words % 97 == 96) ? 45 + next() % 30 : 1 + next() % 14;
        for (unsigned i = 0; i < length; ++i) text += static_cast<char>('a' + next() % 26);
        ++words;
        // The count is already raised here, so word 12 ends a sentence. Word 120 is a multiple of
        // 12 too; testing 120 first gives it the paragraph break instead of a full stop.
        text += (words % 120 == 0) ? "\n\n" : (words % 12 == 0 ? ". " : " ");
    }
    // The last word usually overshoots; the cut, possibly inside a word, makes the text exactly
    // 204,800 bytes. The text is pure ASCII, so no character is split.
    text.resize(kTextBytes);
    return text;
}

// A start of npos means no word is open, so runs of white space yield no empty entries: "ab  c"
// gives "ab" at i = 2, nothing at i = 3, and "c" at i = 5.
std::vector<std::string> SplitAtWhiteSpace(std::string_view text) {
    std::vector<std::string> words;
    std::size_t start = std::string_view::npos;
    // Runs one step past the end, where the size test counts as white space and closes a final
    // word; it must precede the text[i] tests, which would read out of range there.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool space =
            i == text.size() || text[i] == ' ' || text[i] == '\n' || text[i] == '\t' || text[i] == '\r';
        if (space && start != std::string_view::npos) {
            words.emplace_back(text.substr(start, i - start));
            start = std::string_view::npos;
        } else if (!space && start == std::string_view::npos) {
            start = i;
        }
    }
    return words;
}

struct Stage {
    std::unique_ptr<platform::boot::Engine> engine;
    game::DynamicVScrollText* view = nullptr;

    Stage() {
        // Comes before the boot because the library may call a benchmark function several times in
        // one process, each call building a new Stage.
        platform::StaticRegistry::ResetAll();
        platform::log::Log::SetLevel(platform::log::Level::Warning);
        platform::loop::Screen::SetResolution(1080, 1920);
        engine = bench::BootGame();
        const int advance =
            platform::ui::Font::Get()->GetAdvance(U'T', kFontSize, platform::render::FontStyle::Normal);
        // With an advance of 12, for example, this gives 1.5 * (480 + 0.5) = 720.75. The check at
        // the end of the constructor confirms that the view really arrives at 40.
        const float width = 1.5f * (static_cast<float>(kPerLine * advance) + 0.5f);
        const std::string json = R"({ "name": "StoryText", "rect": { "size": [)" + std::to_string(width) +
                                 R"(, 1600] },
  "components": [ { "type": "RectMask" },
                  { "type": "DynamicVScrollText", "Content": { "ref": "Content" },
                    "RowPrototype": { "ref": "Row" } } ],
  "children": [
    { "name": "Content", "rect": { "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 0] } },
    { "name": "Row", "active": false, "rect": { "size": [0, 40] },
      "components": [ { "type": "DynamicScrollTextItem", "line": { "ref": "Line", "component": "Text" } } ],
      "children": [ { "name": "Line", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
                      "components": [ { "type": "Text", "FontSize": )" +
                                 std::to_string(kFontSize) + R"( } ] } ] } ]
})";
        // Has to be registered before Instantiate, which asks for the same path without the
        // extension.
        platform::storage::Resources::AddVirtual("Prefabs/Bench/StoryText.json", json);
        auto& canvas = platform::scene::GameObject::Create("Canvas", true);
        canvas.AddComponent<platform::ui::Canvas>();
        auto made = platform::templates::Instantiate("Prefabs/Bench/StoryText", &canvas.GetTransform());
        if (!made) platform::Fatal("the story text view does not load: " + made.Message());
        (*made)->SetActive(true);
        view = (*made)->GetComponent<game::DynamicVScrollText>();
        if (!view) platform::Fatal("the story text view has no DynamicVScrollText");
        // The line width is checked only after the active view has been through a frame.
        engine->RunFrame();
        if (view->CharactersPerLine() != kPerLine)
            platform::Fatal("the view does not fit 40 characters a line");
    }
};

void BM_DynamicVScrollTextLoad(benchmark::State& state) {
    Stage stage;
    const std::string text = StoryText();
    for (auto _ : state) {
        // No frame runs inside the loop, so only Load itself is timed. From the second iteration
        // on, it works on a view that has already loaded this text.
        stage.view->Load(text);
        benchmark::DoNotOptimize(stage.view->lines.data());
    }
    state.counters["lines"] = static_cast<double>(stage.view->lines.size());
    state.counters["rows_alive"] = static_cast<double>(stage.view->VisibleRows().size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DynamicVScrollTextLoad)->Unit(benchmark::kMillisecond);

// The baseline: the same text split at white space into words, nothing else.
void BM_PlainSplitAtWhiteSpace(benchmark::State& state) {
    const std::string text = StoryText();
    std::size_t words = 0;
    for (auto _ : state) {
        // The vector grows without a reserve and is freed at the end of each iteration, so copying
        // the words, regrowth and release all count in the baseline.
        std::vector<std::string> split = SplitAtWhiteSpace(text);
        words = split.size();
        benchmark::DoNotOptimize(split.data());
    }
    state.counters["words"] = static_cast<double>(words);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PlainSplitAtWhiteSpace)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
