// BackToImagesTest: the back control of the image test's second scene ("ImagesTest2"): Back
// loads the scene "ImagesTest" again, bound to the Button of its own object when it has one.
#pragma once

#include "platform/scene/Component.h"

namespace game {

class BackToImagesTest : public platform::scene::Behaviour {
    PF_COMPONENT(BackToImagesTest, platform::scene::Behaviour)
public:
    static constexpr const char* FirstScene = "ImagesTest";

    // Template method Back.
    static void Describe(platform::scene::Schema<BackToImagesTest>& s);
    void Back();

protected:
    void Start() override;
};

}  // namespace game
