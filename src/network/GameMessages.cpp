/*
 * Turns the typed message structs into wire fields and back. A builder normally writes the code
 * through BuildWith and then runs the message's field list with a FieldWriter; on the other side
 * MSG_ReadCode takes the code, and ReadWith runs the same list with a FieldReader from there on.
 * The reader gathers failures and gives its verdict at the end, so a struct may be partly filled
 * when a read returns false and must then be dropped. Changing the order or width of a field
 * changes the protocol for both ends at once.
 */
#include "GameMessages.h"

#include <cstdio>
#include <cstring>

// Every message has one field list, a template run by a writer to build it
// and by a reader to read it: a field is listed once and so written and read
// the same way, as the save files do.
namespace {
// Builds: each field call writes the value.
class FieldWriter {
public:
    explicit FieldWriter(Message& m) : m_(m) {}
    // The cast keeps the bit pattern: -1 is handed to the message as 0xffffffff, and the reader's
    // cast turns that value back into -1.
    void Int(const int& v) { m_.setInt((unsigned)v); }
    void Int(const unsigned int& v) { m_.setInt(v); }
    // Only the low eight bits go out, so 256 is written as 0 and -1 as 255. A value that can leave
    // the range 0 to 255 belongs in Int.
    void Byte(const int& v) { m_.setByte((unsigned char)v); }
    void Flag(const bool& v) { m_.setByte(v ? 1 : 0); }
    // The number of flags does not go on the wire, so writer and reader must be given the same
    // count; the field lists take it from MSG_RULES.
    void Flags(const bool* v, int count) {
        for (int i = 0; i < count; i++)
            Flag(v[i]);
    }
    // The capacity is ignored when writing; the parameter lets the same field list serve the
    // reader, which needs it.
    void Text(const char* v, int) { m_.setString(v); }
    void Card(const tMsgCard& c) {
        Byte(c.pos);
        Byte(c.type);
        Byte(c.color);
    }
    // A count byte and how many entries follow it: at most max.
    int Count(const int& n, int max) {
        // The byte carries n as it is, while the returned loop bound is held to 0..max so that the
        // lists stay inside their arrays. Callers keep n within that range, since the reader
        // refuses a count above max.
        Byte(n);
        return n < 0 ? 0 : n < max ? n : max;
    }
    bool Done() const { return true; }

private:
    Message& m_;
};

// Reads: each field call reads into the value; a message shorter than its
// list, a text that does not fit or a count over its bound fails the read.
class FieldReader {
public:
    explicit FieldReader(Message& m) : m_(m), failed_(false) {}
    void Int(int& v) { v = (int)m_.getInt(); }
    void Int(unsigned int& v) { v = m_.getInt(); }
    void Byte(int& v) { v = m_.getByte(); }
    void Flag(bool& v) { v = m_.getByte() != 0; }
    void Flags(bool* v, int count) {
        for (int i = 0; i < count; i++)
            Flag(v[i]);
    }
    void Text(char* v, int capacity) {
        int size = capacity;
        // Emptied first, so the text is terminated even when the read fails. After an earlier
        // failure the message is not asked for the text at all.
        v[0] = '\0';
        failed_ = failed_ || m_.getString(v, size) == nullptr;
    }
    void Card(tMsgCard& c) {
        Byte(c.pos);
        Byte(c.type);
        Byte(c.color);
    }
    int Count(int& n, int max) {
        Byte(n);
        // With a max of 16, a count of 16 passes and 17 fails. The result is also -1 after an
        // earlier text or count failure, which tells the list to stop. A message that merely ran
        // out is noticed in Done, not here.
        if (n > max)
            failed_ = true;
        return failed_ ? -1 : n;
    }
    bool Done() const { return !failed_ && !m_.readFailed(); }

private:
    Message& m_;
    bool failed_;
};

// Msg is deduced as const for the const structs of the builders, so one field list compiles both
// for writing from them and for reading into a mutable struct. Nothing here empties the message
// first: a builder expects one without fields.
template <class Msg, class Build>
void BuildWith(Message& m, unsigned int code, Msg& v, Build fields) {
    MSG_Begin(m, code);
    FieldWriter w(m);
    fields(w, v);
}

// Reading starts at the message's current position, so the code must have been taken before. Bytes
// left over behind the last field do not fail the read.
template <class Msg, class Read>
bool ReadWith(Message& m, Msg& v, Read fields) {
    FieldReader r(m);
    fields(r, v);
    return r.Done();
}

// ---- Field lists ---------------------------------------------------------------

struct RoomInfoFields {
    template <class Io, class V>
    void operator()(Io& io, V& v) const {
        io.Flag(v.ready);
        io.Text(v.name, (int)sizeof(v.name));
        io.Int(v.icon);
        io.Flags(v.rules, MSG_RULES);
    }
};

struct RoomBroadcastFields {
    template <class Io, class V>
    void operator()(Io& io, V& v) const {
        io.Int(v.seats);
        io.Text(v.name, (int)sizeof(v.name));
    }
};

struct PlayCardFields {
    template <class Io, class V>
    void operator()(Io& io, V& v) const {
        io.Int(v.n);
        io.Byte(v.seat);
        io.Byte(v.index);
        io.Byte(v.type);
        io.Byte(v.color);
        io.Byte(v.jump);
        io.Byte(v.target);
    }
};

// Shared by the two challenge requests; the code alone tells which seats first and second mean, so
// a change here alters both.
struct SeatPairFields {
    template <class Io, class V>
    void operator()(Io& io, V& v) const {
        io.Int(v.n);
        io.Byte(v.first);
        io.Byte(v.second);
    }
};

struct DrawRequestFields {
    template <class Io, class V>
    void operator()(Io& io, V& v) const {
        io.Int(v.n);
        io.Byte(v.seat);
        io.Byte(v.count);
        io.Byte(v.reason);
    }
};

struct CallZAXRequestFields {
    template <class Io, class V>
    void operator()(Io& io, V& v) const {
        io.Int(v.n);
        io.Byte(v.seat);
        io.Byte(v.shown);
    }
};

// Shared by the pass, pause, resume, turn and catch window messages in both directions.
// MSG_ReadNumberOptionalSeat reads the same layout by hand and has to follow a change made here.
struct NumberSeatFields {
    template <class Io, class V>
    void operator()(Io& io, V& v) const {
        io.Int(v.n);
        io.Byte(v.seat);
    }
};

// 2111 and 1208.
struct SeatTypeFields {
    template <class Io, class V>
    void operator()(Io& io, V& v) const {
        // The seat is an Int in this list, not the single byte of the play messages, so the two
        // layouts cannot be exchanged.
        io.Int(v.seat);
        io.Int(v.type);
    }
};

struct JumpRequestFields {
    template <class Io, class V>
    void operator()(Io& io, V& v) const {
        io.Int(v.n);
        io.Byte(v.index);
        io.Byte(v.type);
        io.Byte(v.color);
    }
};

struct DealFields {
    template <class Io, class V>
    void operator()(Io& io, V& v) const {
        for (auto& h : v.hands) {
            io.Byte(h.seat);
            // The hands lie back to back, so each count also decides where the next hand starts.
            // With 16 cards in every hand the fields take 4 * (2 + 16 * 3) + 1 + 3 = 204 bytes.
            int cards = io.Count(h.count, MSG_MAX_DEAL_CARDS);
            for (int i = 0; i < cards; i++)
                io.Card(h.cards[i]);
            // Reached only when reading: a refused count makes the loop run zero times, and the
            // rest is left unread because its position is unknown. The failure is already
            // recorded, so ReadWith returns false.
            if (cards < 0)
                return;
        }
        io.Byte(v.firstTurn);
        io.Card(v.pile);
    }
};

struct PlayResultFields {
    template <class Io, class V>
    void operator()(Io& io, V& v) const {
        io.Int(v.n);
        io.Byte(v.seat);
        io.Byte(v.index);
        io.Byte(v.type);
        io.Byte(v.color);
        io.Byte(v.seatAgain);
        io.Byte(v.next);
        io.Flag(v.skip);
        io.Flag(v.drawTwo);
        io.Flag(v.drawFour);
        io.Flag(v.jump);
        // The penalty and the think time are Int fields and may pass 255; the direction between
        // them is cut to a byte.
        io.Int(v.penalty);
        io.Byte(v.direction);
        io.Int(v.thinkTime);
        io.Flag(v.handChange);
    }
};

// Unlike the other results of play, this one carries no leading n.
struct CatchResultFields {
    template <class Io, class V>
    void operator()(Io& io, V& v) const {
        io.Byte(v.catcher);
        io.Byte(v.caught);
    }
};

struct DrawResultFields {
    template <class Io, class V>
    void operator()(Io& io, V& v) const {
        io.Int(v.n);
        io.Byte(v.reason);
        io.Byte(v.seat);
        // 79 cards alone take 237 bytes of a message whose length has to fit one byte, so a field
        // added to this list may need a lower MSG_MAX_DRAW_CARDS.
        int cards = io.Count(v.count, MSG_MAX_DRAW_CARDS);
        if (cards < 0)
            return;
        for (int i = 0; i < cards; i++)
            io.Card(v.cards[i]);
        io.Byte(v.next);
        io.Int(v.thinkTime);
    }
};

struct CallZAXResultFields {
    template <class Io, class V>
    void operator()(Io& io, V& v) const {
        io.Int(v.n);
        io.Byte(v.seat);
        io.Byte(v.shown);
        io.Int(v.thinkTime);
    }
};

struct RoomSeatsFields {
    template <class Io, class V>
    void operator()(Io& io, V& v) const {
        // All four seats are sent, with no count in front, so a seat's place in the array is its
        // number on the wire.
        for (auto& s : v.seats) {
            io.Flag(s.ready);
            io.Text(s.name, (int)sizeof(s.name));
            io.Int(s.icon);
            io.Int(s.type);
            // The unsigned overload of Int carries the address; no byte order is changed in this
            // list.
            io.Int(s.addr);
            io.Flag(s.isServer);
        }
        io.Flags(v.rules, MSG_RULES);
    }
};

// The value is a bare int rather than a struct, so the list passes it on directly.
struct SeatIntFields {
    template <class Io, class V>
    void operator()(Io& io, V& seat) const {
        io.Int(seat);
    }
};

struct SeatTypeIconFields {
    template <class Io, class V>
    void operator()(Io& io, V& v) const {
        io.Int(v.seat);
        io.Int(v.type);
        io.Int(v.icon);
    }
};

// Four pairs follow whatever the count byte says.
struct BindFields {
    template <class Io, class V>
    void operator()(Io& io, V& v) const {
        io.Byte(v.count);
        // The loop runs to MSG_SEATS and not to the received count, so no count byte can lead it
        // past the arrays.
        for (int i = 0; i < MSG_SEATS; i++) {
            io.Byte(v.seat[i]);
            io.Byte(v.location[i]);
        }
    }
};

struct JumpResultFields {
    template <class Io, class V>
    void operator()(Io& io, V& v) const {
        io.Int(v.n);
        io.Byte(v.jumper);
        io.Byte(v.index);
        io.Byte(v.type);
        io.Byte(v.color);
    }
};

struct LeaveFields {
    template <class Io, class V>
    void operator()(Io& io, V& v) const {
        io.Int(v.n);
        io.Text(v.name, (int)sizeof(v.name));
    }
};

struct SwapFields {
    template <class Io, class V>
    void operator()(Io& io, V& v) const {
        io.Int(v.n);
        // No early return is needed on a refused count: -1 pairs make the loop below run zero
        // times, and the recorded failure still makes the read return false. Two pairs give the
        // order n, 2, type, from, to, from, to.
        int pairs = io.Count(v.pairs, MSG_SEATS);
        // The card type byte sits between the count and the pairs.
        io.Byte(v.type);
        for (int i = 0; i < pairs; i++) {
            io.Byte(v.from[i]);
            io.Byte(v.to[i]);
        }
    }
};
}  // namespace

void MSG_Begin(Message& m, unsigned int code) { m.setInt(code); }

// Rewinds first, so the code can be read again at any time. That also puts the position right
// behind the code, where the typed readers expect it.
int MSG_ReadCode(Message& m) {
    m.resetRead();
    return (int)m.getInt();
}

// ---- Client to server ---------------------------------------------------------

void MSG_BuildRoomBroadcast(Message& m, const tRoomBroadcastMsg& v) {
    FieldWriter w(m);
    RoomBroadcastFields()(w, v);
}

bool MSG_ReadRoomBroadcast(Message& m, tRoomBroadcastMsg& v) {
    // The first byte counts the whole datagram, itself included: 40 received bytes must start with
    // 40. The length test comes first because an empty datagram has no such byte.
    if (m.length() < 1 || m.data()[0] != m.length())
        return false;
    // The remainder is only meaningful once the fields are read, hence the order. It turns away a
    // datagram whose length byte matches but which holds more than the seats and the name.
    return ReadWith(m, v, RoomBroadcastFields()) && m.remaining() == 0;
}

void MSG_BuildRoomInfo(Message& m, const tRoomInfoMsg& v) { BuildWith(m, eCMsgRoomInfo, v, RoomInfoFields()); }
bool MSG_ReadRoomInfo(Message& m, tRoomInfoMsg& v) { return ReadWith(m, v, RoomInfoFields()); }

// Without the code the message starts at n, so it goes to MSG_ReadPlayCard directly; MSG_ReadCode
// would take n for the code.
void MSG_BuildPlayCard(Message& m, const tPlayCardMsg& v, bool withCode) {
    if (withCode)
        MSG_Begin(m, eCMsgPlayCard);
    FieldWriter w(m);
    PlayCardFields()(w, v);
}
bool MSG_ReadPlayCard(Message& m, tPlayCardMsg& v) { return ReadWith(m, v, PlayCardFields()); }

void MSG_BuildChallDrawFour(Message& m, const tSeatPairMsg& v) { BuildWith(m, eCMsgChallDrawFour, v, SeatPairFields()); }
void MSG_BuildChallZAXRequest(Message& m, const tSeatPairMsg& v) { BuildWith(m, eCMsgChallZAX, v, SeatPairFields()); }
bool MSG_ReadSeatPair(Message& m, tSeatPairMsg& v) { return ReadWith(m, v, SeatPairFields()); }

void MSG_BuildDrawRequest(Message& m, const tDrawRequestMsg& v) { BuildWith(m, eCMsgDrawCard, v, DrawRequestFields()); }
bool MSG_ReadDrawRequest(Message& m, tDrawRequestMsg& v) { return ReadWith(m, v, DrawRequestFields()); }

void MSG_BuildCallZAXRequest(Message& m, const tCallZAXRequestMsg& v) {
    BuildWith(m, eCMsgCallZAX, v, CallZAXRequestFields());
}
bool MSG_ReadCallZAXRequest(Message& m, tCallZAXRequestMsg& v) { return ReadWith(m, v, CallZAXRequestFields()); }

void MSG_BuildPassTurn(Message& m, const tNumberSeatMsg& v) { BuildWith(m, eCMsgPassTurn, v, NumberSeatFields()); }
void MSG_BuildPause(Message& m, const tNumberSeatMsg& v) { BuildWith(m, eCMsgOpenIGM, v, NumberSeatFields()); }
void MSG_BuildResume(Message& m, const tNumberSeatMsg& v) { BuildWith(m, eCMsgResumeGame, v, NumberSeatFields()); }
bool MSG_ReadNumberSeat(Message& m, tNumberSeatMsg& v) { return ReadWith(m, v, NumberSeatFields()); }

bool MSG_ReadNumberOptionalSeat(Message& m, tNumberSeatMsg& v) {
    // Read by hand because ReadWith would refuse a message that ends after n. Asking for the
    // remaining bytes before getByte keeps the missing seat from counting as a failed read.
    v.n = (int)m.getInt();
    if (m.readFailed())
        return false;
    v.seat = m.remaining() >= 1 ? m.getByte() : 0;
    return true;
}

void MSG_BuildSeatType(Message& m, const tSeatTypeMsg& v) { BuildWith(m, eCMsgPlayerType, v, SeatTypeFields()); }
bool MSG_ReadSeatType(Message& m, tSeatTypeMsg& v) { return ReadWith(m, v, SeatTypeFields()); }

void MSG_BuildJumpRequest(Message& m, const tJumpRequestMsg& v) { BuildWith(m, eCMsgJumpCard, v, JumpRequestFields()); }
bool MSG_ReadJumpRequest(Message& m, tJumpRequestMsg& v) { return ReadWith(m, v, JumpRequestFields()); }

// ---- Server to client ---------------------------------------------------------

void MSG_BuildServerKeepAlive(Message& m, const char* name) {
    MSG_Begin(m, eSMsgKeepAlive);
    if (name)
        m.setString(name);
}

void MSG_BuildDeal(Message& m, const tDealMsg& v) { BuildWith(m, eSMsgSendCards, v, DealFields()); }
bool MSG_ReadDeal(Message& m, tDealMsg& v) { return ReadWith(m, v, DealFields()); }

void MSG_BuildPlayResult(Message& m, const tPlayResultMsg& v) { BuildWith(m, eSMsgPlayCard, v, PlayResultFields()); }
bool MSG_ReadPlayResult(Message& m, tPlayResultMsg& v) { return ReadWith(m, v, PlayResultFields()); }

void MSG_BuildCatchResult(Message& m, const tCatchResultMsg& v) { BuildWith(m, eSMsgChallZAX, v, CatchResultFields()); }
bool MSG_ReadCatchResult(Message& m, tCatchResultMsg& v) { return ReadWith(m, v, CatchResultFields()); }

void MSG_BuildDrawResult(Message& m, const tDrawResultMsg& v) { BuildWith(m, eSMsgDrawCard, v, DrawResultFields()); }
bool MSG_ReadDrawResult(Message& m, tDrawResultMsg& v) { return ReadWith(m, v, DrawResultFields()); }

void MSG_BuildCallZAXResult(Message& m, const tCallZAXResultMsg& v) {
    BuildWith(m, eSMsgCallZAX, v, CallZAXResultFields());
}
bool MSG_ReadCallZAXResult(Message& m, tCallZAXResultMsg& v) { return ReadWith(m, v, CallZAXResultFields()); }

void MSG_BuildRoomSeats(Message& m, const tRoomSeatsMsg& v) { BuildWith(m, eSMsgPlayerInfo, v, RoomSeatsFields()); }
bool MSG_ReadRoomSeats(Message& m, tRoomSeatsMsg& v) { return ReadWith(m, v, RoomSeatsFields()); }

void MSG_BuildSeatLost(Message& m, const tSeatTypeMsg& v) { BuildWith(m, eSMsgDisconnect, v, SeatTypeFields()); }
void MSG_BuildChangeTurn(Message& m, const tNumberSeatMsg& v) { BuildWith(m, eSMsgChangeTurn, v, NumberSeatFields()); }
// This message, the room host and the kick share one layout and are read by MSG_ReadSeatInt; only
// the code tells them apart.
void MSG_BuildYourSeat(Message& m, int seat) { BuildWith(m, eSMsgSetSlot, seat, SeatIntFields()); }
void MSG_BuildRoomHost(Message& m, int seat) { BuildWith(m, eSMsgSetServer, seat, SeatIntFields()); }
void MSG_BuildKick(Message& m, int seat) { BuildWith(m, eSMsgKickPlayer, seat, SeatIntFields()); }
bool MSG_ReadSeatInt(Message& m, int& seat) { return ReadWith(m, seat, SeatIntFields()); }

void MSG_BuildSeatTypeIcon(Message& m, const tSeatTypeIconMsg& v) {
    BuildWith(m, eSMsgPlayerType, v, SeatTypeIconFields());
}
bool MSG_ReadSeatTypeIcon(Message& m, tSeatTypeIconMsg& v) { return ReadWith(m, v, SeatTypeIconFields()); }

void MSG_BuildBind(Message& m, const tBindMsg& v) { BuildWith(m, eSMsgBindPlayer, v, BindFields()); }
bool MSG_ReadBind(Message& m, tBindMsg& v) { return ReadWith(m, v, BindFields()); }

void MSG_BuildCatchWindow(Message& m, const tNumberSeatMsg& v) { BuildWith(m, eSMsgCatchZAX, v, NumberSeatFields()); }
void MSG_BuildPaused(Message& m, const tNumberSeatMsg& v) { BuildWith(m, eSMsgOpenIGM, v, NumberSeatFields()); }
void MSG_BuildResumed(Message& m, const tNumberSeatMsg& v) { BuildWith(m, eSMsgResumeGame, v, NumberSeatFields()); }

void MSG_BuildJumpResult(Message& m, const tJumpResultMsg& v) { BuildWith(m, eSMsgJumpCard, v, JumpResultFields()); }
bool MSG_ReadJumpResult(Message& m, tJumpResultMsg& v) { return ReadWith(m, v, JumpResultFields()); }

void MSG_BuildLeave(Message& m, int n, const char* name) {
    tLeaveMsg v = {n, {}};
    // Cuts the name to 31 bytes and a terminator, the size of the reader's buffer, because a text
    // that does not fit there fails the whole read. A name of 40 bytes goes out as its first 31,
    // and a null name as an empty text.
    snprintf(v.name, sizeof(v.name), "%s", name ? name : "");
    BuildWith(m, eSMsgLeaveGame, v, LeaveFields());
}
bool MSG_ReadLeave(Message& m, tLeaveMsg& v) { return ReadWith(m, v, LeaveFields()); }

void MSG_BuildSwap(Message& m, const tSwapMsg& v) { BuildWith(m, eSMsgSwapCardList, v, SwapFields()); }
bool MSG_ReadSwap(Message& m, tSwapMsg& v) { return ReadWith(m, v, SwapFields()); }
