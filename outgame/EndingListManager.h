// EndingListManager: the rows of the ending list page, each a copy of the inactive row template
// under the content of the page's scroll view, showing one ending's banner, texts and its read
// or unlock button. The page sets the count and then every row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/TRUIRoles.h"

namespace game {

class EndingListPageWindow;

class EndingListManager : public TRUIComponent {
    PF_COMPONENT(EndingListManager, TRUIComponent)
public:
    static void Describe(platform::scene::Schema<EndingListManager>& s);

    // The banner pictures' resource folder and the tint of an ending not reached.
    static constexpr const char* BannerFolder = "UI/Ending/";
    static constexpr float UnreachedGrey = 0.6f;
    // "ending_banner_0001_unlock" for priority 1 and "unlock".
    static std::string BannerName(std::int32_t priority, const char* kind);

    platform::Ref<EndingListPageWindow> m_EndingListPage;
    platform::Ref<platform::scene::Transform> m_Content;  // the rows' parent
    platform::Ref<platform::scene::Transform> m_Item;     // the row template, kept inactive

    // Keeps the template inactive; the rows made earlier stay for SetCount.
    void Init() override;
    // Copies the template under the content until there are n rows (named "Item00",
    // "Item01", ...), or destroys rows from the end until there are n.
    void SetCount(int count);
    // Row `index` (nothing past the rows): its banner, texts, buttons and their clicks.
    void SetItem(int index, const std::string& titleKey, const std::string& detailKey, std::int32_t endingId,
                 std::int32_t endingType, std::int32_t priority, std::int32_t rubyPrice, bool reached,
                 bool anyReached);
    // 0 for an index past the rows.
    std::int32_t GetRuby(int index) const;
    std::int32_t GetEndingId(int index) const;

    const std::vector<platform::Ref<platform::scene::GameObject>>& Rows() const { return m_rows; }

private:
    std::vector<platform::Ref<platform::scene::GameObject>> m_rows;
};

}  // namespace game
