// The in-game nickname input proposes the name page's default (the loaded save's nickname, the
// stored default, the drama's default) and checks names against "max_name_size", read as 10
// when it is not a positive integer.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/testing/GameTestEngine.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "data/UserDramaSaveData.h"
#include "gamescreen/GameUIManager.h"
#include "platform/core/Value.h"
#include "platform/storage/Resources.h"

namespace {

using namespace game;

// Opens the nickname input through the GameUIManager and looks at two entries of its data, the
// proposed name and the function that checks a name. Open runs the routine for a step, copies the
// entries from the modal and closes it again, so each case starts without an open input. The test
// sets the save, the drama, the stored default and the size constant before each opening, because
// the input is built from them.
class NickNameInput : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        auto& managers = CreateObject("Managers");
        managers.AddComponent<UserDataManager>();
        managers.AddComponent<MasterDataManager>();
        ui = &CreateObject("GameUIManager", true).AddComponent<GameUIManager>();
        ui->BuildScreen();
        // A minimal modal is registered under the path the input loads, with no more than a rect
        // and the modal component.
        platform::storage::Resources::AddVirtual(
            "Prefabs/Modals/ModalInput.json",
            std::string(R"({ "name": "ModalInput", "rect": { "size": [600, 400] },
                                                     "components": [ { "type": "TRUIModal" } ] })"));
    }
    // Opens the input and hands back its data, then closes it.
    UIDataMap Open() {
        auto routine = ui->StartRoutine(ui->OpenInputNickName(true));
        Step();
        UIDataMap data;
        if (ui->Modals().Entries().empty()) {
            ADD_FAILURE() << "no input opened";
            return data;
        }
        // The last entry of the stack is the input just opened.
        TRUIBase* input = ui->Modals().Entries().rbegin()->second.ui.Get();
        // Copied before Hide, after which the input may be gone. A missing key is left out, and
        // the test asserts that both are there.
        for (const char* key : {"defaultValue", "validateFunc"})
            if (const auto value = input->Data().GetItem(key)) data[key] = *value;
        input->Hide();
        Frames(2);
        return data;
    }
    GameUIManager* ui = nullptr;
};

TEST_F(NickNameInput, ProposesTheNamePagesDefaultAndChecksWithItsSize) {
    struct NickCase {
        const char* name;
        std::string nickname, stored;
        int sex;
        std::optional<std::string> maxNameSize;
        std::string proposed;
        const char* tenLetters;  // accepted?
        bool accepted;
    };
    const NickCase cases[] = {
        {"the save's nickname first", "Kai", "Aoi", 1, std::nullopt, "Kai", "Abcdefghij", true},
        {"then the stored default", "", "Aoi", 1, "5", "Aoi", "Abcdefghij", false},
        {"then the drama's hero", "", "", 2, "0", "Liam", "Abcdefghij", true},
        {"or its heroine", "", "", 1, "-1", "Emma", "Abcdefghij", true},
    };
    for (const NickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A nickname left from the case before would win over every other source.
        Game().LoadedDramaSaveData.reset();
        if (!c.nickname.empty()) {
            Game().LoadedDramaSaveData = std::make_shared<UserDramaSaveData>();
            Game().LoadedDramaSaveData->NickName = c.nickname;
        }
        DramaMasterData drama;
        drama.Sex = c.sex;
        Game().LoadedDramaData = drama;
        UserDataManager::Instance()->UserLocal().DefaultName(c.stored);
        // Constants stay in force from case to case. The case without a size therefore comes
        // first, while none has been set.
        if (c.maxNameSize) {
            platform::Value constants = platform::Value::Map();
            constants.Set("max_name_size", platform::Value(*c.maxNameSize));
            ASSERT_TRUE(MasterDataManager::Instance()->ResponseConstantList(constants).Ok());
        }
        const UIDataMap data = Open();
        ASSERT_TRUE(data.contains("defaultValue") && data.contains("validateFunc"));
        EXPECT_EQ(std::any_cast<std::string>(data.at("defaultValue")), c.proposed);
        // any_cast throws unless the type named here is exactly the stored one.
        const auto check = std::any_cast<std::function<bool(const std::string&)>>(data.at("validateFunc"));
        // Ten letters just fit the fallback of 10, which "0" and "-1" lead to, and are too long
        // for "5".
        EXPECT_EQ(check(c.tenLetters), c.accepted);
        EXPECT_FALSE(check("")) << "an empty name never";
    }
}

}  // namespace
