/*
 * Parses small XML literals and checks what the reader reports about them: converted attributes,
 * child lookups, entity text, and the error for input it refuses. Each test first checks whether
 * the parse result holds a document, because only then may the nodes be reached from the root. The
 * refused cases look at the error code and a part of the message instead.
 */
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
    // The spaces around 1920 are ignored, while trailing letters, as in "12px" below, make the
    // whole value unreadable.
    EXPECT_EQ(root.AttributeInt("h"), 1920);
    EXPECT_EQ(root.AttributeInt("bad", -1), -1);
    // 99999999999 does not fit a 32-bit int, so the fallback comes back rather than a clipped
    // number.
    EXPECT_EQ(root.AttributeInt("big", -1), -1);
    EXPECT_EQ(root.AttributeInt("missing", 7), 7);
    EXPECT_EQ(root.AttributeFloat("a"), 0.5f);
    EXPECT_EQ(root.AttributeFloat("bad", 2.5f), 2.5f);
    EXPECT_TRUE(root.AttributeBool("on"));
    // The fallback is true here so that a false can only come from the stored "0".
    EXPECT_FALSE(root.AttributeBool("off", true));
    EXPECT_TRUE(root.AttributeBool("odd", true));
    EXPECT_EQ(root.Attribute("t"), "a&bA");
    EXPECT_EQ(root.Attribute("missing", "dflt"), "dflt");
    EXPECT_FALSE(root.HasAttribute("missing"));
    ASSERT_EQ(root.Attributes().size(), 9u);
    // Attributes keep the order of the document, so index 2 is the third one written.
    EXPECT_EQ(root.Attributes()[2].first, "bad");

    auto layers = root.Children("layer");
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[1].Attribute("name"), "fg");
    EXPECT_EQ(layers[1].Text(), "text");
    EXPECT_EQ(layers[1].Child("b").Parent().Attribute("name"), "fg");
    // Two layers and the sprite: the comment and the whitespace between elements are not children.
    EXPECT_EQ(root.Children().size(), 3u);
    auto none = root.Child("missing");
    EXPECT_FALSE(none);
    // A lookup that finds nothing gives an empty node, and further lookups on it end in the
    // caller's fallback, so chains need no check at each step.
    EXPECT_EQ(none.Child("x").AttributeInt("y", 3), 3);
    EXPECT_TRUE(none.Children().empty());
}

TEST(Xml, EntitiesFromADoctypeAreNeverExpanded) {
    auto doc = Xml::Parse(R"(<!DOCTYPE r [<!ENTITY ext SYSTEM "file:///etc/passwd"><!ENTITY big "xxxxxxxx">]>
<r a="&big;">&ext;</r>)");
    ASSERT_TRUE(doc) << doc.Message();
    // The document still parses and both references stay as written, with neither the file's
    // content nor the replacement string put in.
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

// A reference to NUL would cut a value short and one to a lone surrogate would leave broken
// UTF-8 in the record: XML refuses both, and so does the reader, naming where it stands.
TEST(Xml, ReferencesToCharactersXmlForbidsFailTheDocument) {
    struct Case {
        const char* text;
        const char* fault;  // empty: the document reads
    };
    const Case cases[] = {
        {R"(<r a="x&#0;y"/>)", R"(attribute "a" of <r> refers to a character XML does not allow (&#0;))"},
        {R"(<r><s b="&#xD800;"/></r>)", R"(attribute "b" of <s> refers to a character XML does not allow (&#xD800;))"},
        {R"(<r><s>ab&#x1;</s></r>)", "the text of <s> refers to a character XML does not allow (&#x1;)"},
        {R"(<r a="&#xFFFF;"/>)", "(&#xFFFF;)"},
        {R"(<r a="&#9;&#x20AC;&#65;&#x10FFFF;">&#10;</r>)", ""},
        {R"(<r><!-- &#0; --><![CDATA[&#0;]]></r>)", ""},
    };
    for (const Case& c : cases) {
        auto doc = Xml::Parse(c.text);
        if (*c.fault == '\0') {
            EXPECT_TRUE(doc) << c.text << ": " << doc.Message();
            continue;
        }
        ASSERT_FALSE(doc) << c.text;
        EXPECT_EQ(doc.Err().Code, ErrorCode::Format);
        EXPECT_NE(doc.Message().find(c.fault), std::string::npos) << doc.Message();
    }
    auto kept = Xml::Parse(R"(<r a="&#x20AC;&#65;"/>)");
    ASSERT_TRUE(kept);
    // The literal is split because A is a hex digit and would otherwise be read as part of the
    // \xAC escape.
    EXPECT_EQ(kept->Root().Attribute("a"), "\xE2\x82\xAC" "A");
}
