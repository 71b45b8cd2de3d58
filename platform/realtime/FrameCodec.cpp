/*
 * Turns client requests and server messages into length-prefixed MessagePack frames and back.
 * Encoding writes a map that starts with the op, checks its size and appends header and body to
 * the caller's buffer. On the receiving side FrameReader cuts the byte stream into bodies, and the
 * decode functions unpack a body, look up its op and read that op's fields through Fields, which
 * keeps the first fault and refuses missing, mistyped and surplus fields. The field keys are
 * therefore a contract between each WriteBody and its reader: a key changed on one side makes the
 * other refuse the frame.
 */
#include "platform/realtime/FrameCodec.h"

#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "platform/formats/MsgPack.h"
#include "platform/formats/MsgPackWriter.h"

namespace platform::realtime {
namespace {

using formats::MsgPackWriter;
using Req = ClientRequest::Op;
using Msg = ServerMessage::Op;

constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t Int32Min = std::numeric_limits<std::int32_t>::min();

// The names serve error texts, and the null at the end is how ReadOp recognises an unknown op. A
// new op therefore needs a case here, one in WriteBody and one in ReadRequest; without the last,
// its fields would be refused as unexpected.
const char* RequestName(Req op) {
    switch (op) {
        case Req::Hello: return "Hello";
        case Req::JoinLobby: return "JoinLobby";
        case Req::LeaveLobby: return "LeaveLobby";
        case Req::CreateRoom: return "CreateRoom";
        case Req::JoinRoom: return "JoinRoom";
        case Req::RejoinRoom: return "RejoinRoom";
        case Req::LeaveRoom: return "LeaveRoom";
        case Req::SetPlayerProperties: return "SetPlayerProperties";
        case Req::SetRoomProperties: return "SetRoomProperties";
        case Req::RaiseEvent: return "RaiseEvent";
        case Req::Ping: return "Ping";
    }
    return nullptr;
}

// Plays the same part for server messages: an op without a case here cannot be decoded.
const char* MessageName(Msg op) {
    switch (op) {
        case Msg::ConnectedToMaster: return "ConnectedToMaster";
        case Msg::JoinedLobby: return "JoinedLobby";
        case Msg::LeftLobby: return "LeftLobby";
        case Msg::RoomList: return "RoomList";
        case Msg::CreatedRoom: return "CreatedRoom";
        case Msg::CreateRoomFailed: return "CreateRoomFailed";
        case Msg::JoinedRoom: return "JoinedRoom";
        case Msg::JoinRoomFailed: return "JoinRoomFailed";
        case Msg::LeftRoom: return "LeftRoom";
        case Msg::PlayerEntered: return "PlayerEntered";
        case Msg::PlayerLeft: return "PlayerLeft";
        case Msg::RoomProperties: return "RoomProperties";
        case Msg::PlayerProperties: return "PlayerProperties";
        case Msg::MasterClientSwitched: return "MasterClientSwitched";
        case Msg::Event: return "Event";
        case Msg::Disconnect: return "Disconnect";
        case Msg::Pong: return "Pong";
    }
    return nullptr;
}

// ---- Encoding ----

// Writes one map whose entries are counted as they go.
class MapOut {
public:
    // The entry count is not known yet, so the place of the map header is kept and the destructor
    // fills in the count. The object's scope is thus the extent of the map.
    explicit MapOut(MsgPackWriter& w) : m_w(w), m_at(w.OpenMap()) {}
    ~MapOut() { m_w.SetMapLength(m_at, m_n); }
    MapOut(const MapOut&) = delete;
    MapOut& operator=(const MapOut&) = delete;
    // Counts the entry and returns the writer for its value. Exactly one value must follow each
    // call, or the count no longer matches what was written.
    MsgPackWriter& Key(std::string_view key) {
        ++m_n;
        m_w.String(key);
        return m_w;
    }

private:
    MsgPackWriter& m_w;
    std::size_t m_at;
    std::size_t m_n = 0;
};

// IsLocal is not sent, because it depends on who receives the frame; ReadMessage works it out
// again for the players of a joined room.
void WritePlayer(MsgPackWriter& w, const PlayerInfo& p) {
    MapOut m(w);
    m.Key("an").Int32(p.ActorNumber);
    m.Key("u").String(p.UserId);
    m.Key("n").String(p.NickName);
    m.Key("in").Bool(p.IsInactive);
    m.Key("p").Write(p.CustomProperties.IsMap() ? p.CustomProperties : Value::Map());
}

// A property table goes as a map even when the caller left it nil.
void WriteTable(MsgPackWriter& w, const Value& table) {
    if (table.IsMap())
        w.Write(table);
    else
        w.MapHeader(0);
}

// Writes the op first and then just the fields that this op's case in ReadRequest takes. Fields of
// the request that the op does not use are left out, whatever they hold.
void WriteBody(MsgPackWriter& w, const ClientRequest& r) {
    MapOut m(w);
    m.Key("op").Int32(static_cast<std::int32_t>(r.What));
    switch (r.What) {
        case Req::Hello:
            m.Key("u").String(r.UserId);
            m.Key("n").String(r.NickName);
            m.Key("a").String(r.AppId);
            m.Key("v").String(r.AppVersion);
            break;
        case Req::CreateRoom: {
            m.Key("r").String(r.RoomName);
            {
                // The inner block ends the options map, and so sets its count, before the next key
                // of the outer map is written.
                MapOut o(m.Key("o"));
                o.Key("mp").Int32(r.Options.MaxPlayers);
                o.Key("pt").Int32(r.Options.PlayerTtlMs);
                o.Key("et").Int32(r.Options.EmptyRoomTtlMs);
                WriteTable(o.Key("cp"), r.Options.CustomRoomProperties);
            }
            WriteTable(m.Key("p"), r.Properties);
            break;
        }
        case Req::JoinRoom:
            m.Key("r").String(r.RoomName);
            WriteTable(m.Key("p"), r.Properties);
            break;
        case Req::RejoinRoom: m.Key("r").String(r.RoomName); break;
        case Req::SetPlayerProperties:
            m.Key("an").Int32(r.ActorNumber);
            WriteTable(m.Key("p"), r.Properties);
            break;
        case Req::SetRoomProperties: WriteTable(m.Key("p"), r.Properties); break;
        case Req::RaiseEvent:
            m.Key("c").Byte(r.Code);
            // Event content keeps the difference between no table and an empty one: anything but a
            // map goes out as nil, which the decoder accepts for this field. The other tables turn
            // into an empty map instead.
            if (r.Properties.IsMap())
                m.Key("p").Write(r.Properties);
            else
                m.Key("p").Nil();
            break;
        case Req::JoinLobby:
        case Req::LeaveLobby:
        case Req::LeaveRoom:
        case Req::Ping: break;
    }
}

void WriteBody(MsgPackWriter& w, const ServerMessage& s) {
    MapOut m(w);
    m.Key("op").Int32(static_cast<std::int32_t>(s.What));
    switch (s.What) {
        case Msg::CreateRoomFailed:
        case Msg::JoinRoomFailed:
            m.Key("c").Int32(s.Code);
            m.Key("m").String(s.Message);
            break;
        case Msg::RoomList: {
            MsgPackWriter& e = m.Key("e");
            // The array length is written up front, so exactly one map must follow for each entry.
            e.ArrayHeader(s.Entries.size());
            for (const RoomListEntry& entry : s.Entries) {
                MapOut o(e);
                o.Key("n").String(entry.Name);
                o.Key("rl").Bool(entry.RemovedFromList);
                o.Key("pc").Int32(entry.PlayerCount);
                o.Key("mp").Int32(entry.MaxPlayers);
            }
            break;
        }
        case Msg::JoinedRoom: {
            {
                // The room is a nested map that must be closed before "la", which belongs to the
                // outer map. Its players are an array of maps, written by the same WritePlayer
                // that serves the enter and leave messages.
                MapOut r(m.Key("rm"));
                r.Key("n").String(s.Room.Name);
                r.Key("mp").Int32(s.Room.MaxPlayers);
                MsgPackWriter& pl = r.Key("pl");
                pl.ArrayHeader(s.Room.Players.size());
                for (const PlayerInfo& p : s.Room.Players) WritePlayer(pl, p);
                WriteTable(r.Key("p"), s.Room.CustomProperties);
                r.Key("mc").Int32(s.Room.MasterClientActorNumber);
            }
            m.Key("la").Int32(s.LocalActorNumber);
            break;
        }
        case Msg::PlayerEntered:
        case Msg::PlayerLeft: WritePlayer(m.Key("pl"), s.Player); break;
        case Msg::RoomProperties: WriteTable(m.Key("p"), s.Properties); break;
        case Msg::PlayerProperties:
            m.Key("an").Int32(s.ActorNumber);
            WriteTable(m.Key("p"), s.Properties);
            break;
        case Msg::MasterClientSwitched: m.Key("an").Int32(s.ActorNumber); break;
        case Msg::Event:
            m.Key("c").Byte(s.Event.Code);
            m.Key("s").Int32(s.Event.Sender);
            if (s.Event.CustomData.IsMap())
                m.Key("p").Write(s.Event.CustomData);
            else
                m.Key("p").Nil();
            break;
        case Msg::Disconnect:
            // The cause travels as its number, and ReadMessage accepts numbers up to that of
            // Timeout, so the order of the enumerators is part of the format.
            m.Key("c").Int32(static_cast<std::int32_t>(s.Cause));
            m.Key("m").String(s.Message);
            break;
        case Msg::ConnectedToMaster:
        case Msg::JoinedLobby:
        case Msg::LeftLobby:
        case Msg::CreatedRoom:
        case Msg::LeftRoom:
        case Msg::Pong: break;
    }
}

template <class T>
Status Append(std::vector<std::uint8_t>& out, const T& what, const char* name) {
    // The body is built in a writer of its own, since its length has to stand before it and its
    // size has to be checked. On an error nothing has been added to the caller's buffer.
    MsgPackWriter w(128);
    WriteBody(w, what);
    const std::span<const std::uint8_t> body = w.Bytes();
    if (!w.Ok() || body.size() > MaxFrameBytes)
        return MakeError(
            platform::ErrorCode::Limit,
            fmt::format("{} frame of {} bytes passes the {} byte bound", name, body.size(), MaxFrameBytes));
    // The buffer may already hold earlier frames, so this one is placed behind them. The body is
    // never empty, as it holds at least the op; a length of 0 would make FrameReader give up the
    // stream.
    const std::size_t at = out.size();
    out.resize(at + FrameHeaderBytes + body.size());
    const auto n = static_cast<std::uint32_t>(body.size());
    // Lowest byte first, the order in which FrameReader::Next puts the length together: a body of
    // 300 bytes gives 44, 1, 0, 0.
    for (std::size_t i = 0; i < FrameHeaderBytes; ++i) out[at + i] = static_cast<std::uint8_t>(n >> (8 * i));
    std::memcpy(out.data() + at + FrameHeaderBytes, body.data(), body.size());
    return {};
}

// ---- Decoding ----

using Keys = KeyKinds;

// Reads the fields of one map, each at most once, and remembers the first fault.
class Fields {
public:
    // Keeps a pointer into the given value, which must outlive the reader. A value that is no map
    // leaves m_map null with a fault noted, and the Ok tests in Take and Done keep that null from
    // being used.
    Fields(const Value& map, std::string where) : m_map(map.GetMap()), m_where(std::move(where)) {
        if (!m_map) Fail("not a map");
    }

    // An empty error text means no fault, so every text passed to Fail must hold something.
    bool Ok() const { return m_error.empty(); }
    const std::string& ErrorText() const { return m_error; }

    // A required field; null (with the fault noted) when it is missing.
    const Value* Take(const char* key) {
        // After the first fault every further read yields null, and the typed readers then return
        // a default. Callers can read a whole run of fields unchecked and ask Done once at the
        // end.
        if (!Ok()) return nullptr;
        const Value* v = m_map->Find(ValueKey(key));
        if (!v) {
            Fail(fmt::format("field \"{}\" missing", key));
            return nullptr;
        }
        // Done compares the number of keys taken with the size of the map, so taking a key twice
        // would let an unexpected field pass. The pointer itself is stored, not a copy, which is
        // why the keys are string literals.
        m_taken.push_back(key);
        return v;
    }

    // Both bounds are inclusive. A fault returns 0, a value that means nothing until Done has
    // confirmed the read.
    std::int64_t Int(const char* key, std::int64_t min, std::int64_t max) {
        const Value* v = Take(key);
        if (!v) return 0;
        const std::optional<std::int64_t> n = v->GetInteger();
        // The comma notes the fault first and then makes 0 the returned value; the other readers
        // use the same form.
        if (!n) return Wrong(key, "an integer", *v), 0;
        if (*n < min || *n > max) {
            Fail(fmt::format("field \"{}\" is {}, outside {}..{}", key, *n, min, max));
            return 0;
        }
        return *n;
    }
    // The range check comes before the cast, so a number too large for 32 bits is a fault and does
    // not wrap.
    int Int32(const char* key) { return static_cast<int>(Int(key, Int32Min, Int32Max)); }
    // Refuses negative numbers; the decoders also use it for player counts and for the player
    // limit of a room.
    int Actor(const char* key) { return static_cast<int>(Int(key, 0, Int32Max)); }

    bool Bool(const char* key) {
        const Value* v = Take(key);
        if (!v) return false;
        const std::optional<bool> b = v->GetBool();
        if (!b) return Wrong(key, "a bool", *v), false;
        return *b;
    }

    // The bound counts bytes, not characters, so a name with multi-byte characters reaches it
    // sooner.
    std::string String(const char* key, std::size_t maxBytes = MaxNameBytes) {
        const Value* v = Take(key);
        if (!v) return {};
        const std::string* s = v->GetString();
        if (!s) return Wrong(key, "a string", *v), std::string();
        if (s->size() > maxBytes) {
            Fail(fmt::format("field \"{}\" holds {} bytes, more than {}", key, s->size(), maxBytes));
            return {};
        }
        return *s;
    }

    // A property table: a map of at most MaxPropertyEntries entries; with Keys::Strings every key
    // a string of at most MaxNameBytes. nilAllowed: a nil stands for "no table" (an event's
    // content).
    Value Table(const char* key, Keys keys, bool nilAllowed = false) {
        const Value* v = Take(key);
        if (!v) return Value::Map();
        // Returns a nil value rather than an empty map, so the caller can still tell that no table
        // was sent.
        if (nilAllowed && v->IsNil()) return Value();
        if (!v->IsMap()) return Wrong(key, "a map", *v), Value::Map();
        // The check's message is written to follow the table's name, as in: table "p" is a string,
        // not a map. Its error code is lost here, since Fields keeps text alone, and the decoders
        // report a Format error.
        if (Status checked = CheckPropertyTable(*v, keys); !checked) {
            Fail(fmt::format("table \"{}\" {}", key, checked.Message()));
            return Value::Map();
        }
        return *v;
    }

    // An array of at most maxCount maps.
    const ValueArray* Array(const char* key, std::size_t maxCount) {
        const Value* v = Take(key);
        if (!v) return nullptr;
        const ValueArray* a = v->GetArray();
        if (!a) return Wrong(key, "an array", *v), nullptr;
        // Checked before the caller reserves room for the elements, so the length in a frame
        // cannot ask for more than maxCount of them.
        if (a->size() > maxCount) {
            Fail(fmt::format("list \"{}\" holds {} elements, more than {}", key, a->size(), maxCount));
            return nullptr;
        }
        return a;
    }

    // Every field of the map was read: anything else is a field the op does not carry.
    bool Done() {
        // Must be the last call on a reader, after all the fields of the op were taken. An earlier
        // fault stays as it is.
        if (!Ok()) return false;
        // Each key taken was found in the map and is taken once, so equal counts mean that nothing
        // is left over. The search below runs only on a mismatch, to name the first surplus field.
        if (m_taken.size() == m_map->Size()) return true;
        for (const auto& entry : *m_map) {
            bool taken = false;
            for (const char* key : m_taken) taken = taken || entry.first == ValueKey(key);
            if (!taken) {
                Fail(fmt::format("unexpected field {}", entry.first.IsString()
                                                            ? fmt::format("\"{}\"", entry.first.String())
                                                            : entry.first.ToString()));
                break;
            }
        }
        return false;
    }

    // Notes a fault found by the caller (or a nested reader).
    void Fail(std::string text) {
        // Keeps the first fault, as later ones often follow from it. Each level puts its own place
        // in front, so a fault in a player's map can read: JoinedRoom: room: room player: field
        // "an" missing.
        if (Ok()) m_error = m_where.empty() ? std::move(text) : fmt::format("{}: {}", m_where, text);
    }

private:
    void Wrong(const char* key, const char* wanted, const Value& v) {
        Fail(fmt::format("field \"{}\" is {}, not {}", key, v.KindName(), wanted));
    }
    const ValueMap* m_map;
    std::string m_where;
    std::string m_error;
    // The fields read so far; each is asked for once.
    std::vector<const char*> m_taken;
};

// Reads the map that WritePlayer writes. A fault is passed to the outer reader, and the player
// returned then may be half filled, so the caller must check the outer reader before using it.
PlayerInfo ReadPlayer(const Value& v, Fields& outer, const char* where) {
    PlayerInfo p;
    Fields f(v, where);
    p.ActorNumber = f.Actor("an");
    p.UserId = f.String("u");
    p.NickName = f.String("n");
    p.IsInactive = f.Bool("in");
    p.CustomProperties = f.Table("p", Keys::Strings);
    if (!f.Done()) outer.Fail(f.ErrorText());
    return p;
}

// A frame body's "op" and its name; an error for a body that is no map, or an op out of range or
// unknown. `frame` names the frame kind in the error ("request", "message").
template <class Op>
Result<std::pair<Op, const char*>> ReadOp(const Value& body, const char* frame, const char* (*nameOf)(Op)) {
    // This reader takes the op alone and does not call Done, since the other fields cannot be
    // judged before the op is known.
    Fields top(body, "");
    if (!top.Ok())
        return MakeError(platform::ErrorCode::Format, fmt::format("{} frame: body is not a map", frame));
    // The range is tested before the cast to the enum; a number in range that has no enumerator is
    // caught by the null name below.
    const std::int64_t op = top.Int("op", 0, 255);
    if (!top.Ok())
        return MakeError(platform::ErrorCode::Format, fmt::format("{} frame: {}", frame, top.ErrorText()));
    const Op what = static_cast<Op>(op);
    const char* name = nameOf(what);
    if (!name)
        return MakeError(platform::ErrorCode::Format, fmt::format("{} frame: unknown op {}", frame, op));
    return std::pair<Op, const char*>(what, name);
}

Result<ClientRequest> ReadRequest(const Value& body) {
    ClientRequest r;
    const auto head = ReadOp(body, "request", RequestName);
    if (!head) return head.Err();
    r.What = head->first;
    const char* name = head->second;
    // A second reader over the same body, with the op's name in front of its errors.
    Fields fields(body, name);
    // Already read by ReadOp, but it must be taken here too, or Done would report it as
    // unexpected.
    fields.Take("op");
    switch (r.What) {
        case Req::Hello:
            r.UserId = fields.String("u");
            r.NickName = fields.String("n");
            r.AppId = fields.String("a");
            r.AppVersion = fields.String("v");
            break;
        case Req::CreateRoom: {
            r.RoomName = fields.String("r");
            if (const Value* o = fields.Take("o")) {
                // The options have a reader of their own, so a surplus field in that map is found
                // as well; its fault has to be handed to the outer reader by hand.
                Fields of(*o, std::string(name) + " options");
                r.Options.MaxPlayers = static_cast<int>(of.Int("mp", 0, 255));
                // Int32 covers the full range, so negative times are accepted here, while the
                // player limit above is held to 0..255.
                r.Options.PlayerTtlMs = of.Int32("pt");
                r.Options.EmptyRoomTtlMs = of.Int32("et");
                r.Options.CustomRoomProperties = of.Table("cp", Keys::Strings);
                if (!of.Done()) fields.Fail(of.ErrorText());
            }
            r.Properties = fields.Table("p", Keys::Strings);
            break;
        }
        case Req::JoinRoom:
            r.RoomName = fields.String("r");
            r.Properties = fields.Table("p", Keys::Strings);
            break;
        case Req::RejoinRoom: r.RoomName = fields.String("r"); break;
        case Req::SetPlayerProperties:
            r.ActorNumber = fields.Actor("an");
            r.Properties = fields.Table("p", Keys::Strings);
            break;
        case Req::SetRoomProperties: r.Properties = fields.Table("p", Keys::Strings); break;
        case Req::RaiseEvent:
            r.Code = static_cast<std::uint8_t>(fields.Int("c", 0, MaxEventCode));
            // Event content may have keys that are not strings and may be nil; the property tables
            // of the other ops may be neither.
            r.Properties = fields.Table("p", Keys::Any, true);
            break;
        case Req::JoinLobby:
        case Req::LeaveLobby:
        case Req::LeaveRoom:
        case Req::Ping: break;
    }
    // The single point where the faults of all the reads above come out; a request with any fault
    // is dropped as a whole.
    if (!fields.Done()) return MakeError(platform::ErrorCode::Format, "request frame: " + fields.ErrorText());
    return r;
}

// Mirrors WriteBody for server messages and works like ReadRequest: op first, then the fields of
// that op, then one check at the end.
Result<ServerMessage> ReadMessage(const Value& body) {
    ServerMessage s;
    const auto head = ReadOp(body, "message", MessageName);
    if (!head) return head.Err();
    s.What = head->first;
    const char* name = head->second;
    Fields fields(body, name);
    fields.Take("op");
    switch (s.What) {
        case Msg::CreateRoomFailed:
        case Msg::JoinRoomFailed:
            s.Code = fields.Int32("c");
            // Free text may be as long as a whole frame, unlike names, which keep the default
            // bound.
            s.Message = fields.String("m", MaxFrameBytes);
            break;
        case Msg::RoomList:
            if (const ValueArray* entries = fields.Array("e", MaxRoomListEntries)) {
                s.Entries.reserve(entries->size());
                for (const Value& e : *entries) {
                    Fields ef(e, "room list entry");
                    RoomListEntry entry;
                    entry.Name = ef.String("n");
                    entry.RemovedFromList = ef.Bool("rl");
                    entry.PlayerCount = ef.Actor("pc");
                    entry.MaxPlayers = ef.Actor("mp");
                    if (!ef.Done()) {
                        // One bad entry spoils the message, so the loop stops there and the Done
                        // call at the end returns the error.
                        fields.Fail(ef.ErrorText());
                        break;
                    }
                    s.Entries.push_back(std::move(entry));
                }
            }
            break;
        case Msg::JoinedRoom: {
            if (const Value* room = fields.Take("rm")) {
                Fields rf(*room, "room");
                s.Room.Name = rf.String("n");
                s.Room.MaxPlayers = rf.Actor("mp");
                if (const ValueArray* players = rf.Array("pl", MaxPlayersInFrame)) {
                    s.Room.Players.reserve(players->size());
                    for (const Value& p : *players) {
                        s.Room.Players.push_back(ReadPlayer(p, rf, "room player"));
                        // ReadPlayer puts its faults into rf, so this stops at the first bad
                        // player instead of walking the rest of the list.
                        if (!rf.Ok()) break;
                    }
                }
                s.Room.CustomProperties = rf.Table("p", Keys::Strings);
                s.Room.MasterClientActorNumber = rf.Actor("mc");
                if (!rf.Done()) fields.Fail(rf.ErrorText());
            }
            s.LocalActorNumber = fields.Actor("la");
            // Has to follow the reading of both the players and "la". With "la" 2 and actors 1, 2
            // and 3, the second player alone is marked local.
            if (fields.Ok()) {
                for (PlayerInfo& p : s.Room.Players) p.IsLocal = p.ActorNumber == s.LocalActorNumber;
            }
            break;
        }
        case Msg::PlayerEntered:
        case Msg::PlayerLeft:
            if (const Value* p = fields.Take("pl")) s.Player = ReadPlayer(*p, fields, "player");
            break;
        case Msg::RoomProperties: s.Properties = fields.Table("p", Keys::Strings); break;
        case Msg::PlayerProperties:
            s.ActorNumber = fields.Actor("an");
            s.Properties = fields.Table("p", Keys::Strings);
            break;
        case Msg::MasterClientSwitched: s.ActorNumber = fields.Actor("an"); break;
        case Msg::Event:
            s.Event.Code = static_cast<std::uint8_t>(fields.Int("c", 0, MaxEventCode));
            s.Event.Sender = fields.Actor("s");
            s.Event.CustomData = fields.Table("p", Keys::Any, true);
            break;
        case Msg::Disconnect: {
            // Timeout is the highest cause accepted. A cause added behind it would be refused
            // until this bound is moved.
            const std::int64_t cause =
                fields.Int("c", 0, static_cast<std::int64_t>(DisconnectCause::Timeout));
            s.Cause = static_cast<DisconnectCause>(cause);
            s.Message = fields.String("m", MaxFrameBytes);
            break;
        }
        case Msg::ConnectedToMaster:
        case Msg::JoinedLobby:
        case Msg::LeftLobby:
        case Msg::CreatedRoom:
        case Msg::LeftRoom:
        case Msg::Pong: break;
    }
    if (!fields.Done()) return MakeError(platform::ErrorCode::Format, "message frame: " + fields.ErrorText());
    return s;
}

Result<Value> Unpack(std::span<const std::uint8_t> body, const char* what) {
    // Tested before unpacking, so no work is spent on a body above the bound. FrameReader applies
    // the same bound, but the decode functions take bytes from any caller.
    if (body.size() > MaxFrameBytes)
        return MakeError(platform::ErrorCode::Limit, fmt::format("{} frame: body of {} bytes passes {}", what,
                                                                 body.size(), MaxFrameBytes));
    Result<Value> v = formats::MsgPack::Unpack(body);
    if (!v) return MakeError(platform::ErrorCode::Format, fmt::format("{} frame: {}", what, v.Message()));
    return v;
}

}  // namespace

// The messages have no subject, so the caller can put the table's name in front. An empty map
// passes.
Status CheckPropertyTable(const Value& table, KeyKinds keys) {
    const ValueMap* map = table.GetMap();
    if (!map)
        return MakeError(platform::ErrorCode::Format, fmt::format("is {}, not a map", table.KindName()));
    if (map->Size() > MaxPropertyEntries)
        return MakeError(platform::ErrorCode::Limit,
                         fmt::format("holds {} entries, more than {}", map->Size(), MaxPropertyEntries));
    for (const auto& entry : *map) {
        const ValueKey& k = entry.first;
        if (keys == KeyKinds::Strings && !k.IsString())
            return MakeError(
                platform::ErrorCode::Format,
                fmt::format("has the key {} of kind {}, not a string", k.Integer(), ValueKindName(k.Kind())));
        // Holds for both key kinds: KeyKinds::Any admits other keys but does not lift the bound on
        // string keys.
        if (k.IsString() && k.String().size() > MaxNameBytes)
            return MakeError(platform::ErrorCode::Limit, fmt::format("has a key of {} bytes, more than {}",
                                                                     k.String().size(), MaxNameBytes));
    }
    return {};
}

Status AppendFrame(std::vector<std::uint8_t>& out, const ClientRequest& request) {
    return Append(out, request, "request");
}

Status AppendFrame(std::vector<std::uint8_t>& out, const ServerMessage& message) {
    return Append(out, message, "message");
}

Result<ClientRequest> DecodeRequest(std::span<const std::uint8_t> body) {
    Result<Value> v = Unpack(body, "request");
    if (!v) return v.Err();
    return ReadRequest(*v);
}

Result<ServerMessage> DecodeMessage(std::span<const std::uint8_t> body) {
    Result<Value> v = Unpack(body, "message");
    if (!v) return v.Err();
    return ReadMessage(*v);
}

// Takes any slice of the stream, from part of a header to several frames at once. It may move or
// drop the stored bytes, so spans returned by Next are no longer valid after it.
void FrameReader::Append(std::span<const std::uint8_t> bytes) {
    if (m_failed || bytes.empty()) return;
    // What Next handed out is dropped first, so the buffer holds at most one partial frame
    // beside what just came.
    if (m_start > 0) {
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(m_start));
        m_start = 0;
    }
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

// Call it again after each Append until it returns an empty span, as one slice may complete
// several frames. A returned body points into the buffer and lasts until the next Append or until
// a Next that fails.
Result<std::span<const std::uint8_t>> FrameReader::Next() {
    if (m_failed)
        return MakeError(platform::ErrorCode::State, "frame reader: the stream already broke a bound");
    const std::size_t held = m_bytes.size() - m_start;
    // An empty span means that more bytes are needed. It cannot be taken for a frame, because a
    // length of 0 is an error below.
    if (held < FrameHeaderBytes) return std::span<const std::uint8_t>();
    const std::uint8_t* h = m_bytes.data() + m_start;
    // Each byte is widened before its shift, so the top one cannot overflow a signed int. The
    // bytes 44, 1, 0, 0 give 44 + 256 = 300.
    const std::uint32_t length = static_cast<std::uint32_t>(h[0]) | static_cast<std::uint32_t>(h[1]) << 8 |
                                 static_cast<std::uint32_t>(h[2]) << 16 |
                                 static_cast<std::uint32_t>(h[3]) << 24;
    // Judged as soon as the header is there, so the reader never waits for, or stores up, a body
    // that it would refuse. After a bad length the start of the next frame is unknown, so the
    // failure is final: Append ignores further bytes and Next returns a State error.
    if (length == 0 || length > MaxFrameBytes) {
        m_failed = true;
        m_bytes.clear();
        m_start = 0;
        if (length == 0) return MakeError(platform::ErrorCode::Format, "frame: empty body");
        return MakeError(
            platform::ErrorCode::Limit,
            fmt::format("frame: body of {} bytes passes the {} byte bound", length, MaxFrameBytes));
    }
    // The test above guarantees at least a header, so the subtraction cannot wrap. With 100 body
    // bytes held of 300, nothing is consumed and the header is read again next time.
    if (held - FrameHeaderBytes < length) return std::span<const std::uint8_t>();
    const std::span<const std::uint8_t> body(h + FrameHeaderBytes, length);
    // Only the offset moves; the bytes stay in place for the returned span, and the next Append
    // removes them.
    m_start += FrameHeaderBytes + length;
    return body;
}

}  // namespace platform::realtime
