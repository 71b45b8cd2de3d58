// sorvane-bundle: the content build's bundle writer.
//   sorvane-bundle SOURCE_DIR OUTPUT_DIR NAME...
// Each SOURCE_DIR/NAME folder becomes OUTPUT_DIR/NAME.bundle, a zip archive of its files named
// by their paths below the folder, in name order and with fixed entry times, so the same files
// give the same bytes. OUTPUT_DIR/versions.txt then lists "<NAME> <md5 of the bundle>", one line
// a bundle, as the content store serves it. Links are not followed out of a folder.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Text.h"
#include "platform/formats/Md5.h"
#include "platform/formats/Zip.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Disk.h"

namespace fs = std::filesystem;

namespace {

// Largest input file read.
constexpr std::uint64_t kMaxFileBytes = std::uint64_t{64} << 20;

// Says what went wrong; the program's exit code for it.
int Fail(const std::string& message) {
    std::fprintf(stderr, "sorvane-bundle: %s\n", platform::Text::Printable(message).c_str());
    return 1;
}

// 0 once the bundle is written (md5 its archive's); else Fail's code.
int WriteBundle(const fs::path& folder, const fs::path& output, std::string& md5) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && !it->is_symlink(ec)) files.push_back(it->path());
    if (ec) return Fail(folder.string() + ": " + ec.message());
    std::sort(files.begin(), files.end());
    platform::formats::ZipWriter zip;
    for (const fs::path& file : files) {
        const std::string name = file.lexically_relative(folder).generic_string();
        auto bytes = platform::storage::Disk::ReadRegularFile(file, kMaxFileBytes);
        if (!bytes) return Fail(file.string() + ": " + bytes.Message());
        // Pictures are compressed already.
        const bool compress = file.extension() != ".png";
        if (auto added = zip.Add(name, *bytes, compress); !added) return Fail(name + ": " + added.Message());
    }
    auto archive = zip.Finish();
    if (!archive) return Fail(output.string() + ": " + archive.Message());
    if (auto written = platform::storage::AtomicFile::Write(output, *archive); !written)
        return Fail(output.string() + ": " + written.Message());
    md5 = platform::formats::Md5::Hex(*archive);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: sorvane-bundle SOURCE_DIR OUTPUT_DIR NAME...\n");
        return 2;
    }
    const fs::path source = argv[1], output = argv[2];
    std::error_code ec;
    fs::create_directories(output, ec);
    if (ec) return Fail(output.string() + ": " + ec.message());
    std::string versions;
    for (int i = 3; i < argc; ++i) {
        const std::string name = argv[i];
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
            return Fail("not a bundle name: " + name);
        std::string md5;
        if (const int failed = WriteBundle(source / name, output / (name + ".bundle"), md5)) return failed;
        versions += name + " " + md5 + "\n";
    }
    if (auto written = platform::storage::AtomicFile::Write(output / "versions.txt", versions); !written)
        return Fail("versions.txt: " + written.Message());
    std::printf("sorvane-bundle: %d bundles into %s\n", argc - 3, output.string().c_str());
    return 0;
}
