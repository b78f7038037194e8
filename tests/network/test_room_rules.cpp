// The custom options take two of the room's rule switches, each the way its
// settings row stores it (0: on), so a save after the room's news keeps the
// player's choice instead of turning it over.
#include <gtest/gtest.h>

#include "CGame.h"
#include "CPlayer.h"
#include "Client.h"
#include "GameMessages.h"

TEST(RoomRules, CustomOptionsTakeTheSwitchesAsTheirRowsStoreThem) {
    CGame game;
    CGame* saved = gp_GameApp;
    gp_GameApp = &game;
    game.meGameMode = CGame::eCustomMode;
    struct Case {
        bool drawType, keepWild;
        int row4, row5;
    } const cases[] = {{true, true, 0, 0}, {false, false, 1, 1}, {true, false, 0, 1}, {false, true, 1, 0}};
    for (const Case& c : cases) {
        tRoomSeatsMsg room{};
        for (tRoomSeatsMsg::Seat& s : room.seats)
            s.type = CPlayer::eNonePlayer;
        room.rules[3] = c.drawType;
        room.rules[4] = c.keepWild;
        Message built(true);
        MSG_BuildRoomSeats(built, room);
        built.setHeader();
        Message in(false);
        in.setData(reinterpret_cast<const char*>(built.data()), built.length());
        in.setReceived(built.length());
        ASSERT_EQ(MSG_ReadCode(in), eSMsgPlayerInfo);
        Client client;
        client.ClientProcessMsgPlayerInfo(&in);
        EXPECT_EQ(game.miRule[4], c.row4) << c.drawType;
        EXPECT_EQ(game.miRule[5], c.row5) << c.keepWild;
        EXPECT_EQ(game.roomRules[3], c.drawType);
    }
    gp_GameApp = saved;
}
