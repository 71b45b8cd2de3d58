#include "outgame/InputNamePageWindow.h"

#include <memory>

#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "base/InputValidator.h"
#include "data/FileIOManager.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "data/UserDramaSaveData.h"
#include "platform/log/Log.h"
#include "ui/ModalInput.h"

namespace game {

using platform::log::Log;

namespace {

std::string Text(const char* key) {
    const MasterDataManager* master = MasterDataManager::Instance();
    return master ? master->I18N(key) : std::string(key);
}

}  // namespace

std::string InputNamePageWindow::DefaultName() {
    const GameManager* game = GameManager::Instance();
    if (game && !game->PlayerName().empty()) return game->PlayerName();
    if (UserDataManager* users = UserDataManager::Instance();
        users && !users->UserLocal().DefaultName().empty())
        return users->UserLocal().DefaultName();
    const bool male = game && game->LoadedDramaData && game->LoadedDramaData->Sex == 2;
    return Text(male ? "DEFAULT_MALE_NAME" : "DEFAULT_FEMALE_NAME");
}

bool InputNamePageWindow::IsValidName(const std::string& name) {
    const MasterDataManager* master = MasterDataManager::Instance();
    const int maxSize = master ? master->GetIntConstant("max_name_size", 10) : 10;
    return !name.empty() && InputValidator::IsValidName(name, maxSize);
}

void InputNamePageWindow::Open() {
    TRUIWindow::Open();
    auto dialog = std::make_shared<UIDataMap>();
    (*dialog)["title"] = Text("NAME");
    (*dialog)["defaultValue"] = DefaultName();
    (*dialog)["limit"] = CharacterLimit;
    (*dialog)["allowHide"] = false;
    (*dialog)["validateFunc"] = UITextValidator([](const std::string& name) { return IsValidName(name); });
    platform::Ref<InputNamePageWindow> self(this);
    (*dialog)["cbOk"] = UITextAction([self](const std::string& name) {
        if (self) self->OnNameEntered(name);
    });
    if (!ModalInput::Show(std::move(dialog), nullptr, true))
        Log::Error("InputNamePage: the name dialog did not open");
}

void InputNamePageWindow::OnNameEntered(const std::string& name) {
    if (UserDataManager* users = UserDataManager::Instance()) {
        users->UserLocal().DefaultName(name);
        if (!users->SaveUserLocalData()) Log::Error("InputNamePage: the user's name could not be saved");
    }
    if (GameManager* game = GameManager::Instance(); game && game->LoadedDramaSaveData) {
        game->LoadedDramaSaveData->NickName = name;
        if (!game->LoadedDramaSaveData->Path.empty()) {
            FileIOManagerBase io;
            if (!io.WriteBinary(*game->LoadedDramaSaveData))
                Log::Error("InputNamePage: the drama save could not be written");
        }
    }
    if (GlobalSceneManager* scenes = GlobalSceneManager::Instance())
        scenes->InputUserNameEnd();
    else
        Log::Error("InputNamePage: no scene manager to continue the solo start");
    Hide();
}

}  // namespace game
