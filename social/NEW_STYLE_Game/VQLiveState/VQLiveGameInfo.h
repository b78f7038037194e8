// One game of a user's game list with a trophy list of it, as the friend
// comparison and the trophy screen keep them; tables are made with array new.
#pragma once

#include "VQLiveTrophyRecords.h"

namespace vqlive {
class CGLImage;
class VQZephnetUser;
}  // namespace vqlive

struct VQLiveGameInfo {
    VQLiveGameInfo() = default;
    ~VQLiveGameInfo();
    VQLiveGameInfo(const VQLiveGameInfo&) = delete;
    VQLiveGameInfo& operator=(const VQLiveGameInfo&) = delete;

    // Replaces the picture or the trophy list, freeing the earlier one.
    void SetIcon(vqlive::CGLImage* icon);
    void SetTrophies(TrophyInfo* list, int count);

    char m_szName[64] = "";
    int m_iProductId = 0;
    int m_iTrophyScore = 0;
    vqlive::CGLImage* m_pIcon = nullptr;
    TrophyInfo* m_pTrophies = nullptr;
    int m_iTrophyCount = 0;
};

// A table of the user service's last game list (name, product id, score),
// or null for an empty list; count is its length.
VQLiveGameInfo* MakeGameTable(const vqlive::VQZephnetUser& user, int& count);
// The first of the table's first count records with the product id, or null.
VQLiveGameInfo* GetCommonGameInfo(VQLiveGameInfo* table, int count, int productId);

// Game and trophy pictures: the file cache "Game-%d.png" / "Trophy-%d.png"
// in the social data folder, and the payloads of requests 90 and 84.
namespace gamepictures {
extern const char kGameFile[];
extern const char kTrophyFile[];
// The cached picture of an id, or null when the file is missing.
vqlive::CGLImage* LoadCached(const char* format, int id);
// The trophy's cached picture replaces its picture; false (nothing changed)
// when the file is missing.
bool TakeCachedTrophy(TrophyInfo& trophy);
// A non-null picture replaces the trophy's.
void ReplaceTrophyIcon(TrophyInfo& trophy, vqlive::CGLImage* icon);
// Decodes a picture payload, stores its bytes under the id and returns the
// picture; null (nothing stored) when the payload holds no picture. A game
// icon payload carries the Base64 text in its field 1, a trophy picture
// payload is the Base64 text itself.
vqlive::CGLImage* KeepGameIcon(const char* payload, int productId);
vqlive::CGLImage* KeepTrophyIcon(const char* payload, int trophyId);
// The picture bytes of a payload (array delete), false when there are none.
bool GameIconBytes(const char* payload, char*& bytes, int& length);
bool TrophyIconBytes(const char* payload, char*& bytes, int& length);
}  // namespace gamepictures
