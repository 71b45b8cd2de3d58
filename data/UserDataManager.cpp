#include "data/UserDataManager.h"

namespace game {

void UserDataManager::Awake() {
    if (DestroyIfNotInstance()) return;
}

UserProfileRecord& UserDataManager::UserStatus() {
    if (!m_userStatus) m_userStatus.emplace();
    return *m_userStatus;
}

platform::Status UserDataManager::ResponseUserStatusRequest(const platform::Value& entry) {
    auto record = UserProfileRecord::Unpack(entry);
    if (!record) return record.Err();
    std::string path = m_userStatus ? m_userStatus->Path : std::string();
    m_userStatus = std::move(record.Value());
    m_userStatus->Path = std::move(path);
    return {};
}

std::int32_t UserDataManager::GetLocalProductNum(std::int32_t productId) const {
    const auto it = m_localProducts.find(productId);
    return it == m_localProducts.end() ? 0 : it->second;
}

}  // namespace game
