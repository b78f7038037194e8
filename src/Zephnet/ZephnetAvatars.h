// The online service's avatar cache: a ring of downloaded pictures, one a
// player, and a short queue of names whose pictures are still to be asked
// for. Names are compared without regard to letter case. Main thread only.
#pragma once

namespace vqlive {
class CGLImage;
}

// Entry 0 holds the player's own avatar after login; entries 1 to 50 cycle.
const int AVATAR_SLOTS = 51;
const int AVATAR_REQUESTS = 5;
const int AVATAR_NAME_SIZE = 32;

// Avatar replies are taken only once enabled (by the first leaderboard).
void EnableAvatar();
// Releases the pictures of entries 1..50 (keepTheFirst) or 0..50 and empties
// the queue; the next picture goes to entry 1 or 0.
void clearAvatarData(bool keepTheFirst);
void clearAvatarRequest();
// The first entry called name: its id and picture (still owned by the cache).
bool getAvatarData(const char* name, int& avatarID, vqlive::CGLImage** image);
// Queues a download unless the name is cached or queued already; forceToAdd
// first drops the cached picture. A sixth name is dropped.
void addAvatarRequest(const char* name, bool forceToAdd);
// Stores a downloaded avatar at the ring's next entry; takes the picture.
void addAvatarData(const char* name, int avatarID, vqlive::CGLImage* image);
// Takes the first queued name out of the queue; false when none is queued.
bool takeAvatarRequest(char (&name)[AVATAR_NAME_SIZE]);

// The avatar text of a reply: its first byte minus 1 is the avatar id; id 33
// is a picture of its own, the rest of the text in Base64. Any other id gives
// no picture (null).
vqlive::CGLImage* AvatarFromText(const char* text, int& avatarID);
