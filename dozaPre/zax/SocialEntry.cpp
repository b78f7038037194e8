#include "SocialEntry.h"

#include "NEW_STYLE_Game/CVQLive.h"
#include "NEW_STYLE_Game/VQLiveUserFiles.h"

#include <cassert>

CVQLive* g_pVqlive = nullptr;
char* g_vqliveAdsolutePath = nullptr;

void m_VQLiveNew(int lang) {
    // The game is not stepped while the layer is open, so nothing can open it twice.
    assert(!g_pVqlive);
    g_pVqlive = new CVQLive(nullptr, nullptr, nullptr, lang, nullptr, true);
}

bool SaveUserInfo(bool Remember, char* username, char* password) {
    return CVQLive::SaveUserInfo(Remember, username, password, 0);
}

bool ReadUserInfo(char* username, int userLen, char* password, int pwdLen) {
    return CVQLive::ReadUserInfo(username, userLen, password, pwdLen, nullptr);
}

void NotifyTrophy(int index) { CVQLive::NotifyTrophy(index); }

bool TakeSocialFileNotice() { return VQLiveUserFiles::TakeUnreadableNotice(); }
