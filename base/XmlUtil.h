// XmlUtil: turns XML text into a record. The record type reads itself from the document
// element with `static platform::Result<T> FromXmlNode(const platform::formats::XmlNode&)`.
// Used for drama manifests and the template resource list.
#pragma once

#include <string_view>

#include "platform/core/Result.h"
#include "platform/formats/Xml.h"

namespace game {

class XmlUtil {
public:
    // The record, or the parser's or the record's error (malformed XML, a wrong root).
    template <class T>
    static platform::Result<T> Deserialize(std::string_view text) {
        auto doc = platform::formats::Xml::Parse(text);
        if (!doc) return doc.Err();
        return T::FromXmlNode(doc->Root());
    }
};

}  // namespace game
