// Script fragments run through the character module as the runner hands them on, and one-line
// descriptions of its state records, for the character module's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "engine/CharacterModule.h"
#include "engine/CommandV1.h"
#include "engine/ScenarioScriptParserV1.h"

namespace character_test {

using game::CharacterModule;

// Turns the module's state records into short strings and feeds script text to the module, so a
// test can compare whole results as lists of strings. Num and Place format the pieces, the list
// builders give one string per record, and ApplyScript gives one answer per line it offers. The
// caller owns the SceneState, so a second script can build on what the first one left there. The
// fixture makes one module on first use and keeps handing out the same one.
inline std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// A position ID wins over coordinates: a placement with ID left gives "@left", and one without
// gives x, y and scale, such as "1,2,1".
inline std::string Place(const game::ModulePlacement& p) {
    if (p.HasPosID()) return "@" + *p.posID;
    return Num(p.x) + "," + Num(p.y) + "," + Num(p.scale);
}

// "name {key=value,...} placement[ anim=A[~ when looping]][ effect=E][ flip]"
inline std::vector<std::string> Items(const CharacterModule::CharacterState& state) {
    std::vector<std::string> out;
    // The strings follow the iteration order of entries, so an expected list has to use that order
    // too.
    for (const auto& [name, item] : state.characters.entries) {
        std::string line = name + " {";
        bool first = true;
        for (const auto& [key, value] : item.parts) {
            line += (first ? "" : ",") + key + "=" + value;
            first = false;
        }
        line += "} " + Place(item.placement);
        // The looping mark belongs to the animation: an item with loop set but no anim shows no
        // "~".
        if (item.anim) line += " anim=" + *item.anim + (item.loop ? "~" : "");
        if (item.effect) line += " effect=" + *item.effect;
        if (item.flip) line += " flip";
        out.push_back(line);
    }
    return out;
}

// "anim a wave*2", "move a 1,2,1 t=0.5[ walk]", "exit a"
inline std::string Describe(const CharacterModule::Event& e) {
    // The kind is found by trying the known types in turn. An event that matches none falls
    // through to the plain "event" line, so it still shows up in a comparison.
    if (auto* a = dynamic_cast<const CharacterModule::AnimationEvent*>(&e))
        return "anim " + e.target + " " + a->anim + "*" + std::to_string(a->count);
    if (auto* m = dynamic_cast<const CharacterModule::MoveEvent*>(&e))
        return "move " + e.target + " " + Place(m->placement) + " t=" + Num(m->time) +
               (m->anim ? " " + *m->anim : "");
    if (dynamic_cast<const CharacterModule::ExitEvent*>(&e)) return "exit " + e.target;
    return "event " + e.target;
}

inline std::vector<std::string> Events(const CharacterModule::ImmediateState& state) {
    std::vector<std::string> out;
    for (const auto& e : state.events) out.push_back(Describe(*e));
    return out;
}

// "target file|- gain"
inline std::vector<std::string> Speaks(const CharacterModule::ImmediateState& state) {
    std::vector<std::string> out;
    for (const auto& s : state.speaks)
        out.push_back(s.target + " " + s.file.value_or("-") + " " + Num(s.gain));
    return out;
}

// Each character line and module keyword of the script offered to the module as the runner
// offers it ("character" with name, action and arguments); what the module answered.
inline std::vector<bool> ApplyScript(CharacterModule& module, game::CommandEngine& engine,
                                     const std::string& script, game::SceneState& state) {
    std::vector<bool> accepted;
    auto parsed = game::ScenarioScriptParserV1::Parse(script);
    // ASSERT cannot be used in a function that returns a value, so after a failed parse the loop
    // still goes over whatever commands the result holds.
    EXPECT_TRUE(parsed.Ok()) << script;
    for (const auto& command : parsed.Commands) {
        if (auto* c = dynamic_cast<const game::CharacterCommand*>(command)) {
            // The script's own arguments come after name and action: "@mia show()" is offered as
            // {"mia", "show"}.
            std::vector<std::string> args{std::string(c->Name), std::string(c->Action)};
            args.insert(args.end(), c->Args.begin(), c->Args.end());
            accepted.push_back(module.ApplyCommandToState("character", args, state, engine));
        } else if (auto* m = dynamic_cast<const game::ModuleCommand*>(command)) {
            accepted.push_back(module.ApplyCommandToState(
                std::string(m->Name), std::vector<std::string>(m->Args.begin(), m->Args.end()), state,
                engine));
        } else {
            // Such a line fails the test but adds no answer, so the entries after it no longer
            // line up with the script's lines.
            ADD_FAILURE() << "not a character or module line: " << command->ToString();
        }
    }
    return accepted;
}

class CharacterScript : public game::testing::GameTestEngine {
protected:
    CharacterModule& Module() {
        // Created on the first call and added to an object of the test world; m_module only points
        // at it.
        if (!m_module) m_module = &CreateObject("Characters").AddComponent<CharacterModule>();
        return *m_module;
    }
    game::CommandEngine& Engine() { return DramaEngine(); }
    std::vector<bool> Apply(const std::string& script, game::SceneState& state) {
        return ApplyScript(Module(), Engine(), script, state);
    }

private:
    CharacterModule* m_module = nullptr;
};

}  // namespace character_test
