// The engine the game benchmarks run on: booted headless on a fixed 1/60 s step, with every
// game type registered. A failed boot ends the benchmark.
#pragma once

#include <memory>

#include "app/GameTypes.h"
#include "platform/boot/Boot.h"
#include "platform/boot/Engine.h"
#include "platform/core/Fatal.h"
#include "platform/loop/Clock.h"

namespace bench {

inline std::unique_ptr<platform::boot::Engine> BootGame() {
    platform::boot::BootOptions options;
    options.Clock = std::make_unique<platform::loop::TestClock>(1.0 / 60.0);
    auto booted = platform::boot::Boot(std::move(options));
    if (!booted) platform::Fatal("boot failed: " + booted.Message());
    game::RegisterAll();
    return std::move(*booted);
}

}  // namespace bench
