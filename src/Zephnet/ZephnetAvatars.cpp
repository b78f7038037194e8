/*
 * Keeps downloaded player pictures in a fixed ring and fills it from a short queue of names.
 * addAvatarRequest queues a name, applyAvatarRequest takes one out and sends one web request, and
 * the reply handler stores the picture and then sends the next queued name, so the chain feeds
 * itself. The ring, its write position and the queue are file-wide state without locks.
 */
#include "ZephnetAvatars.h"

#include <cstring>
#include <strings.h>
#include <vector>

#include "API/DataPacket.h"
#include "CGLImage.h"
#include "Online/Common/Base64.h"
#include "Zephnet.h"

using vqlive::CGLImage;

namespace {

struct avatarElement {
    char _name[AVATAR_NAME_SIZE];
    int _avatarID;
    CGLImage* _image;
};

// An empty _name marks a free entry. Each entry owns its _image, which stays null for an avatar
// that is only an id.
avatarElement avatarList[AVATAR_SLOTS];
int avatarIndex = 0;
bool avatarEnabled = false;
char avatarRequest[AVATAR_REQUESTS][AVATAR_NAME_SIZE];

// The avatar id whose text carries a picture (the text starts with '"').
const int CUSTOM_AVATAR_ID = 33;
// Longest avatar text a reply carries.
const int AVATAR_TEXT_MAX = DataPacket::BODY_SIZE - 1;

void CopyName(char* to, const char* from) {
    size_t n = strnlen(from, AVATAR_NAME_SIZE - 1);
    memcpy(to, from, n);
    to[n] = '\0';
}

// Deletes the picture, so a pointer obtained earlier from getAvatarData for this entry must not be
// used afterwards.
void EmptyEntry(avatarElement& e) {
    delete e._image;
    e._image = nullptr;
    e._name[0] = '\0';
    e._avatarID = 0;
}

bool Queued(const char* name) {
    for (const char* slot : avatarRequest)
        if (slot[0] && strcasecmp(slot, name) == 0)
            return true;
    return false;
}

}  // namespace

void EnableAvatar() { avatarEnabled = true; }

void clearAvatarData(bool keepTheFirst) {
    for (int i = keepTheFirst ? 1 : 0; i < AVATAR_SLOTS; i++)
        EmptyEntry(avatarList[i]);
    clearAvatarRequest();
    avatarIndex = keepTheFirst ? 1 : 0;
}

void clearAvatarRequest() {
    for (char* slot : avatarRequest)
        slot[0] = '\0';
}

// On a miss avatarID and image are left untouched, so a caller sets its defaults first.
bool getAvatarData(const char* name, int& avatarID, CGLImage** image) {
    if (!name)
        return false;
    for (const avatarElement& e : avatarList)
        if (e._name[0] && strcasecmp(e._name, name) == 0) {
            avatarID = e._avatarID;
            *image = e._image;
            return true;
        }
    return false;
}

void addAvatarRequest(const char* name, bool forceToAdd) {
    if (!name || !name[0])
        return;
    // This must run before the cache check below, which would otherwise find the old entry and
    // queue nothing.
    if (forceToAdd)
        for (avatarElement& e : avatarList)
            if (e._name[0] && strcasecmp(e._name, name) == 0)
                EmptyEntry(e);
    int id = 0;
    CGLImage* image = nullptr;
    if (getAvatarData(name, id, &image) || Queued(name))
        return;
    // The first free slot is used, so the order is not strictly first come, first served: with A
    // and B queued and A taken, a new C lands in slot 0 and leaves before B.
    for (char* slot : avatarRequest)
        if (!slot[0]) {
            CopyName(slot, name);
            return;
        }
}

void addAvatarData(const char* name, int avatarID, CGLImage* image) {
    avatarElement& e = avatarList[avatarIndex];
    delete e._image;
    CopyName(e._name, name ? name : "");
    e._avatarID = avatarID;
    e._image = image;
    // After entry 50 the index becomes 51 and wraps to 1, not 0, so that the ring does not
    // overwrite the player's own avatar.
    if (++avatarIndex >= AVATAR_SLOTS)
        avatarIndex = 1;
}

bool takeAvatarRequest(char (&name)[AVATAR_NAME_SIZE]) {
    for (char* slot : avatarRequest)
        if (slot[0]) {
            CopyName(name, slot);
            slot[0] = '\0';
            return true;
        }
    return false;
}

// The picture goes through CGLImage's size caps like every picture from the
// network: one that declares huge sides is refused (a null image).
CGLImage* AvatarFromText(const char* text, int& avatarID) {
    // The character '"' is 34, which gives id 33, the custom picture. The signed cast makes bytes
    // above 127 negative ids on every platform.
    avatarID = text[0] ? (signed char)text[0] - 1 : 0;
    if (avatarID != CUSTOM_AVATAR_ID)
        return nullptr;
    char* bytes = nullptr;
    int length = 0;
    vqlive::base64_decode(text + 1, int(strlen(text + 1)), bytes, length);
    CGLImage* image = bytes ? new CGLImage(bytes, length) : new CGLImage();
    delete[] bytes;
    return image;
}

void TZephnetData::applyAvatarRequest() {
    char name[AVATAR_NAME_SIZE];
    if (takeAvatarRequest(name))
        m_connection.sendGetAvatarPacket(msUid, name);
}

void Zephnet::applyAvatarRequest() { m_pData->applyAvatarRequest(); }

// The login's own avatar reply is what ends the web login; replies to the
// queue's requests arrive one at a time, each sending the next request.
void TZephnetData::ProcessGetUserAvatarPacket(DataPacket* packet) {
    uint8_t status = 0;
    if (!avatarEnabled || !ReadWebStatus(packet, status))
        return;
    // An error already recorded is kept: a late picture neither turns it into a success nor is
    // stored, and the next request is not sent.
    if (status == 's') {
        if (m_httpResult == ZN_RESULT_ERROR)
            return;
        m_httpResult = ZN_RESULT_OK;
        StoreAvatarReply(packet);
    } else if (status == 't') {
        m_httpResult = ZN_RESULT_NET_ERROR;
    } else if (status == 'e') {
        m_httpResult = ZN_RESULT_ERROR;
        uint8_t code = 0;
        packet->getByte(code);
    }
    // Reached after a failed reply too, so one missing picture does not hold up the rest of the
    // queue.
    applyAvatarRequest();
}

// "n", the name, "d", the avatar text; a missing or empty text stores id 0.
void TZephnetData::StoreAvatarReply(DataPacket* packet) {
    uint8_t marker = 0;
    char name[AVATAR_NAME_SIZE];
    if (!packet->getByte(marker) || marker != 'n' || !packet->getString(name, sizeof name) ||
        !packet->getByte(marker) || marker != 'd')
        return;
    std::vector<char> text(AVATAR_TEXT_MAX + 1);
    int id = 0;
    CGLImage* image = nullptr;
    if (packet->getString(text.data(), int(text.size())) && text[0])
        image = AvatarFromText(text.data(), id);
    // The name is stored even without a picture, so an unforced addAvatarRequest will not ask for
    // it again while it is cached.
    addAvatarData(name, id, image);
}
