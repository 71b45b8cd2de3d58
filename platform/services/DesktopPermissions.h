// DesktopPermissions: a desktop asks for nothing: every permission is granted, and a request is
// answered at once with a grant.
#pragma once

#include <string>

#include "platform/services/IPermissions.h"

namespace platform::services {

class DesktopPermissions final : public IPermissions {
public:
    bool Has(const std::string& /*permission*/) const override { return true; }
    void Request(const std::string& permission, Answered done) override;
};

}  // namespace platform::services
