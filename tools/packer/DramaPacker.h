// DramaPacker: turns the project's content folders into what the game downloads.
//
// PackFolder: every file under a folder becomes "<out>/<relative path>" with its extension
// changed to ".qova" (the name PackFolderProvider falls back to), written as a pack.
//
// PackDrama: a drama folder described by its "drama.json" becomes
//   <out>/<package>/assets/<hash>   every asset packed, named by the MD5 of the packed file
//                                   (the name the download stores it under)
//   <out>/<package>/manifest.xml    the drama manifest listing episodes, chapters and assets
//   <out>/<package>/digests.json    { "<file relative to the package folder>": {"md5", "size"} }
//
// drama.json:
//   { "name": "Demo", "package": "demo", "version": "1", "lang": "en", "engine": "1",
//     "resolution": {"width": 1080, "height": 1920},
//     "episodes": [{"id": 1, "name": "...", "chapters": [
//         {"id": 1, "name": "...", "script": "scripts/c1.txt", "canvas": "canvas/c1.xml",
//          "assets": ["images/bg.png", "sounds/chime.wav"]}]}],
//     "characters": [{"id": "mia", "name": "Mia", "avatarIndex": 0}] }
// Every chapter has an id, a whole number from 1 to 2147483647 that no other chapter of the
// drama has (chapters are started by it). A chapter's script and canvas are listed among its
// assets first. Every path must be a '/'-separated relative path of safe components, and the
// package one safe component; texts that go into the manifest must be well-formed UTF-8
// without control characters.
//
// Inputs: only regular files of at most PackOptions::MaxInputBytes are read, and each input
// must lie inside the input folder once its links are resolved (a link inside the folder to a
// file outside it is refused). Everything is checked before the first write. A drama is built
// in a staging folder beside <out>/<package> and moved into its place when complete, so a
// failed re-pack leaves the previous output as it was. Error messages hold names as given
// (control characters too): print them through Text::Printable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "tools/packer/PackWriter.h"

namespace game::tools {

struct PackedFile {
    std::string Path;              // the resource name (relative to the input folder)
    std::filesystem::path Output;  // the written pack
    std::string Md5;               // of the written pack
    std::uint64_t Size = 0;        // of the written pack
};

struct PackedDrama {
    std::string Package;
    std::filesystem::path Folder;  // <out>/<package>
    std::filesystem::path Manifest;
    std::vector<PackedFile> Assets;  // in manifest order, each path once
};

// One file as one pack named `name`, written to `output` (its folder is created).
platform::Result<PackedFile> PackOne(const std::string& name, const std::filesystem::path& input,
                                     const std::filesystem::path& output, const PackOptions& options);

// Fails, writing nothing, when two files would get one pack name ("a.png" and "a.jpg").
platform::Result<std::vector<PackedFile>> PackFolder(const std::filesystem::path& input,
                                                     const std::filesystem::path& output,
                                                     const PackOptions& options);

// The length of a drama's manifest key, an AES-256 key text.
inline constexpr std::size_t ManifestKeyBytes = 32;
// The manifest key of a package, kept in "<keyFolder>/<package>.key" outside the packed output
// (whatever is packed is served). A missing key file is made with a fresh random key of letters
// and digits, readable by its owner only (0600). An existing one is the key manifests were
// cached enciphered under and is never replaced: it must be a regular file (not a link) that
// others may neither read nor write, holding a key of ManifestKeyBytes letters and digits, or
// the call fails saying what to mend. The server hands the key to the game with the manifest
// record. The package must be one safe path component.
platform::Result<std::string> EnsureManifestKey(const std::filesystem::path& keyFolder,
                                                const std::string& package);
// Fails when the key folder is the output folder or inside it, where the keys would be served.
platform::Status CheckKeyFolder(const std::filesystem::path& keyFolder, const std::filesystem::path& output);

platform::Result<PackedDrama> PackDrama(const std::filesystem::path& dramaFolder,
                                        const std::filesystem::path& output, const PackOptions& options);

}  // namespace game::tools
