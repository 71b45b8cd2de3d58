// Answers that tests build as Values, turned into the document the network layer reads them
// as: packed, then read back by the document reader.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/Value.h"
#include "platform/formats/MsgPack.h"
#include "platform/formats/MsgPackDocument.h"

namespace game::testing {

inline platform::formats::MsgPackDocument AnswerDocument(const platform::Value& answer) {
    auto document = platform::formats::MsgPackDocument::Read(platform::formats::MsgPack::Pack(answer));
    if (!document) {
        ADD_FAILURE() << "the answer does not read back: " << document.Message();
        return {};
    }
    return std::move(document.Value());
}

}  // namespace game::testing
