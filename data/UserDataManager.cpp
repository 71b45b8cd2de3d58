#include "data/UserDataManager.h"

namespace game {

void UserDataManager::Awake() {
    if (DestroyIfNotInstance()) return;
}

UserProfileRecord& UserDataManager::UserStatus() {
    if (!m_userStatus) m_userStatus.emplace();
    return *m_userStatus;
}

std::int32_t UserDataManager::GetLocalProductNum(std::int32_t productId) const {
    const auto it = m_localProducts.find(productId);
    return it == m_localProducts.end() ? 0 : it->second;
}

}  // namespace game
