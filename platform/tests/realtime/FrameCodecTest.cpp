/*
 * Checks that requests and server messages survive the trip through their binary frames, and that
 * malformed input is refused with a message naming the fault. Round trips go from AppendFrame
 * through BodyOf, which checks and strips the length header, to DecodeRequest or DecodeMessage.
 * Bad bodies are built as value tables and packed directly, so they can hold things the typed
 * structs cannot express. The FrameReader tests feed raw bytes in pieces and check where frames
 * begin and end, when the reader waits and when it gives up on a stream.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/formats/MsgPack.h"
#include "platform/realtime/FrameCodec.h"

using namespace platform;
using namespace platform::realtime;
using platform::formats::MsgPack;

namespace {

using Req = ClientRequest::Op;
using Msg = ServerMessage::Op;

// Keys may be strings or bytes, because ValueKey takes both. Tests rely on that to build tables
// with the wrong kind of key as easily as good ones.
Value Table(std::initializer_list<std::pair<ValueKey, Value>> entries) {
    Value v = Value::Map();
    for (const auto& [k, x] : entries) v.Set(k, x);
    return v;
}

// The body of the one frame a request or message encodes to, after checking its header.
template <class T>
std::vector<std::uint8_t> BodyOf(const T& what) {
    std::vector<std::uint8_t> frame;
    // These checks are EXPECT and not ASSERT because a fatal gtest assertion can stand only in a
    // function returning void.
    EXPECT_TRUE(AppendFrame(frame, what).Ok());
    EXPECT_GE(frame.size(), FrameHeaderBytes);
    // The length is little-endian: a header of 5, 0, 0, 0 means 5 bytes. The top byte is cast
    // before its shift because a uint8_t promotes to signed int, and a value of 128 or more
    // shifted by 24 would not fit there.
    const std::uint32_t n =
        frame[0] | frame[1] << 8 | frame[2] << 16 | static_cast<std::uint32_t>(frame[3]) << 24;
    // The length counts the body alone. A frame of 12 bytes with its 4-byte header must say 8.
    EXPECT_EQ(n, frame.size() - FrameHeaderBytes);
    return {frame.begin() + FrameHeaderBytes, frame.end()};
}

// Gives a bare body with no length header, which is the form DecodeRequest and DecodeMessage take.
std::vector<std::uint8_t> Pack(const Value& v) { return MsgPack::Pack(v); }

// IsLocal is left at its default here, since it is not a property of the player that a frame
// carries.
PlayerInfo Player(int actor, const char* user, const char* nick, bool inactive, Value props = Value::Map()) {
    PlayerInfo p;
    p.ActorNumber = actor;
    p.UserId = user;
    p.NickName = nick;
    p.IsInactive = inactive;
    p.CustomProperties = std::move(props);
    return p;
}

// IsLocal is left out on purpose of the comparison: the decoder derives it from the receiver's
// actor number. In the JoinedRoom message below, LocalActorNumber is 2, so player 2 comes back
// local although the player that was written was never marked.
void ExpectSamePlayer(const PlayerInfo& a, const PlayerInfo& b) {
    EXPECT_EQ(a.ActorNumber, b.ActorNumber);
    EXPECT_EQ(a.UserId, b.UserId);
    EXPECT_EQ(a.NickName, b.NickName);
    EXPECT_EQ(a.IsInactive, b.IsInactive);
    EXPECT_EQ(a.CustomProperties, b.CustomProperties);
}

// Builds one request for each op, filling the fields that op carries and leaving the others at
// their defaults. A new op belongs here too, or the round-trip test will not cover it.
std::vector<ClientRequest> EveryRequest() {
    std::vector<ClientRequest> all;
    // The returned reference points into the vector, and a later add may reallocate it. Each
    // request is therefore filled in completely before the next add; writing through an older
    // reference after that would be undefined behaviour.
    auto add = [&](Req op) -> ClientRequest& {
        all.emplace_back();
        all.back().What = op;
        return all.back();
    };
    ClientRequest& hello = add(Req::Hello);
    hello.UserId = "user-1";
    hello.NickName = "Nick";
    hello.AppId = "app";
    hello.AppVersion = "1.2.3";
    add(Req::JoinLobby);
    add(Req::LeaveLobby);
    ClientRequest& create = add(Req::CreateRoom);
    create.RoomName = "net.sorvane.demo_00042";
    create.Options.MaxPlayers = 2;
    create.Options.PlayerTtlMs = 30000;
    create.Options.EmptyRoomTtlMs = 300000;
    // This table travels inside the options and is separate from the creator's own properties set
    // on the next line, so the two hold different keys and a mix-up between them would show.
    create.Options.CustomRoomProperties = Table({{"et", Value(std::int32_t{0})}, {"me", Value(false)}});
    create.Properties = Table({{"pi", Value(std::int32_t{5})}});
    ClientRequest& join = add(Req::JoinRoom);
    join.RoomName = "room";
    join.Properties = Table({{"n", Value("x")}});
    add(Req::RejoinRoom).RoomName = "room";
    add(Req::LeaveRoom);
    ClientRequest& player = add(Req::SetPlayerProperties);
    player.ActorNumber = 2;
    // 1 << 40 does not fit in 32 bits, so a codec that narrowed integers would change it. The 1.5
    // does the same for a number that is not whole.
    player.Properties = Table({{"ci", Value(std::int64_t{1} << 40)}, {"ls", Value(1.5)}});
    add(Req::SetRoomProperties).Properties = Table({{"et", Value(std::int32_t{3})}});
    ClientRequest& event = add(Req::RaiseEvent);
    // 199 is the highest event code the codec accepts; the refusal test below sends 200 and
    // expects "outside 0..199".
    event.Code = 199;
    // Event content may mix byte keys with string keys, unlike room and player properties, where a
    // byte key is refused. The value 300 is too large for one byte.
    event.Properties = Table({{std::uint8_t{1}, Value(std::int32_t{300})}, {"3", Value("s")}});
    add(Req::Ping);
    return all;
}

// Nearly all fields are compared for each op, including those the op does not carry. Those must
// come back as their defaults, so a decoder that filled a foreign field would fail here as well.
TEST(FrameCodec, EveryRequestReadsBackAsItWasWritten) {
    for (const ClientRequest& r : EveryRequest()) {
        SCOPED_TRACE(static_cast<int>(r.What));
        Result<ClientRequest> back = DecodeRequest(BodyOf(r));
        // Fatal, because the lines after it read through the result, which holds no request when
        // decoding failed.
        ASSERT_TRUE(back.Ok()) << back.Message();
        EXPECT_EQ(back->What, r.What);
        EXPECT_EQ(back->UserId, r.UserId);
        EXPECT_EQ(back->NickName, r.NickName);
        EXPECT_EQ(back->AppId, r.AppId);
        EXPECT_EQ(back->AppVersion, r.AppVersion);
        EXPECT_EQ(back->RoomName, r.RoomName);
        EXPECT_EQ(back->ActorNumber, r.ActorNumber);
        EXPECT_EQ(back->Code, r.Code);
        // CreateRoom is the one request in the list that fills Options, so the options are
        // compared for it alone.
        if (r.What == Req::CreateRoom) {
            EXPECT_EQ(back->Options.MaxPlayers, r.Options.MaxPlayers);
            EXPECT_EQ(back->Options.PlayerTtlMs, r.Options.PlayerTtlMs);
            EXPECT_EQ(back->Options.EmptyRoomTtlMs, r.Options.EmptyRoomTtlMs);
            EXPECT_EQ(back->Options.CustomRoomProperties, r.Options.CustomRoomProperties);
        }
        // Tables keep their keys' kinds (the event's byte key 1 and string key "3") and widths.
        EXPECT_EQ(back->Properties, r.Properties) << back->Properties.ToString();
    }
}

// An event raised with nothing must arrive as nil and not turn into an empty map, since a receiver
// can tell the two apart. Both directions are checked: the request going out and the event message
// coming in.
TEST(FrameCodec, EventWithoutContentCarriesNil) {
    ClientRequest r;
    r.What = Req::RaiseEvent;
    r.Code = 4;
    r.Properties = Value();
    Result<ClientRequest> back = DecodeRequest(BodyOf(r));
    ASSERT_TRUE(back.Ok()) << back.Message();
    EXPECT_TRUE(back->Properties.IsNil());

    ServerMessage m;
    m.What = Msg::Event;
    m.Event.Code = 4;
    m.Event.Sender = 1;
    // CustomData was not touched above, so this also shows that a default event message is
    // encodable and its content reads back as nil.
    Result<ServerMessage> got = DecodeMessage(BodyOf(m));
    ASSERT_TRUE(got.Ok()) << got.Message();
    EXPECT_TRUE(got->Event.CustomData.IsNil());
}

// Follows the request test, with the same rule: fields a message does not carry are compared too
// and must decode to their defaults.
TEST(FrameCodec, EveryMessageReadsBackAsItWasWritten) {
    std::vector<ServerMessage> all;
    // As with the requests, the reference is good until the next add, so a message is finished
    // before another one is started.
    auto add = [&](Msg op) -> ServerMessage& {
        all.emplace_back();
        all.back().What = op;
        return all.back();
    };
    // These messages carry nothing but their op, so no field needs setting.
    for (Msg op : {Msg::ConnectedToMaster, Msg::JoinedLobby, Msg::LeftLobby, Msg::CreatedRoom, Msg::LeftRoom,
                   Msg::Pong})
        add(op);
    ServerMessage& list = add(Msg::RoomList);
    list.Entries = {{"a", false, 1, 2}, {"b", true, 0, 2}};
    ServerMessage& failed = add(Msg::CreateRoomFailed);
    failed.Code = realtime::ErrorCode::RoomNameInUse;
    failed.Message = "in use";
    ServerMessage& joinFailed = add(Msg::JoinRoomFailed);
    joinFailed.Code = realtime::ErrorCode::RoomFull;
    joinFailed.Message = "full";
    ServerMessage& joined = add(Msg::JoinedRoom);
    joined.Room.Name = "room";
    joined.Room.MaxPlayers = 2;
    // One player has properties and is active, the other has an empty table and is inactive, so
    // neither value can pass by being the default for both.
    joined.Room.Players = {Player(1, "u1", "A", false, Table({{"pi", Value(std::int32_t{5})}})),
                           Player(2, "u2", "B", true)};
    joined.Room.CustomProperties = Table({{"et", Value(std::int32_t{1})}});
    joined.Room.MasterClientActorNumber = 1;
    joined.LocalActorNumber = 2;
    add(Msg::PlayerEntered).Player = Player(3, "u3", "C", false);
    add(Msg::PlayerLeft).Player = Player(3, "u3", "C", true);
    add(Msg::RoomProperties).Properties = Table({{"me", Value(true)}});
    ServerMessage& props = add(Msg::PlayerProperties);
    props.ActorNumber = 2;
    props.Properties = Table({{"ci", Value(std::int16_t{7})}});
    add(Msg::MasterClientSwitched).ActorNumber = 2;
    ServerMessage& event = add(Msg::Event);
    event.Event.Code = 17;
    event.Event.Sender = 1;
    event.Event.CustomData = Table({{std::uint8_t{1}, Value(std::uint8_t{2})}});
    ServerMessage& bye = add(Msg::Disconnect);
    bye.Cause = DisconnectCause::ServerDisconnect;
    bye.Message = "stopping";

    for (const ServerMessage& m : all) {
        SCOPED_TRACE(static_cast<int>(m.What));
        Result<ServerMessage> back = DecodeMessage(BodyOf(m));
        ASSERT_TRUE(back.Ok()) << back.Message();
        EXPECT_EQ(back->What, m.What);
        EXPECT_EQ(back->Code, m.Code);
        EXPECT_EQ(back->Message, m.Message);
        EXPECT_EQ(back->ActorNumber, m.ActorNumber);
        EXPECT_EQ(back->Properties, m.Properties);
        EXPECT_EQ(back->Cause, m.Cause);
        EXPECT_EQ(back->Event.Code, m.Event.Code);
        EXPECT_EQ(back->Event.Sender, m.Event.Sender);
        EXPECT_EQ(back->Event.CustomData, m.Event.CustomData);
        ExpectSamePlayer(back->Player, m.Player);
        // The sizes must match before the loop indexes both lists; with a shorter decoded list,
        // back->Entries[i] would read past its end.
        ASSERT_EQ(back->Entries.size(), m.Entries.size());
        for (std::size_t i = 0; i < m.Entries.size(); ++i) {
            EXPECT_EQ(back->Entries[i].Name, m.Entries[i].Name);
            EXPECT_EQ(back->Entries[i].RemovedFromList, m.Entries[i].RemovedFromList);
            EXPECT_EQ(back->Entries[i].PlayerCount, m.Entries[i].PlayerCount);
            EXPECT_EQ(back->Entries[i].MaxPlayers, m.Entries[i].MaxPlayers);
        }
        EXPECT_EQ(back->Room.Name, m.Room.Name);
        EXPECT_EQ(back->Room.MaxPlayers, m.Room.MaxPlayers);
        EXPECT_EQ(back->Room.CustomProperties, m.Room.CustomProperties);
        EXPECT_EQ(back->Room.MasterClientActorNumber, m.Room.MasterClientActorNumber);
        EXPECT_EQ(back->LocalActorNumber, m.LocalActorNumber);
        // Fatal for the same reason as the entry count: the loop below indexes both player lists
        // together.
        ASSERT_EQ(back->Room.Players.size(), m.Room.Players.size());
        for (std::size_t i = 0; i < m.Room.Players.size(); ++i)
            ExpectSamePlayer(back->Room.Players[i], m.Room.Players[i]);
    }
}

// The flag is set on player 1 while the receiver's number is 2. A codec that carried the flag
// would leave player 1 marked; the expected result is that player 2 alone is local.
TEST(FrameCodec, TheReceiverOfAJoinedRoomIsItsLocalPlayer) {
    ServerMessage joined;
    joined.What = Msg::JoinedRoom;
    joined.Room.Name = "room";
    joined.Room.Players = {Player(1, "u1", "A", false), Player(2, "u2", "B", false)};
    joined.Room.Players[0].IsLocal = true;  // not carried: the receiver's number decides
    joined.LocalActorNumber = 2;
    Result<ServerMessage> back = DecodeMessage(BodyOf(joined));
    ASSERT_TRUE(back.Ok()) << back.Message();
    EXPECT_FALSE(back->Room.Players[0].IsLocal);
    EXPECT_TRUE(back->Room.Players[1].IsLocal);
}

// The decoder judges an integer by its value and not by its width in the body. The op 6 is given
// as a byte, an int16, an int32 and an int64, and all four must decode to RejoinRoom. Packing a
// table directly is what lets the test choose the width.
TEST(FrameCodec, IntegersOfAnyWidthThatHoldTheValueAreAccepted) {
    for (Value op :
         {Value(std::uint8_t{6}), Value(std::int16_t{6}), Value(std::int32_t{6}), Value(std::int64_t{6})}) {
        const Value body = Table({{"op", op}, {"r", Value("room")}});
        Result<ClientRequest> r = DecodeRequest(Pack(body));
        ASSERT_TRUE(r.Ok()) << op.ToString() << ": " << r.Message();
        EXPECT_EQ(r->What, Req::RejoinRoom);
    }
}

std::string Repeat(std::size_t n) { return std::string(n, 'x'); }

// The keys k0, k1 and so on are distinct, so the table holds exactly n entries. The bound checks
// depend on that count being exact.
Value BigTable(std::size_t n) {
    Value t = Value::Map();
    for (std::size_t i = 0; i < n; ++i) t.Set("k" + std::to_string(i), Value(std::int32_t{1}));
    return t;
}

// Each case spoils one thing in an otherwise plausible body and names a piece of the expected
// message. Checking the text matters: with a bare failure check, a case could pass because of some
// other mistake in its table.
TEST(FrameCodec, BadRequestBodiesAreRefusedWithTheirCause) {
    // A table with a byte key. The same kind of key is fine in event content, so the refusals
    // below come from the rule for property tables.
    const Value intKeyed = Table({{std::uint8_t{3}, Value(std::int32_t{1})}});
    auto op = [](Req r) { return Value(static_cast<std::int32_t>(r)); };
    const Value goodOptions = Table({{"mp", Value(std::int32_t{2})},
                                     {"pt", Value(std::int32_t{1})},
                                     {"et", Value(std::int32_t{1})},
                                     {"cp", Value::Map()}});
    // Only the copy gets the bad table; goodOptions has to stay as it is, because the end of the
    // test sends it as the accepted form.
    Value badOptions = goodOptions;
    badOptions.Set("cp", intKeyed);
    std::vector<std::uint8_t> truncated = Pack(Table({{"op", op(Req::RejoinRoom)}, {"r", Value("room")}}));
    // Cuts into the last string, so its stated length promises more bytes than are left.
    truncated.resize(truncated.size() - 2);
    std::vector<std::uint8_t> trailing = Pack(Table({{"op", op(Req::Ping)}}));
    // The map before this byte is complete. The refusal shows that a body must end where its one
    // value ends.
    trailing.push_back(0xc0);

    // The cause is a fragment to look for in the error message, and the name identifies the case
    // when it fails.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> body;
        const char* cause;
    };
    const Case cases[] = {
        {"array body", Pack(Value(ValueArray{Value(std::int32_t{1})})), "not a map"},
        {"no op", Pack(Table({{"r", Value("room")}})), "\"op\" missing"},
        {"op of another kind", Pack(Table({{"op", Value("1")}})), "\"op\" is string"},
        {"unknown op", Pack(Table({{"op", Value(std::int32_t{12})}})), "unknown op 12"},
        {"op zero", Pack(Table({{"op", Value(std::int32_t{0})}})), "unknown op 0"},
        {"op out of range", Pack(Table({{"op", Value(std::int32_t{300})}})), "outside 0..255"},
        {"missing field",
         Pack(Table({{"op", op(Req::Hello)}, {"u", Value("u")}, {"a", Value("a")}, {"v", Value("v")}})),
         "Hello: field \"n\" missing"},
        {"wrong kind", Pack(Table({{"op", op(Req::RejoinRoom)}, {"r", Value(std::int32_t{4})}})),
         "field \"r\" is int32, not a string"},
        {"field the op does not carry", Pack(Table({{"op", op(Req::LeaveRoom)}, {"r", Value("room")}})),
         "unexpected field \"r\""},
        {"event code 200",
         Pack(Table({{"op", op(Req::RaiseEvent)}, {"c", Value(std::int32_t{200})}, {"p", Value::Map()}})),
         "\"c\" is 200, outside 0..199"},
        {"event content of another kind",
         Pack(Table({{"op", op(Req::RaiseEvent)}, {"c", Value(std::int32_t{1})}, {"p", Value("x")}})),
         "not a map"},
        {"room property with a byte key", Pack(Table({{"op", op(Req::SetRoomProperties)}, {"p", intKeyed}})),
         "key 3 of kind byte, not a string"},
        {"player property with a byte key",
         Pack(Table({{"op", op(Req::SetPlayerProperties)}, {"an", Value(std::int32_t{1})}, {"p", intKeyed}})),
         "not a string"},
        {"initial room property with a byte key",
         Pack(Table(
             {{"op", op(Req::CreateRoom)}, {"r", Value("room")}, {"o", badOptions}, {"p", Value::Map()}})),
         "CreateRoom options: table \"cp\""},
        {"negative actor",
         Pack(Table(
             {{"op", op(Req::SetPlayerProperties)}, {"an", Value(std::int32_t{-1})}, {"p", Value::Map()}})),
         "\"an\" is -1"},
        {"table past its bound",
         Pack(Table({{"op", op(Req::SetRoomProperties)}, {"p", BigTable(MaxPropertyEntries + 1)}})),
         "holds 65 entries, more than 64"},
        {"name past its bound",
         Pack(Table({{"op", op(Req::RejoinRoom)}, {"r", Value(Repeat(MaxNameBytes + 1))}})),
         "holds 257 bytes"},
        {"truncated body", truncated, "request frame:"},
        {"trailing bytes", trailing, "request frame:"},
        {"empty body", {}, "request frame:"},
    };
    for (const Case& c : cases) {
        // Bodies go straight to the decoder without a FrameReader, so even the empty body, which
        // no valid frame can hold, gets tested.
        Result<ClientRequest> r = DecodeRequest(c.body);
        ASSERT_FALSE(r.Ok()) << c.name;
        EXPECT_NE(r.Message().find(c.cause), std::string::npos) << c.name << ": " << r.Message();
    }
    // The good forms of the cases above are accepted, so each case fails for its own fault.
    EXPECT_TRUE(
        DecodeRequest(Pack(Table({{"op", op(Req::SetRoomProperties)}, {"p", BigTable(MaxPropertyEntries)}})))
            .Ok());
    // Shares goodOptions with the bad options case, which differs from it in "cp" alone.
    EXPECT_TRUE(DecodeRequest(Pack(Table({{"op", op(Req::CreateRoom)},
                                          {"r", Value("room")},
                                          {"o", goodOptions},
                                          {"p", Value::Map()}})))
                    .Ok());
    // The bounds are inclusive. A name of 256 bytes passes here while 257 was refused above, and
    // in the same way 64 entries pass and 65 do not.
    EXPECT_TRUE(
        DecodeRequest(Pack(Table({{"op", op(Req::RejoinRoom)}, {"r", Value(Repeat(MaxNameBytes))}}))).Ok());
}

// The counterpart for server messages. Faults inside nested parts are covered too: the expected
// fragments "room player:" and "room list entry:" show that the message says which part was wrong.
TEST(FrameCodec, BadMessageBodiesAreRefusedWithTheirCause) {
    auto op = [](Msg m) { return Value(static_cast<std::int32_t>(m)); };
    // Takes the property table as an argument so that a case can spoil that one field and keep the
    // rest of the player valid.
    auto player = [](Value props) {
        return Table({{"an", Value(std::int32_t{1})},
                      {"u", Value("u")},
                      {"n", Value("n")},
                      {"in", Value(false)},
                      {"p", std::move(props)}});
    };
    // Starts from a valid player and removes one field, so the missing nickname is the sole fault.
    Value noNick = player(Value::Map());
    noNick.GetMap()->Erase("n");
    // One player more than the bound, which gives the message "more than 64". All the copies share
    // an actor number, so the count has to be refused before any complaint about that could
    // matter.
    ValueArray tooMany(MaxPlayersInFrame + 1, player(Value::Map()));
    // The players come in as a plain Value, which lets one case pass a string where the array
    // belongs.
    auto room = [](Value players) {
        return Table({{"n", Value("room")},
                      {"mp", Value(std::int32_t{2})},
                      {"pl", std::move(players)},
                      {"p", Value::Map()},
                      {"mc", Value(std::int32_t{1})}});
    };
    // The body is kept as a value and packed in the loop, as these cases are about wrong content
    // and not about damaged bytes.
    struct Case {
        const char* name;
        Value body;
        const char* cause;
    };
    const Case cases[] = {
        {"unknown op", Table({{"op", Value(std::int32_t{18})}}), "unknown op 18"},
        {"event code 200",
         Table({{"op", op(Msg::Event)},
                {"c", Value(std::int32_t{200})},
                {"s", Value(std::int32_t{1})},
                {"p", Value()}}),
         "outside 0..199"},
        {"player property with a byte key",
         Table({{"op", op(Msg::PlayerProperties)},
                {"an", Value(std::int32_t{1})},
                {"p", Table({{std::uint8_t{1}, Value(true)}})}}),
         "not a string"},
        {"player without a nickname", Table({{"op", op(Msg::PlayerEntered)}, {"pl", noNick}}),
         "\"n\" missing"},
        {"player of a room with a byte-keyed property",
         Table({{"op", op(Msg::JoinedRoom)},
                {"rm", room(Value(ValueArray{player(Table({{std::uint8_t{2}, Value(true)}}))}))},
                {"la", Value(std::int32_t{1})}}),
         "room player: table \"p\""},
        {"room with too many players",
         Table({{"op", op(Msg::JoinedRoom)}, {"rm", room(Value(tooMany))}, {"la", Value(std::int32_t{1})}}),
         "more than 64"},
        {"room list entry of another kind",
         Table({{"op", op(Msg::RoomList)}, {"e", Value(ValueArray{Value("room")})}}),
         "room list entry: not a map"},
        {"unknown cause",
         Table({{"op", op(Msg::Disconnect)}, {"c", Value(std::int32_t{9})}, {"m", Value("")}}),
         "outside 0..5"},
        {"players of another kind",
         Table({{"op", op(Msg::JoinedRoom)}, {"rm", room(Value("x"))}, {"la", Value(std::int32_t{1})}}),
         "\"pl\" is string, not an array"},
    };
    for (const Case& c : cases) {
        Result<ServerMessage> m = DecodeMessage(Pack(c.body));
        ASSERT_FALSE(m.Ok()) << c.name;
        EXPECT_NE(m.Message().find(c.cause), std::string::npos) << c.name << ": " << m.Message();
    }
    // A room with one well-formed player decodes, so the room cases above fail for what they
    // change and not for the shape of the helpers' tables.
    EXPECT_TRUE(DecodeMessage(Pack(Table({{"op", op(Msg::JoinedRoom)},
                                          {"rm", room(Value(ValueArray{player(Value::Map())}))},
                                          {"la", Value(std::int32_t{1})}})))
                    .Ok());
}

// A frame that would be too large must be refused before anything reaches the output buffer.
TEST(FrameCodec, AFrameOverTheBoundIsNotWritten) {
    ClientRequest r;
    r.What = Req::SetRoomProperties;
    // The string alone is as long as the bound, so together with its key, the op and the map
    // around it the body must exceed it.
    r.Properties = Table({{"big", Value(std::string(MaxFrameBytes, 'x'))}});
    // The buffer starts with other bytes because callers append several frames to one buffer, as
    // TwoFrames does. A failed append that left a partial frame behind would spoil the stream for
    // whatever follows.
    std::vector<std::uint8_t> out = {1, 2, 3};
    Status s = AppendFrame(out, r);
    ASSERT_FALSE(s.Ok());
    EXPECT_NE(s.Message().find("bound"), std::string::npos) << s.Message();
    EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2, 3}));
}

// Two frames back to back in one buffer. They differ in the room name alone, so the names read
// back show both the content and the order.
std::vector<std::uint8_t> TwoFrames() {
    std::vector<std::uint8_t> bytes;
    ClientRequest a;
    a.What = Req::RejoinRoom;
    a.RoomName = "first";
    ClientRequest b = a;
    b.RoomName = "second";
    EXPECT_TRUE(AppendFrame(bytes, a).Ok());
    EXPECT_TRUE(AppendFrame(bytes, b).Ok());
    return bytes;
}

TEST(FrameReader, HandsOutWholeFramesHoweverTheBytesArrive) {
    const std::vector<std::uint8_t> bytes = TwoFrames();
    // The sizes put the cuts in different places. With 1 or 3 the first piece ends inside the
    // 4-byte header, with 7 it ends three bytes into the first body, and with the full size both
    // frames arrive in a single Append.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{7}, bytes.size()}) {
        SCOPED_TRACE(chunk);
        FrameReader reader;
        std::vector<std::string> names;
        for (std::size_t at = 0; at < bytes.size(); at += chunk) {
            // The last piece may be shorter than the chunk, so its size is capped at what is left.
            reader.Append(
                std::span<const std::uint8_t>(bytes).subspan(at, std::min(chunk, bytes.size() - at)));
            // One Append can complete more than one frame, so the reader is drained before the
            // next piece is added.
            for (;;) {
                Result<std::span<const std::uint8_t>> body = reader.Next();
                ASSERT_TRUE(body.Ok()) << body.Message();
                // A successful but empty body means that no whole frame is there yet. It cannot be
                // confused with a real frame, because a header with length zero is an error.
                if (body->empty()) break;
                // A span does not own its bytes, so the body is decoded before the reader is
                // called again.
                Result<ClientRequest> r = DecodeRequest(*body);
                ASSERT_TRUE(r.Ok()) << r.Message();
                names.push_back(r->RoomName);
            }
        }
        EXPECT_EQ(names, (std::vector<std::string>{"first", "second"}));
        EXPECT_EQ(reader.Buffered(), 0u);
    }
}

// A length that cannot be right leaves no way to find where the next frame starts, so the error is
// permanent. One past the bound, the largest 32-bit value and zero are tried.
TEST(FrameReader, ALengthPastTheBoundOrOfNothingBreaksTheStreamForGood) {
    const std::uint32_t over = static_cast<std::uint32_t>(MaxFrameBytes) + 1;
    const std::vector<std::vector<std::uint8_t>> headers = {
        {static_cast<std::uint8_t>(over), static_cast<std::uint8_t>(over >> 8),
         static_cast<std::uint8_t>(over >> 16), static_cast<std::uint8_t>(over >> 24)},
        {0xff, 0xff, 0xff, 0xff},
        {0, 0, 0, 0},
    };
    for (const auto& header : headers) {
        FrameReader reader;
        reader.Append(header);
        Result<std::span<const std::uint8_t>> body = reader.Next();
        ASSERT_FALSE(body.Ok());
        // Good frames after the break are not read: the stream's framing is lost.
        reader.Append(TwoFrames());
        // The bytes appended after the bad header would form two good frames on their own, yet the
        // reader must go on failing.
        EXPECT_FALSE(reader.Next().Ok());
    }
    // A length of exactly the bound is waited for, not refused.
    FrameReader reader;
    const std::uint32_t max = static_cast<std::uint32_t>(MaxFrameBytes);
    reader.Append(std::vector<std::uint8_t>{
        static_cast<std::uint8_t>(max), static_cast<std::uint8_t>(max >> 8),
        static_cast<std::uint8_t>(max >> 16), static_cast<std::uint8_t>(max >> 24)});
    // Only the header has arrived, so the reader reports success with an empty body. Together with
    // the first case above, this fixes the limit: MaxFrameBytes is allowed and one more is not.
    Result<std::span<const std::uint8_t>> waiting = reader.Next();
    ASSERT_TRUE(waiting.Ok()) << waiting.Message();
    EXPECT_TRUE(waiting->empty());
}

// The reader looks at lengths and does not inspect content. It hands out the 5 bytes it was
// promised, and it is the decoder that finds the map incomplete.
TEST(FrameReader, AFrameCutShortByItsLengthFailsToDecode) {
    // The header says 5 bytes; they are the first 5 of a longer map.
    ClientRequest r;
    r.What = Req::RejoinRoom;
    r.RoomName = "a-long-room-name";
    std::vector<std::uint8_t> full;
    ASSERT_TRUE(AppendFrame(full, r).Ok());
    std::vector<std::uint8_t> cut = {5, 0, 0, 0};
    // Skips the real header of the full frame and takes the first 5 bytes of its body, to go
    // behind the false length.
    cut.insert(cut.end(), full.begin() + FrameHeaderBytes, full.begin() + FrameHeaderBytes + 5);
    FrameReader reader;
    reader.Append(cut);
    Result<std::span<const std::uint8_t>> body = reader.Next();
    ASSERT_TRUE(body.Ok());
    ASSERT_EQ(body->size(), 5u);
    EXPECT_FALSE(DecodeRequest(*body).Ok());
}

}  // namespace
