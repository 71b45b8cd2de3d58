// The stand-in API server's behaviour, free of HTTP: the token grant and the batch endpoint,
// with one handler per API id kept in one table, answering from state held in memory (seeded
// from JSON files). The HTTP server and in-process tests run the same handlers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/Value.h"
#include "tools/standin/StandinAccount.h"
#include "tools/standin/StandinChapterEnd.h"
#include "tools/standin/StandinDebug.h"
#include "tools/standin/StandinEndings.h"
#include "tools/standin/StandinGameOver.h"
#include "tools/standin/StandinGroupEpisode.h"
#include "tools/standin/StandinLogin.h"
#include "tools/standin/StandinProducts.h"
#include "tools/standin/StandinQuestionnaire.h"
#include "tools/standin/StandinShop.h"
#include "tools/standin/StandinStory.h"
#include "tools/standin/StandinUsers.h"

namespace standin {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct Reply {
    int HttpStatus = 200;
    HeaderList Headers;
    std::string Body;
};

// The state's lists of what calls brought (records, reports, choices, starts, logs, purchases)
// keep the newest KeptCalls entries, so a long-running server does not grow without end.
inline constexpr std::size_t KeptCalls = 256;

// Appends to one of those lists, letting the oldest entry go past KeptCalls.
template <class T>
void Keep(std::vector<T>& list, T entry) {
    if (list.size() >= KeptCalls) list.erase(list.begin(), list.begin() + (list.size() - KeptCalls + 1));
    list.push_back(std::move(entry));
}

// What the server keeps between requests.
struct StandinState {
    std::string ClientSecret;            // empty: any secret is accepted
    std::set<std::string> IssuedTokens;  // bearer tokens the batch endpoint accepts
    int TokensIssued = 0;
    int IsInit = 1;                              // the token answer's "is_init"
    platform::Value Languages;                   // the token answer's "lang" (an array), nil for none
    platform::Value UserStatus;                  // the "050001" answer
    std::vector<std::string> AnalyticsIds;       // ids of the analytics records stored
    std::vector<platform::Value> Reports;        // the "011004" and "011005" maps received
    platform::Value RoomConfirm;                 // the "010008" answer (player data, save flag)
    std::vector<platform::Value> AvatarChoices;  // the "010010" maps received
    StandinCatalogue Catalogue = DemoCatalogue();
    int TicketRefills = 0;                      // free tickets granted by "050011"
    StandinProducts Products = DemoProducts();  // in-story products and owned counts
    StandinGroupEpisodes GroupEpisodes;         // the players' scenario saves, starts and logs
    StandinChapterEnd ChapterEnd;               // the chapter end's saves, clears, uploads and bonuses
    StandinShop Shop = DemoShop();              // the shop lists, receipts, completions and locks
    StandinGameOver GameOver = DemoGameOver();  // the game-over prices and the calls paid
    StandinLogin Login = DemoLogin();           // the login's answers, accounts and push tokens
    // Endings.
    StandinEndings Endings = DemoEndings();  // the ending lists, and the endings opened and lists seen

    // Account operations.
    StandinAccount Account = DemoAccount();  // partners' users, e-mail, stamps, subscriptions, presents

    // Questionnaires.
    StandinQuestionnaires Questionnaires = DemoQuestionnaires();  // the questions, answered ids and answers

    // Developer operations.
    StandinDebug Debug;  // the developer switch, the start's user status and the calls received


    // The "070002" text lists ([key, text] pairs) by language id.
    std::map<std::int32_t, platform::Value> I18n;

    // The users (tools/standin/StandinUsers.h): the fields above hold the part of the user in
    // play; every other user's part is kept here. Only with UsersByLogin is each login name a
    // user of its own (the program's way, a server of many players); otherwise every login is
    // the one seeded user, a server of one player however many devices it makes.
    bool UsersByLogin = false;
    std::map<std::string, std::string> TokenLogins;  // granted bearer token -> its login name
    std::string FirstLogin;                          // the seeded user; empty before the first grant
    std::string InPlay;                              // the user whose part the fields hold
    std::map<std::string, StandinUser> Users;        // the others' parts, by login name
    StandinUser SeedUser;                            // what a new user starts from
    // Group player id -> the two users the creator's room confirmation paired under it.
    std::map<std::int32_t, GroupPlayer> GroupPlayers;
};

class StandinHandlers {
public:
    // Answers one call map of a batch; an error makes the whole batch status 2.
    using CallHandler =
        std::function<platform::Result<platform::Value>(const platform::Value& call, StandinState&)>;

    StandinHandlers();

    // Reads "user_status.json", "languages.json", "room_confirm.json", "shop.json" (its
    // "products" and "exchanges"), "login.json" and "player.json" (in the state file's form,
    // tools/standin/StandinPersist.h) of the folder when present.
    platform::Status Seed(const std::filesystem::path& folder);
    void SetHandler(const std::string& apiId, CallHandler handler) { m_table[apiId] = std::move(handler); }
    bool HasHandler(const std::string& apiId) const { return m_table.count(apiId) > 0; }
    // The handler of the id; empty when none is set.
    CallHandler Handler(const std::string& apiId) const {
        const auto it = m_table.find(apiId);
        return it == m_table.end() ? CallHandler() : it->second;
    }

    // POST "/oauth/token": the form body of a password grant.
    Reply Token(const std::string& formBody);
    // POST "/api": the MessagePack batch with its bearer token.
    Reply Batch(const std::string& authorization, const std::string& body);

    // The state, with the first user in play.
    StandinState& State() { return m_state; }
    // Runs f on the state with that user in play; false (f not run) for a login name the server
    // never granted a token.
    bool WithUser(const std::string& login, const std::function<void(StandinState&)>& f);
    // Answers the developer operations ("0120xx") from now on, or refuses them again.
    void SetDeveloper(bool on);

    // JSON to Value: integers as int32 when they fit, else int64; other numbers as doubles.
    static platform::Value FromJson(const std::string& text, bool& ok);

private:
    // Answers the calls into the map; the refusal of the first call refused, if any.
    std::optional<Reply> AnswerCalls(const platform::ValueArray& calls, platform::ValueMap& answer);

    std::map<std::string, CallHandler> m_table;
    StandinState m_state;
};

// Offers the group demo drama beside the solo one: its master record and package (not solo),
// the ending its episode reaches, its ending list and its game-over prices. The packs and
// manifest come from AddPackedDrama.
void OfferGroupDemo(StandinState& state);
// A server of the group demo alone: it is offered (OfferGroupDemo) and its package is the only
// one listed, so that a program of any package takes the group road of the login, and every
// user, the seeded one and each new one, has finished the title tutorial. Run after the seed.
void OfferOnlyGroupDemo(StandinState& state);
// Every user, the seeded one and each new one, has cleared the demo drama: known to the server,
// the tutorial finished, the player record cleared with ending 1 reached and the new-ending mark
// set, and no save of the drama, so the solo login lands on the title. Run after the seed.
void ClearDemoForEveryUser(StandinState& state);

// The fields of a URL-encoded form, decoded, in order.
HeaderList ParseForm(const std::string& body);

}  // namespace standin
