// Social screens against the online service program on loopback: the
// layer's folder holds the application's files and a configuration that
// points the shared services at the service; other people are plain
// components of their own.
#pragma once

#include "SocialUiKit.h"
#include "support/OnlineService.h"
#include "support/ServicePeer.h"
#include "support/TempDir.h"

#include <functional>
#include <memory>
#include <string>

class SocialServiceTest : public SocialUiTest {
protected:
    // A name of 20 characters: more than the screens' 16-byte fields hold.
    static const char* const kLongName;
    // Accounts ann, bob, carl, dave and kLongName, each with the password
    // "<name>-pw".
    void SetUp() override;
    void TearDown() override;

    // The layer with a plain screen, its shared services logged in as name
    // (user details read, so the own name is known).
    PlainScreen* StartAs(const char* name);
    // Frames until the current screen is no longer busy.
    bool PumpWhileBusy();
    // Writes text into the text entry on top and confirms it with Go.
    void EnterText(const char* text);
    // A peer logged in as name.
    std::unique_ptr<ServicePeer> Peer(const char* name);
    // from asks to, and to answers (1 yes, 0 no; -1 leaves it waiting).
    void MakeFriends(const char* from, const char* to, int answer);
    // How many requests with this function number the service has taken
    // (waits up to 2 s for at least atLeast of them).
    size_t Served(int function, size_t atLeast = 0);

    TempDir folder;
    std::unique_ptr<OnlineService> service;

private:
    std::string mFolderPath;
    char* mSavedPath = nullptr;
};
