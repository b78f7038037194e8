/*
 * Builds the table of a user's games and supplies game and trophy pictures, either from files in
 * the social data folder or from Base64 replies. A reply is decoded to bytes, the bytes are saved
 * under the game's or trophy's id, and an image is built from them, so a later cache lookup can
 * find the same picture by id. Records own their icon and trophy list, and a decoded buffer
 * belongs to its receiver until freed with delete[].
 */
#include "VQLiveGameInfo.h"

#include "CGLImage.h"
#include "Online/Common/Base64.h"
#include "Online/Common/ZNApi.h"
#include "Online/Web/VQZephnetUser.h"
#include "VQLiveState.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Each setter frees what it replaces, so passing null releases it and leaves nothing owned.
VQLiveGameInfo::~VQLiveGameInfo() {
    SetIcon(nullptr);
    SetTrophies(nullptr, 0);
}

// The record owns the picture from here on, so never pass the one it already holds: it would be
// freed and kept.
void VQLiveGameInfo::SetIcon(vqlive::CGLImage* icon) {
    delete m_pIcon;
    m_pIcon = icon;
}

void VQLiveGameInfo::SetTrophies(TrophyInfo* list, int count) {
    delete[] m_pTrophies;
    m_pTrophies = list;
    m_iTrophyCount = count;
}

VQLiveGameInfo* MakeGameTable(const vqlive::VQZephnetUser& user, int& count) {
    count = user.getNumberUserGameList();
    if (count < 1) {
        count = 0;
        return nullptr;
    }
    VQLiveGameInfo* table = new VQLiveGameInfo[count];
    for (int i = 0; i < count; ++i) {
        const char* name = user.getUserGameName(i);
        const char* pid = user.getUserGamePID(i);
        // A name longer than 63 characters is cut to fit; a null name becomes empty and a null
        // product id becomes 0.
        snprintf(table[i].m_szName, sizeof table[i].m_szName, "%s", name ? name : "");
        table[i].m_iProductId = pid ? atoi(pid) : 0;
        table[i].m_iTrophyScore = user.getUserGameTrophy(i);
    }
    return table;
}

VQLiveGameInfo* GetCommonGameInfo(VQLiveGameInfo* table, int count, int productId) {
    for (int i = 0; table && i < count; ++i)
        if (table[i].m_iProductId == productId)
            return &table[i];
    return nullptr;
}

namespace gamepictures {

const char kGameFile[] = "Game-%d.png";
const char kTrophyFile[] = "Trophy-%d.png";

namespace {
bool FileName(char (&name)[64], const char* format, int id) {
    const int n = snprintf(name, sizeof name, format, id);
    // snprintf returns the length the whole text needs, so 64 or more means the name was cut. Such
    // a name is refused, as it could match another id's file.
    return n > 0 && n < static_cast<int>(sizeof name);
}

bool DecodeBase64(const char* text, int textLength, char*& bytes, int& length) {
    bytes = nullptr;
    length = 0;
    vqlive::base64_decode(text, textLength, bytes, length);
    if (length > 0)
        return true;
    // Frees whatever the decoder left, so after a failure callers hold null and have nothing to
    // release.
    delete[] bytes;
    bytes = nullptr;
    return false;
}

// Takes over bytes and frees them. The save result is ignored, so the picture is still returned
// when the file cannot be written.
vqlive::CGLImage* Keep(const char* format, int id, char* bytes, int length) {
    char name[64];
    if (FileName(name, format, id))
        VQLiveState::SaveFileToLocal(name, bytes, length);
    vqlive::CGLImage* image = new vqlive::CGLImage(bytes, length);
    delete[] bytes;
    return image;
}
}  // namespace

vqlive::CGLImage* LoadCached(const char* format, int id) {
    char name[64];
    char* data = nullptr;
    int length = 0;
    if (!FileName(name, format, id) || !VQLiveState::LoadFileFromLocal(name, data, length))
        return nullptr;
    vqlive::CGLImage* image = new vqlive::CGLImage(data, length);
    delete[] data;
    return image;
}

bool TakeCachedTrophy(TrophyInfo& trophy) {
    vqlive::CGLImage* icon = LoadCached(kTrophyFile, trophy.m_iTrophyId);
    // A null icon is ignored there, so a cache miss keeps the trophy's present picture.
    ReplaceTrophyIcon(trophy, icon);
    return icon != nullptr;
}

void ReplaceTrophyIcon(TrophyInfo& trophy, vqlive::CGLImage* icon) {
    if (!icon)
        return;
    delete trophy.m_pIcon;
    trophy.m_pIcon = icon;
}

// Field 1 of "d|<base64>|t|<type>|n|<number>", read as a field: its length
// does not depend on the shape of the other fields.
bool GameIconBytes(const char* payload, char*& bytes, int& length) {
    bytes = nullptr;
    length = 0;
    if (!payload || !*payload)
        return false;
    char* field = nullptr;
    vqlive::ZN_API_PARSE_DATA_NEW(payload, &field, 1, '|');
    const bool decoded = field && *field && DecodeBase64(field, static_cast<int>(strlen(field)), bytes, length);
    // Freed only after decoding, which reads from it; the decoded bytes are a separate buffer.
    delete[] field;
    return decoded;
}

bool TrophyIconBytes(const char* payload, char*& bytes, int& length) {
    bytes = nullptr;
    length = 0;
    return payload && *payload && DecodeBase64(payload, static_cast<int>(strlen(payload)), bytes, length);
}

vqlive::CGLImage* KeepGameIcon(const char* payload, int productId) {
    char* bytes = nullptr;
    int length = 0;
    return GameIconBytes(payload, bytes, length) ? Keep(kGameFile, productId, bytes, length) : nullptr;
}

vqlive::CGLImage* KeepTrophyIcon(const char* payload, int trophyId) {
    char* bytes = nullptr;
    int length = 0;
    return TrophyIconBytes(payload, bytes, length) ? Keep(kTrophyFile, trophyId, bytes, length) : nullptr;
}

}  // namespace gamepictures
