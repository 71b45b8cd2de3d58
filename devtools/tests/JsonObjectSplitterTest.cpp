// The splitter's framing as a table of writes -> objects: two objects in one write, one object
// over several writes, braces and escaped quotes inside strings, nested objects and arrays,
// white space between objects; and the breaks (an object past the cap, bytes outside an
// object) that make its owner drop the peer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/JsonObjectSplitter.h"

namespace {

using game::JsonObjectSplitter;

TEST(JsonObjectSplitter, YieldsEachWholeObjectWhateverTheWrites) {
    const struct {
        const char* name;
        std::vector<std::string> writes;
        std::vector<std::string> objects;
    } cases[] = {
        {"two in one write", {R"({"a":1}{"b":2})"}, {R"({"a":1})", R"({"b":2})"}},
        {"one over two writes", {R"({"cmd_":"Pi)", R"(ng"})"}, {R"({"cmd_":"Ping"})"}},
        {"one byte a write", {"{", "\"", "x", "\"", ":", "1", "}"}, {R"({"x":1})"}},
        {"braces in a string", {R"({"s":"}{ ] ["})"}, {R"({"s":"}{ ] ["})"}},
        {"escaped quote then a brace", {R"({"s":"a\"}"})"}, {R"({"s":"a\"}"})"}},
        {"escaped backslash ends the string", {R"({"s":"a\\"}{"t":0})"}, {R"({"s":"a\\"})", R"({"t":0})"}},
        {"escape split over writes", {R"({"s":"a\)", R"("}"})"}, {R"({"s":"a\"}"})"}},
        {"nesting", {R"({"o":{"p":[{"q":{}}]}})"}, {R"({"o":{"p":[{"q":{}}]}})"}},
        {"white space and lines between", {"\n {\"a\":1}\r\n\t{\"b\":2}\n"}, {R"({"a":1})", R"({"b":2})"}},
        {"an open object waits", {R"({"a":{"b":1})"}, {}},
    };
    for (const auto& c : cases) {
        JsonObjectSplitter splitter;
        std::vector<std::string> got;
        for (const std::string& write : c.writes) EXPECT_TRUE(splitter.Feed(write, got)) << c.name;
        EXPECT_EQ(got, c.objects) << c.name;
        EXPECT_FALSE(splitter.Broken()) << c.name;
    }
}

TEST(JsonObjectSplitter, BreaksPastTheCapAndOnBytesOutsideAnObject) {
    const struct {
        const char* name;
        std::size_t cap;
        std::vector<std::string> writes;
        std::vector<std::string> before;  // the objects completed before the break
        const char* fault;
    } cases[] = {
        {"one object over the cap, split", 16, {R"({"a":"0123)", R"(456789abc"})"}, {}, "larger than 16"},
        {"the object before it still comes",
         16,
         {R"({"a":1}{"b":"0123456789abc"})"},
         {R"({"a":1})"},
         "larger than 16"},
        {"exactly the cap passes", 7, {R"({"a":1})"}, {R"({"a":1})"}, nullptr},
        {"text before an object", 64, {R"(Ping{"a":1})"}, {}, "0x50 outside an object"},
        {"an array at the top", 64, {R"([1,2])"}, {}, "outside an object"},
    };
    for (const auto& c : cases) {
        JsonObjectSplitter splitter(c.cap);
        std::vector<std::string> got;
        bool whole = true;
        for (const std::string& write : c.writes) whole = splitter.Feed(write, got) && whole;
        EXPECT_EQ(got, c.before) << c.name;
        EXPECT_EQ(whole, c.fault == nullptr) << c.name;
        if (!c.fault) continue;
        EXPECT_NE(splitter.Fault().find(c.fault), std::string::npos) << c.name << ": " << splitter.Fault();
        // Broken until reset: nothing more comes out, however good the bytes.
        EXPECT_FALSE(splitter.Feed(R"({"z":1})", got)) << c.name;
        EXPECT_EQ(got, c.before) << c.name;
        splitter.Reset();
        EXPECT_TRUE(splitter.Feed(R"({"z":1})", got)) << c.name;
        EXPECT_EQ(got.back(), R"({"z":1})") << c.name;
    }
}

}  // namespace
