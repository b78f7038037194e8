// Someone on the online service: a login, friends and messages of their
// own, reporting to one recording observer, stepped by the test.
#pragma once

#include <string>

#include "Online/Web/VQZephnetLogin.h"
#include "Online/Web/VQZephnetMessage.h"
#include "Online/Web/VQZephnetUserFriend.h"
#include "support/WebFakes.h"

struct ServicePeer {
    // The components read "oconf.bar" in folder; a clock, when given, is
    // the time they read.
    explicit ServicePeer(const std::string& folder, vqlive::VQZephnetClock clock = nullptr);
    // Steps the component until its request ends (at most 10 s); the last
    // event, or "" when none came.
    std::string Await(vqlive::VQZephnetWebComponent& component);
    bool LogIn(const char* name, const char* password);

    webtest::RecordingObserver observer;
    vqlive::VQZephnetLogin login;
    vqlive::VQZephnetUserFriend friends;
    vqlive::VQZephnetMessage messages;
};
