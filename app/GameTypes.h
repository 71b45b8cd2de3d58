// RegisterAll: every component class of the game in the type registry, by name, so that
// templates and scenes can name them. The platform's own types are registered by the
// platform's start-up; this adds the game's on top. Each game folder with components keeps
// its own Register…Types, and a new folder joins here.
#pragma once

namespace game {

// Safe to call more than once: a type registers under its name, replacing itself. The game's
// boot (app/GameBoot.h) calls it once a process.
void RegisterAll();

}  // namespace game
