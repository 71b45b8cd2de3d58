// The packed group demo drama as the game gets it: its chapters parse, every keyword of group
// play is used in them (sync points, the four ways of answering a choice, the restarts, the
// three QTEs, the character branches, the shared cipher, the game over, the players' name
// tags), and every canvas
// node the scripts name, each player's character with all its looks, is in its chapter's canvas.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/CanvasData.h"
#include "canvas/CanvasNode.h"
#include "content/tests/DemoPackCache.h"
#include "data/DramaAssetProvider.h"
#include "engine/ChoiceCommands.h"
#include "engine/CommandEngine.h"
#include "engine/CommandV1.h"
#include "engine/ConditionCommands.h"
#include "engine/CryptographCommands.h"
#include "engine/DramaManifest.h"
#include "engine/QteCommands.h"
#include "engine/ScenarioScriptParserV1.h"

using namespace game;

namespace {

using content_test::kGroupPackage;

// The two players' characters and the looks each may wear (the second part of a player's
// chara_resource_id).
// The avatar pages name a look by its index ("style_0", "style_1"); the scripts and older
// saves by its colour.
const std::map<std::string, std::set<std::string>> kLooks = {
    {"lena", {"red", "blue", "style_0", "style_1"}}, {"tom", {"green", "gold", "style_0", "style_1"}}};

struct Chapter {
    int id = 0;
    std::string canvas;
    std::set<std::string> assets;  // the chapter's asset paths in the manifest
    ScriptParseResult script;
};

class GroupDemoDrama : public content_test::DemoPackTest {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        InstallDemoPack(kGroupPackage);
        if (HasFatalFailure()) return;
        ResourceProvider::SetProvider(std::make_unique<DramaAssetProvider>());
        for (const ManifestChapter& episode : DramaEngine().Manifest.Episodes)
            for (const ManifestScene& scene : episode.Chapters) {
                Chapter& chapter = chapters.emplace_back();
                chapter.id = scene.Id;
                chapter.canvas = scene.Canvas.value_or("");
                for (const ManifestAsset& asset : scene.Assets) chapter.assets.insert(asset.Path.value_or(""));
                auto text = ResourceProvider::LoadText(scene.Path.value_or(""));
                ASSERT_TRUE(text) << "chapter " << chapter.id;
                chapter.script = ScenarioScriptParserV1::Parse(*text);
                ASSERT_TRUE(chapter.script) << "chapter " << chapter.id << " does not parse";
            }
        ASSERT_FALSE(chapters.empty());
    }

    // Every command of every chapter.
    void ForEachCommand(const std::function<void(const ScenarioCommand&)>& visit) const {
        for (const Chapter& chapter : chapters)
            for (const ScenarioCommand* c : chapter.script.Commands) visit(*c);
    }

    std::vector<Chapter> chapters;
};

bool IsPlayer(std::string_view id) { return kLooks.count(std::string(id)) > 0; }

// The "[name:" id "]" tags of a text, each naming a player's character.
bool HasPlayerNameTag(std::string_view text) {
    for (std::size_t at = text.find("[name:"); at != std::string_view::npos; at = text.find("[name:", at + 1)) {
        const std::size_t close = text.find(']', at);
        if (close != std::string_view::npos && IsPlayer(text.substr(at + 6, close - at - 6))) return true;
    }
    return false;
}

}  // namespace

TEST_F(GroupDemoDrama, ManifestNamesBothPlayersCharacters) {
    const DramaManifest& m = DramaEngine().Manifest;
    EXPECT_EQ(m.Package, kGroupPackage);
    ASSERT_TRUE(m.Engine);
    EXPECT_EQ(m.Engine->Version, "1");
    std::set<std::string> ids;
    for (const auto& character : m.Characters) ids.insert(character.Id.value_or(""));
    EXPECT_EQ(ids, (std::set<std::string>{"lena", "tom"}));
    EXPECT_EQ(chapters.front().id, 1);
}

// A table of what group play reads in a script, each to be found at least once (some twice).
TEST_F(GroupDemoDrama, ScriptsUseEveryGroupKeyword) {
    using Finder = std::function<bool(const ScenarioCommand&)>;
    auto choice = [](const std::function<bool(const ChoiceStartCommand&)>& test) -> Finder {
        return [test](const ScenarioCommand& c) {
            const auto* start = dynamic_cast<const ChoiceStartCommand*>(&c);
            return start && !start->IsObjectChoice && test(*start);
        };
    };
    auto condition = [](const std::function<bool(const ConditionCommand&)>& test) -> Finder {
        return [test](const ScenarioCommand& c) {
            const auto* branch = dynamic_cast<const ConditionCommand*>(&c);
            return branch && test(*branch);
        };
    };
    auto restart = [](bool noSync) -> Finder {
        return [noSync](const ScenarioCommand& c) {
            const auto* r = dynamic_cast<const ChoiceRestartCommand*>(&c);
            return r && r->Start && r->NoSync == noSync && r->Start->NoSync == noSync;
        };
    };
    const struct {
        const char* keyword;
        int atLeast;
        Finder found;
    } keywords[] = {
        {"wait_sync", 2, [](const ScenarioCommand& c) { return dynamic_cast<const WaitSyncCommand*>(&c) != nullptr; }},
        {"choice answered by both (Group)", 1,
         choice([](const ChoiceStartCommand& s) { return !s.AnswerCharaId && !s.NoSync; })},
        {"choice(ans:) of each player's character (Solo here, Viewer there)", 2,
         choice([](const ChoiceStartCommand& s) { return s.AnswerCharaId && IsPlayer(*s.AnswerCharaId); })},
        {"choice(noSync:true)", 1, choice([](const ChoiceStartCommand& s) { return s.NoSync && !s.AnswerCharaId; })},
        {"choice(lifeNum:) both answer", 1,
         choice([](const ChoiceStartCommand& s) { return s.LifeNum > 0 && !s.NoSync && !s.AnswerCharaId; })},
        {"choice_restart (met together)", 1, restart(false)},
        {"choice_restart(noSync:true)", 1, restart(true)},
        {"if(exp:SYS_CHOICE_MATCH...)", 1,
         condition([](const ConditionCommand& b) { return b.Exp.find("SYS_CHOICE_MATCH") != std::string::npos; })},
        {"if(character:) of a player's character", 1,
         condition([](const ConditionCommand& b) { return IsPlayer(b.Character); })},
        {"if(checkSelf:true)", 1, condition([](const ConditionCommand& b) { return b.CheckSelf; })},
        {"if(exp:SYS_QTE_RESULT...)", 1,
         condition([](const ConditionCommand& b) { return b.Exp.find("SYS_QTE_RESULT") != std::string::npos; })},
        {"timing_QTE together", 1,
         [](const ScenarioCommand& c) {
             const auto* q = dynamic_cast<const TimingQteCommand*>(&c);
             return q && !q->SoloPlay;
         }},
        {"barrage_QTE", 1, [](const ScenarioCommand& c) { return dynamic_cast<const BarrageQteCommand*>(&c) != nullptr; }},
        {"magic_qte(solo_play:true)", 1,
         [](const ScenarioCommand& c) {
             const auto* q = dynamic_cast<const MagicQteCommand*>(&c);
             return q && q->SoloPlay && !q->Datas.empty() && q->Datas.front().Object;
         }},
        {"cryptograph(chara:, path:, partner_path:) of a player's character", 1,
         [](const ScenarioCommand& c) {
             const auto* p = dynamic_cast<const CryptographStartCommand*>(&c);
             return p && p->CryptanalysisCharacter && IsPlayer(*p->CryptanalysisCharacter) && !p->SoloPlay &&
                    p->CryptographImagePath && p->PartnerCryptographImagePath &&
                    *p->CryptographImagePath != *p->PartnerCryptographImagePath;
         }},
        {"game_over(revert:, skip:)", 1,
         [](const ScenarioCommand& c) {
             const auto* g = dynamic_cast<const GameOverCommand*>(&c);
             return g && !g->Revert.empty() && !g->Skip.empty();
         }},
        {"a player's [name:] tag", 2,
         [](const ScenarioCommand& c) {
             const auto* m = dynamic_cast<const MessageCommand*>(&c);
             return m && (HasPlayerNameTag(m->Speaker.value_or("")) || HasPlayerNameTag(m->Text.value_or("")));
         }},
    };
    for (const auto& k : keywords) {
        int count = 0;
        ForEachCommand([&](const ScenarioCommand& c) { count += k.found(c) ? 1 : 0; });
        EXPECT_GE(count, k.atLeast) << k.keyword;
    }
}

// The game over goes back to a check point before the choice that ends the game and skips to
// one after it; both players' characters enter in each chapter, in a look they may wear.
TEST_F(GroupDemoDrama, CheckPointsAndCharactersAreThere) {
    for (const Chapter& chapter : chapters) {
        SCOPED_TRACE("chapter " + std::to_string(chapter.id));
        std::map<std::string, int> points;
        std::vector<const GameOverCommand*> overs;
        std::set<std::string> entered;
        for (const ScenarioCommand* c : chapter.script.Commands) {
            if (const auto* p = dynamic_cast<const CheckPointCommand*>(c); p && p->Key)
                points[*p->Key] = p->Id;
            if (const auto* g = dynamic_cast<const GameOverCommand*>(c)) overs.push_back(g);
            if (const auto* ch = dynamic_cast<const CharacterCommand*>(c); ch && ch->Action == "enter") {
                EXPECT_TRUE(IsPlayer(ch->Name)) << ch->Name;
                ASSERT_FALSE(ch->Args.empty()) << ch->Name;
                EXPECT_TRUE(kLooks.at(std::string(ch->Name)).count(std::string(ch->Args[0]))) << ch->Args[0];
                entered.insert(std::string(ch->Name));
            }
        }
        EXPECT_EQ(entered, (std::set<std::string>{"lena", "tom"}));
        for (const GameOverCommand* g : overs) {
            ASSERT_TRUE(points.count(g->Revert)) << g->Revert;
            ASSERT_TRUE(points.count(g->Skip)) << g->Skip;
            EXPECT_LT(points[g->Revert], g->Id);
            EXPECT_GT(points[g->Skip], g->Id);
        }
    }
}

// Every node a script puts on the stage is in its chapter's canvas, and each player's character
// there has every look a player may choose (a look it lacks would leave it drawn in its
// default); every resource the canvas and the cipher pictures need is among the chapter's
// assets, so a download of the chapter brings it.
TEST_F(GroupDemoDrama, EverythingTheScriptsNameIsInTheirChapter) {
    for (const Chapter& chapter : chapters) {
        SCOPED_TRACE("chapter " + std::to_string(chapter.id));
        CanvasData canvas;
        ASSERT_TRUE(canvas.Load(chapter.canvas));
        for (const auto& [id, looks] : kLooks) {
            auto node = canvas.GetNode(id);
            ASSERT_TRUE(node) << id;
            std::set<std::string> variants;
            for (const auto& [var, choices] : node->GetVars())
                if (var == "style") variants.insert(choices.begin(), choices.end());
            EXPECT_EQ(variants, looks) << id;
        }
        std::set<std::string> named;
        for (const ScenarioCommand* c : chapter.script.Commands) {
            const auto* m = dynamic_cast<const ModuleCommand*>(c);
            if (m && m->Name == "background" && !m->Args.empty()) named.insert(std::string(m->Args[0]));
            if (m && m->Name == "canvas_add" && m->Args.size() > 1) named.insert(std::string(m->Args[1]));
            if (const auto* q = dynamic_cast<const MagicQteCommand*>(c))
                for (const MagicQteData& data : q->Datas)
                    if (data.Object) named.insert(data.Object->Type);
            if (const auto* p = dynamic_cast<const CryptographStartCommand*>(c)) {
                for (const auto& pictures : {p->CryptographImagePath, p->PartnerCryptographImagePath})
                    for (const std::string& picture : pictures.value_or(std::vector<std::string>{})) {
                        EXPECT_TRUE(chapter.assets.count(picture)) << picture;
                    }
            }
        }
        for (const std::string& n : named) EXPECT_TRUE(canvas.GetNode(n)) << n << " is no node of the canvas";
        for (const auto& node : canvas.Nodes())
            for (const std::string& asset : node->GetAssetsList())
                if (!asset.empty()) {
                    EXPECT_TRUE(chapter.assets.count(asset)) << node->id << ": " << asset;
                }
    }
}
