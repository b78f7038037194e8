/*
 * Builds the table of callbacks through which the online data block reads and changes the game's
 * state. Hooks that need the game object or the active profile look them up at each call, so the
 * table can be built before either exists; until then queries answer false and setters do nothing.
 * AddOnlineMatchHooks adds its hooks before the table is returned.
 */
#include "ZephnetGameHooks.h"

#include <sodium.h>

#include <cstdio>

#include "CGame.h"
#include "CGameProfile.h"
#include "OnlineServer.h"
#include "SocialEntry.h"

namespace {

// The current user's record of the active profile; null without one.
sUserProfile* ActiveUser() {
    CGameProfile* profile = CGameProfile::mpActiveProfile;
    if (!profile || profile->msProfile.miCurUser < 0 || profile->msProfile.miCurUser >= PROFILE_USER_SLOTS)
        return nullptr;
    return &profile->msProfile.msUserData[profile->msProfile.miCurUser];
}

// Both outputs stay untouched when there is no active user or no score kept for the account.
bool LoadKeptPoints(const char* account, int* points, int* postedTotal) {
    sUserProfile* user = ActiveUser();
    const sKeptScore* kept = user ? user->KeptScore(account) : nullptr;
    if (!kept)
        return false;
    *points = kept->points;
    *postedTotal = kept->postedTotal;
    return true;
}

// True only when the record took the score and the profile was saved; a refused score skips the
// save. A non-null user implies an active profile, so the pointer can be followed.
bool SaveKeptPoints(const char* account, int points, int postedTotal) {
    sUserProfile* user = ActiveUser();
    return user && user->SetKeptScore(account, points, postedTotal) && CGameProfile::mpActiveProfile->Save();
}

} // namespace

ZephnetHooks ZephnetGameHooks() {
    ZephnetHooks h;
    h.isHost = [] { return gp_GameApp && gp_GameApp->mbIsServer; };
    h.rememberMe = [] { return gp_GameApp && gp_GameApp->mbRememberMe; };
    h.saveLogin = [](bool remember, const char* user, const char* password) {
        char u[64], p[64];
        snprintf(u, sizeof u, "%s", user);
        snprintf(p, sizeof p, "%s", password);
        SaveUserInfo(remember, u, p);
        // Wipes the stack copy of the password; unlike a plain memset, this call is not optimised
        // away.
        sodium_memzero(p, sizeof p);
    };
    h.setOnlineRule = [](int index, bool on) {
        if (gp_GameApp && index >= 0 && index < 5)
            gp_GameApp->onlineRules[index] = on;
    };
    h.setOnlineScore = [](int score) {
        if (sUserProfile* user = ActiveUser())
            user->miOnlineScore = score;
    };
    h.hasOnlineName = [] {
        sUserProfile* user = ActiveUser();
        return user && user->onlineName[0] != '\0';
    };
    h.keepOwnFlag = [] {
        sUserProfile* user = ActiveUser();
        if (user)
            user->GameOptionIn[5] = g_FlagID;
    };
    h.ownFlag = [] { return g_FlagID; };
    h.keptPoints.load = LoadKeptPoints;
    h.keptPoints.save = SaveKeptPoints;
    AddOnlineMatchHooks(h);
    return h;
}
