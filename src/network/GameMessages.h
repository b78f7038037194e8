// The message catalogue of the match protocol: every code, and one typed
// builder and reader per message, used by the rules server and the clients
// alike. Builders write the code and the fields in wire order; readers start
// behind the code (the dispatcher has read it) and return false when the
// message is shorter than its fields or an array count does not fit.
// Client-to-server and server-to-client messages carry the prefixes C and S:
// code 2114 is a pause from a client and a hand change from the server.
#pragma once

#include "Message.h"

enum EClientMsgCode {
    eCMsgKeepAlive = 1,
    eCMsgRoomInfo = 2101,
    eCMsgStartGame = 2103,
    eCMsgPlayCard = 2104,
    eCMsgChallDrawFour = 2105,
    eCMsgChallZAX = 2106,
    eCMsgDrawCard = 2107,
    eCMsgCallZAX = 2108,
    eCMsgLoadResReady = 2109,
    eCMsgPassTurn = 2110,
    eCMsgPlayerType = 2111,
    eCMsgRestartGame = 2112,
    eCMsgJumpCard = 2113,
    eCMsgOpenIGM = 2114,
    eCMsgResumeGame = 2115
};

enum EServerMsgCode {
    eSMsgKeepAlive = 2,
    eSMsgSendCards = 1201,
    eSMsgPlayCard = 1202,
    eSMsgChallDrawFour = 1203,  // never sent
    eSMsgChallZAX = 1204,
    eSMsgDrawCard = 1205,
    eSMsgCallZAX = 1206,
    eSMsgPlayerInfo = 1207,
    eSMsgDisconnect = 1208,
    eSMsgChangeTurn = 1209,
    eSMsgSetSlot = 1210,
    eSMsgSetServer = 1211,
    eSMsgStartGame = 1212,
    eSMsgPlayerType = 1214,
    eSMsgBindPlayer = 1215,
    eSMsgCatchZAX = 1216,
    eSMsgJumpCard = 1217,
    eSMsgOpenIGM = 1218,
    eSMsgResumeGame = 1219,
    eSMsgKickPlayer = 1220,
    eSMsgLeaveGame = 1221,
    eSMsgPauseOver = 1222,
    eSMsgSwapCardList = 2114
};

// Reason byte of the draw messages.
enum EDrawCardReason {
    eReasonPlayerRequestDraw = 0,
    eReasonPlayerRequestDrawTwo = 1,
    eReasonPlayerRequestDrawFour = 2,
    eReasonForgotZax = 3,
    eReasonChallSucc = 4,
    eReasonChallFail = 5
};

const int MSG_SEATS = 4;
const int MSG_RULES = 5;
const int MSG_NAME_SIZE = 32;
// Cards one seat may be dealt, and drawn at once: as many as fit the message.
const int MSG_MAX_DEAL_CARDS = 16;
const int MSG_MAX_DRAW_CARDS = 79;

// A card as the messages carry it: its draw-pile position before it was
// taken, its type and colour.
struct tMsgCard {
    int pos, type, color;
};

// Starts a message with its code; enough for the messages without fields.
void MSG_Begin(Message& m, unsigned int code);
// Reads the code from the first field on.
int MSG_ReadCode(Message& m);

// ---- Room broadcast (a datagram without a code) --------------------------------
struct tRoomBroadcastMsg {
    int seats;      // occupied seats, human or computer
    char name[32];  // the reader refuses a longer name
};
void MSG_BuildRoomBroadcast(Message& m, const tRoomBroadcastMsg& v);
// False unless the datagram's length byte matches what arrived and the fields fill it.
bool MSG_ReadRoomBroadcast(Message& m, tRoomBroadcastMsg& v);

// ---- Client to server ---------------------------------------------------------
struct tRoomInfoMsg {  // 2101
    bool ready;
    char name[Message::CAPACITY + 1];  // any length the message holds; the server shortens it
    int icon;
    bool rules[MSG_RULES];  // stacking, seven-zero, jump-in, draw type, fifth switch
};
void MSG_BuildRoomInfo(Message& m, const tRoomInfoMsg& v);
bool MSG_ReadRoomInfo(Message& m, tRoomInfoMsg& v);

struct tPlayCardMsg {  // 2104, and without its code the server's own play
    int n, seat, index, type, color, jump, target;
};
void MSG_BuildPlayCard(Message& m, const tPlayCardMsg& v, bool withCode = true);
bool MSG_ReadPlayCard(Message& m, tPlayCardMsg& v);

struct tSeatPairMsg {  // 2105 challenger and wild draw four seat, 2106 catcher and caught
    int n, first, second;
};
void MSG_BuildChallDrawFour(Message& m, const tSeatPairMsg& v);
void MSG_BuildChallZAXRequest(Message& m, const tSeatPairMsg& v);
bool MSG_ReadSeatPair(Message& m, tSeatPairMsg& v);

struct tDrawRequestMsg {  // 2107
    int n, seat, count, reason;
};
void MSG_BuildDrawRequest(Message& m, const tDrawRequestMsg& v);
bool MSG_ReadDrawRequest(Message& m, tDrawRequestMsg& v);

struct tCallZAXRequestMsg {  // 2108
    int n, seat, shown;
};
void MSG_BuildCallZAXRequest(Message& m, const tCallZAXRequestMsg& v);
bool MSG_ReadCallZAXRequest(Message& m, tCallZAXRequestMsg& v);

struct tNumberSeatMsg {  // 2110 pass, 2114 pause, 2115 resume; 1209, 1216, 1218, 1219 from the server
    int n, seat;
};
void MSG_BuildPassTurn(Message& m, const tNumberSeatMsg& v);
void MSG_BuildPause(Message& m, const tNumberSeatMsg& v);
void MSG_BuildResume(Message& m, const tNumberSeatMsg& v);
bool MSG_ReadNumberSeat(Message& m, tNumberSeatMsg& v);
// A pause or resume whose seat byte is missing counts as seat 0.
bool MSG_ReadNumberOptionalSeat(Message& m, tNumberSeatMsg& v);

struct tSeatTypeMsg {  // 2111; 1208 from the server
    int seat, type;
};
void MSG_BuildSeatType(Message& m, const tSeatTypeMsg& v);
bool MSG_ReadSeatType(Message& m, tSeatTypeMsg& v);

struct tJumpRequestMsg {  // 2113
    int n, index, type, color;
};
void MSG_BuildJumpRequest(Message& m, const tJumpRequestMsg& v);
bool MSG_ReadJumpRequest(Message& m, tJumpRequestMsg& v);

// ---- Server to client ---------------------------------------------------------
// 2 with the receiving seat's name, or (name null) without fields.
void MSG_BuildServerKeepAlive(Message& m, const char* name);

struct tDealMsg {  // 1201
    struct Hand {
        int seat, count;
        tMsgCard cards[MSG_MAX_DEAL_CARDS];
    } hands[MSG_SEATS];
    int firstTurn;
    tMsgCard pile;
};
void MSG_BuildDeal(Message& m, const tDealMsg& v);
bool MSG_ReadDeal(Message& m, tDealMsg& v);

struct tPlayResultMsg {  // 1202
    int n, seat, index, type, color, seatAgain, next;
    bool skip, drawTwo, drawFour, jump;
    int penalty, direction, thinkTime;
    bool handChange;
};
void MSG_BuildPlayResult(Message& m, const tPlayResultMsg& v);
bool MSG_ReadPlayResult(Message& m, tPlayResultMsg& v);

struct tCatchResultMsg {  // 1204
    int catcher, caught;
};
void MSG_BuildCatchResult(Message& m, const tCatchResultMsg& v);
bool MSG_ReadCatchResult(Message& m, tCatchResultMsg& v);

struct tDrawResultMsg {  // 1205
    int n, reason, seat, count;
    tMsgCard cards[MSG_MAX_DRAW_CARDS];
    int next, thinkTime;
};
void MSG_BuildDrawResult(Message& m, const tDrawResultMsg& v);
bool MSG_ReadDrawResult(Message& m, tDrawResultMsg& v);

struct tCallZAXResultMsg {  // 1206
    int n, seat, shown, thinkTime;
};
void MSG_BuildCallZAXResult(Message& m, const tCallZAXResultMsg& v);
bool MSG_ReadCallZAXResult(Message& m, tCallZAXResultMsg& v);

struct tRoomSeatsMsg {  // 1207
    struct Seat {
        bool ready;
        char name[MSG_NAME_SIZE];
        int icon, type;
        unsigned int addr;  // network byte order, as stored
        bool isServer;
    } seats[MSG_SEATS];
    bool rules[MSG_RULES];  // stacking, seven-zero, jump-in, draw type, keep wild
};
void MSG_BuildRoomSeats(Message& m, const tRoomSeatsMsg& v);
bool MSG_ReadRoomSeats(Message& m, tRoomSeatsMsg& v);

void MSG_BuildSeatLost(Message& m, const tSeatTypeMsg& v);           // 1208
void MSG_BuildChangeTurn(Message& m, const tNumberSeatMsg& v);       // 1209
void MSG_BuildYourSeat(Message& m, int seat);                        // 1210
void MSG_BuildRoomHost(Message& m, int seat);                        // 1211
void MSG_BuildKick(Message& m, int seat);                            // 1220
bool MSG_ReadSeatInt(Message& m, int& seat);                         // 1210, 1211, 1220

struct tSeatTypeIconMsg {  // 1214
    int seat, type, icon;
};
void MSG_BuildSeatTypeIcon(Message& m, const tSeatTypeIconMsg& v);
bool MSG_ReadSeatTypeIcon(Message& m, tSeatTypeIconMsg& v);

struct tBindMsg {  // 1215
    int count;  // the server sends 4
    int seat[MSG_SEATS], location[MSG_SEATS];
};
void MSG_BuildBind(Message& m, const tBindMsg& v);
bool MSG_ReadBind(Message& m, tBindMsg& v);

void MSG_BuildCatchWindow(Message& m, const tNumberSeatMsg& v);  // 1216
void MSG_BuildPaused(Message& m, const tNumberSeatMsg& v);       // 1218
void MSG_BuildResumed(Message& m, const tNumberSeatMsg& v);      // 1219

struct tJumpResultMsg {  // 1217
    int n, jumper, index, type, color;
};
void MSG_BuildJumpResult(Message& m, const tJumpResultMsg& v);
bool MSG_ReadJumpResult(Message& m, tJumpResultMsg& v);

struct tLeaveMsg {  // 1221
    int n;
    char name[MSG_NAME_SIZE];
};
void MSG_BuildLeave(Message& m, int n, const char* name);
bool MSG_ReadLeave(Message& m, tLeaveMsg& v);

struct tSwapMsg {  // 2114 from the server
    int n, pairs, type;
    int from[MSG_SEATS], to[MSG_SEATS];
};
void MSG_BuildSwap(Message& m, const tSwapMsg& v);
bool MSG_ReadSwap(Message& m, tSwapMsg& v);
