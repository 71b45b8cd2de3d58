// AdItem: the house-ad banner under the ending list, one entry drawn by weight from the user's
// ad list, its picture fetched over https and its address handed to the URL opener on a tap.
// The ending list page initialises it on each opening.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "data/UserDataManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/TRUIRoles.h"

namespace platform::render {
class Texture;
}  // namespace platform::render

namespace game {

class AdItem : public TRUIComponent {
    PF_COMPONENT(AdItem, TRUIComponent)
public:
    static void Describe(platform::scene::Schema<AdItem>& s);

    // A uniform integer in [low, high], both included.
    using UniformInt = std::function<std::int64_t(std::int64_t low, std::int64_t high)>;

    // The index of the ad drawn: r from 1 to the sum of the weights (a negative weight counts
    // as 0); at the first entry whose running sum reaches r, that entry if it has a package
    // name, else the next one after it that has one, else the first entry. With a sum below 1,
    // the first entry with a package name, else the first. None for an empty list.
    static std::optional<std::size_t> ChooseAd(const std::vector<AdData>& ads, const UniformInt& uniform);
    // Only absolute http and https addresses with a host go to the URL opener.
    static bool IsOpenableUrl(const std::string& url);

    platform::Ref<platform::scene::Transform> m_Bg;
    platform::Ref<platform::ui::Button> m_Button;
    platform::Ref<platform::ui::Image> m_Image;
    platform::Ref<platform::ui::Text> m_Title;
    platform::Ref<platform::ui::Text> m_Detail;

    void Awake() override;
    // Hides the banner, draws an ad from the user's list and shows it; the picture follows
    // when it has arrived. With an empty list the banner stays hidden.
    void Init() override;
    void OnClickAd();

    const std::optional<AdData>& ChosenAd() const { return chosenAd; }

private:
    void ShowPicture(std::shared_ptr<platform::render::Texture> texture);
    std::optional<AdData> chosenAd;
    // Raised on each Init, so that a picture asked for by an earlier opening is dropped.
    int m_generation = 0;
};

}  // namespace game
