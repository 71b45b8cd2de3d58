// Fuzz target: any text through the version-1 script parser. It must never crash, hang or
// break the list's invariants (ids 1..n in order, links into the same list, no commands when
// the parse failed), and the commands' texts must outlive the text parsed and a move of the list.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "engine/ChoiceCommands.h"
#include "engine/CommandV1.h"
#include "engine/ConditionCommands.h"
#include "engine/CryptographCommands.h"
#include "engine/QteCommands.h"
#include "engine/ScenarioScriptParserV1.h"
#include "fuzz/FuzzTarget.h"
#include "platform/log/Log.h"

namespace {

using namespace game;

// Reads every byte of a text, so a view into freed memory is reported.
void Touch(std::string_view text) {
    unsigned sum = 0;
    for (const char c : text) sum += static_cast<unsigned char>(c);
    volatile unsigned sink = sum;
    (void)sink;
}

template <class T>
bool InList(const std::unordered_set<const ScenarioCommand*>& list, const T* command) {
    return command == nullptr || list.count(command) > 0;
}

void CheckLinks(const ScenarioCommand& c, const std::unordered_set<const ScenarioCommand*>& list) {
    // The texts that ToString leaves out.
    if (auto* m = dynamic_cast<const MessageCommand*>(&c)) {
        Touch(m->CharacterId.value_or(""));
        Touch(m->Position.value_or(""));
    } else if (auto* item = dynamic_cast<const ChoiceItemCommand*>(&c)) {
        Touch(item->FlagName);
        Touch(item->AssetName);
    }
    if (auto* s = dynamic_cast<const ChoiceStartCommand*>(&c)) {
        SORVANE_FUZZ_CHECK(s->End != nullptr && InList(list, s->End) && s->End->Id > s->Id);
        for (auto* item : s->Items) SORVANE_FUZZ_CHECK(InList(list, item) && item->End == s->End);
    } else if (auto* r = dynamic_cast<const ChoiceRestartCommand*>(&c)) {
        SORVANE_FUZZ_CHECK(InList(list, r->Start));
    } else if (auto* cs = dynamic_cast<const ConditionStartCommand*>(&c)) {
        SORVANE_FUZZ_CHECK(cs->End != nullptr && InList(list, cs->End) && !cs->Conditions.empty());
        for (auto* branch : cs->Conditions)
            SORVANE_FUZZ_CHECK(InList(list, branch) && branch->End == cs->End);
    } else if (auto* crypt = dynamic_cast<const CryptographStartCommand*>(&c)) {
        SORVANE_FUZZ_CHECK(crypt->End != nullptr && InList(list, crypt->End));
        for (const auto& hint : crypt->Hints) SORVANE_FUZZ_CHECK(hint->Id == 0 && !InList(list, hint.get()));
    } else if (auto* back = dynamic_cast<const CryptographRestartCommand*>(&c)) {
        SORVANE_FUZZ_CHECK(InList(list, back->Start));
    } else if (auto* qte = dynamic_cast<const MagicQteCommand*>(&c)) {
        SORVANE_FUZZ_CHECK(qte->ShowObjectCommands.size() == qte->Datas.size());
        SORVANE_FUZZ_CHECK(qte->TargetPointCommand != nullptr && InList(list, qte->TargetPointCommand));
        for (const auto& data : qte->Datas) (void)data.ToString();
    }
}

}  // namespace

SORVANE_FUZZ_TARGET(parse_script) {
    // Broken lines are logged; the sinks would only slow the fuzzer down.
    static const bool quiet = (platform::log::Log::SetLevel(platform::log::Level::Off), true);
    (void)quiet;

    // The text lives on the heap only for the parse, so a text view left pointing into it reads
    // freed memory below (the sanitizer reports it).
    auto text = std::make_unique<std::string>(reinterpret_cast<const char*>(data), size);
    ScriptParseResult parsed = ScenarioScriptParserV1::Parse(*text);
    text.reset();
    ScriptParseResult result = std::move(parsed);
    if (!result.Ok()) {
        SORVANE_FUZZ_CHECK(result.Commands.empty());
        SORVANE_FUZZ_CHECK(result.Failure->LineNumber >= 1);
        return;
    }
    std::unordered_set<const ScenarioCommand*> list;
    for (const auto& command : result.Commands) list.insert(command);
    for (std::size_t i = 0; i < result.Commands.size(); ++i) {
        const ScenarioCommand& command = *result.Commands[i];
        SORVANE_FUZZ_CHECK(command.Id == static_cast<std::int32_t>(i + 1));
        CheckLinks(command, list);
        (void)command.ToString();
    }
}
