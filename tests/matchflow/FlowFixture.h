// Shared set-up of the match-flow tests: a match state with its deck and four
// players, a fresh profile, the seats bound one to one, client 0 replaced by
// one that keeps every message it is asked to send, and touch helpers that
// leave the button table as the touch tracker would.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CGameProfile.h"
#include "Client.h"
#include "GameMessages.h"
#include "match/MatchTestSupport.h"
#include "support/RoomTestSupport.h"

class RecordingClient : public Client {
public:
    bool SendMsg(Message& msg) override;
    // Every message asked for, as wire images.
    std::vector<std::vector<unsigned char>> sent;
};

class FlowTest : public TableTest {
protected:
    void SetUp() override;
    void TearDown() override;

    sUserProfile& User();
    // Seat on turn, alone in turn.
    void GiveTurn(int seat);
    // Replaces a seat's hand.
    CPlayer* Hand(int seat, const CardVec& cards);
    // Puts a card on the discard pile and makes it the card in play.
    void Pile(int type, int color);

    // A finger held on a button, and a finger lifted over one this frame.
    void Hold(int button);
    void Lift(int button);
    void NoTouch();

    // Codes of the messages client 0 was asked to send, in order.
    std::vector<int> Codes() const;
    // The last message of a code, read back (the code already read); false when none.
    bool Last(int code, Message& out) const;
    // The fields of the last message of a code, read with its reader; all -1
    // (and a failure) when there is none.
    template <class T>
    T LastAs(int code, bool (*read)(Message&, T&)) const {
        Message m(false);
        T v;
        memset(&v, 0xFF, sizeof(v));
        bool found = Last(code, m);
        EXPECT_TRUE(found) << "no message " << code;
        if (found) {
            EXPECT_TRUE(read(m, v)) << "message " << code << " unreadable";
        }
        return v;
    }
    tDrawRequestMsg LastDraw() const { return LastAs(eCMsgDrawCard, MSG_ReadDrawRequest); }
    tPlayCardMsg LastPlay() const { return LastAs(eCMsgPlayCard, MSG_ReadPlayCard); }

    RecordingClient* client0 = nullptr;
};
