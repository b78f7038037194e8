#include "ZephnetGameHooks.h"

#include <sodium.h>

#include <cstdio>

#include "CGame.h"
#include "SocialEntry.h"

ZephnetHooks ZephnetGameHooks() {
    ZephnetHooks h;
    h.isHost = [] { return gp_GameApp && gp_GameApp->mbIsServer; };
    h.rememberMe = [] { return gp_GameApp && gp_GameApp->mbRememberMe; };
    h.saveLogin = [](bool remember, const char* user, const char* password) {
        char u[64], p[64];
        snprintf(u, sizeof u, "%s", user);
        snprintf(p, sizeof p, "%s", password);
        SaveUserInfo(remember, u, p);
        sodium_memzero(p, sizeof p);
    };
    h.setOnlineRule = [](int index, bool on) {
        if (gp_GameApp && index >= 0 && index < 5)
            gp_GameApp->onlineRules[index] = on;
    };
    return h;
}
