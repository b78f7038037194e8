// A saved match that passes the resume's check: a quick-play match of four
// seats with the whole deck spread over the piles and hands, and a server
// record that names the four locations in order. Header-only.
#pragma once

#include "CCard.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "Server.h"
#include "ServerRecord.h"

inline void FillSoundSavedMatch(sMatch& m) {
    m = sMatch();
    int slot = 0;
    auto put = [&](int type, int color) {
        sCard& c = m.msCardManager.msCards[slot];
        c.miOwner = 1 + slot % 6;
        c.miType = type;
        c.miColor = color;
        slot++;
    };
    for (int i = 0; i < 4; i++) {
        put(CCard::eTypeWild, CCard::eColorNone);
        put(CCard::eTypeWildDrawFour, i == 0 ? CCard::eColorGreen : CCard::eColorNone);
    }
    for (int color = CCard::eColorBlue; color <= CCard::eColorYellow; color++) {
        put(0, color);
        for (int type = 1; type <= CCard::eTypeDrawTwo; type++) {
            put(type, color);
            put(type, color);
        }
    }
    for (int i = 0; i < 4; i++) {
        m.msPlayer[i].mePlayerLocation = m.msPlayer[i].meDisplayLocation = i;
        m.msPlayer[i].mePlayerType = i == 0 ? CPlayer::eHumanPlayer : CPlayer::eNPCPlayer;
    }
    m.meGameMode = CGame::eQuickPlay;
    m.meCrtState = CGameStateMatch::ePlayCards;
    int* rec = m.miServerSaveData;
    rec[ServerRecord::ePlayerNum] = 4;
    for (int k = 0; k < 4; k++)
        rec[ServerRecord::eLocation + k] = k;
    rec[ServerRecord::eState] = Server::eServerPlay;
    rec[ServerRecord::eMode] = -1;
    rec[ServerRecord::eDifficulty] = 2;
    rec[ServerRecord::eNotCalled] = rec[ServerRecord::eRoomHost] = -1;
    rec[ServerRecord::eGameMode] = CGame::eQuickPlay;
}
