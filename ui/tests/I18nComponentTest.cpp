// The localisation binder on UIs loaded through TRUIManager: which texts are collected, what
// they show in the demo language, which images swap to their localised copy, and that a UI
// shown again is not localised again.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "platform/core/Value.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/I18nComponent.h"
#include "ui/PrefabManager.h"
#include "ui/TRUIManager.h"
#include "ui/testing/UITestTexts.h"

namespace {

using game::I18nComponent;
using game::TRUIBase;
using game::TRUIManager;
using platform::storage::Resources;

std::string Label(const std::string& name, const std::string& content, const std::string& children = "") {
    return R"({ "name": ")" + name + R"(", "components": [ { "type": "Text", "Content": ")" + content +
           R"(" } ], "children": [ )" + children + " ] }";
}

// Own text "BUTTON_OK"; a child "BUTTON_CLOSE"; a text that is no key; a drop-down whose own
// label stays and whose nested label is localised; an inactive child "BUTTON_BACK".
std::string PanelJson(const std::string& extra) {
    return R"({ "name": "Panel", "components": [ { "type": "TRUIComponent" }, { "type": "Text", "Content": "BUTTON_OK" } )" +
           extra + R"( ], "children": [ )" + Label("Close", "BUTTON_CLOSE") + ", " +
           Label("Plain", "Not a key") +
           R"(, { "name": "Pick", "components": [ { "type": "Image" }, { "type": "Dropdown" } ], "children": [ )" +
           Label("Caption", "BUTTON_CANCEL", Label("Deep", "BUTTON_CANCEL")) + R"( ] }, )" +
           R"({ "name": "Hidden", "active": false, "components": [ { "type": "Text", "Content": "BUTTON_BACK" } ] }, )" +
           R"({ "name": "Flag", "components": [ { "type": "Image", "Sprite": { "asset": "Test/Art/flag" } } ] } ] })";
}

std::vector<std::uint8_t> SourceFile(const std::string& relative) {
    std::ifstream in(std::string(SORVANE_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class I18nComponentTest : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        // The resource list is read once, when the game manager configures the templates.
        Resources::AddVirtual(
            "Custom/resList.xml",
            std::string("<ArrayOfResFile><ResFile><fileName>flag</fileName><filePath>Custom/"
                        "localized/en/Art/flag</filePath><langCode>en</langCode></ResFile>"
                        "</ArrayOfResFile>"));
        Game().PackageName = "net.sorvane.demo";
        auto& managers = CreateObject("Managers");
        managers.AddComponent<TRUIManager>();
        managers.AddComponent<game::PrefabManager>();
        ASSERT_TRUE(ui_test::InstallDemoTexts(managers));
        platform::Value languages = platform::Value::Array();
        platform::Value en = platform::Value::Map();
        en.Set("id", 1);
        en.Set("title", "English");
        en.Set("version", "demo-1");
        en.Set("iso", "en");
        languages.Push(en);
        ASSERT_TRUE(game::MasterDataManager::Instance()->ResponseLanguageList(languages).Ok());

        Resources::AddVirtual("Test/Art/flag.png", SourceFile("content/demo/images/bg_room.png"));
        Resources::AddVirtual("Custom/localized/en/Art/flag.png", SourceFile("content/demo/images/mia.png"));
        auto& canvas = CreateObject("Canvas", true);
        canvas.AddComponent<platform::ui::Canvas>();
        m_canvas = &canvas.GetTransform();
    }

    // Templates are kept once loaded: each variant gets a path of its own.
    TRUIBase& Show(const std::string& extra) {
        const std::string path = "Test/I18nPanel" + std::to_string(m_shown++);
        Resources::AddVirtual("Prefabs/" + path + ".json", PanelJson(extra));
        TRUIBase* ui = TRUIManager::LoadUIBase(path, m_canvas, nullptr, true);
        EXPECT_NE(ui, nullptr);
        Step();
        return *ui;
    }
    std::string TextOf(TRUIBase& ui, const std::string& name) {
        auto* text = ui.GetElement<platform::ui::Text>(name);
        return text ? text->Content() : "<none>";
    }

    platform::scene::Transform* m_canvas = nullptr;
    int m_shown = 0;
};

TEST_F(I18nComponentTest, TextsShowTheDemoLanguageByWhatTheBinderCollects) {
    struct Case {
        const char* name;
        const char* component;  // the template's own binder, or none
        const char* own;
        const char* close;
        const char* hidden;
        std::size_t collected;
    };
    const Case cases[] = {
        {"added by the loader", "", "OK", "Close", "Back", 6},
        {"own text only", R"(, { "type": "I18nComponent", "target": "ATTACHED_COMPONENT_ONLY" })", "OK",
         "BUTTON_CLOSE", "BUTTON_BACK", 1},
    };
    for (const Case& c : cases) {
        TRUIBase& ui = Show(c.component);
        auto* binder = ui.GetComponent<I18nComponent>();
        ASSERT_NE(binder, nullptr) << c.name;
        EXPECT_TRUE(binder->Initialized()) << c.name;
        EXPECT_EQ(TextOf(ui, "Panel"), c.own) << c.name;
        EXPECT_EQ(TextOf(ui, "Close"), c.close) << c.name;
        EXPECT_EQ(TextOf(ui, "Hidden"), c.hidden) << c.name << ": inactive texts are collected too";
        EXPECT_EQ(TextOf(ui, "Plain"), "Not a key") << c.name;
        EXPECT_EQ(TextOf(ui, "Caption"), "BUTTON_CANCEL")
            << c.name << ": a drop-down's own label keeps its content";
        // The own text is collected once more among the children, so six entries for five texts.
        EXPECT_EQ(binder->TxtComponents().size(), c.collected) << c.name;
        auto* flag = ui.GetElement<platform::ui::Image>("Flag");
        ASSERT_TRUE(flag && flag->Sprite()) << c.name;
        EXPECT_EQ(flag->Sprite()->GetTexture()->Width(), 8) << c.name << ": the localised copy is shown";
        platform::scene::Destroy(ui.GetGameObject());
        Step();
    }
    TRUIBase& ui = Show("");
    EXPECT_EQ(TextOf(ui, "Deep"), "Cancel") << "a label two levels under a drop-down is localised";
}

TEST_F(I18nComponentTest, AUIShownAgainKeepsOneBinderAndIsNotLocalisedAgain) {
    TRUIBase& ui = Show("");
    ASSERT_EQ(TextOf(ui, "Close"), "Close");
    game::UserDataManager::Instance()->UserStatus().Lang = 2;  // a language without a table
    ui.GetGameObject().SetActive(false);
    TRUIManager::InitialiseUI(ui, nullptr, nullptr);
    Step();
    EXPECT_EQ(ui.GetGameObject().GetComponents<I18nComponent>().size(), 1u);
    EXPECT_EQ(TextOf(ui, "Close"), "Close");
}

// A language whose table has not arrived shows the built-in texts.
TEST_F(I18nComponentTest, WithoutACurrentLanguageTheImageFolderIsUnknownAndTheBuiltInTextsShow) {
    game::UserDataManager::Instance()->UserStatus().Lang = 9;
    EXPECT_TRUE(I18nComponent::LocalizedResourcesList().empty());
    TRUIBase& ui = Show("");
    EXPECT_EQ(TextOf(ui, "Close"), "Close");
    EXPECT_EQ(TextOf(ui, "Plain"), "Not a key");
    EXPECT_EQ(ui.GetElement<platform::ui::Image>("Flag")->Sprite()->GetTexture()->Width(), 16);
}

}  // namespace
