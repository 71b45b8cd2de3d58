// Fuzz target: any bytes as the analytics store file. The reader must never crash or read past
// the end; a file that reads writes back to bytes that read to the same records.
#include <cstdint>
#include <span>
#include <string>

#include "api/AnalyticsData.h"
#include "data/BinaryReader.h"
#include "data/BinaryWriter.h"
#include "fuzz/FuzzTarget.h"

SORVANE_FUZZ_TARGET(api_analytics_file) {
    game::BinaryReader reader(std::span<const std::uint8_t>(data, size));
    game::AnalyticsData store;
    std::string error;
    if (!store.Read(reader, error)) {
        SORVANE_FUZZ_CHECK(store.list.empty());
        return;
    }
    game::BinaryWriter writer;
    store.Write(writer);
    game::BinaryReader again(writer.Buffer());
    game::AnalyticsData reread;
    SORVANE_FUZZ_CHECK(reread.Read(again, error));
    SORVANE_FUZZ_CHECK(reread.list.size() == store.list.size());
    std::string a, b;
    SORVANE_FUZZ_CHECK(store.ToJson(a) == reread.ToJson(b) && a == b);
}
