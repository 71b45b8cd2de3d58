// Picture options of the choice page: each image button shows the picture its option names,
// read through the current resource provider; a missing picture, or a name that would leave
// the resource folder, keeps the template's image and is logged.
#include <gtest/gtest.h>

#include <string>

#include "data/testing/CountingProvider.h"
#include "data/testing/TextureFiles.h"
#include "engine/testing/LivePageStage.h"
#include "pages/ChoiceBtnItem.h"
#include "pages/ChoiceSelectPageWindow.h"
#include "platform/drive/UiQuery.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"

using namespace game;
using platform::drive::UiQuery;

namespace {

class ChoiceImages : public game::testing::LivePageStage {};

TEST_F(ChoiceImages, EachImageOptionShowsItsPictureFromTheResources) {
    auto* files = game::testing::CountingProvider::Install();
    game::testing::TgaFile picture;
    picture.Width = 4;
    picture.Height = 2;
    picture.Data.assign(4 * 2 * 4, 0x80);
    files->Files["images/door.png"] = picture.Build();
    files->Files["images/room/key.tga"] = picture.Build();

    runner = &StartChapter<CommandThreadV1>(
        "choice\n{\nDoor @asset(door)\n{\n()D\n}\nKey @asset(room/key.tga)\n{\n()K\n}\n"
        "Out @asset(../secret)\n{\n()O\n}\nGone @asset(gone)\n{\n()G\n}\n}\n");
    runner->Load(1);
    ASSERT_TRUE(RunUntil([&] { return runner->STATUS() != COMMAND_STATUS::INITIALIZING; }, 60));
    runner->Run();
    ASSERT_TRUE(RunUntil([&] { return host.ChoicePage() != nullptr; }, 60));

    struct Case {
        int optionId;
        const char* picture;  // the sprite shown, or null for the template's image
        const char* logged;
    };
    const Case cases[] = {{2, "images/door.png", nullptr},
                          {4, "images/room/key.tga", nullptr},
                          {6, nullptr, "is not a resource name"},
                          {8, nullptr, "no picture \"images/gone.png\""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.optionId);
        auto* object = UiQuery::Find("ChoiceImageBtnItem_" + std::to_string(c.optionId) + "/ChoiceBtn");
        ASSERT_NE(object, nullptr);
        auto* image = object->GetComponent<platform::ui::Image>();
        ASSERT_NE(image, nullptr);
        if (c.picture) {
            ASSERT_TRUE(image->Sprite());
            EXPECT_EQ(image->Sprite()->Name(), c.picture);
            EXPECT_EQ(image->Sprite()->GetTexture()->Width(), 4);
        } else {
            EXPECT_FALSE(image->Sprite() && image->Sprite()->Name().find("secret") != std::string::npos);
            EXPECT_TRUE(Log().Contains(c.logged));
        }
    }
    EXPECT_EQ(files->Reads.count("images/../secret.png"), 0u)
        << "a name outside the folder is never asked for";
}

}  // namespace
