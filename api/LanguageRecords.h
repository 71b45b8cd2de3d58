// The language calls. The list "070001" (LanguageListRequest) asks which languages the server
// offers for this app and package. The selection "050007" (LanguageSelectRequest) stores the
// user's language on the server, refreshes the user status "050001" in the same batch and,
// when the device holds no current text table of that language, asks for it as "070002",
// which I18nMasterRequest asks for on its own. Language ids go as decimal text.
#pragma once

#include <cstdint>

#include "api/ApiRecordBase.h"

namespace game {

class LanguageListRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "070001";
    ApiBatch packed() const override;
};

class I18nMasterRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "070002";
    std::int32_t LangugeId = 0;
    ApiBatch packed() const override;
};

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
