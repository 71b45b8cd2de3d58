#include "pages/CryptographPageWindow.h"

#include "pages/PageData.h"

namespace game {

void CryptographPageWindow::Init() {
    m_data.reset();
    if (data)
        if (auto it = data->find(KeyData); it != data->end())
            if (const auto* puzzle = std::any_cast<CryptographData>(&it->second)) m_data = *puzzle;
    m_onResult = PageData::Get<ResultAction>(data, KeyOnResult);
}

bool CryptographPageWindow::SubmitResult(const CryptographResult& result) const {
    if (!m_onResult) return false;
    m_onResult(result);
    return true;
}

}  // namespace game
