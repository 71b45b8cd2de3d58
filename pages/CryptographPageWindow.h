// CryptographPageWindow: the cipher-puzzle page. GameUIManager::OpenCryptograph opens it with the
// puzzle under "cryptograph_data" and the action that takes each input under "on_result".
#pragma once

#include <functional>
#include <optional>

#include "base/CryptographData.h"
#include "ui/TRUIWindow.h"

namespace game {

class CryptographPageWindow : public TRUIWindow {
    PF_COMPONENT(CryptographPageWindow, TRUIWindow)
public:
    static constexpr const char* KeyData = "cryptograph_data";
    static constexpr const char* KeyOnResult = "on_result";
    using ResultAction = std::function<void(const CryptographResult&)>;

    void Init() override;

    // None when the page was opened without a puzzle.
    const std::optional<CryptographData>& Puzzle() const { return m_data; }
    // Hands one input to the opener's action; false when there is none.
    bool SubmitResult(const CryptographResult& result) const;

private:
    std::optional<CryptographData> m_data;
    ResultAction m_onResult;
};

}  // namespace game
