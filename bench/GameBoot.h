// The engine the game benchmarks run on: booted headless on a fixed 1/60 s step through the
// game's boot, with every game type registered and the long-lived managers a benchmark names.
// A failed boot ends the benchmark.
#pragma once

#include <memory>
#include <utility>

#include "app/GameBoot.h"
#include "platform/boot/Engine.h"
#include "platform/core/Fatal.h"
#include "platform/loop/Clock.h"

namespace bench {

inline std::unique_ptr<platform::boot::Engine> BootGame(const game::GameManagers& managers = {}) {
    game::GameBootOptions options;
    options.platform.Clock = std::make_unique<platform::loop::TestClock>(1.0 / 60.0);
    options.managers = managers;
    auto booted = game::BootGame(std::move(options));
    if (!booted) platform::Fatal("boot failed: " + booted.Message());
    return std::move(*booted);
}

}  // namespace bench
