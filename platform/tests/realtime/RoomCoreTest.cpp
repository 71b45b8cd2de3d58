// The room service's rules as tables: a script of requests from a few connections (A to E, one
// line per request, on a test clock) and the messages each connection got, written short.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/realtime/RoomCore.h"
#include "platform/testing/LogCapture.h"

namespace {

using platform::Value;
using platform::realtime::ClientRequest;
using platform::realtime::RoomCore;
using platform::realtime::ServerMessage;

// "master", "joined r as 2 master 1 [1 2i]", "gone 2", "event 3 from 1 {1b:7}", ...
std::string Describe(const ServerMessage& m) {
    using Op = ServerMessage::Op;
    std::ostringstream out;
    switch (m.What) {
        case Op::ConnectedToMaster: out << "master"; break;
        case Op::JoinedLobby: out << "lobby"; break;
        case Op::LeftLobby: out << "lobby-left"; break;
        case Op::RoomList:
            out << "list";
            // A listed room shows as "r:1/2", players over maximum, while one taken off the list
            // shows as its name after a minus, so "list -r" is an entry about r and a bare "list"
            // is a message with no entries.
            for (const auto& e : m.Entries) {
                if (e.RemovedFromList)
                    out << " -" << e.Name;
                else
                    out << " " << e.Name << ":" << e.PlayerCount << "/" << e.MaxPlayers;
            }
            break;
        case Op::CreatedRoom: out << "created"; break;
        case Op::CreateRoomFailed: out << "create-failed " << m.Code; break;
        case Op::JoinedRoom:
            out << "joined " << m.Room.Name << " as " << m.LocalActorNumber << " master "
                << m.Room.MasterClientActorNumber << " [";
            for (std::size_t i = 0; i < m.Room.Players.size(); ++i) {
                const auto& p = m.Room.Players[i];
                // Players are parted by blanks, with "i" after an inactive one and "*" after the
                // receiver itself: "[1i 2*]" means actor 1 holds its seat without a connection and
                // the message went to actor 2.
                out << (i ? " " : "") << p.ActorNumber << (p.IsInactive ? "i" : "") << (p.IsLocal ? "*" : "");
            }
            out << "]";
            // Properties are written only when there are some, so an expected "joined ..." that
            // ends at the bracket also checks that the room has none.
            if (m.Room.CustomProperties.Size()) out << " " << m.Room.CustomProperties.ToString();
            break;
        case Op::JoinRoomFailed: out << "join-failed " << m.Code; break;
        case Op::LeftRoom: out << "left"; break;
        case Op::PlayerEntered:
            // The blank after the number is written even for an empty nickname, which is why one
            // expectation below reads "entered 2 " with a trailing blank.
            out << "entered " << m.Player.ActorNumber << " " << m.Player.NickName;
            if (m.Player.CustomProperties.Size()) out << " " << m.Player.CustomProperties.ToString();
            break;
        case Op::PlayerLeft:
            // One kind of message has two meanings here: an inactive player keeps its actor number
            // and may come back, a gone one has been removed from the room.
            out << (m.Player.IsInactive ? "inactive " : "gone ") << m.Player.ActorNumber;
            break;
        case Op::RoomProperties: out << "room " << m.Properties.ToString(); break;
        case Op::PlayerProperties: out << "player " << m.ActorNumber << " " << m.Properties.ToString(); break;
        case Op::MasterClientSwitched: out << "master-switched " << m.ActorNumber; break;
        case Op::Event:
            // The cast makes the code print as a number, since a byte-sized integer would go to
            // the stream as a character. The data keeps its key type in the text, so "{1b:7}"
            // shows a byte key.
            out << "event " << static_cast<int>(m.Event.Code) << " from " << m.Event.Sender << " "
                << m.Event.CustomData.ToString();
            break;
        case Op::Disconnect: out << "disconnect " << static_cast<int>(m.Cause); break;
        case Op::Pong: out << "pong"; break;
    }
    return out.str();
}

using Messages = std::map<char, std::vector<std::string>>;

// Runs a script; each line is "<peer> <request> <args...>" or "at <ms>" (the clock moves and the
// core ticks). Requests: hello [user [nick]], lobby, unlobby, create <room> [max=N] [ttl=MS]
// [empty=MS] [closed] [k=V (room property)], join <room> [k=V], rejoin <room>, leave,
// pp <actor> k=V, rp k=V, event <code> [k=V], ping, drop. Values are int32; event keys bytes.
class Script {
public:
    // The callback holds this script's address and looks each peer up in m_names, so it may run
    // only while this object and its maps exist. A peer without a letter makes at() throw, which
    // fails the test instead of losing the message.
    explicit Script(RoomCore::Settings settings = {})
        : m_core([this](RoomCore::PeerId peer,
                        ServerMessage m) { m_got[m_names.at(peer)].push_back(Describe(m)); },
                 settings) {
        // All five connections exist before the first line runs, whether or not a script uses
        // them. This is why a test that closes one of them counts four peers left.
        for (char c = 'A'; c <= 'E'; ++c) {
            const RoomCore::PeerId id = m_core.AddPeer();
            m_peers[c] = id;
            m_names[id] = c;
        }
    }

    // The answer is a copy of everything received since the script object was made, not just in
    // this call, because m_got is not cleared between runs.
    Messages Run(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) Line(line);
        return m_got;
    }

    RoomCore& Core() { return m_core; }

private:
    // Splits the token at its first '=': "pi=5" sets key "pi" to 5, or with byteKeys "1=7" sets
    // byte key 1 to 7. The value has to be a number, since stoi throws on anything else. A key
    // given twice is set twice in the same table.
    static void Assign(Value& table, const std::string& token, bool byteKeys) {
        const auto eq = token.find('=');
        const std::string key = token.substr(0, eq);
        const Value value = std::stoi(token.substr(eq + 1));
        if (byteKeys)
            table.Set(static_cast<std::uint8_t>(std::stoi(key)), value);
        else
            table.Set(key, value);
    }

    void Line(const std::string& line) {
        std::istringstream in(line);
        std::string who, op;
        in >> who >> op;
        // The time is absolute, not a step, and stays in force for every later line until the next
        // "at". It is stored before the tick, so "at 100" followed by "B drop" loses B at 100 ms.
        // Such a line has no peer, so it must be handled before the lookup of one.
        if (who == "at") {
            m_now = std::stoll(op);
            m_core.Tick(m_now);
            return;
        }
        std::vector<std::string> args;
        for (std::string a; in >> a;) args.push_back(a);
        // Only the first letter of the word counts, and a letter outside A to E makes at() throw.
        const RoomCore::PeerId peer = m_peers.at(who[0]);
        ClientRequest r;
        using Op = ClientRequest::Op;
        // A lost connection is not a request: the core is told directly, and the peer has no say
        // in it. "leave" below, by contrast, goes through Handle like the other requests.
        if (op == "drop") {
            m_core.DropPeer(peer, m_now);
            return;
        }
        if (op == "hello") {
            r.What = Op::Hello;
            // A missing user id is sent as an empty string, and a missing nickname repeats the
            // user id. So "D hello bob" enters as bob, and "D hello bob bobby" is the same user
            // under another nickname.
            r.UserId = args.size() > 0 ? args[0] : "";
            r.NickName = args.size() > 1 ? args[1] : r.UserId;
        } else if (op == "lobby") {
            r.What = Op::JoinLobby;
        } else if (op == "unlobby") {
            r.What = Op::LeaveLobby;
        } else if (op == "create" || op == "join" || op == "rejoin") {
            r.What = op == "create" ? Op::CreateRoom : op == "join" ? Op::JoinRoom : Op::RejoinRoom;
            // Reading words from a stream can't yield an empty one, so "-" stands for the empty
            // room name, as in "A create -".
            r.RoomName = args.at(0) == "-" ? "" : args.at(0);
            // Options are recognised by how the word begins, and what is left over is a property:
            // of the room for create, of the joining player for join and rejoin. "A create r max=2
            // et=1" thus sets MaxPlayers to 2 and the room property et to 1. The option tests come
            // first, so a property named max, ttl or empty can't be written in a script.
            for (std::size_t i = 1; i < args.size(); ++i) {
                const std::string& a = args[i];
                if (a.rfind("max=", 0) == 0)
                    r.Options.MaxPlayers = std::stoi(a.substr(4));
                else if (a.rfind("ttl=", 0) == 0)
                    r.Options.PlayerTtlMs = std::stoi(a.substr(4));
                else if (a.rfind("empty=", 0) == 0)
                    r.Options.EmptyRoomTtlMs = std::stoi(a.substr(6));
                else if (a == "closed")
                    r.Options.IsOpen = false;
                else if (op == "create")
                    Assign(r.Options.CustomRoomProperties, a, false);
                else
                    Assign(r.Properties, a, false);
            }
        } else if (op == "leave") {
            r.What = Op::LeaveRoom;
        } else if (op == "pp") {
            r.What = Op::SetPlayerProperties;
            // The actor is given explicitly and need not be the sender's own, which lets a script
            // ask for a change to someone else's properties. With nothing after the number the
            // request goes out without properties.
            r.ActorNumber = std::stoi(args.at(0));
            for (std::size_t i = 1; i < args.size(); ++i) Assign(r.Properties, args[i], false);
        } else if (op == "rp") {
            r.What = Op::SetRoomProperties;
            for (const std::string& a : args) Assign(r.Properties, a, false);
        } else if (op == "event") {
            r.What = Op::RaiseEvent;
            r.Code = static_cast<std::uint8_t>(std::stoi(args.at(0)));
            for (std::size_t i = 1; i < args.size(); ++i) Assign(r.Properties, args[i], true);
        } else if (op == "ping") {
            r.What = Op::Ping;
        } else {
            // Marks the test as failed but doesn't stop it: this line is skipped and the script
            // goes on with the next.
            ADD_FAILURE() << "unknown script request: " << line;
            return;
        }
        // Fields the line didn't mention keep the defaults of ClientRequest, because r is new for
        // each line.
        m_core.Handle(peer, r, m_now);
    }

    // Declared first, so it is built before the maps its callback uses and destroyed after them.
    // The callback must therefore not be called while the core is being constructed or destroyed.
    RoomCore m_core;
    std::map<char, RoomCore::PeerId> m_peers;
    std::map<RoomCore::PeerId, char> m_names;
    Messages m_got;
    // Moves only by "at" lines, so requests without one between them happen at the same
    // millisecond and no test waits for real time.
    std::int64_t m_now = 0;
};

// Joins everything into one text with a line per message, so that a failed comparison shows which
// lines differ. Peers come in letter order, as the map is sorted, and a peer that got nothing has
// no heading because m_got has no entry for it.
std::string Show(const Messages& got) {
    std::string out;
    for (const auto& [peer, list] : got) {
        out += std::string(1, peer) + ":\n";
        for (const auto& m : list) out += "  " + m + "\n";
    }
    return out;
}

// One row of the table: the name shown on failure, the script, and for each peer all the messages
// it must get, in order.
struct ScriptCase {
    const char* Name;
    std::vector<std::string> Lines;
    Messages Expected;
};

// Three users with their connections: A alice, B bob, C carol.
const std::vector<std::string> kHellos = {"A hello alice", "B hello bob", "C hello carol"};

// Puts the three hellos in front, so connections D and E still need their own. It reads kHellos
// while the table below is being initialised, so kHellos has to stay defined above that table.
std::vector<std::string> With(std::vector<std::string> lines) {
    lines.insert(lines.begin(), kHellos.begin(), kHellos.end());
    return lines;
}

// The hellos' answers, followed by what came after them.
Messages Expect(Messages after) {
    // Indexing creates the list for a peer the case didn't mention, so a bystander is still
    // expected to get "master" and nothing more.
    for (char c : {'A', 'B', 'C'}) after[c].insert(after[c].begin(), "master");
    return after;
}

// Times are worth tracing. With empty=500, r is left at 0 and still there at 499; B's leaving at
// 499 moves its end to 999, so C can join at 998, and C's leaving then moves it to 1498, when it
// is gone. With ttl=1000, B dropped at 100 is kept at 1099 and removed at 1100. Actor numbers are
// not given out again: B and C become 2 and 3 in a room whose earlier players have left. An
// inactive player still fills a seat, so max=2 refuses C while B is away.
const ScriptCase kRoomCases[] = {
    {"CreateThenJoin", With({"A create r max=2 et=1", "B join r pi=5"}),
     Expect({{'A', {"created", "joined r as 1 master 1 [1*] {\"et\":1}", "entered 2 bob {\"pi\":5}"}},
             {'B', {"joined r as 2 master 1 [1 2*] {\"et\":1}"}}})},
    {"NameInUseFailsWith32766", With({"A create r", "B create r"}),
     Expect({{'A', {"created", "joined r as 1 master 1 [1*]"}}, {'B', {"create-failed 32766"}}})},
    {"CreateRefusals",
     With({"A create -", "A create r max=17", "A create r max=-1", "A create r", "A create s"}),
     Expect({{'A',
              {"create-failed 32701", "create-failed 32701", "create-failed 32701", "created",
               "joined r as 1 master 1 [1*]", "create-failed 32700"}}})},
    {"JoinFailures",
     With({"A join nowhere", "A create r max=1", "B join r", "C create c closed", "B join c", "A join c",
           "B rejoin r"}),
     Expect({{'A', {"join-failed 32758", "created", "joined r as 1 master 1 [1*]", "join-failed 32700"}},
             {'B', {"join-failed 32765", "join-failed 32764", "join-failed 32748"}},
             {'C', {"created", "joined c as 1 master 1 [1*]"}}})},
    {"SameUserTwiceIsRefusedWhileActive", With({"D hello alice", "A create r", "D join r"}),
     Expect({{'A', {"created", "joined r as 1 master 1 [1*]"}}, {'D', {"master", "join-failed 32750"}}})},
    {"PropertiesGoToEveryPlayerTheSenderIncluded",
     With({"A create r", "B join r", "C join r", "B pp 2 pi=7", "A rp et=3", "A pp 2 pi=9"}),
     Expect({{'A',
              {"created", "joined r as 1 master 1 [1*]", "entered 2 bob", "entered 3 carol",
               "player 2 {\"pi\":7}", "room {\"et\":3}"}},
             {'B',
              {"joined r as 2 master 1 [1 2*]", "entered 3 carol", "player 2 {\"pi\":7}", "room {\"et\":3}"}},
             {'C', {"joined r as 3 master 1 [1 2 3*]", "player 2 {\"pi\":7}", "room {\"et\":3}"}}})},
    {"EventsGoToTheOthersOnly",
     With({"A create r", "B join r", "C join r", "C drop", "A event 3 1=7", "B event 200 1=1",
           "B event 199 1=2"}),
     Expect(
         {{'A',
           {"created", "joined r as 1 master 1 [1*]", "entered 2 bob", "entered 3 carol", "inactive 3",
            "event 199 from 2 {1b:2}"}},
          {'B', {"joined r as 2 master 1 [1 2*]", "entered 3 carol", "inactive 3", "event 3 from 1 {1b:7}"}},
          {'C', {"joined r as 3 master 1 [1 2 3*]"}}})},
    {"OutsideARoomNothingHappens",
     With({"A pp 1 pi=1", "A rp et=1", "A event 3 1=1", "A leave", "A unlobby", "A ping"}),
     Expect({{'A', {"pong"}}})},
    {"LeaveRemovesThePlayerAndReelectsTheMaster",
     With({"A create r", "B join r", "C join r", "A leave", "B leave"}),
     Expect(
         {{'A',
           {"created", "joined r as 1 master 1 [1*]", "entered 2 bob", "entered 3 carol", "left", "master"}},
          {'B',
           {"joined r as 2 master 1 [1 2*]", "entered 3 carol", "gone 1", "master-switched 2", "left",
            "master"}},
          {'C',
           {"joined r as 3 master 1 [1 2 3*]", "gone 1", "master-switched 2", "gone 2",
            "master-switched 3"}}})},
    {"ALostMasterIsReplacedAndDoesNotTakeItBack",
     With({"A create r", "B join r", "C join r", "A drop", "D hello alice", "D rejoin r"}),
     Expect({{'A', {"created", "joined r as 1 master 1 [1*]", "entered 2 bob", "entered 3 carol"}},
             {'B',
              {"joined r as 2 master 1 [1 2*]", "entered 3 carol", "inactive 1", "master-switched 2",
               "entered 1 alice"}},
             {'C', {"joined r as 3 master 1 [1 2 3*]", "inactive 1", "master-switched 2", "entered 1 alice"}},
             {'D', {"master", "joined r as 1 master 2 [1* 2 3]"}}})},
    {"RejoinKeepsTheActorAndTheSeat",
     With({"A create r max=2", "B join r pi=5", "B drop", "C join r", "D hello bob bobby", "D join r pi=6"}),
     Expect({{'A',
              {"created", "joined r as 1 master 1 [1*]", "entered 2 bob {\"pi\":5}", "inactive 2",
               "entered 2 bobby {\"pi\":6}"}},
             {'B', {"joined r as 2 master 1 [1 2*]"}},
             {'C', {"join-failed 32765"}},
             {'D', {"master", "joined r as 2 master 1 [1 2*]"}}})},
    {"ARejoinTakesThePlayerOverFromAConnectionNotYetLost",
     With({"A create r", "B join r", "D hello bob", "D rejoin r", "A event 1 1=1", "B leave"}),
     Expect(
         {{'A', {"created", "joined r as 1 master 1 [1*]", "entered 2 bob", "inactive 2", "entered 2 bob"}},
          {'B', {"joined r as 2 master 1 [1 2*]", "disconnect 4"}},
          {'D', {"master", "joined r as 2 master 1 [1 2*]", "event 1 from 1 {1b:1}"}}})},
    {"TheLastActiveLeavingMakesNoMasterUntilSomeoneComes",
     With({"A create r", "B join r", "A drop", "B drop", "D hello bob", "D rejoin r"}),
     Expect({{'A', {"created", "joined r as 1 master 1 [1*]", "entered 2 bob"}},
             {'B', {"joined r as 2 master 1 [1 2*]", "inactive 1", "master-switched 2"}},
             {'D', {"master", "joined r as 2 master 2 [1i 2*]"}}})},
    {"PlayerTimeToLiveRunsOnTheClock",
     With({"A create r ttl=1000", "B join r", "at 100", "B drop", "at 1099", "A ping", "at 1100",
           "D hello bob", "D rejoin r"}),
     Expect(
         {{'A', {"created", "joined r as 1 master 1 [1*]", "entered 2 bob", "inactive 2", "pong", "gone 2"}},
          {'B', {"joined r as 2 master 1 [1 2*]"}},
          {'D', {"master", "join-failed 32748"}}})},
    {"NoPlayerTimeToLiveRemovesAtOnce", With({"A create r ttl=0", "B join r", "B drop"}),
     Expect({{'A', {"created", "joined r as 1 master 1 [1*]", "entered 2 bob", "gone 2"}},
             {'B', {"joined r as 2 master 1 [1 2*]"}}})},
    {"EmptyRoomIsKeptForItsTimeToLive",
     // A join restarts the time: the room goes 500 ms after it was last left.
     With({"A create r empty=500", "A leave", "at 499", "B join r", "B leave", "at 998", "C join r",
           "C leave", "at 1498", "D hello dan", "D join r"}),
     Expect({{'A', {"created", "joined r as 1 master 1 [1*]", "left", "master"}},
             {'B', {"joined r as 2 master 2 [2*]", "left", "master"}},
             {'C', {"joined r as 3 master 3 [3*]", "left", "master"}},
             {'D', {"master", "join-failed 32758"}}})},
    {"RoomListFollowsTheRooms",
     With({"C lobby", "A create r max=2", "B join r", "B leave", "A create s", "A leave", "at 300000",
           "C unlobby", "A create t"}),
     Expect({{'A',
              {"created", "joined r as 1 master 1 [1*]", "entered 2 bob", "gone 2", "create-failed 32700",
               "left", "master", "created", "joined t as 1 master 1 [1*]"}},
             {'B', {"joined r as 2 master 1 [1 2*]", "left", "master"}},
             {'C',
              {"lobby", "list", "list r:1/2", "list -r", "list r:1/2", "list r:0/2", "list -r",
               "lobby-left"}}})},
    {"TheLobbyListsOpenRoomsWithSeats",
     With({"A create open max=3", "B create full max=1", "D hello dan", "D create shut closed", "C lobby"}),
     Expect({{'A', {"created", "joined open as 1 master 1 [1*]"}},
             {'B', {"created", "joined full as 1 master 1 [1*]"}},
             {'C', {"lobby", "list open:1/3"}},
             {'D', {"master", "created", "joined shut as 1 master 1 [1*]"}}})},
    {"EnteringARoomLeavesTheLobby", With({"C lobby", "C create r", "A create s"}),
     Expect({{'A', {"created", "joined s as 1 master 1 [1*]"}},
             {'C', {"lobby", "list", "created", "joined r as 1 master 1 [1*]"}}})},
};

// Whole lists are compared, so an extra, missing or reordered message for a peer fails the case.
// The order between messages of different peers is not checked.
TEST(RoomCore, RequestScriptsGiveEachPeerItsMessages) {
    platform::testing::LogCapture log;
    for (const ScriptCase& c : kRoomCases) {
        SCOPED_TRACE(c.Name);
        // Each case gets its own core, so rooms, actor numbers and the clock start afresh and the
        // cases can stand in any order.
        Script script;
        const Messages got = script.Run(c.Lines);
        Messages expected = c.Expected;
        // A peer without messages has no entry in what the script returns, so an empty expected
        // list has to go too, or its heading alone would make the texts differ. The table is
        // const, hence the copy.
        std::erase_if(expected, [](const auto& e) { return e.second.empty(); });
        EXPECT_EQ(Show(got), Show(expected));
    }
}

TEST(RoomCore, RequestsBeforeHelloCloseTheConnection) {
    platform::testing::LogCapture log;
    Script script;
    // Written without With, because the hellos themselves are under test. A asks for a room first
    // and is disconnected; B's second hello gets no answer and B can still create a room; C gives
    // neither user id nor nickname and is let in, so B sees it enter with an empty name.
    const Messages got = script.Run(
        {"A join r", "A hello alice", "B hello bob", "B hello mallory", "B create r", "C hello", "C join r"});
    EXPECT_EQ(Show(got), Show({{'A', {"disconnect 4"}},
                               {'B', {"master", "created", "joined r as 1 master 1 [1*]", "entered 2 "}},
                               {'C', {"master", "joined r as 2 master 1 [1 2*]"}}}));
    // The core forgot A: its hello after the close went nowhere.
    EXPECT_EQ(script.Core().PeerCount(), 4u);
    // B got no message for its second hello, so the log is where its refusal shows.
    EXPECT_TRUE(log.Contains("before hello"));
    EXPECT_TRUE(log.Contains("second hello"));
    // B stays bob, and C's empty user id got one of the core's own.
    const auto* room = script.Core().FindRoom("r");
    // Stops the test here if the room is missing, as the lines below go through the pointer.
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->Players.at(0).UserId, "bob");
    EXPECT_FALSE(room->Players.at(1).UserId.empty());
}

TEST(RoomCore, SetPlayerPropertiesOfAnotherActorIsRefused) {
    platform::testing::LogCapture log;
    Script script;
    // B is actor 2, so its first request aims at A and is refused, and its second is its own but
    // carries no properties. A change that went through would send "player ..." to both, so their
    // last messages still being those of B's join shows that neither request did.
    const Messages got = script.Run(With({"A create r", "B join r", "B pp 1 pi=99", "B pp 2"}));
    EXPECT_EQ(got.at('A').back(), "entered 2 bob");
    EXPECT_EQ(got.at('B').back(), "joined r as 2 master 1 [1 2*]");
    EXPECT_EQ(script.Core().FindRoom("r")->Players.at(0).CustomProperties.Size(), 0u);
    EXPECT_TRUE(log.Contains("may not set the properties of actor 1"));
}

TEST(RoomCore, PropertiesMergeAndKeepOnlyStringKeys) {
    Script script;
    // A set changes the keys it names and leaves the rest: et goes from 1 to 5, me stays 2 and pi
    // is added. For the player, a goes from 1 to 2 and b is new.
    script.Run(With({"A create r et=1 me=2", "A rp et=5 pi=6", "A pp 1 a=1", "A pp 1 a=2 b=3"}));
    const auto* room = script.Core().FindRoom("r");
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->CustomProperties.ToString(), "{\"et\":5,\"me\":2,\"pi\":6}");
    EXPECT_EQ(room->Players.at(0).CustomProperties.ToString(), "{\"a\":2,\"b\":3}");

    // Integer keys have no place in room or player properties.
    std::vector<std::string> got;
    // Script can only write string keys for properties, so this part drives a core directly. The
    // callback refers to got, which is declared before the core and so outlives it.
    RoomCore core([&](RoomCore::PeerId, ServerMessage m) { got.push_back(Describe(m)); });
    const auto peer = core.AddPeer();
    ClientRequest r;
    r.What = ClientRequest::Op::Hello;
    r.UserId = "u";
    core.Handle(peer, r, 0);
    r.What = ClientRequest::Op::CreateRoom;
    r.RoomName = "k";
    // The request's own properties, unlike those in its options, become the creating player's. Of
    // the two keys only "ok" is kept, and the integer key beside it doesn't make the creation
    // fail.
    r.Properties.Set(std::uint8_t{3}, 1);
    r.Properties.Set("ok", 2);
    core.Handle(peer, r, 0);
    r.What = ClientRequest::Op::SetRoomProperties;
    // The request object is used again, so the table is emptied first. Otherwise "ok" would still
    // be in it and the request would have a valid key to set.
    r.Properties = Value::Map();
    r.Properties.Set(std::int32_t{4}, 1);
    platform::testing::LogCapture log;
    core.Handle(peer, r, 0);
    EXPECT_EQ(core.FindRoom("k")->Players.at(0).CustomProperties.ToString(), "{\"ok\":2}");
    // The join is still the last message, so the refused request sent no room properties to its
    // sender.
    EXPECT_EQ(got.back(), "joined k as 1 master 1 [1*]");
    EXPECT_TRUE(log.Contains("no string-keyed property"));
}

TEST(RoomCore, SettingsBoundRoomsAndOverrideTimesToLive) {
    platform::testing::LogCapture log;
    // The settings go to the core when the script is constructed, so they must be filled in before
    // that.
    RoomCore::Settings settings;
    settings.MaxRooms = 1;
    settings.MaxPlayersPerRoom = 2;
    settings.PlayerTtlMs = 50;
    settings.EmptyRoomTtlMs = 0;
    Script script(settings);
    // With one room allowed, B can't create s while r exists. r names no maximum, so the bound of
    // 2 refuses C. The setting of 50 ms wins over ttl=100000: B, dropped at 0, is kept at 49 and
    // gone at 50. An empty room has no time to live here, so A's leaving frees the only place for
    // s without another tick. Asking for max=3 is refused as above the bound, and the same request
    // without it succeeds.
    const Messages got =
        script.Run(With({"A create r ttl=100000", "B create s", "B join r", "C join r", "B drop", "at 49",
                         "at 50", "A leave", "C create s max=3", "C create s"}));
    EXPECT_EQ(Show(got), Show(Expect({{'A',
                                       {"created", "joined r as 1 master 1 [1*]", "entered 2 bob",
                                        "inactive 2", "gone 2", "left", "master"}},
                                      {'B', {"create-failed 32762", "joined r as 2 master 1 [1 2*]"}},
                                      {'C',
                                       {"join-failed 32765", "create-failed 32701", "created",
                                        "joined s as 1 master 1 [1*]"}}})));
    // The one room left is s, created after r was removed.
    EXPECT_EQ(script.Core().RoomCount(), 1u);
    EXPECT_EQ(script.Core().FindRoom("r"), nullptr);
}

}  // namespace
