// Name entry: an on-screen keyboard of touch keys for a profile name of up to
// ten characters, the checks for an empty or taken name, and the two forms of
// a name: the one names are compared in and the one a name is stored in.
#include <cstdio>
#include <cstring>

#include "ASprite.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMainMenu.h"
#include "CMenu.h"
#include "cString.h"
#include "fontManager.h"

namespace {
// Turns taps on the drawn keys into characters of EnterName, with miEnterPos as both the count of
// characters and the place of the next one. An accepted OK or a Back starts the menu's shine and
// fade, and the update step runs the select handler once the menu is active. That handler tells
// the two apart by miEnterPos, which Back sets to 0 beforehand. A taken or empty name raises a
// warning flag instead, and while one is set the input handler takes only OK. Painting also
// matters to the data, since it ends the string at miEnterPos.
const int kFirstLetterKey = 10, kFirstFrenchKey = 300, kFirstDigitKey = 36;
const int kCapsKey = 46, kBackspaceKey = 47, kSpaceKey = 48, kOkKey = 49, kBackKey = 1;

sProfile& Store() { return CGameProfile::getInstance()->msProfile; }

// Callers add 0 to 25 for a to z, so both blocks of letter buttons must be in alphabetical order,
// wherever the keys lie on the screen.
int FirstLetterKey() { return g_LanguageInternalId == LANG_FR ? kFirstFrenchKey : kFirstLetterKey; }

// Removes `count` characters at `at`.
void Cut(char* s, int at, int count) { memmove(s + at, s + at + count, strlen(s + at + count) + 1); }

// Every run of two or more spaces becomes one space.
void CollapseSpaces(char* s) {
    // For "a   b" the run at index 1 is 3 long, so two characters are cut at index 2 and "a b"
    // remains. A run at either end is shortened to one space too, not removed.
    for (int i = 0; s[i]; i++) {
        int run = 0;
        while (s[i + run] == ' ')
            run++;
        if (run > 1)
            Cut(s, i + 1, run - 1);
    }
}

int LeadingSpaces(const char* s) {
    int n = 0;
    while (s[n] == ' ')
        n++;
    return n;
}

int TrailingSpaces(const char* s) {
    int len = (int)strlen(s), n = 0;
    // The bound on n stops the count at the start of a string made of spaces alone; an empty
    // string gives 0.
    while (n < len && s[len - 1 - n] == ' ')
        n++;
    return n;
}

void PaintKeyPopup(int key, char c) {
    ASprite* panel = ASprite::gSprite[71];
    ASprite* glyphs = ASprite::gSprite[64];
    int px = gBnX[key] + 19, py = gBnY[key] - 21;
    // The glyph sprite holds digits in frames 0 to 9, capitals from 10 and small letters from 36:
    // '7' is frame 7, 'C' is 12 and 'c' is 38. Other characters have no frame here, so pass only
    // digits and plain letters.
    int frame = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'Z' ? 10 + c - 'A' : 36 + c - 'a';
    if (panel)
        panel->PaintFrame(3, px, py, 0, 0, 0);
    if (glyphs)
        glyphs->PaintFrame(frame, px, py - 30, 0, 0, 0);
    if (panel)
        panel->PaintFrame(5, px, py, 0, 0, 0);
}
}  // namespace

// Makes the form names are compared in, editing the string in place. The underscore marks an
// unfilled place, so the cut there comes first and exposes the spaces before it as trailing ones:
// " Bo  b____" becomes " Bo  b", then "Bo  b" and at last "Bo b".
void CGameStateMainMenu::DeleteSpaceBlank(char* userName) {
    for (int i = 0; i < kNameLen && userName[i]; i++) {
        if (userName[i] == '_') {
            userName[i] = '\0';
            break;
        }
    }
    Cut(userName, 0, LeadingSpaces(userName));
    userName[strlen(userName) - TrailingSpaces(userName)] = '\0';
    CollapseSpaces(userName);
}

// Makes the form a name is stored in. Unlike the compared form it keeps one space at either end.
// It relies on miEnterPos still counting the entry.
void CGameStateMainMenu::ModifyUserName(char* userName) {
    if (userName[0] == '\0')
        return;
    int lead = LeadingSpaces(userName);
    // Names of up to four entered characters are stored as they were typed.
    if (lead != miEnterPos && miEnterPos <= 4)
        return;
    if (lead > 1)
        Cut(userName, 1, lead - 1);
    int trail = TrailingSpaces(userName);
    // "abcde   " has 8 characters and 3 trailing spaces, so the end is set at index 6 and one
    // space stays.
    if (trail > 1)
        userName[strlen(userName) - trail + 1] = '\0';
    CollapseSpaces(userName);
}

// On the first start, and when the only profile is edited, the first key
// replaces the preset name; otherwise keys add to it.
bool CGameStateMainMenu::FirstKeyClears() const {
    const sProfile& store = Store();
    return store.miUserCount == 0 ||
           (CGameProfile::getInstance()->meProfileMode == CGameProfile::eProModeEdit && store.miUserCount == 1);
}

void CGameStateMainMenu::TypeChar(char c) {
    if (!FirstKeyClears()) {
        mbFirstInputName = false;
    } else if (!mbFirstInputName) {
        // The flag records that the preset has already been cleared, so later keys add to the
        // entry. An accepted OK resets it.
        mbFirstInputName = true;
        PresetName("");
    }
    // The last character goes to index kNameLen - 1, and after that keys are ignored. A space also
    // needs a character before it, so typing cannot begin a name with one.
    if (c == ' ' ? (miEnterPos >= 1 && miEnterPos <= kNameLen - 1) : miEnterPos <= kNameLen - 1)
        EnterName[miEnterPos++] = c;
}

// Whether the field's name equals another profile's after trimming.
bool CGameStateMainMenu::NameTaken() {
    const sProfile& store = Store();
    bool edit = CGameProfile::getInstance()->meProfileMode == CGameProfile::eProModeEdit;
    if (edit && store.miUserCount == 1)
        return false;
    for (int i = 0; i < store.miUserCount && i < PROFILE_USER_SLOTS; i++) {
        // An edited profile may keep its own name.
        if (edit && i == store.miCurUser)
            continue;
        // The comparison works on copies because trimming changes its argument. It respects case,
        // so "Bob" and "bob" are different names.
        char typed[32], other[sizeof(store.msUserData[i].Name)];
        snprintf(typed, sizeof(typed), "%.*s", kNameLen, EnterName);
        snprintf(other, sizeof(other), "%s", store.msUserData[i].Name);
        DeleteSpaceBlank(typed);
        DeleteSpaceBlank(other);
        if (strcmp(typed, other) == 0)
            return true;
    }
    return false;
}

void CGameStateMainMenu::HandleNameInput() {
    // Read once, so the OK that closes a warning is used up by it and does not submit the name as
    // well.
    bool warning = mbHaveSameID || mbIllegalName;
    if (!warning && mpGame->IsBnClick(kCapsKey))
        mbCapsLock = !mbCapsLock;
    // With no profile stored and nothing typed there is nowhere to go back to. paintNameSelect
    // hides the Back button under the same condition.
    bool refused = Store().miUserCount == 0 && miEnterPos <= 0;
    if (!warning && !refused && mpGame->IsBnClick(kBackKey)) {
        Effect(21);
        // Zero tells HandleNameSelect that this is Back and not an accepted name.
        miEnterPos = 0;
        mpMenuNameSelect->TriggerShine(2);
        mpMenuNameSelect->SetFadeAnim(true);
        if (moKeypad)
            moKeypad->Update();
        return;
    }
    if (warning) {
        if (mpGame->IsBnClick(kOkKey)) {
            if (mbHaveSameID)
                mbHaveSameID = false;
            else
                mbIllegalName = false;
        }
        return;
    }
    int first = FirstLetterKey();
    for (int k = 0; k < 26; k++)
        if (mpGame->IsBnClick(first + k))
            TypeChar((char)((mbCapsLock ? 'A' : 'a') + k));
    for (int d = 0; d < 10; d++)
        if (mpGame->IsBnClick(kFirstDigitKey + d))
            TypeChar((char)('0' + d));
    if (mpGame->IsBnClick(kOkKey)) {
        Effect(23);
        // Tested ahead of the empty name, and returning here means one OK raises one warning at
        // most.
        if (NameTaken()) {
            mbHaveSameID = true;
            return;
        }
        mbFirstInputName = false;
        if (miEnterPos == 0)
            mbIllegalName = true;
        if (!mbIllegalName) {
            mpMenuNameSelect->TriggerShine(4);
            mpMenuNameSelect->SetFadeAnim(true);
        }
    }
    if (mbHaveSameID || mbIllegalName)
        return;
    // The freed place gets the filler again: "Bob" becomes "Bo_" with miEnterPos 2. A filler in
    // the first place means there is nothing to delete.
    if (mpGame->IsBnClick(kBackspaceKey) && miEnterPos > 0 && EnterName[0] != '_')
        EnterName[--miEnterPos] = '_';
    if (mpGame->IsBnClick(kSpaceKey))
        TypeChar(' ');
}

void CGameStateMainMenu::HandleNameSelect() {
    if (miEnterPos <= 0) {
        // On a first start the player stays on this screen until a name is entered.
        if (Store().miUserCount == 0 || !mpMenuNameSelect->IsKeyTriggered(2))
            return;
        meMenuCtrlState = eMainMenu_MM;
        miProfileAction = EProAction_None;
        mpMenu = mpMenuProfileMaster;
        return;
    }
    // There is no test for a new profile, so an edited one has these flags set and this option
    // zeroed too.
    if (sUserProfile* u = User()) {
        u->mbUnLockPic0 = u->mbUnLockIcon0 = u->mbUnLockIcon1 = u->mbUnLockIcon2 = true;
        u->mbUnLockDiffculty0 = u->mbUnLockDiffculty1 = true;
        u->GameOptionIn[6] = 0;
    }
    mpMenuNameSelect->ResetSelectTo(3);
    meMenuCtrlState = eMainMenu_NameColor;
}

void CGameStateMainMenu::updateNameStep() {
    updateNameSelect();
    if (moKeypad && moKeypad->IsKeyHold(4))
        miDelayTimer++;
    else
        miDelayTimer = 0;
    // Counting from 0, the 61st update in a row with key 4 held is the first to call
    // HandleNameDelay, and the menu is not updated in that call.
    if (miDelayTimer > 60) {
        HandleNameDelay();
        return;
    }
    if (moKeypad && moKeypad->GetControlType() != 4)
        moKeypad->SetControlType(2);
    mpMenuNameSelect->Attach(true);
    mpMenuNameSelect->Update();
    if (mpMenuNameSelect->mbMenuActive) {
        mpMenuNameSelect->ResetShine();
        HandleNameSelect();
    }
}

void CGameStateMainMenu::paintNameSelect() {
    PaintBackground();
    PaintCaption(8);
    ASprite* panel = ASprite::gSprite[71];
    if (panel)
        panel->PaintFrame(0, 0, 0, 0, 0, 0);
    int yo = (g_LanguageInternalId == LANG_JP || g_LanguageInternalId == LANG_KR) ? -3 : 0;
    // Must come before the write below, which uses miEnterPos as an index. At kNameLen that write
    // lands one past the last character, so EnterName needs room for kNameLen + 1.
    if (miEnterPos < 0 || miEnterPos > kNameLen)
        miEnterPos = 0;
    EnterName[miEnterPos] = '\0';
    ASprite* font = fontManager::getInstance()->obtain(fontManager::fontName);
    int w = font ? font->GetStringWidth(EnterName, -1) >> 16 : 0;
    int c = (panel ? panel->GetFrameWidth(4) : 0) + 2;
    // Centres the text and the marks for unfilled places together on x 200. With 4 characters 60
    // wide and marks 12 apart, 6 * 12 + 60 is 132, so the text starts at 134 and the marks run
    // from 194 to 266.
    int x = miEnterPos == kNameLen ? 200 - w / 2 : 200 - ((kNameLen - miEnterPos) * c + w) / 2;
    DrawString(EnterName, -1, fontManager::fontName, -1, x, 66 + yo, 528, 1.0f, 0);
    for (int i = 0; panel && i < kNameLen - miEnterPos; i++)
        panel->PaintFrame(4, x + w + c * i, 72 + yo, 0, 0, 0);
    bool french = g_LanguageInternalId == LANG_FR;
    if (panel)
        panel->PaintFrame(mbCapsLock ? (french ? 7 : 2) : (french ? 6 : 1), 0, 0, 0, 0, 0);
    if (ASprite* keys = ASprite::gSprite[98]) {
        keys->PaintFrame(mpGame->LightSelectBn(kBackspaceKey, 0) ? 2 : 0, 0, 0, 0, 0, 0);
        // The caps picture is placed for the login keyboard's offset; its
        // key here is the same button, at 339,243.
        keys->PaintFrame(mpGame->LightSelectBn(kCapsKey, 0) ? 3 : 1, 74, 42, 0, 0, 0);
    }
    mpGame->paintOkBn();
    bool warning = mbHaveSameID || mbIllegalName;
    if (!warning && (Store().miUserCount > 0 || miEnterPos > 0))
        mpGame->paintBackBn(true);
    PaintPressedKey();
    if (ASprite* frame = ASprite::gSprite[58])
        frame->PaintFrame(0, 0, 0, 0, 0, 0);
}

// The pop-up over the first key held down: digits first, then letters.
void CGameStateMainMenu::PaintPressedKey() {
    for (int d = 0; d < 10; d++)
        if (mpGame->IsBnActive(kFirstDigitKey + d)) {
            PaintKeyPopup(kFirstDigitKey + d, (char)('0' + d));
            return;
        }
    int first = FirstLetterKey();
    for (int k = 0; k < 26; k++)
        if (mpGame->IsBnActive(first + k)) {
            // The case follows caps lock just as in HandleNameInput, so the pop-up shows the
            // letter that the tap enters.
            PaintKeyPopup(first + k, (char)((mbCapsLock ? 'A' : 'a') + k));
            return;
        }
}

// The box over the name screen while a warning shows.
void CGameStateMainMenu::paintNameWarning() {
    if (!mbHaveSameID && !mbIllegalName)
        return;
    if (ASprite* frame = ASprite::gSprite[70])
        frame->PaintFrame(0, 0, 0, 0, 0, 0);
    ASprite* font = fontManager::getInstance()->obtain(fontManager::fontInGame);
    if (!font || !m_textString)
        return;
    // Keeps a transform left on the font by earlier drawing from changing this text.
    font->resetTransform();
    font->DrawPage(m_textString->GetString(mbHaveSameID ? 431 : 483), 200, 234, 400, -1, 544);
}
