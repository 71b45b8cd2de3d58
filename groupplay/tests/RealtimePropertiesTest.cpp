// The typed layer over the room's and players' shared properties: defaults, typed reads of what
// the service reported, writes that only queue a change until the report comes back, the "pi"
// guard, the indexed form, the refused cipher values and the room set's debug text.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "groupplay/RealtimeProperties.h"
#include "groupplay/SyncProperty.h"
#include "platform/core/Value.h"
#include "platform/testing/LogCapture.h"

namespace {

using game::CustomPropertySet;
using game::RealtimePlayerProperties;
using game::RealtimeRoomProperties;
using game::SyncIndexedProperty;
using game::SyncProperty;
using platform::Value;

// Builds the expected maps of these tests. The keys are text only, so a test that needs a
// number-keyed entry adds it afterwards with Set.
Value MapOf(std::initializer_list<std::pair<const char*, Value>> entries) {
    Value map = Value::Map();
    for (const auto& [key, value] : entries) map.Set(key, value);
    return map;
}

// With nothing reported, every typed read falls back to the default given to its property. The
// sets are const, so reading needs no write access, and the room has nothing queued afterwards.
TEST(RealtimeProperties, FreshSetsReadEveryDefault) {
    const RealtimeRoomProperties room;
    EXPECT_EQ(room.EventTimerSec.GetValue(), 0.0f);
    EXPECT_EQ(room.PlayerId.GetValue(), -1);
    EXPECT_FALSE(room.IsMatchingEnd.GetValue());
    // The default of -1 is a readable PlayerId but not a group id, hence the empty optional.
    EXPECT_EQ(room.GroupPlayerId(), std::nullopt);
    EXPECT_FALSE(room.HasChangedProperties());

    const RealtimePlayerProperties player;
    // Pointers to the members let one loop check all of them. Only the command id and the sync
    // point start at -1, where 0 would be an ordinary value; the others start at 0.
    const std::vector<std::pair<const SyncProperty<int>*, int>> ints = {
        {&player.CommandId, -1},
        {&player.LatestSyncPoint, -1},
        {&player.CryptographState, 0},
        {&player.AvatarState, 0},
        {&player.AvatarGenderIdentities, 0},
        {&player.AvatarIndex, 0},
        {&player.AvatarDefaultNameIndex, 0},
        {&player.AvatarIsAvatarSelected, 0},
        {&player.AvatarLooksID, 0},
        {&player.AvatarDefaultNameIndexState, 0},
        {&player.ChoiceMatchCommandId, 0}};
    for (const auto& [property, expected] : ints)
        EXPECT_EQ(property->GetValue(), expected) << property->Key();
    for (const SyncProperty<std::string>* property :
         {&player.CryptographInputData, &player.AvatarMatchingIdentifier, &player.AvatarPlayerName,
          &player.AvatarDefaultNameIndexList})
        EXPECT_EQ(property->GetValue(), "") << property->Key();
}

// The defaults are compared as complete maps, so a property added, removed or given another key or
// type has to be changed here too. The player's map has fifteen entries, the eleven ints and four
// texts read in the test above.
TEST(RealtimeProperties, DefaultPropertiesHoldEveryKeyTypedInOrder) {
    EXPECT_EQ(RealtimeRoomProperties().GetDefaultProperties(),
              MapOf({{"et", Value(0.0f)}, {"pi", Value(std::int32_t{-1})}, {"me", Value(false)}}));
    // Fixes the type to int32, the form in which the int properties hand out their defaults.
    const auto i = [](std::int32_t v) { return Value(v); };
    EXPECT_EQ(RealtimePlayerProperties().GetDefaultProperties(), MapOf({{"ci", i(-1)},
                                                                        {"ls", i(-1)},
                                                                        {"cs", i(0)},
                                                                        {"cid", Value("")},
                                                                        {"as", i(0)},
                                                                        {"agi", i(0)},
                                                                        {"ai", i(0)},
                                                                        {"adni", i(0)},
                                                                        {"ami", Value("")},
                                                                        {"apn", Value("")},
                                                                        {"aias", i(0)},
                                                                        {"ali", i(0)},
                                                                        {"adnis", i(0)},
                                                                        {"adnil", Value("")},
                                                                        {"cmci", i(0)}}));
}

// One reported value is read through four properties of different types. A property either gets a
// value its type can hold or returns its default; nothing is parsed from text or rounded.
TEST(RealtimeProperties, ReportedValuesReadOnlyInTheirOwnKind) {
    // A bool comes only from a bool and a text only from a text. An int takes any integer kind
    // within int32, and a float takes any number. So 2147483648 reads as -7 through the int but as
    // itself through the float, and 2.5 is not cut to 2. The lowest int is written as -2147483647
    // - 1 because 2147483648 is no int literal.
    struct Case {
        const char* name;
        Value reported;
        bool asBool;
        int asInt;
        float asFloat;
        std::string asString;
    };
    // Defaults: false, -7, -1.5, "none".
    const Case cases[] = {
        {"a bool", Value(true), true, -7, -1.5f, "none"},
        {"a byte", Value(std::uint8_t{200}), false, 200, 200.0f, "none"},
        {"an int16", Value(std::int16_t{-3}), false, -3, -3.0f, "none"},
        {"an int32", Value(std::int32_t{70000}), false, 70000, 70000.0f, "none"},
        {"an int64 within int32", Value(std::int64_t{-2147483648LL}), false, -2147483647 - 1, -2147483648.0f,
         "none"},
        {"an int64 past int32", Value(std::int64_t{2147483648LL}), false, -7, 2147483648.0f, "none"},
        {"a float", Value(2.5f), false, -7, 2.5f, "none"},
        {"a double", Value(0.25), false, -7, 0.25f, "none"},
        {"a text of a number", Value("5"), false, -7, -1.5f, "5"},
        {"nil", Value(), false, -7, -1.5f, "none"},
        {"a map", Value::Map(), false, -7, -1.5f, "none"},
    };
    for (const Case& c : cases) {
        // The properties refer to this set, so it is declared before them and outlives them. A new
        // one for each row keeps earlier reports out.
        CustomPropertySet set;
        const SyncProperty<bool> b(set, "b", "B", false);
        const SyncProperty<int> i(set, "i", "I", -7);
        const SyncProperty<float> f(set, "f", "F", -1.5f);
        const SyncProperty<std::string> s(set, "s", "S", "none");
        // The same value goes under all four keys, so the differences below come from the property
        // types alone.
        for (const char* key : {"b", "i", "f", "s"}) set.UpdateProperty(key, c.reported);
        EXPECT_EQ(b.GetValue(), c.asBool) << c.name;
        EXPECT_EQ(i.GetValue(), c.asInt) << c.name;
        EXPECT_EQ(f.GetValue(), c.asFloat) << c.name;
        EXPECT_EQ(s.GetValue(), c.asString) << c.name;
    }
}

// Once a real id is known, a reported -1 must not wipe it. The guard belongs to the key "pi" and
// works on the reported value before it is stored.
TEST(RealtimeProperties, AKnownPlayerIdSurvivesAReportedMinusOne) {
    RealtimeRoomProperties room;
    room.UpdateProperty("pi", Value(std::int32_t{5}));
    // The guard has to recognise -1 in each of these forms, including the text and the float. The
    // room is not reset between them, so the 5 must outlast all five reports.
    for (const Value& minusOne : {Value(std::int32_t{-1}), Value(std::int16_t{-1}), Value(std::int64_t{-1}),
                                  Value("-1"), Value(-1.0f)}) {
        room.UpdateProperty("pi", minusOne);
        EXPECT_EQ(room.PlayerId.GetValue(), 5) << minusOne.ToString();
        EXPECT_EQ(room.GroupPlayerId(), 5) << minusOne.ToString();
    }
    // The guard blocks only the -1. Another real id still replaces the known one.
    room.UpdateProperty("pi", Value(std::int32_t{7}));
    EXPECT_EQ(room.PlayerId.GetValue(), 7);
    // Another key's -1 is stored as it came.
    room.UpdateProperty("et", Value(std::int32_t{-1}));
    EXPECT_EQ(room.EventTimerSec.GetValue(), -1.0f);
}

// PlayerId shows whatever int was reported, while GroupPlayerId also demands at least 1. That is
// why 0 and -5 are readable as values but give no group id.
TEST(RealtimeProperties, OnlyAnInt32OfOneOrMoreCountsAsTheGroupPlayerId) {
    struct Case {
        Value reported;
        int value;
        std::optional<int> groupId;
    };
    // A byte of 42 counts because it reads as an int. The text "12", the double 12.0 and true do
    // not, so each leaves the default -1. The low 32 bits of 1 << 40 are zero, and the value is
    // refused instead of being read as 0.
    const Case cases[] = {
        {Value(std::int32_t{1}), 1, 1},
        {Value(std::uint8_t{42}), 42, 42},
        {Value(std::int32_t{0}), 0, std::nullopt},
        {Value(std::int32_t{-5}), -5, std::nullopt},
        {Value("12"), -1, std::nullopt},
        {Value(12.0), -1, std::nullopt},
        {Value(true), -1, std::nullopt},
        {Value(std::int64_t{1} << 40), -1, std::nullopt},
    };
    for (const Case& c : cases) {
        // A new room for each row makes a -1 mean the default, with no id left over from the row
        // before.
        RealtimeRoomProperties room;
        room.UpdateProperty("pi", c.reported);
        EXPECT_EQ(room.PlayerId.GetValue(), c.value) << c.reported.ToString();
        EXPECT_EQ(room.GroupPlayerId(), c.groupId) << c.reported.ToString();
    }
}

// GetValue reads what was reported, while SetValue only fills the queue of changes. The two meet
// when the report comes back through UpdateProperty.
TEST(RealtimeProperties, AWriteReadsBackOnlyOnceReported) {
    RealtimePlayerProperties player;
    player.UpdateProperty("ci", Value(std::int32_t{10}));

    // SetValue compares with the reported 10 and returns false when there is nothing to change, so
    // no needless write is queued.
    EXPECT_FALSE(player.CommandId.SetValue(10)) << "the reported value";
    EXPECT_FALSE(player.HasChangedProperties());

    EXPECT_TRUE(player.CommandId.SetValue(11));
    EXPECT_TRUE(player.CommandId.SetValue(12)) << "a second write replaces the pending one";
    EXPECT_TRUE(player.AvatarPlayerName.SetValue("Mia"));
    // The queue keeps one entry per key: 11 was replaced by 12 and never shows up here.
    EXPECT_EQ(player.ChangedCustomProperties,
              MapOf({{"ci", Value(std::int32_t{12})}, {"apn", Value("Mia")}}));
    // Both writes are still pending, so the reads give the reported 10 and, for the name that was
    // never reported, the default.
    EXPECT_EQ(player.CommandId.GetValue(), 10);
    EXPECT_EQ(player.AvatarPlayerName.GetValue(), "");

    // Writing the reported value again withdraws the pending change, so the room keeps it.
    EXPECT_FALSE(player.CommandId.SetValue(10));
    // Only the change of "ci" is withdrawn. The pending name belongs to another key and stays
    // queued.
    EXPECT_EQ(player.ChangedCustomProperties, MapOf({{"apn", Value("Mia")}}));

    player.UpdateProperty("apn", Value("Mia"));
    EXPECT_EQ(player.AvatarPlayerName.GetValue(), "Mia");

    RealtimeRoomProperties room;
    // With no report yet, the default takes the place of the reported value, so writing 0.0 to a
    // fresh timer counts as no change.
    EXPECT_FALSE(room.EventTimerSec.SetValue(0.0f));
    EXPECT_TRUE(room.EventTimerSec.SetValue(0.5f));
    EXPECT_TRUE(room.IsMatchingEnd.SetValue(true));
    EXPECT_EQ(room.ChangedCustomProperties, MapOf({{"et", Value(0.5f)}, {"me", Value(true)}}));
    EXPECT_FALSE(room.IsMatchingEnd.GetValue());
}

// One value is reported and another is pending before the reset, so both stores are shown to be
// emptied.
TEST(RealtimeProperties, ResetForgetsReportedAndPendingValues) {
    RealtimePlayerProperties player;
    player.UpdateProperty("ls", Value(std::int32_t{4}));
    ASSERT_TRUE(player.AvatarIndex.SetValue(2));
    player.Reset();
    EXPECT_EQ(player.LatestSyncPoint.GetValue(), -1);
    // The entry itself is gone. The -1 read above is therefore the property's default and not a
    // value that the reset stored.
    EXPECT_FALSE(player.ContainsProperty("ls"));
    EXPECT_FALSE(player.HasChangedProperties());
}

// The property stores an index under its key and looks the value up in its own list, so a value is
// reachable only through a valid index.
TEST(RealtimeProperties, IndexedPropertyKeepsItsIndexWithinTheValues) {
    CustomPropertySet set;
    SyncIndexedProperty<std::string> colour(set, "c", "Colour", 1, {"red", "green", "blue"});
    // GetIndex gives -1 while no index has been reported, although the default index is 1. Only
    // GetValue falls back to that default.
    EXPECT_EQ(colour.GetIndex(), -1);
    EXPECT_EQ(colour.GetValue(), "green") << "the default index";

    struct Case {
        int index;
        bool accepted;
    };
    // Three values allow the indexes 0 to 2. 3 equals the size of the list and is the first one
    // refused at the upper end.
    for (const Case& c : {Case{-1, false}, Case{3, false}, Case{4, false}, Case{0, true}, Case{2, true}}) {
        // Emptied on each pass, so that HasChangedProperties speaks for this index alone.
        set.ChangedCustomProperties = Value::Map();
        EXPECT_EQ(colour.SetValue(c.index), c.accepted) << c.index;
        EXPECT_EQ(set.HasChangedProperties(), c.accepted) << c.index;
    }
    // Holds the index of the last row, written as an int32. The check depends on the loop ending
    // with an accepted index.
    EXPECT_EQ(set.ChangedCustomProperties, MapOf({{"c", Value(std::int32_t{2})}}));

    set.UpdateProperty("c", Value(std::uint8_t{2}));
    EXPECT_EQ(colour.GetIndex(), 2);
    EXPECT_EQ(colour.GetValue(), "blue");
    set.ChangedCustomProperties = Value::Map();
    EXPECT_FALSE(colour.SetValue(2)) << "the reported index";

    // An index can be reported that SetValue would never queue. GetValue must not reach outside
    // the list with it and returns the default value instead.
    for (const Value& outside : {Value(std::int32_t{3}), Value(std::int32_t{-2}), Value("1")}) {
        set.UpdateProperty("c", outside);
        EXPECT_EQ(colour.GetValue(), "green") << outside.ToString();
    }
    EXPECT_EQ(colour.GetIndex(), -1) << "a text is no index";
}

// The player set checks "cs" and "cid" before storing. A refused value leaves the earlier one in
// place and logs a warning that names the key.
TEST(RealtimeProperties, PlayerSetRefusesCipherValuesOutsideTheirBounds) {
    platform::testing::LogCapture log;
    RealtimePlayerProperties player;
    // Known starting values make a refusal visible, since the old value has to remain and not a
    // default.
    player.UpdateProperty("cs", Value(std::int32_t{3}));
    player.UpdateProperty("cid", Value("AB"));
    const std::string longest(RealtimePlayerProperties::CryptographInputDataMax, 'x');
    std::string tooLong;
    // The condition is <=, so the text gets one more character than the maximum. Each is a
    // two-byte UTF-8 letter, which puts it past the limit in characters as well as in bytes.
    for (std::size_t i = 0; i <= RealtimePlayerProperties::CryptographInputDataMax; ++i)
        tooLong += "\xc3\xa9";

    struct Case {
        const char* key;
        Value value;
        bool taken;
    };
    // 8 is the highest cipher state taken and 9 the first one refused. The text "3" is refused
    // although it spells a valid state, and so are bytes that are not valid UTF-8.
    const Case cases[] = {
        {"cs", Value(std::int32_t{8}), true},   {"cs", Value(std::int32_t{9}), false},
        {"cs", Value(std::int32_t{-1}), false}, {"cs", Value("3"), false},
        {"cid", Value(longest), true},          {"cid", Value(tooLong), false},
        {"cid", Value("\xff\xfe"), false},      {"cid", Value(std::int32_t{1}), false},
    };
    for (const Case& c : cases) {
        // Copied by value, because the update may change the stored entry behind the pointer. It
        // is read anew for each row: after the first one, "cs" holds 8 and no longer 3.
        const Value before = *player.GetProperty(c.key);
        log.Clear();
        player.UpdateProperty(c.key, c.value);
        if (c.taken) {
            EXPECT_EQ(*player.GetProperty(c.key), c.value) << c.key << " " << c.value.ToString();
            // A value that is taken must also stay silent. The count covers this row only, since
            // the log was cleared just before the update.
            EXPECT_EQ(log.Count(platform::log::LogType::Warning), 0);
        } else {
            EXPECT_EQ(*player.GetProperty(c.key), before) << c.key << " " << c.value.ToString();
            EXPECT_TRUE(log.Contains("Player property \"" + std::string(c.key) + "\" dropped")) << log.Tail();
        }
    }
}

// A whole table is stored entry by entry, so the rules for single keys, such as the guard on "pi",
// apply to it too.
TEST(RealtimeProperties, ATableStoresItsTextKeyedEntriesThroughTheSet) {
    platform::testing::LogCapture log;
    Value table = MapOf({{"et", Value(std::int32_t{4})}, {"pi", Value(std::int32_t{-1})}});
    // A number key among the text keys. It must be skipped without stopping the entries around it.
    table.Set(std::uint8_t{1}, Value(true));
    struct Case {
        const char* prefix;
        int warnings;
    };
    // The prefix decides about the warning: an empty one skips the entry silently, while "Room r"
    // is put in front of a single message.
    const Case cases[] = {{"", 0}, {"Room r", 1}};
    for (const Case& c : cases) {
        RealtimeRoomProperties room;
        room.UpdateProperty("pi", Value(std::int32_t{5}));
        // The room holds only "pi" at this point. The table adds "et", keeps the 5 for "pi" and
        // skips the key 1, so the size goes from 1 to 2.
        const std::size_t before = room.CustomProperties.Size();
        log.Clear();
        room.UpdateProperties(table, c.prefix);
        EXPECT_EQ(*room.GetProperty("et"), Value(std::int32_t{4})) << c.prefix;
        EXPECT_EQ(room.PlayerId.GetValue(), 5) << "each entry goes through UpdateProperty";
        EXPECT_EQ(room.CustomProperties.Size(), before + 1) << "the number-keyed entry is skipped";
        EXPECT_EQ(log.Count(platform::log::LogType::Warning), c.warnings) << log.Tail();
        EXPECT_EQ(log.Contains("Room r: a property with the key 1 is skipped"), c.warnings > 0) << log.Tail();
    }
    RealtimeRoomProperties room;
    const std::size_t before = room.CustomProperties.Size();
    // A value that is not a map is ignored as a whole and adds no entry.
    room.UpdateProperties(Value(std::int32_t{3}), "Room r");
    EXPECT_EQ(room.CustomProperties.Size(), before) << "no map, nothing";
}

// The text is compared exactly, with its tabs, line ends and the "s" after the timer, so any
// change of format has to be made here as well.
TEST(RealtimeProperties, DebugTextOfTheRoomSet) {
    RealtimeRoomProperties room;
    EXPECT_EQ(room.ToDebugString(), "\t(Empty custom properties)\n");
    room.UpdateProperty("et", Value(12.5f));
    // One reported key is enough to list all three properties. The two that were not reported are
    // printed with their defaults, -1 and false.
    EXPECT_EQ(room.ToDebugString(), "\tEventTimerSec => 12.5s\n\tPlayerId => -1\n\tIsMatchingEnd => false\n");
    room.UpdateProperty("pi", Value(std::int32_t{31}));
    room.UpdateProperty("me", Value(true));
    EXPECT_EQ(room.ToDebugString(), "\tEventTimerSec => 12.5s\n\tPlayerId => 31\n\tIsMatchingEnd => true\n");
}

}  // namespace
