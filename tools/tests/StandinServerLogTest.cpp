// The stand-in's server-log events: a well-formed event is kept and printed as one line; a
// map with a field of the wrong kind, "data" that is no JSON object, or "send_both" without a
// partner list is refused and kept nowhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinServerLog.h"
#include "tools/tests/HandlerBatch.h"

namespace {

using platform::Value;
using platform::ValueArray;
using standin_test::HandlerBatch;

// An event map; each override replaces (or, given nil, drops) a field of the well-formed one,
// or adds it after them.
Value Event(std::initializer_list<std::pair<std::string, Value>> overrides) {
    std::vector<std::pair<std::string, Value>> fields = {{"id", Value("011008")},
                                                         {"log_type", Value("choice_result")},
                                                         {"drama_id", Value(std::int32_t{1})},
                                                         {"player_id", Value(std::int32_t{101})},
                                                         {"data", Value(R"({"room_id":"abc"})")}};
    for (const auto& [key, value] : overrides) {
        auto it = std::find_if(fields.begin(), fields.end(), [&key](const auto& f) { return f.first == key; });
        if (it == fields.end())
            fields.emplace_back(key, value);
        else
            it->second = value;
    }
    platform::ValueMap map;
    for (const auto& [key, value] : fields)
        if (!value.IsNil()) map.Set(key, value);
    return Value(std::move(map));
}

TEST(StandinServerLog, AWellFormedEventIsKeptAndPrintedAndAMalformedOneRefused) {
    const Value partners(ValueArray{Value("pa-1")});
    const struct {
        const char* name;
        Value call;
        bool kept;
    } table[] = {
        {"well formed", Event({}), true},
        {"empty data", Event({{"data", Value("")}}), true},
        {"partners and send_both", Event({{"partner_matching_identifiers", partners}, {"send_both", Value(true)}}),
         true},
        {"data not JSON", Event({{"data", Value("{room")}}), false},
        {"data a JSON array", Event({{"data", Value("[1]")}}), false},
        {"drama id as text", Event({{"drama_id", Value("1")}}), false},
        {"no player id", Event({{"player_id", Value()}}), false},
        {"empty log type", Event({{"log_type", Value("")}}), false},
        {"send_both without partners", Event({{"send_both", Value(true)}}), false},
        {"partners not texts", Event({{"partner_matching_identifiers", Value(ValueArray{Value(std::int32_t{3})})}}),
         false},
    };
    std::vector<std::string> printed;
    standin::SetServerLogPrinter([&printed](const std::string& line) { printed.push_back(line); });
    for (const auto& c : table) {
        standin::StandinHandlers h;
        HandlerBatch batch;
        const Value answer = batch.Call(h, c.call);
        EXPECT_EQ(answer.IsMap() && answer.Find("011008"), c.kept) << c.name;
        EXPECT_EQ(h.State().GroupEpisodes.Logs.size(), c.kept ? 1u : 0u) << c.name;
    }
    standin::SetServerLogPrinter({});
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed[0], R"(Server log: choice_result drama 1 player 101 {"room_id":"abc"})");
    EXPECT_EQ(printed[1], "Server log: choice_result drama 1 player 101 (no data)");
}

}  // namespace
