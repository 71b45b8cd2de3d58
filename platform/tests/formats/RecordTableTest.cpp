// Record key tables: both wire forms round trip through MessagePack at the members' widths,
// missing keys keep defaults, unknown keys are skipped, and a value that does not fit fails
// with the key named. Every read is made from the Value and from a MessagePack document of the
// same bytes, which must agree in the record and in the error.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/formats/MsgPack.h"
#include "platform/formats/MsgPackDocument.h"
#include "platform/formats/RecordTable.h"

namespace {

using platform::ErrorCode;
using platform::Value;
using platform::ValueArray;
using platform::ValueKind;
using platform::ValueMap;
using platform::formats::BoolAsInt;
using platform::formats::DecimalText;
using platform::formats::JsonText;
using platform::formats::MsgPack;
using platform::formats::MsgPackDocument;
using platform::formats::PackRecord;
using platform::formats::RecordForm;
using platform::formats::RecordTable;
using platform::formats::UnpackRecord;

// The underlying type decides the width on the wire: Gold is expected as an Int16 of 3, not as an
// Int32 or a name.
enum class Rank : std::int16_t { None = 0, Gold = 3 };

// A record nested in Entry, both alone and in a vector. Its two keys give the array form two
// positions, id and then label.
struct Prize {
    std::int32_t Id = 0;
    std::string Label;
    bool operator==(const Prize&) const = default;
    static void Describe(RecordTable<Prize>& t) {
        t.Name("Prize").Key("id", &Prize::Id).Key("label", &Prize::Label);
    }
};

// Has no Describe, because Entry carries it through JsonText: the whole struct becomes one string
// value holding JSON, with the fields named in PF_JSON_FIELDS.
struct Layout {
    int columns = 0;
    std::vector<std::string> tags;
    bool operator==(const Layout&) const = default;
    PF_JSON_FIELDS(columns, tags)
};

// Holds one member for each kind of conversion under test. Id and Title have defaults other than
// zero and empty, so a key that was missing can be told from one that was read as zero or as empty
// text.
struct Entry {
    std::int32_t Id = 7;
    std::uint8_t Level = 0;
    std::int64_t Score = 0;
    std::string Title = "untitled";
    bool Open = false;
    float Rate = 0;
    double Weight = 0;
    Rank Grade = Rank::None;
    std::vector<std::int32_t> Ids;
    Prize Main;
    std::vector<Prize> Extras;
    bool IsNew = false;
    std::int64_t BigId = 0;
    Layout Shape;
    bool operator==(const Entry&) const = default;

    // The order of the Key calls is the order of the map's keys and also the position in array
    // form: "title" is 3, "main" is 9 and "shape" is 13. Adding or moving a key before the end
    // shifts the positions after it, and the tests that index the array must follow. A third
    // argument names the converter that stands between the member and its wire value.
    static void Describe(RecordTable<Entry>& t) {
        t.Name("Entry")
            .Key("id", &Entry::Id)
            .Key("level", &Entry::Level)
            .Key("score", &Entry::Score)
            .Key("title", &Entry::Title)
            .Key("open", &Entry::Open)
            .Key("rate", &Entry::Rate)
            .Key("weight", &Entry::Weight)
            .Key("grade", &Entry::Grade)
            .Key("ids", &Entry::Ids)
            .Key("main", &Entry::Main)
            .Key("extras", &Entry::Extras)
            .Key("is_new", &Entry::IsNew, BoolAsInt{})
            .Key("big_id", &Entry::BigId, DecimalText<std::int64_t>{})
            .Key("shape", &Entry::Shape, JsonText<Layout>{});
    }
};

// Gives every member a value other than its default, so a member lost on the way shows up as an
// inequality. A member added to Entry needs a value here too, or the round trip would pass without
// it.
Entry Full() {
    Entry e;
    e.Id = -12;
    e.Level = 200;
    e.Score = std::int64_t{1} << 40;
    // The two escapes are one UTF-8 character, so the text is longer in bytes than in characters.
    e.Title = "h\xC3\xA9llo";
    e.Open = true;
    e.Rate = 0.25f;
    e.Weight = 1e-3;
    e.Grade = Rank::Gold;
    e.Ids = {3, 1, 2};
    e.Main = Prize{5, "gold"};
    e.Extras = {Prize{6, "a"}, Prize{7, ""}};
    e.IsNew = true;
    e.BigId = (std::int64_t{1} << 53) + 1;  // past what a double keeps
    e.Shape = Layout{4, {"x", "y"}};
    return e;
}

// Takes the value through real MessagePack bytes, so the kinds that come back are those the wire
// keeps. If unpacking fails, the failure is recorded and nil is returned, which then fails as a
// record too.
Value ThroughBytes(const Value& v) {
    auto back = MsgPack::Unpack(MsgPack::Pack(v));
    EXPECT_TRUE(back) << back.Message();
    return back ? *back : Value();
}

// The record read from v, after checking that the document of v's bytes reads the same record
// or fails with the same error.
template <class T>
platform::Result<T> ReadBoth(const Value& v, RecordForm form = RecordForm::Map) {
    auto fromValue = UnpackRecord<T>(v, form);
    auto document = MsgPackDocument::Read(MsgPack::Pack(v));
    EXPECT_TRUE(document) << document.Message();
    // Without a document there is nothing to compare. The result from the Value is still returned,
    // so the caller's own checks go on.
    if (!document) return fromValue;
    auto fromView = UnpackRecord<T>(document->Root(), form);
    // If one read succeeds and the other fails, this line reports it and neither branch below
    // runs, so no missing record or error is touched.
    EXPECT_EQ(fromView.Ok(), fromValue.Ok()) << v.ToString();
    if (fromValue && fromView) {
        EXPECT_TRUE(*fromView == *fromValue) << v.ToString();
    } else if (!fromValue && !fromView) {
        // The code and the whole message must agree, which makes the tests' later checks on the
        // returned error hold for both readers.
        EXPECT_EQ(fromView.Err().Code, fromValue.Err().Code) << v.ToString();
        EXPECT_EQ(fromView.Message(), fromValue.Message()) << v.ToString();
    }
    return fromValue;
}

TEST(RecordTable, BothFormsRoundTripThroughMessagePack) {
    const Entry full = Full();
    for (RecordForm form : {RecordForm::Map, RecordForm::Array}) {
        SCOPED_TRACE(form == RecordForm::Map ? "map" : "array");
        // The form is passed again when reading: nothing in these calls takes it from the data.
        const Value packed = PackRecord(full, form);
        auto back = ReadBoth<Entry>(ThroughBytes(packed), form);
        ASSERT_TRUE(back) << back.Message();
        EXPECT_EQ(*back, full);
    }
}

TEST(RecordTable, MapFollowsTheTableAndArrayItsPositions) {
    const Value map = PackRecord(Full());
    ASSERT_TRUE(map.IsMap());
    std::vector<std::string> keys;
    // The loop sees the pairs in the order they are stored, so the comparison below checks the
    // order of the keys as well as their names.
    for (const auto& [k, v] : map.AsMap()) keys.push_back(k.ToString());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "level", "score", "title", "open", "rate", "weight", "grade",
                                        "ids", "main", "extras", "is_new", "big_id", "shape"}));
    // Members keep their own widths on the wire, whatever a template field would widen to.
    EXPECT_EQ(map["id"].Kind(), ValueKind::Int32);
    EXPECT_EQ(map["level"].Kind(), ValueKind::Byte);
    EXPECT_EQ(map["score"].Kind(), ValueKind::Int64);
    EXPECT_EQ(map["rate"].Kind(), ValueKind::Float);
    EXPECT_EQ(map["weight"].Kind(), ValueKind::Double);
    EXPECT_EQ(map["grade"], Value(std::int16_t{3}));
    EXPECT_EQ(map["ids"].At(0).Kind(), ValueKind::Int32);
    EXPECT_EQ(map["main"]["label"], Value("gold"));
    EXPECT_EQ(map["extras"].At(1)["id"], Value(7));
    // The converter turns the bool into an integer, unlike the plain bool under "open".
    EXPECT_EQ(map["is_new"], Value(1));
    // This is 2^53 + 1. A double would round it to 9007199254740992, so the last digit shows that
    // the number went out as text without passing through one.
    EXPECT_EQ(map["big_id"], Value("9007199254740993"));
    EXPECT_EQ(map["shape"], Value("{\"columns\":4,\"tags\":[\"x\",\"y\"]}"));

    // Nested records take the outer form.
    const Value array = PackRecord(Full(), RecordForm::Array);
    ASSERT_TRUE(array.IsArray());
    // One element for each Key call in Entry's Describe. A new key changes this count.
    ASSERT_EQ(array.Size(), 14u);
    EXPECT_EQ(array.At(0), Value(-12));
    EXPECT_EQ(array.At(3), Value("h\xC3\xA9llo"));
    // The nested Prize has become a two-element array too, without key names.
    EXPECT_EQ(array.At(9), Value(ValueArray{Value(5), Value("gold")}));
    EXPECT_EQ(array.At(10).At(0), Value(ValueArray{Value(6), Value("a")}));
}

TEST(RecordTable, MissingKeysKeepDefaultsAndUnknownOnesAreSkipped) {
    // Starts with two keys the table does not have, one text and one integer, so the reader must
    // pass over both kinds and still reach the keys that follow.
    ValueMap m;
    m.Set("mystery", Value("x"));
    m.Set(std::int32_t{99}, Value(1));
    m.Set("level", Value(std::int64_t{9}));  // any integer width fits
    m.Set("title", Value());                 // nil text reads as empty
    auto fromMap = ReadBoth<Entry>(Value(m));
    ASSERT_TRUE(fromMap) << fromMap.Message();
    // A default Entry with only the two keys that were sent changed; Id, for one, must still be 7.
    Entry expected;
    expected.Level = 9;
    expected.Title = "";
    EXPECT_EQ(*fromMap, expected);

    // A short array fills its positions only; elements past the table are skipped.
    auto shortArray =
        ReadBoth<Entry>(Value(ValueArray{Value(5), Value(std::uint8_t{2})}), RecordForm::Array);
    ASSERT_TRUE(shortArray) << shortArray.Message();
    EXPECT_EQ(shortArray->Id, 5);
    EXPECT_EQ(shortArray->Level, 2);
    // Position 3 lies past the end of the two-element array, so the default stays. That differs
    // from the nil title above, which was present and cleared the text.
    EXPECT_EQ(shortArray->Title, "untitled");
    Value longArray = PackRecord(Full(), RecordForm::Array);
    // A fifteenth element, one past the last position of the table.
    longArray.Push(Value("extra"));
    auto fromLong = ReadBoth<Entry>(longArray, RecordForm::Array);
    ASSERT_TRUE(fromLong) << fromLong.Message();
    EXPECT_EQ(*fromLong, Full());

    // Nil and the empty text keep a JSON-text member as it is.
    for (const Value& none : {Value(), Value("")}) {
        ValueMap s;
        s.Set("shape", none);
        auto r = ReadBoth<Entry>(Value(s));
        ASSERT_TRUE(r) << r.Message();
        // Two empty layouts are equal, so this shows that nil and empty text are accepted without
        // a JSON parsing error.
        EXPECT_EQ(r->Shape, Layout{});
    }
}

TEST(RecordTable, ValueThatDoesNotFitFailsNamingTheKey) {
    ValueMap badNested;
    badNested.Set("id", Value("x"));
    struct Case {
        const char* Key;
        Value Wire;
        const char* Message;  // a piece of the error text
    };
    // Each row puts one bad value under one key. A double is refused for an integer even when it
    // is whole, as 3.0 is; 300 is refused for "level" because a std::uint8_t ends at 255. For
    // nested values the text gives the path from the outside in: "ids" with a bad second element
    // reads "ids", then [1], then the reason.
    const Case cases[] = {
        {"id", Value("ten"), "\"id\": expected an integer, got string"},
        {"id", Value(3.0), "\"id\": expected an integer, got double"},
        {"id", Value(), "\"id\": expected an integer, got nil"},
        {"id", Value(std::int64_t{1} << 40), "\"id\": expected a number in range"},
        {"level", Value(300), "\"level\": expected a number in range"},
        {"title", Value(5), "\"title\": expected a string"},
        {"open", Value(1), "\"open\": expected a bool"},
        {"rate", Value("fast"), "\"rate\": expected a number"},
        {"grade", Value("Gold"), "\"grade\": expected an integer"},
        {"ids", Value(ValueArray{Value(1), Value("x")}), "\"ids\": [1]: expected an integer"},
        {"main", Value(badNested), "\"main\": \"id\": expected an integer"},
        {"extras", Value(ValueArray{Value(ValueMap{}), Value(5)}),
         "\"extras\": [1]: Prize: expected a map, got int32"},
        {"is_new", Value("yes"), "\"is_new\": expected an integer"},
        {"big_id", Value(5), "\"big_id\": expected a decimal text"},
        {"big_id", Value("12x"), "\"big_id\": \"12x\" is not a decimal number"},
        {"big_id", Value("99999999999999999999"), "\"big_id\": \"99999999999999999999\" is out of range"},
        {"shape", Value("{oops"), "\"shape\": "},
        {"shape", Value("{\"columns\":\"a\"}"), "\"shape\": columns"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        // Starts again from a full, valid record for each row, so the replaced value is the only
        // thing that can fail.
        Value map = PackRecord(Full());
        // The key is already in the map, so Set has to replace its value and not add a second
        // entry.
        map.Set(c.Key, c.Wire);
        auto r = ReadBoth<Entry>(map);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.Err().Code, ErrorCode::Format);
        EXPECT_NE(r.Message().find(c.Message), std::string::npos) << r.Message();
    }

    // In array form the key of the position is named.
    auto badPosition = ReadBoth<Entry>(Value(ValueArray{Value(1), Value("two")}), RecordForm::Array);
    ASSERT_FALSE(badPosition);
    EXPECT_NE(badPosition.Message().find("\"level\": expected an integer"), std::string::npos)
        << badPosition.Message();

    // The wrong form names the record.
    auto notArray = ReadBoth<Entry>(PackRecord(Full()), RecordForm::Array);
    ASSERT_FALSE(notArray);
    // The kind of the whole value is wrong, so the failure comes before any key and the message
    // has only the record's name. The comparison is exact, not a search for a piece.
    EXPECT_EQ(notArray.Message(), "Entry: expected an array, got map");
    auto notMap = ReadBoth<Entry>(Value("x"));
    ASSERT_FALSE(notMap);
    EXPECT_EQ(notMap.Message(), "Entry: expected a map, got string");
}

// Calls the converters' static Get and Set directly, without a table, so the results carry no key
// names.
TEST(RecordTable, Converters) {
    struct FlagCase {
        Value Wire;
        bool Ok;
        bool Flag;
    };
    // Only 1 reads as true. Other integers, such as 2 and -1, are accepted and read as false,
    // while the text "1" and a real bool are refused.
    const FlagCase flags[] = {
        {Value(1), true, true},      {Value(std::uint8_t{1}), true, true},
        {Value(0), true, false},     {Value(2), true, false},
        {Value(-1), true, false},    {Value("1"), false, false},
        {Value(true), false, false},
    };
    for (const auto& c : flags) {
        SCOPED_TRACE(c.Wire.ToString());
        // Starts as the opposite of the expected flag, so a Set that reports success without
        // writing is caught.
        bool out = !c.Flag;
        EXPECT_EQ(BoolAsInt::Set(out, c.Wire).Ok(), c.Ok);
        if (c.Ok) {
            EXPECT_EQ(out, c.Flag);
        }
    }
    EXPECT_EQ(BoolAsInt::Get(false), Value(0));

    // The smallest value matters because its digits without the sign, 9223372036854775808, are one
    // more than the largest std::int64_t, so reading the digits first and negating them afterwards
    // would overflow.
    const std::int64_t extremes[] = {std::numeric_limits<std::int64_t>::min(), -1, 0,
                                     std::numeric_limits<std::int64_t>::max()};
    for (std::int64_t n : extremes) {
        // The start value 1 is not among the numbers tested, so a Set that writes nothing cannot
        // pass.
        std::int64_t back = 1;
        ASSERT_TRUE(DecimalText<std::int64_t>::Set(back, DecimalText<std::int64_t>::Get(n)));
        EXPECT_EQ(back, n);
    }
    // 0.25 and -1.5 have exact binary forms, so the text and the equality below need no tolerance.
    EXPECT_EQ(DecimalText<double>::Get(0.25), Value("0.25"));
    double d = 0;
    ASSERT_TRUE(DecimalText<double>::Set(d, Value("-1.5")));
    EXPECT_EQ(d, -1.5);
    // The three reads below fail for different reasons: no digits, a number above 2147483647, and
    // a leading space.
    std::int32_t small = 4;
    EXPECT_FALSE(DecimalText<std::int32_t>::Set(small, Value("")));
    EXPECT_FALSE(DecimalText<std::int32_t>::Set(small, Value("3000000000")));
    EXPECT_FALSE(DecimalText<std::int32_t>::Set(small, Value(" 1")));
    EXPECT_EQ(small, 4);  // a failed read leaves the member alone
}

}  // namespace
