// What ties the game to the online service's friends: the list of friends
// invited to the room being set up, the friend-picker dialog, the add-friend
// dialog of an online match and the check whether a player may be offered as
// a friend.
#include "CGame.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "ASprite.h"
#include "Graphics.h"
#include "Utf8Text.h"
#include "ZephnetFriends.h"
#include "cString.h"
#include "fontManager.h"

namespace {
const int kInviteSlots = 3;
const int kRowsPerPage = 4;
const int kNameSize = 32;
// Buttons of the friend picker and of both dialogs.
const int kBnPageBack = 406;
const int kBnPageForward = 407;
const int kBnClose = 409;
const int kBnFirstRow = 410;
const int kBnNo = 228;
const int kBnYes = 229;
const int kWhite = (int)0xFFFFFFFFu;

void DimScreen() {
    Graphics* gfx = Graphics::getInstance();
    gfx->SetColor(0x66000000);
    gfx->FillRect(0, 0, Graphics::SCREEN_W, Graphics::SCREEN_H);
}

// A name longer than `keep` characters shows as its first `keep` and a ".".
void ShortName(const char* name, int keep, char* out, size_t size) {
    UTF8_Shorten(name, kNameSize, keep, true, out, size);
}

// The dialog box with its No and Yes buttons, lit while the finger is on them.
void PaintYesNoBox(const CGame& game) {
    CGameState::PaintSpriteFrame(62, 0, 200, 160);
    CGameState::PaintSpriteFrame(33, 3, 0, 0);
    if (game.LightSelectBn(kBnNo, 0))
        CGameState::PaintSpriteFrame(33, 14, 0, 0);
    CGameState::PaintSpriteFrame(33, 2, 0, 0);
    if (game.LightSelectBn(kBnYes, 0))
        CGameState::PaintSpriteFrame(33, 13, 0, 0);
}

// Forward paging is offered while a later page holds a friend.
bool HasNextPage(const CGame::stInviteFriend& data) {
    return data.miMaxFriendNum > 0 && (int)data.miBeginID + 3 < (int)data.miMaxFriendNum - 1;
}
}  // namespace

void CGame::AddToInviteFriendList(const char* name) {
    if (!name)
        return;
    for (char* slot : InviteFriendName) {
        // An empty name equals the first empty slot and so is never added.
        if (strcasecmp(slot, name) == 0)
            return;
        if (slot[0] == '\0') {
            snprintf(slot, kNameSize, "%s", name);
            InviteFriendNum++;
            return;
        }
    }
}

void CGame::RemoveInviteFriendName(const char* name) {
    if (!name)
        return;
    int found = -1;
    for (int i = 0; i < InviteFriendNum && found < 0; i++)
        if (strcasecmp(InviteFriendName[i], name) == 0)
            found = i;
    if (found < 0)
        return;
    for (int i = found; i + 1 < InviteFriendNum; i++)
        memcpy(InviteFriendName[i], InviteFriendName[i + 1], kNameSize);
    memset(InviteFriendName[InviteFriendNum - 1], 0, kNameSize);
    InviteFriendNum--;
}

const char* CGame::getInvitedFriend(int index) const {
    if (index < 0 || index >= InviteFriendNum || index >= kInviteSlots)
        return nullptr;
    return InviteFriendName[index];
}

bool CGame::CanAddFriend(const char* name) {
    if (isFriend(name)) {
        printf("\nalready is your friend, so return can not.");
        return false;
    }
    if (isFriendToAdd(name)) {
        printf("\nis friend to add, so return can not");
        return false;
    }
    printf("\nadd friend, so return can");
    return true;
}

// Input of the friend picker: a row asks for confirmation, Yes invites, No
// goes back to the list, the arrows turn the pages.
void CGame::HandleInvite(stInviteFriend& data) {
    if (!data.mbIsAddRequest)
        return;
    if (!data.mbPaintConfirm) {
        for (int i = 0; i < kRowsPerPage; i++) {
            if (data.miBeginID + i < data.miMaxFriendNum && IsBnClick(kBnFirstRow + i)) {
                data.mbPaintConfirm = true;
                data.miWillInviteID = data.miBeginID + i;
                return;
            }
        }
        if (IsBnClick(kBnPageBack) && data.miBeginID != 0)
            data.miBeginID -= kRowsPerPage;
        if (IsBnClick(kBnPageForward) && HasNextPage(data))
            data.miBeginID += kRowsPerPage;
    } else if (IsBnClick(kBnYes)) {
        printf("\ninvite %d to game.", (int)data.miWillInviteID);
        data.mbPaintConfirm = false;
        data.mbIsAddRequest = false;
        const char* name = getFriend((int)data.miWillInviteID);
        inviteFriend(name);
        AddToInviteFriendList(name);
    } else if (IsBnClick(kBnNo)) {
        printf("\ncancel invite");
        data.mbPaintConfirm = false;
    }
    data.miPageID = data.miBeginID / kRowsPerPage;
}

void CGame::PaintInvite(stInviteFriend& data, const char* str) {
    data.miMaxFriendNum = (uint32_t)getFriendCount();
    DimScreen();
    char name[kNameSize];
    if (data.mbPaintConfirm) {
        char text[256];
        ShortName(getFriend((int)data.miWillInviteID), 8, name, sizeof(name));
        STR_Merge(str, name, text, sizeof(text));
        PaintYesNoBox(*this);
        paintConfirmDia(fontManager::getInstance()->obtain(fontManager::fontMenu), text, false);
        return;
    }
    int friends = (int)data.miMaxFriendNum;
    int pages = friends == 0 ? 1 : friends / kRowsPerPage + (friends % kRowsPerPage ? 1 : 0);
    char label[24];
    snprintf(label, sizeof(label), "%d/%d", (int)data.miPageID + 1, pages);
    CGameState::PaintSpriteFrame(62, 0, 200, 160);
    for (int i = 0; i < kRowsPerPage && (int)data.miBeginID + i < friends; i++) {
        int y = GetBnCenterY(kBnFirstRow + i);
        ShortName(getFriend((int)data.miBeginID + i), 8, name, sizeof(name));
        CGameState::DrawString(name, -1, fontManager::fontName, kWhite, 156, y, Graphics::VCENTER | Graphics::LEFT, 1, 0);
        CGameState::PaintSpriteFrame(72, 24, 132, y);
    }
    CGameState::DrawString(label, -1, fontManager::fontMiddle, kWhite, 200, 253, Graphics::HV_CENTER, 1, 0);
    if (CGameState::m_textString)
        CGameState::DrawString(CGameState::m_textString->GetString(512), -1, fontManager::fontMiddle, kWhite, 200, 66,
                               Graphics::HV_CENTER, 1, 0);
    if (data.miBeginID != 0)
        CGameState::PaintSpriteFrame(63, 118, 0, 0);
    if (HasNextPage(data))
        CGameState::PaintSpriteFrame(63, 117, 0, 0);
    CGameState::PaintSpriteFrame(63, 119, 0, 0);
    if (LightSelectBn(kBnClose, 0))
        CGameState::PaintSpriteFrame(63, 120, 0, 0);
}

void CGame::PaintAddFriend(const char* name, const char* str) {
    DimScreen();
    char shortName[kNameSize];
    char text[256];
    ShortName(name ? name : "", 5, shortName, sizeof(shortName));
    STR_Merge(str, shortName, text, sizeof(text));
    PaintYesNoBox(*this);
    paintConfirmDia(fontManager::getInstance()->obtain(fontManager::fontMenu), text, false);
}
