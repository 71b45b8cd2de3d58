// UserDataManager: everything the game knows about its user apart from the game saves. A
// manager of the global scene. It holds the user status (whose language id picks the
// localised texts of MasterDataManager) and the counts of the in-story products the user owns.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

#include "app/ManagerSingleton.h"
#include "data/UserProfileRecord.h"

namespace game {

class UserDataManager : public ManagerSingleton<UserDataManager> {
    PF_COMPONENT(UserDataManager, ManagerSingleton<UserDataManager>)

public:
    void Awake() override;

    // The user status from the server; created empty on first read.
    UserProfileRecord& UserStatus();
    void UserStatus(UserProfileRecord status) { m_userStatus = std::move(status); }
    // The server's "050001" entry replaces the user status (its file path is kept); an entry
    // that does not unpack is an error and changes nothing.
    platform::Status ResponseUserStatusRequest(const platform::Value& entry);

    // Product id -> count owned, as the local-product answer gives them.
    std::unordered_map<std::int32_t, std::int32_t>& LocalProducts() { return m_localProducts; }
    // 0 for a product id the answer did not list.
    std::int32_t GetLocalProductNum(std::int32_t productId) const;

private:
    std::optional<UserProfileRecord> m_userStatus;
    std::unordered_map<std::int32_t, std::int32_t> m_localProducts;
};

}  // namespace game
