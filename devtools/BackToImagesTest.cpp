/*
 * Registers Back with the scene schema and binds it at Start to the click of a Button on the same
 * object.
 */
#include "devtools/BackToImagesTest.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"

namespace game {

void BackToImagesTest::Describe(platform::scene::Schema<BackToImagesTest>& s) {
    s.Method("Back", &BackToImagesTest::Back);
}

void BackToImagesTest::Start() {
    if (auto* button = GetGameObject().GetComponent<platform::ui::Button>()) {
        // The handler tests this Ref at each click instead of trusting a raw pointer.
        platform::Ref<BackToImagesTest> self(this);
        button->OnClick.Add([self] {
            if (self) self->Back();
        });
    }
}

void BackToImagesTest::Back() { platform::scene::SceneManager::LoadSceneAsync(FirstScene, false); }

}  // namespace game
