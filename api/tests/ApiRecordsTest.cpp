// Request records pack their calls in order with exactly their keys; absent texts go out as
// nil; the player identity's partner read copes with an absent or empty list.
#include <gtest/gtest.h>

#include "api/ApiRecordBase.h"
#include "api/ReportRecords.h"
#include "api/UserStatusRecords.h"

namespace {

using namespace game;

std::string Packed(const ApiRequestBase& r) { return platform::Value(r.packed().Maps()).ToString(); }

TEST(ApiRecords, RequestsPackTheirCallsInOrder) {
    ApiIdListRequest ids;
    EXPECT_EQ(Packed(ids), "[]");
    ids.ApiIdList = {"012002", "050001"};
    EXPECT_EQ(Packed(ids), R"([{"id":"012002"},{"id":"050001"}])");

    ErrorReportRequest error;
    error.ApiRequest = "req";
    EXPECT_EQ(Packed(error), R"([{"id":"011004","request":"req","response":nil}])");
    StackTraceReportRequest stack;
    stack.Type = "exception";
    EXPECT_EQ(Packed(stack), R"([{"id":"011005","condition":nil,"type":"exception","trace":nil}])");
}

TEST(ApiRecords, PartnerIdentifierOfAbsentEmptyAndSetLists) {
    GroupScenarioIdentity identity;
    EXPECT_EQ(identity.GetPartnerMatchingIdentifier(), "");
    identity.PartnerMatchingIdentifiers = std::vector<std::string>{};
    EXPECT_EQ(identity.GetPartnerMatchingIdentifier(), "");
    identity.PartnerMatchingIdentifiers = std::vector<std::string>{"a", "b"};
    identity.SetPartnerMatchingIdentifier("c");
    EXPECT_EQ(identity.PartnerMatchingIdentifiers, (std::vector<std::string>{"c"}));
    EXPECT_EQ(identity.GetPartnerMatchingIdentifier(), "c");
}

}  // namespace
