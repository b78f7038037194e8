#include "GameMessages.h"

#include <cstring>

namespace {
void PutCard(Message& m, const tMsgCard& c) {
    m.setByte((unsigned char)c.pos);
    m.setByte((unsigned char)c.type);
    m.setByte((unsigned char)c.color);
}

void GetCard(Message& m, tMsgCard& c) {
    c.pos = m.getByte();
    c.type = m.getByte();
    c.color = m.getByte();
}

void PutFlags(Message& m, const bool* flags, int count) {
    for (int i = 0; i < count; i++)
        m.setByte(flags[i] ? 1 : 0);
}

void GetFlags(Message& m, bool* flags, int count) {
    for (int i = 0; i < count; i++)
        flags[i] = m.getByte() != 0;
}

bool ReadText(Message& m, char* buf, int capacity) {
    int size = capacity;
    buf[0] = '\0';
    return m.getString(buf, size) != nullptr;
}

void NumberSeat(Message& m, unsigned int code, const tNumberSeatMsg& v) {
    MSG_Begin(m, code);
    m.setInt((unsigned)v.n);
    m.setByte((unsigned char)v.seat);
}

void SeatInt(Message& m, unsigned int code, int seat) {
    MSG_Begin(m, code);
    m.setInt((unsigned)seat);
}

void SeatPair(Message& m, unsigned int code, const tSeatPairMsg& v) {
    MSG_Begin(m, code);
    m.setInt((unsigned)v.n);
    m.setByte((unsigned char)v.first);
    m.setByte((unsigned char)v.second);
}
}  // namespace

void MSG_Begin(Message& m, unsigned int code) { m.setInt(code); }

int MSG_ReadCode(Message& m) {
    m.resetRead();
    return (int)m.getInt();
}

// ---- Client to server ---------------------------------------------------------

void MSG_BuildRoomInfo(Message& m, const tRoomInfoMsg& v) {
    MSG_Begin(m, eCMsgRoomInfo);
    m.setByte(v.ready ? 1 : 0);
    m.setString(v.name);
    m.setInt((unsigned)v.icon);
    PutFlags(m, v.rules, MSG_RULES);
}

bool MSG_ReadRoomInfo(Message& m, tRoomInfoMsg& v) {
    v.ready = m.getByte() != 0;
    ReadText(m, v.name, sizeof(v.name));
    v.icon = (int)m.getInt();
    GetFlags(m, v.rules, MSG_RULES);
    return !m.readFailed();
}

void MSG_BuildPlayCard(Message& m, const tPlayCardMsg& v, bool withCode) {
    if (withCode)
        MSG_Begin(m, eCMsgPlayCard);
    m.setInt((unsigned)v.n);
    const int bytes[6] = {v.seat, v.index, v.type, v.color, v.jump, v.target};
    for (int b : bytes)
        m.setByte((unsigned char)b);
}

bool MSG_ReadPlayCard(Message& m, tPlayCardMsg& v) {
    v.n = (int)m.getInt();
    int* bytes[6] = {&v.seat, &v.index, &v.type, &v.color, &v.jump, &v.target};
    for (int* b : bytes)
        *b = m.getByte();
    return !m.readFailed();
}

void MSG_BuildChallDrawFour(Message& m, const tSeatPairMsg& v) { SeatPair(m, eCMsgChallDrawFour, v); }
void MSG_BuildChallZAXRequest(Message& m, const tSeatPairMsg& v) { SeatPair(m, eCMsgChallZAX, v); }

bool MSG_ReadSeatPair(Message& m, tSeatPairMsg& v) {
    v.n = (int)m.getInt();
    v.first = m.getByte();
    v.second = m.getByte();
    return !m.readFailed();
}

void MSG_BuildDrawRequest(Message& m, const tDrawRequestMsg& v) {
    MSG_Begin(m, eCMsgDrawCard);
    m.setInt((unsigned)v.n);
    m.setByte((unsigned char)v.seat);
    m.setByte((unsigned char)v.count);
    m.setByte((unsigned char)v.reason);
}

bool MSG_ReadDrawRequest(Message& m, tDrawRequestMsg& v) {
    v.n = (int)m.getInt();
    v.seat = m.getByte();
    v.count = m.getByte();
    v.reason = m.getByte();
    return !m.readFailed();
}

void MSG_BuildCallZAXRequest(Message& m, const tCallZAXRequestMsg& v) {
    MSG_Begin(m, eCMsgCallZAX);
    m.setInt((unsigned)v.n);
    m.setByte((unsigned char)v.seat);
    m.setByte((unsigned char)v.shown);
}

bool MSG_ReadCallZAXRequest(Message& m, tCallZAXRequestMsg& v) {
    v.n = (int)m.getInt();
    v.seat = m.getByte();
    v.shown = m.getByte();
    return !m.readFailed();
}

void MSG_BuildPassTurn(Message& m, const tNumberSeatMsg& v) { NumberSeat(m, eCMsgPassTurn, v); }
void MSG_BuildPause(Message& m, const tNumberSeatMsg& v) { NumberSeat(m, eCMsgOpenIGM, v); }
void MSG_BuildResume(Message& m, const tNumberSeatMsg& v) { NumberSeat(m, eCMsgResumeGame, v); }

bool MSG_ReadNumberSeat(Message& m, tNumberSeatMsg& v) {
    v.n = (int)m.getInt();
    v.seat = m.getByte();
    return !m.readFailed();
}

bool MSG_ReadNumberOptionalSeat(Message& m, tNumberSeatMsg& v) {
    v.n = (int)m.getInt();
    if (m.readFailed())
        return false;
    v.seat = m.remaining() >= 1 ? m.getByte() : 0;
    return true;
}

void MSG_BuildSeatType(Message& m, const tSeatTypeMsg& v) {
    MSG_Begin(m, eCMsgPlayerType);
    m.setInt((unsigned)v.seat);
    m.setInt((unsigned)v.type);
}

bool MSG_ReadSeatType(Message& m, tSeatTypeMsg& v) {
    v.seat = (int)m.getInt();
    v.type = (int)m.getInt();
    return !m.readFailed();
}

void MSG_BuildJumpRequest(Message& m, const tJumpRequestMsg& v) {
    MSG_Begin(m, eCMsgJumpCard);
    m.setInt((unsigned)v.n);
    m.setByte((unsigned char)v.index);
    m.setByte((unsigned char)v.type);
    m.setByte((unsigned char)v.color);
}

bool MSG_ReadJumpRequest(Message& m, tJumpRequestMsg& v) {
    v.n = (int)m.getInt();
    v.index = m.getByte();
    v.type = m.getByte();
    v.color = m.getByte();
    return !m.readFailed();
}

// ---- Server to client ---------------------------------------------------------

void MSG_BuildServerKeepAlive(Message& m, const char* name) {
    MSG_Begin(m, eSMsgKeepAlive);
    if (name)
        m.setString(name);
}

void MSG_BuildDeal(Message& m, const tDealMsg& v) {
    MSG_Begin(m, eSMsgSendCards);
    for (const tDealMsg::Hand& h : v.hands) {
        m.setByte((unsigned char)h.seat);
        m.setByte((unsigned char)h.count);
        for (int i = 0; i < h.count && i < MSG_MAX_DEAL_CARDS; i++)
            PutCard(m, h.cards[i]);
    }
    m.setByte((unsigned char)v.firstTurn);
    PutCard(m, v.pile);
}

bool MSG_ReadDeal(Message& m, tDealMsg& v) {
    for (tDealMsg::Hand& h : v.hands) {
        h.seat = m.getByte();
        h.count = m.getByte();
        if (h.count > MSG_MAX_DEAL_CARDS)
            return false;
        for (int i = 0; i < h.count; i++)
            GetCard(m, h.cards[i]);
    }
    v.firstTurn = m.getByte();
    GetCard(m, v.pile);
    return !m.readFailed();
}

void MSG_BuildPlayResult(Message& m, const tPlayResultMsg& v) {
    MSG_Begin(m, eSMsgPlayCard);
    m.setInt((unsigned)v.n);
    const int bytes[6] = {v.seat, v.index, v.type, v.color, v.seatAgain, v.next};
    for (int b : bytes)
        m.setByte((unsigned char)b);
    const bool flags[4] = {v.skip, v.drawTwo, v.drawFour, v.jump};
    PutFlags(m, flags, 4);
    m.setInt((unsigned)v.penalty);
    m.setByte((unsigned char)v.direction);
    m.setInt((unsigned)v.thinkTime);
    m.setByte(v.handChange ? 1 : 0);
}

bool MSG_ReadPlayResult(Message& m, tPlayResultMsg& v) {
    v.n = (int)m.getInt();
    int* bytes[6] = {&v.seat, &v.index, &v.type, &v.color, &v.seatAgain, &v.next};
    for (int* b : bytes)
        *b = m.getByte();
    bool flags[4];
    GetFlags(m, flags, 4);
    v.skip = flags[0];
    v.drawTwo = flags[1];
    v.drawFour = flags[2];
    v.jump = flags[3];
    v.penalty = (int)m.getInt();
    v.direction = m.getByte();
    v.thinkTime = (int)m.getInt();
    v.handChange = m.getByte() != 0;
    return !m.readFailed();
}

void MSG_BuildCatchResult(Message& m, const tCatchResultMsg& v) {
    MSG_Begin(m, eSMsgChallZAX);
    m.setByte((unsigned char)v.catcher);
    m.setByte((unsigned char)v.caught);
}

bool MSG_ReadCatchResult(Message& m, tCatchResultMsg& v) {
    v.catcher = m.getByte();
    v.caught = m.getByte();
    return !m.readFailed();
}

void MSG_BuildDrawResult(Message& m, const tDrawResultMsg& v) {
    MSG_Begin(m, eSMsgDrawCard);
    m.setInt((unsigned)v.n);
    m.setByte((unsigned char)v.reason);
    m.setByte((unsigned char)v.seat);
    m.setByte((unsigned char)v.count);
    for (int i = 0; i < v.count && i < MSG_MAX_DRAW_CARDS; i++)
        PutCard(m, v.cards[i]);
    m.setByte((unsigned char)v.next);
    m.setInt((unsigned)v.thinkTime);
}

bool MSG_ReadDrawResult(Message& m, tDrawResultMsg& v) {
    v.n = (int)m.getInt();
    v.reason = m.getByte();
    v.seat = m.getByte();
    v.count = m.getByte();
    if (v.count > MSG_MAX_DRAW_CARDS)
        return false;
    for (int i = 0; i < v.count; i++)
        GetCard(m, v.cards[i]);
    v.next = m.getByte();
    v.thinkTime = (int)m.getInt();
    return !m.readFailed();
}

void MSG_BuildCallZAXResult(Message& m, const tCallZAXResultMsg& v) {
    MSG_Begin(m, eSMsgCallZAX);
    m.setInt((unsigned)v.n);
    m.setByte((unsigned char)v.seat);
    m.setByte((unsigned char)v.shown);
    m.setInt((unsigned)v.thinkTime);
}

bool MSG_ReadCallZAXResult(Message& m, tCallZAXResultMsg& v) {
    v.n = (int)m.getInt();
    v.seat = m.getByte();
    v.shown = m.getByte();
    v.thinkTime = (int)m.getInt();
    return !m.readFailed();
}

void MSG_BuildRoomSeats(Message& m, const tRoomSeatsMsg& v) {
    MSG_Begin(m, eSMsgPlayerInfo);
    for (const tRoomSeatsMsg::Seat& s : v.seats) {
        m.setByte(s.ready ? 1 : 0);
        m.setString(s.name);
        m.setInt((unsigned)s.icon);
        m.setInt((unsigned)s.type);
        m.setInt(s.addr);
        m.setByte(s.isServer ? 1 : 0);
    }
    PutFlags(m, v.rules, MSG_RULES);
}

bool MSG_ReadRoomSeats(Message& m, tRoomSeatsMsg& v) {
    for (tRoomSeatsMsg::Seat& s : v.seats) {
        s.ready = m.getByte() != 0;
        if (!ReadText(m, s.name, sizeof(s.name)))
            return false;
        s.icon = (int)m.getInt();
        s.type = (int)m.getInt();
        s.addr = m.getInt();
        s.isServer = m.getByte() != 0;
    }
    GetFlags(m, v.rules, MSG_RULES);
    return !m.readFailed();
}

void MSG_BuildSeatLost(Message& m, const tSeatTypeMsg& v) {
    MSG_Begin(m, eSMsgDisconnect);
    m.setInt((unsigned)v.seat);
    m.setInt((unsigned)v.type);
}

void MSG_BuildChangeTurn(Message& m, const tNumberSeatMsg& v) { NumberSeat(m, eSMsgChangeTurn, v); }
void MSG_BuildYourSeat(Message& m, int seat) { SeatInt(m, eSMsgSetSlot, seat); }
void MSG_BuildRoomHost(Message& m, int seat) { SeatInt(m, eSMsgSetServer, seat); }
void MSG_BuildKick(Message& m, int seat) { SeatInt(m, eSMsgKickPlayer, seat); }

bool MSG_ReadSeatInt(Message& m, int& seat) {
    seat = (int)m.getInt();
    return !m.readFailed();
}

void MSG_BuildSeatTypeIcon(Message& m, const tSeatTypeIconMsg& v) {
    MSG_Begin(m, eSMsgPlayerType);
    m.setInt((unsigned)v.seat);
    m.setInt((unsigned)v.type);
    m.setInt((unsigned)v.icon);
}

bool MSG_ReadSeatTypeIcon(Message& m, tSeatTypeIconMsg& v) {
    v.seat = (int)m.getInt();
    v.type = (int)m.getInt();
    v.icon = (int)m.getInt();
    return !m.readFailed();
}

void MSG_BuildBind(Message& m, const tBindMsg& v) {
    MSG_Begin(m, eSMsgBindPlayer);
    m.setByte((unsigned char)v.count);
    for (int i = 0; i < MSG_SEATS; i++) {
        m.setByte((unsigned char)v.seat[i]);
        m.setByte((unsigned char)v.location[i]);
    }
}

// Four pairs follow whatever the count byte says.
bool MSG_ReadBind(Message& m, tBindMsg& v) {
    v.count = m.getByte();
    for (int i = 0; i < MSG_SEATS; i++) {
        v.seat[i] = m.getByte();
        v.location[i] = m.getByte();
    }
    return !m.readFailed();
}

void MSG_BuildCatchWindow(Message& m, const tNumberSeatMsg& v) { NumberSeat(m, eSMsgCatchZAX, v); }
void MSG_BuildPaused(Message& m, const tNumberSeatMsg& v) { NumberSeat(m, eSMsgOpenIGM, v); }
void MSG_BuildResumed(Message& m, const tNumberSeatMsg& v) { NumberSeat(m, eSMsgResumeGame, v); }

void MSG_BuildJumpResult(Message& m, const tJumpResultMsg& v) {
    MSG_Begin(m, eSMsgJumpCard);
    m.setInt((unsigned)v.n);
    m.setByte((unsigned char)v.jumper);
    m.setByte((unsigned char)v.index);
    m.setByte((unsigned char)v.type);
    m.setByte((unsigned char)v.color);
}

bool MSG_ReadJumpResult(Message& m, tJumpResultMsg& v) {
    v.n = (int)m.getInt();
    v.jumper = m.getByte();
    v.index = m.getByte();
    v.type = m.getByte();
    v.color = m.getByte();
    return !m.readFailed();
}

void MSG_BuildLeave(Message& m, int n, const char* name) {
    MSG_Begin(m, eSMsgLeaveGame);
    m.setInt((unsigned)n);
    m.setString(name);
}

bool MSG_ReadLeave(Message& m, tLeaveMsg& v) {
    v.n = (int)m.getInt();
    return ReadText(m, v.name, sizeof(v.name)) && !m.readFailed();
}

void MSG_BuildSwap(Message& m, const tSwapMsg& v) {
    MSG_Begin(m, eSMsgSwapCardList);
    m.setInt((unsigned)v.n);
    m.setByte((unsigned char)v.pairs);
    m.setByte((unsigned char)v.type);
    for (int i = 0; i < v.pairs && i < MSG_SEATS; i++) {
        m.setByte((unsigned char)v.from[i]);
        m.setByte((unsigned char)v.to[i]);
    }
}

bool MSG_ReadSwap(Message& m, tSwapMsg& v) {
    v.n = (int)m.getInt();
    v.pairs = m.getByte();
    v.type = m.getByte();
    if (v.pairs > MSG_SEATS)
        return false;
    for (int i = 0; i < v.pairs; i++) {
        v.from[i] = m.getByte();
        v.to[i] = m.getByte();
    }
    return !m.readFailed();
}
