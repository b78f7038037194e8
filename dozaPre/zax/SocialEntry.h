// Entry points through which the game opens the social layer and reaches its
// saved login and trophy record.
#pragma once

class CVQLive;

// The open social layer, or null while the game itself runs.
extern CVQLive* g_pVqlive;
// The social layer's file folder (the save folder).
extern char* g_vqliveAdsolutePath;

// Opens the social layer in language `lang`; from the next pass on the frame
// loop runs it instead of the game.
void m_VQLiveNew(int lang);
// Stores the online login for the social layer (the password only when
// `Remember` is set); false when it could not be stored.
bool SaveUserInfo(bool Remember, char* username, char* password);
// Reads the social layer's saved login; true when one was read.
bool ReadUserInfo(char* username, int userLen, char* password, int pwdLen);
// Marks trophy `index` as earned.
void NotifyTrophy(int index);
// True once after one of the social layer's files was found unreadable (it
// is kept and not written over), for the player's notice.
bool TakeSocialFileNotice();
