#include <gtest/gtest.h>

#include "platform/formats/Xml.h"

using platform::ErrorCode;
using platform::formats::Xml;

TEST(Xml, AttributesReadWithFallbacksForMissingOrMalformedValues) {
    auto doc = Xml::Parse(R"(<?xml version="1.0" encoding="utf-8"?>
<canvas w="1080" h=" 1920 " bad="12px" big="99999999999" a="0.5"
        on="TRUE" off="0" odd="yes" t="a&amp;b&#x41;">
  <layer name="bg"/><!-- note --><sprite/><layer name="fg">text<b/></layer>
</canvas>)");
    ASSERT_TRUE(doc) << doc.Message();
    auto root = doc->Root();
    EXPECT_EQ(root.Name(), "canvas");
    EXPECT_EQ(root.AttributeInt("w"), 1080);
    EXPECT_EQ(root.AttributeInt("h"), 1920);
    EXPECT_EQ(root.AttributeInt("bad", -1), -1);
    EXPECT_EQ(root.AttributeInt("big", -1), -1);
    EXPECT_EQ(root.AttributeInt("missing", 7), 7);
    EXPECT_EQ(root.AttributeFloat("a"), 0.5f);
    EXPECT_EQ(root.AttributeFloat("bad", 2.5f), 2.5f);
    EXPECT_TRUE(root.AttributeBool("on"));
    EXPECT_FALSE(root.AttributeBool("off", true));
    EXPECT_TRUE(root.AttributeBool("odd", true));
    EXPECT_EQ(root.Attribute("t"), "a&bA");
    EXPECT_EQ(root.Attribute("missing", "dflt"), "dflt");
    EXPECT_FALSE(root.HasAttribute("missing"));
    ASSERT_EQ(root.Attributes().size(), 9u);
    EXPECT_EQ(root.Attributes()[2].first, "bad");

    auto layers = root.Children("layer");
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[1].Attribute("name"), "fg");
    EXPECT_EQ(layers[1].Text(), "text");
    EXPECT_EQ(layers[1].Child("b").Parent().Attribute("name"), "fg");
    EXPECT_EQ(root.Children().size(), 3u);
    auto none = root.Child("missing");
    EXPECT_FALSE(none);
    EXPECT_EQ(none.Child("x").AttributeInt("y", 3), 3);
    EXPECT_TRUE(none.Children().empty());
}

TEST(Xml, EntitiesFromADoctypeAreNeverExpanded) {
    auto doc = Xml::Parse(R"(<!DOCTYPE r [<!ENTITY ext SYSTEM "file:///etc/passwd"><!ENTITY big "xxxxxxxx">]>
<r a="&big;">&ext;</r>)");
    ASSERT_TRUE(doc) << doc.Message();
    EXPECT_EQ(doc->Root().Text(), "&ext;");
    EXPECT_EQ(doc->Root().Attribute("a"), "&big;");
}

TEST(Xml, MalformedDocumentsFail) {
    const char* cases[] = {"", "<a>", "<a></b>", "text only", "<a><b></a>"};
    for (const char* text : cases) {
        auto doc = Xml::Parse(text);
        ASSERT_FALSE(doc) << text;
        EXPECT_EQ(doc.Err().Code, ErrorCode::Format);
        EXPECT_NE(doc.Message().find("XML error at byte"), std::string::npos);
    }
}
