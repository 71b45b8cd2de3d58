// StoreDrama: `sorvane --play-store PACKAGE/CHAPTER_ID` fetches a drama's manifest and the packs
// of one chapter from the object store (the stand-in server's "/store/" in a local run) through
// DownloadManager into the cache, as the game gets its content, and plays the chapter from there
// through the drama asset provider.
#pragma once

#include <string>

#include "apps/desktop/PlayChapter.h"
#include "platform/boot/Engine.h"
#include "platform/core/Result.h"

namespace desktop {

class StoreDrama {
public:
    // "net.sorvane.demo/1": the package (one safe path component) and the chapter id.
    struct Target {
        std::string package;
        int chapterId = 0;
    };
    static platform::Result<Target> ParseTarget(const std::string& text);

    // On a prepared stage: downloads "<store>/<package>/manifest.xml" and every pack of the
    // chapter not yet in the cache ("<store>/<package>/assets/<hash>"), loads the manifest into
    // the game's command engine and reads resources through the drama asset provider from then
    // on. Runs frames until the downloads end or timeoutSeconds of wall-clock time pass.
    static platform::Result<PlayChapter::Chapter> Download(platform::boot::Engine& engine,
                                                           const std::string& storeBase, const Target& target,
                                                           double timeoutSeconds = 60);

    // ParseTarget, PlayChapter::PrepareStage, Download, then PlayChapter::StartChapter.
    static platform::Result<PlayChapter*> Launch(platform::boot::Engine& engine, const std::string& storeBase,
                                                 const std::string& text, bool autoPlay);
};

}  // namespace desktop
