// The online screens driven by taps against the project's own online
// service program, run on free loopback ports with a database of the test's
// own; other players are raw game-server links made by the test.
#pragma once

#include <memory>
#include <string>

#include "Zephnet/Zephnet.h"
#include "mainmenu/MenuFixture.h"
#include "support/CanvasLog.h"
#include "support/OnlineService.h"
#include "support/ServiceLink.h"

class OnlineMenuFixture : public MenuFixture {
protected:
    static const int kBack = 1, kOnline = 170, kNameField = 270, kPswField = 271, kRemember = 272;
    static const int kLogin = 347, kRegister = 348, kDelete = 414;
    static const int kCreate = 100, kJoin = 101, kBoard = 102, kRuleOk = 49, kRoomRow = 175, kAnywhere = 0;
    static const int kNextRooms = 290, kPrevRooms = 291, kStart = 180, kSeat = 279;
    static const int kPrevRanks = 416, kNextRanks = 417;

    // Ends on the multiplayer mode screen.
    void SetUp() override;
    void TearDown() override;

    // The multiplayer mode screen, reached from the title by taps.
    CGameStateMainMenu* OpenMode();
    // Online chosen on the mode screen.
    void TapOnline();
    // A finger put down in a button and lifted, through the touch tracker.
    void Touch(int button);
    // Taps the keys of a text of a-z, 0-9 and '_' into the selected field.
    void Type(const char* text);
    // The form filled by taps and Login tapped; then frames until the
    // action menu (true) or `limit` frames.
    bool LogIn(const char* name, const char* password, bool remember);
    // Frames (with a short sleep, bounded) until done() holds.
    template <typename F>
    bool FramesUntil(F done, int limit = 4000) {
        for (int i = 0; i < limit; i++) {
            if (done())
                return true;
            Frame();
            Nap();
        }
        return done();
    }
    // One paint recorded; true when a text of the menu pack was written.
    bool PaintsText(int id);
    Zephnet* Online() const { return Zephnet::GetInstance(); }
    std::string Uid(const std::string& name, const std::string& password);
    void Sql(const std::string& sql);
    std::string DbPath() const { return msDbDir + "service.db"; }
    static void Nap();

    std::unique_ptr<OnlineService> service;
    CanvasLog canvas;
    std::string msDbDir, msSocialDir;
    CGameStateMainMenu* menu = nullptr;
};

// Another player on the game server: a raw link logged in by its user id.
class OtherPlayer {
public:
    OtherPlayer(int port, const std::string& uid);
    bool Ok() const { return mbOk; }
    // Makes a room named after the player.
    bool CreateRoom();
    bool Join(const std::string& room);
    // Kicks a player from the room this player made.
    bool Kick(const std::string& name);
    // Leaves the room this player is in.
    bool Leave();

private:
    RawLink mLink;
    bool mbOk = false;
};
