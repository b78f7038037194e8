// The profile screen's tests: the application object over a data folder of
// its own (the social packs linked in, the web settings pointing at the
// online service on loopback), accounts logged in on that service, and the
// web functions the service saw, in order.
#pragma once

#include "NEW_STYLE_Game/VQLiveState/VQLiveStateProfile.h"
#include "Online/Web/VQZephnetUser.h"
#include "SocialUiKit.h"
#include "support/OnlineService.h"
#include "support/TempDir.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ProfileStore;

class ProfileTest : public SocialUiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs name in on the service, with an e-mail address and country set
    // first when seed is, and loads the profile into the shared user record.
    bool LogIn(const std::string& name, const std::string& password = "s3cret", bool seed = true);
    // A new profile screen on top, past its first frames.
    VQLiveStateProfile* OpenProfile();
    // Frames (bounded) until done() holds.
    bool Pump(const std::function<bool()>& done, int frames = 4000);
    // Frames until the user service has nothing outstanding.
    bool Settle() { return Pump([] { return !VQLiveState::m_vq_user->IsBusy(); }); }
    // A tap and the frames a menu needs to report it.
    void Press(int x, int y) {
        Tap(x, y);
        Frames(8);
    }
    // The web functions the service has seen so far.
    std::vector<int> Functions();
    // Those seen after the first `mark`, once `count` more have arrived.
    std::vector<int> FunctionsAfter(size_t mark, size_t count);

    // Service-side reads and seeds: use runs on the service's database with
    // the uid of name (none for an empty name); false when either is missing.
    bool WithStore(const std::string& name, const std::function<bool(ProfileStore&, const std::string&)>& use);
    // An own avatar of the user with a picture of w x h; its id.
    std::string AddOwnAvatar(const std::string& name, int w = 64, int h = 64);
    std::vector<std::string> OwnAvatars(const std::string& name);
    std::string AvatarPicture(const std::string& id);

    TempDir data;
    TempDir media;
    std::unique_ptr<OnlineService> service;

private:
    std::string msDataPath;
};

// Decoded Base64 (the service keeps pictures as text).
std::string FromBase64(const std::string& text);
// Width, height and colour type of a PNG's header; false when it is none.
bool PngHeader(const std::string& png, int& width, int& height, int& colourType);
