// The language selection "050007": LanguageSelectRequest stores the user's language on the
// server, refreshes the user status "050001" in the same batch and, when the device holds no
// current text table of that language, asks for it as "070002".
#pragma once

#include <cstdint>

#include "api/ApiRecordBase.h"

namespace game {

class LanguageSelectRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "050007";
    static constexpr const char* I18nApiId = "070002";

    std::int32_t language_id = 0;

    // Asks the master data whether the stored table is current while the batch is built, so
    // that a table already on the device at the listed version is not downloaded again.
    ApiBatch packed() const override;
};

}  // namespace game
