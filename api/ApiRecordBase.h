// The bases of the API's request and response records, and the player identity that many
// operations send. A request record writes one map per API call into a batch, each keyed "id"
// by its six-digit API id; a response record reads the answer map under the ids it knows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/ApiBatch.h"
#include "platform/core/Value.h"

namespace game {

class ApiRequestBase {
public:
    virtual ~ApiRequestBase() = default;
    // A new batch on every read: one map per API call, in call order.
    virtual ApiBatch packed() const { return m_packed; }

protected:
    ApiBatch m_packed;
};

class ApiResponseBase {
public:
    virtual ~ApiResponseBase() = default;
};

struct GroupScenarioIdentity {
    std::int32_t PlayerId = 0;
    // Absent outside group play.
    std::optional<std::vector<std::string>> PartnerMatchingIdentifiers;

    void SetPartnerMatchingIdentifier(const std::string& id) { PartnerMatchingIdentifiers = {id}; }
    // The first partner identifier; empty when the list is absent or empty.
    std::string GetPartnerMatchingIdentifier() const {
        if (!PartnerMatchingIdentifiers || PartnerMatchingIdentifiers->empty()) return {};
        return PartnerMatchingIdentifiers->front();
    }
};

}  // namespace game
