// Fuzz target: any bytes as a localised-text cache file. Nothing may crash; a failed read
// says why and leaves an empty table; a table that reads writes a file that reads again to
// the same bytes.
#include <cstdint>
#include <span>
#include <vector>

#include "data/BinaryReader.h"
#include "data/BinaryWriter.h"
#include "data/I18nMaster.h"
#include "fuzz/FuzzTarget.h"
#include "platform/log/Log.h"

SORVANE_FUZZ_TARGET(i18n_master) {
    static const bool quiet = (platform::log::Log::SetLevel(platform::log::Level::Off), true);
    (void)quiet;
    using namespace game;

    I18nMaster first;
    BinaryReader r(std::span<const std::uint8_t>(data, size));
    const bool ok = first.Read(r);
    SORVANE_FUZZ_CHECK(ok == r.Ok());
    if (!ok) {
        SORVANE_FUZZ_CHECK(!r.Error().empty());
        SORVANE_FUZZ_CHECK(first.I18nDict().Size() == 0);
        return;
    }
    BinaryWriter w;
    first.Write(w);
    const std::vector<std::uint8_t> once = w.TakeBuffer();
    I18nMaster second;
    BinaryReader r2(once);
    SORVANE_FUZZ_CHECK(second.Read(r2));
    SORVANE_FUZZ_CHECK(r2.Remaining() == 0);
    SORVANE_FUZZ_CHECK(second.I18nDict().Size() == first.I18nDict().Size());
    BinaryWriter w2;
    second.Write(w2);
    SORVANE_FUZZ_CHECK(w2.Buffer() == once);
}
