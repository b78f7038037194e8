#include "CVQLive.h"

CVQLive::CVQLive(void*, void*, void*, int lang, char*, bool) : miLang(lang) {}

CVQLive::~CVQLive() {}

bool CVQLive::Update() { return true; }

bool CVQLive::IsTerminal() const { return true; }

void CVQLive::handleTouch(float, float, bool) {}

bool CVQLive::SaveUserInfo(bool, const char*, const char*, int) { return false; }

bool CVQLive::ReadUserInfo(char*, int, char*, int, int*) { return false; }

void CVQLive::NotifyTrophy(int) {}
