// sorvane-pack: writes resource packs.
//   sorvane-pack file  <input> <output.qova>     one file as one pack
//   sorvane-pack folder <input folder> <output>  every file as <output>/<path>.qova
//   sorvane-pack drama <drama folder> <output>   a drama: packed assets, manifest, digests
//                [--key-dir FOLDER]              and its manifest key kept in FOLDER
// Options: --raw (chunks stored as they are; default deflate), --chunk-size N (bytes per
// chunk, 0: one chunk), --scramble SEED (scramble the header block with seed 0..255).
#include <cstdio>
#include <exception>
#include <new>
#include <string>

// GCC 12 at -O2 loses track of the moved strings when the flag library's split() grows its
// vector and reports a null dereference inside the standard library; the pointers are never null.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <CLI/CLI.hpp>
#pragma GCC diagnostic pop

#include "platform/core/Text.h"
#include "tools/packer/DramaPacker.h"
#include "tools/packer/PackWriter.h"

namespace {

// Messages carry file names as they are; control and escape bytes must not reach the terminal.
void Report(const std::string& message) {
    std::fprintf(stderr, "sorvane-pack: %s\n", platform::Text::Printable(message).c_str());
}

std::string Shown(const std::filesystem::path& path) { return platform::Text::Printable(path.string()); }

int Run(int argc, char** argv) {
    using namespace game::tools;
    CLI::App app{"sorvane-pack: writes resource packs"};
    app.require_subcommand(1);
    bool raw = false;
    std::uint32_t chunkSize = 64 * 1024;
    int scramble = -1;
    app.add_flag("--raw", raw, "store chunks as they are instead of deflating them");
    app.add_option("--chunk-size", chunkSize, "unpacked bytes per chunk (0: one chunk)");
    app.add_option("--scramble", scramble, "scramble the header block with this seed")
        ->check(CLI::Range(0, 255));

    std::string input, output;
    auto* file = app.add_subcommand("file", "pack one file");
    file->add_option("input", input)->required()->check(CLI::ExistingFile);
    file->add_option("output", output)->required();
    auto* folder = app.add_subcommand("folder", "pack every file of a folder");
    folder->add_option("input", input)->required()->check(CLI::ExistingDirectory);
    folder->add_option("output", output)->required();
    auto* drama = app.add_subcommand("drama", "pack a drama folder described by its drama.json");
    drama->add_option("input", input)->required()->check(CLI::ExistingDirectory);
    drama->add_option("output", output)->required();
    std::string keyFolder;
    drama
        ->add_option("--key-dir", keyFolder,
                     "keep the drama's manifest key in FOLDER/<package>.key (made when missing)")
        ->type_name("FOLDER");
    CLI11_PARSE(app, argc, argv);

    PackOptions options;
    options.Compression = raw ? game::PackCompression::RAW : game::PackCompression::DEFLATE;
    options.ChunkSize = chunkSize;
    if (scramble >= 0) options.ScrambleSeed = static_cast<std::uint8_t>(scramble);

    if (*file) {
        auto packed = PackOne(std::filesystem::path(input).filename().string(), input, output, options);
        if (!packed) {
            Report(packed.Message());
            return 1;
        }
        return 0;
    }
    if (*folder) {
        auto packed = PackFolder(input, output, options);
        if (!packed) {
            Report(packed.Message());
            return 1;
        }
        std::printf("sorvane-pack: %zu files packed into %s\n", packed->size(), Shown(output).c_str());
        return 0;
    }
    // A key folder the output would serve is refused before anything is written.
    if (!keyFolder.empty()) {
        if (auto placed = CheckKeyFolder(keyFolder, output); !placed) {
            Report(placed.Message());
            return 1;
        }
    }
    auto packed = PackDrama(input, output, options);
    if (!packed) {
        Report(packed.Message());
        return 1;
    }
    std::printf("sorvane-pack: drama %s: %zu assets into %s\n", packed->Package.c_str(),
                packed->Assets.size(), Shown(packed->Folder).c_str());
    if (!keyFolder.empty()) {
        auto key = EnsureManifestKey(keyFolder, packed->Package);
        if (!key) {
            Report(key.Message());
            return 1;
        }
        // The key itself is never printed.
        std::printf("sorvane-pack: the manifest key of %s is in %s\n", packed->Package.c_str(),
                    Shown(std::filesystem::path(keyFolder) / (packed->Package + ".key")).c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Inputs past the size limit are refused before they are read; this catches a machine
    // that cannot spare even that much.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        Report("out of memory");
    } catch (const std::exception& ex) {
        Report(std::string("unexpected failure: ") + ex.what());
    }
    return 1;
}
