// The login road against the real online service and a private chat server:
// a clean data folder with the layer's packs and the service's address, the
// application object driven frame by frame with scripted touches, and the
// web requests the service saw, in order.
#pragma once

#include "NEW_STYLE_Game/CVQLive.h"
#include "NEW_STYLE_Game/VQLiveState/VQLiveStateLogin.h"
#include "support/ChatServer.h"
#include "SocialUiKit.h"
#include "support/OnlineService.h"
#include "support/TempDir.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class LoginRoadTest : public SocialUiTest {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The application object past its first frame (the login screen is
    // made then), its chat pointed at the test's server.
    void Open(int lang = 0);
    void CloseApp();
    VQLiveStateLogin* Login();
    // Pressed, released, and the frames a menu item needs to click.
    void TapItem(const vqlive::_TouchRect& r);
    // Types letters on the current text entry screen's keyboard and
    // accepts with OK.
    void Type(const char* text);
    // Function numbers the service answered, keep-alives left out.
    std::vector<int> Requests();
    // Function numbers after the first `from` of them.
    std::vector<int> RequestsSince(size_t from);

    static std::unique_ptr<ChatServer> smChat;
    static bool smChatUp;
    TempDir dir;
    std::unique_ptr<OnlineService> service;

private:
    VQLiveStateLogin* mLogin = nullptr;
    std::string mFolder;
};

// The rectangle of item id of menu, or an empty one.
vqlive::_TouchRect ItemRect(VQLiveMenu* menu, int id);
