#include "CVQLive.h"

#include "CredentialStore.h"
#include "VQLiveUserFiles.h"

extern char* g_vqliveAdsolutePath;

static VQLiveUserFiles UserFiles() { return VQLiveUserFiles(g_vqliveAdsolutePath, CredentialStore::GetInstance()); }

CVQLive::CVQLive(void*, void*, void*, int lang, char*, bool) : miLang(lang) {}

CVQLive::~CVQLive() {}

bool CVQLive::Update() { return true; }

bool CVQLive::IsTerminal() const { return true; }

void CVQLive::handleTouch(float, float, bool) {}

bool CVQLive::SaveUserInfo(bool remember, const char* user, const char* password, int value) {
    return UserFiles().SaveUserInfo(remember, user, password, value);
}

bool CVQLive::ReadUserInfo(char* user, int userLen, char* password, int pwdLen, int* value) {
    return UserFiles().ReadUserInfo(user, userLen, password, pwdLen, value);
}

void CVQLive::NotifyTrophy(int index) { UserFiles().NotifyTrophy(index); }
