/*
 * Builds the text requests about a user's account, trophies, avatars and stored data, and turns
 * the replies into fields the getters read. A send method checks its arguments, joins key and
 * value fields with '|' and passes the text through Send to the web component's get or post call.
 * A refused argument ends in Refuse and a result of 0, with nothing sent. On success,
 * OnUpdateSuccess picks the process method for the function id, which cuts the payload into fields
 * by position with FieldCursor. Replies about the own user and about another user share many of
 * the same members, so a later reply overwrites an earlier one.
 */
#include "VQZephnetUser.h"

#include <sodium.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "Online/Common/ZNApi.h"

namespace vqlive {

namespace {

// Longest request text (a picture upload excepted) and longest value.
const size_t TEXT_MAX = 1023;
// Default limit of IsSafe, and so of IsText, for a single value placed in a request.
const size_t PIECE_MAX = 127;
// The caps from here on limit reply fields, not requests. They count characters without a
// terminator, because FieldCursor cuts into std::string.
const size_t NAME_CAP = 15;
const size_t SUGGESTED_CAP = 16;
const size_t TEXT_CAP = 127;
const size_t AVATAR_CAP = 63;
const size_t RECORD_CAP = 255;
// Larger numbers are read with twice this cap. Fourteen digits can pass the int range, which is
// why they go through IntOf.
const size_t NUMBER_CAP = 7;
const size_t REPUTATION_CAP = 511;
const size_t ICON_TYPE_CAP = 7;
const size_t AWARD_LIST_MAX = 255;

// What a user name, a password or a language code may hold: letters, digits
// and '_'. Null or empty is no value.
bool IsName(const char* text) {
    // Sets no length limit of its own; an overlong name is caught by the total length check in
    // Send.
    if (text == nullptr || *text == '\0')
        return false;
    for (const char* p = text; *p; p++)
        if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '_'))
            return false;
    return true;
}

// A value that cannot break the request grammar: no field or list separator.
bool IsSafe(const char* text, size_t max = PIECE_MAX) {
    // Null fails but an empty text passes, so callers that need content use IsText. The length
    // test comes before the search for '|' and '^', either of which would shift the fields that
    // follow.
    return text != nullptr && strlen(text) <= max && strpbrk(text, "|^") == nullptr;
}

bool IsText(const char* text) { return text != nullptr && *text != '\0' && IsSafe(text); }

// Reads a leading decimal number and clamps it to the int range: "12ab" gives 12, an empty or
// non-numeric text gives 0, and "99999999999" gives INT_MAX. A plain cast would turn that last
// value into an unrelated number.
int IntOf(const std::string& text) {
    long long value = strtoll(text.c_str(), nullptr, 10);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : int(value);
}

// Reads the '|' (or other) separated fields of a payload one after another,
// each cut to a capacity.
class FieldCursor {
public:
    // Keeps a pointer into the caller's text and copies nothing, so that text must outlive the
    // cursor. Null is read as an empty payload.
    FieldCursor(const char* text, char separator) : mp(text ? text : ""), mcSep(separator) {}
    // The cap shortens only the returned text; the cursor still moves past the whole field. With
    // "abcd|ef" and a cap of 2 the calls return "ab", then "ef". At the end the cursor stays on
    // the terminator, so further calls return empty texts and a short reply cannot lead to a read
    // past its end.
    std::string Next(size_t cap) {
        const char* end = strchr(mp, mcSep);
        size_t length = end ? size_t(end - mp) : strlen(mp);
        std::string field(mp, length < cap ? length : cap);
        mp = end ? end + 1 : mp + length;
        return field;
    }
    // A cap of 0 moves over each field without copying its characters.
    void Skip(int count) {
        for (int i = 0; i < count; i++)
            Next(0);
    }

private:
    const char* mp;
    char mcSep;
};

// Counts from 0 and starts again at the beginning of the text on each call: index 1 of "n|bob|5"
// is "bob". An index past the last field gives an empty text.
std::string FieldAt(const char* text, int index, size_t cap, char separator = '|') {
    FieldCursor cursor(text, separator);
    cursor.Skip(index);
    return cursor.Next(cap);
}

// Entries a list reply declares: one more than its separators, less the
// fields before the list, at most the list cap.
int DeclaredCount(const char* text, int skipped) {
    // Without skipped fields "a|b|c" has two separators and gives 3. The scan stops as soon as the
    // count is sure to reach the cap, so a long reply is not read to its end here.
    int count = 1;
    for (const char* p = text; *p && count <= VQZEPHNET_LIST_MAX + skipped; p++)
        count += *p == '|';
    count -= skipped;
    return count < VQZEPHNET_LIST_MAX ? count : VQZEPHNET_LIST_MAX;
}

}  // namespace

// Only ids that begin with 's' get the time appended, so a new time yields a different stored id.
// Id "s12" with time "10:20" becomes "s12-10@20"; other ids are returned unchanged.
std::string VQZephnetStoredAvatarId(const std::string& id, const std::string& time) {
    if (id.empty() || id[0] != 's')
        return id;
    std::string stored = id + "-" + time;
    // Runs over the joined text, so a ':' in the id is replaced as well as those in the time.
    for (char& c : stored)
        if (c == ':')
            c = '@';
    return stored;
}

// Reverses VQZephnetStoredAvatarId by cutting at the first '-': "s12-10@20" gives "s12" again. An
// 's' id without '-' is kept whole up to AVATAR_CAP, and null gives an empty text.
std::string VQZephnetServiceAvatarId(const char* stored) {
    std::string id(stored ? stored : "");
    if (!id.empty() && id[0] == 's')
        id = id.substr(0, id.find('-')).substr(0, AVATAR_CAP);
    return id;
}

// The bytes are overwritten before the string is cleared, because clear() only sets the length to
// 0 and may leave the old characters in memory. sodium_memzero is used since a plain memset here
// could be optimized away. The empty check skips a wipe of nothing.
void VQZephnetUser::Text::Clear() {
    if (!ms.empty())
        sodium_memzero(&ms[0], ms.size());
    ms.clear();
    mbSet = false;
}

VQZephnetUser::VQZephnetUser(const char* configFolder) : VQZephnetWebComponent(configFolder) {}

// Clearing through Text::Clear wipes the personal texts and the password, which releasing their
// memory alone would not do.
VQZephnetUser::~VQZephnetUser() {
    clearUserGameList();
    clearUserState();
    clearUserInformation();
    clearUserAvatarList();
    msPassword.Clear();
}

// ---- record

void VQZephnetUser::clearUserInformation() {
    // The reputation values are not part of this reset; they keep their last value until a reply
    // sets them.
    for (Text* text : {&msUserNumber, &msUserName, &msEmail, &msCountry, &msFirstName, &msLastName, &msBirthday,
                       &msAvatarId, &msAvatarTime})
        text->Clear();
    miOnlineTime = 0;
    miTotalTrophy = 0;
    mbEmailFlag = false;
    mbSex = false;
}

void VQZephnetUser::clearUserState() {
    msCurrentGamePid.Clear();
    msCurrentGameName.Clear();
    // -1 marks that no game is known, the same value getUserGameTrophy returns for a bad index.
    miCurrentGameTrophy = -1;
    mbCurrentUserState = false;
}

// Frees the entries, so pointers handed out earlier by getUserAvatarId and getUserAvatarUpdateTime
// are no longer valid. The same holds for mGames and its getters below.
void VQZephnetUser::clearUserAvatarList() { mAvatars.clear(); }
void VQZephnetUser::clearUserGameList() { mGames.clear(); }

void VQZephnetUser::setUserNumber(const char* number) {
    if (number)
        msUserNumber.Set(number);
    else
        msUserNumber.Clear();
}

void VQZephnetUser::setPassword(const char* password) {
    if (password)
        msPassword.Set(password);
    else
        msPassword.Clear();
}

// Gives 0 both when no number is set and when the stored text does not start with one.
int VQZephnetUser::getUserNumber() const { return msUserNumber.Get() ? IntOf(msUserNumber.Get()) : 0; }

// An index outside the list gives null here and -1 in the trophy getter, so callers may probe past
// the end. The returned pointer belongs to the entry and lasts only until the list is cleared or
// filled again.
const char* VQZephnetUser::getUserGamePID(int index) const {
    return index >= 0 && index < int(mGames.size()) ? mGames[size_t(index)].pid.c_str() : nullptr;
}
const char* VQZephnetUser::getUserGameName(int index) const {
    return index >= 0 && index < int(mGames.size()) ? mGames[size_t(index)].name.c_str() : nullptr;
}
int VQZephnetUser::getUserGameTrophy(int index) const {
    return index >= 0 && index < int(mGames.size()) ? mGames[size_t(index)].trophy : -1;
}
const char* VQZephnetUser::getUserAvatarId(int index) const {
    return index >= 0 && index < int(mAvatars.size()) ? mAvatars[size_t(index)].id.c_str() : nullptr;
}
const char* VQZephnetUser::getUserAvatarUpdateTime(int index) const {
    return index >= 0 && index < int(mAvatars.size()) ? mAvatars[size_t(index)].time.c_str() : nullptr;
}
int VQZephnetUser::getUserAvatarState(int index) const {
    return index >= 0 && index < int(mAvatars.size()) ? mAvatars[size_t(index)].state : -1;
}

// ---- sending

std::string VQZephnetUser::Head(int functionId) const {
    // Ends without a separator, so each caller adds its own '|' before the next key. A null mpUid
    // leaves the value of "u" empty, which keeps the later key and value pairs in place.
    return "f|" + std::to_string(functionId) + "|i|" + std::to_string(miGameId) + "|u|" + (mpUid ? mpUid : "");
}

// Refuses a text too long for the request grammar. The trace carries the
// number and length only: texts hold user ids, passwords and pictures.
int VQZephnetUser::Send(int functionId, const std::string& text, bool post, bool trace) {
    // Measures the finished text, so the head and keys count toward the 1023 characters too.
    // Values that passed their own checks can still be refused here as a whole.
    if (text.size() > TEXT_MAX && functionId != eUploadUserPhoto) {
        Refuse(functionId);
        return 0;
    }
    if (trace)
        ZN_DEBUG_OUT("[VQZephnetUser] request %d, %d bytes\n", functionId, int(text.size()));
    // The result of the transport call is passed on unchanged; 0 is also what a refusal returns.
    return post ? SendByPost(text.c_str()) : SendByGet(text.c_str());
}

// "f|<n>|i|<game>|u|<name>|p|<password>" and the rest, sent untraced; every
// copy of the text is wiped after.
int VQZephnetUser::SendWithPassword(int functionId, const char* name, const char* password, std::string rest) {
    // Name and password are joined without a check, so callers must have passed both through
    // IsName first; a null pointer here would be undefined behaviour.
    std::string text = "f|" + std::to_string(functionId) + "|i|" + std::to_string(miGameId) + "|u|" + name + "|p|" +
                       password + rest;
    int sent = Send(functionId, text, false, false);
    // The wipe has to follow Send, which reads the text through a pointer into this buffer. The
    // rest is wiped as well because sendChangePassword puts the new password there.
    sodium_memzero(&text[0], text.size());
    sodium_memzero(&rest[0], rest.size());
    return sent;
}

// The head, then "|n|<name>|" when a name is given.
int VQZephnetUser::SendNamed(int functionId, const char* name) {
    // Null means no name field at all, while an empty name counts as an error and is refused.
    if (name && !IsName(name)) {
        Refuse(functionId);
        return 0;
    }
    return Send(functionId, Head(functionId) + (name ? std::string("|n|") + name + "|" : "|"), false);
}

// The head, then "|p|<id>|" unless the id is -1 (the sending game).
int VQZephnetUser::SendProduct(int functionId, int productId) {
    // Product 12 adds "|p|12|", and -1 adds just the closing "|". Of the requests sent through
    // here, only eGetAdvRSS is traced.
    return Send(functionId, Head(functionId) + (productId == -1 ? "|" : "|p|" + std::to_string(productId) + "|"),
                functionId == eGetAdvRSS);
}

int VQZephnetUser::sendRegister(const char* name, const char* password, const char* email, const char* country,
                                bool emailFlag, const char* device, const char* language, const char* deviceId) {
    // The device and device id are optional: null drops the field, while an empty text passes
    // IsSafe and is sent as an empty value. Everything else must be present, and the checks must
    // come first since SendWithPassword makes none.
    if (!IsName(name) || !IsName(password) || !IsText(email) || !IsText(country) || !IsName(language) ||
        (device && !IsSafe(device)) || (deviceId && !IsSafe(deviceId))) {
        Refuse(eRegister);
        return 0;
    }
    std::string rest = std::string("|e|") + email + "|c|" + country + "|ef|" + (emailFlag ? "1" : "0") + "|o|1|l|" +
                       language + "|";
    if (device)
        rest += std::string("d|") + device + "|";
    if (deviceId)
        rest += std::string("udid|") + deviceId + "|";
    return SendWithPassword(eRegister, name, password, rest);
}

int VQZephnetUser::sendChangeUserName(const char* name, const char* password, const char* newName) {
    if (!IsName(name) || !IsName(password) || !IsName(newName)) {
        Refuse(eChangeUserName);
        return 0;
    }
    // The password goes along to confirm the change, so this takes the untraced path like the
    // other account changes.
    return SendWithPassword(eChangeUserName, name, password, std::string("|nu|") + newName + "|o|1");
}

int VQZephnetUser::sendChangePassword(const char* name, const char* password, const char* newPassword,
                                      const char* verify) {
    // The order of the tests matters: strcmp runs only after IsName has ruled out null for both
    // new passwords. The comparison is exact, so a difference in letter case is refused too.
    if (!IsName(name) || !IsName(password) || !IsName(newPassword) || !IsName(verify) ||
        strcmp(newPassword, verify) != 0) {
        Refuse(eChangePassword);
        return 0;
    }
    return SendWithPassword(eChangePassword, name, password,
                            std::string("|np|") + newPassword + "|vp|" + verify + "|");
}

int VQZephnetUser::sendChangeEmail(const char* name, const char* password, const char* newEmail) {
    if (!IsName(name) || !IsName(password) || !IsText(newEmail)) {
        Refuse(eChangeEmail);
        return 0;
    }
    return SendWithPassword(eChangeEmail, name, password, std::string("|ne|") + newEmail + "|");
}

int VQZephnetUser::sendRetrievalPassword(const char* name) {
    if (!IsName(name)) {
        Refuse(eRetrievalPassword);
        return 0;
    }
    // Head is not used, because the "u" field has to carry the given name instead of mpUid.
    return Send(eRetrievalPassword, "f|52|i|" + std::to_string(miGameId) + "|u|" + name + "|", false);
}

int VQZephnetUser::sendGetCountry(const char* user, const char* name, bool flag) {
    // The user is checked with IsText and may hold characters such as '@' or '.', while the
    // optional name is limited to letters, digits and '_'.
    if (!IsText(user) || (name && !IsName(name))) {
        Refuse(eGetCountry);
        return 0;
    }
    std::string text = "f|53|i|" + std::to_string(miGameId) + "|u|" + user + "|";
    if (name)
        text += std::string("n|") + name + "|";
    return Send(eGetCountry, text + "nf|" + (flag ? "1" : "0") + "|", false);
}

int VQZephnetUser::sendChangeCountry(const char* name, const char* password, const char* newCountry) {
    if (!IsName(name) || !IsName(password) || !IsText(newCountry)) {
        Refuse(eChangeCountry);
        return 0;
    }
    return SendWithPassword(eChangeCountry, name, password, std::string("|nc|") + newCountry + "|");
}

int VQZephnetUser::sendGetUserUID(const char* name) {
    // Checked here as well because SendNamed accepts null, and this request makes no sense without
    // a name.
    if (!IsName(name)) {
        Refuse(eGetUserUID);
        return 0;
    }
    return SendNamed(eGetUserUID, name);
}

int VQZephnetUser::sendGetUserState(const char* name) { return SendNamed(eGetUserState, name); }

int VQZephnetUser::sendGetUserStoreData(const char* key, const char* name) {
    if (!IsText(key) || (name && !IsName(name))) {
        Refuse(eGetUserStoreData);
        return 0;
    }
    return Send(eGetUserStoreData, Head(eGetUserStoreData) + "|k|" + key + (name ? std::string("|n|") + name + "|" : "|"),
                false);
}

int VQZephnetUser::sendSetUserStoreData(const char* key, const char* data) {
    // Empty data is accepted and sent as an empty value. TEXT_MAX replaces the usual 127 limit,
    // but the usable length is smaller: the head, key and separators share the same 1023
    // characters in Send.
    if (!IsText(key) || !data || !IsSafe(data, TEXT_MAX)) {
        Refuse(eSetUserStoreData);
        return 0;
    }
    return Send(eSetUserStoreData, Head(eSetUserStoreData) + "|k|" + key + "|d|" + data + "|", true);
}

int VQZephnetUser::sendDelUserStoreData(const char* key) {
    if (!IsText(key)) {
        Refuse(eDelUserStoreData);
        return 0;
    }
    return Send(eDelUserStoreData, Head(eDelUserStoreData) + "|k|" + key + "|", false);
}

int VQZephnetUser::sendGetReputation(const char* name) { return SendNamed(eGetReputation, name); }

int VQZephnetUser::sendPointUserReputation(const char* name, int rating) {
    // Just the two ratings 1 and 5 are accepted; values between them are refused. The name is
    // required, unlike in the reading requests.
    if (!IsName(name) || (rating != 1 && rating != 5)) {
        Refuse(ePointUserReputation);
        return 0;
    }
    return Send(ePointUserReputation,
                Head(ePointUserReputation) + "|n|" + name + "|r|" + std::to_string(rating) + "|", false);
}

int VQZephnetUser::sendGetUserInfo(const char* name) { return SendNamed(eGetUserInfo, name); }

int VQZephnetUser::sendUpdateUserInfo(const char* email, int emailFlag, const char* country, const char* firstName,
                                      const char* lastName, int sex, const char* birthday) {
    // Null, or -1 for the two numbers, means leave that value out, and a call that sets nothing is
    // refused. An empty text is not the same as null: it counts as given and is sent as an empty
    // value.
    bool any = email || emailFlag != -1 || country || firstName || lastName || sex != -1 || birthday;
    bool safe = true;
    for (const char* value : {email, country, firstName, lastName, birthday})
        safe = safe && (value == nullptr || IsSafe(value));
    if (!any || !safe) {
        Refuse(eUpdateUserInfo);
        return 0;
    }
    std::string text = Head(eUpdateUserInfo);
    if (email)
        text += std::string("|email|") + email;
    if (emailFlag != -1)
        text += "|email_flag|" + std::to_string(emailFlag);
    if (country)
        text += std::string("|country|") + country;
    if (firstName)
        text += std::string("|firstname|") + firstName;
    if (lastName)
        text += std::string("|lastname|") + lastName;
    if (sex != -1)
        text += "|sex|" + std::to_string(sex);
    if (birthday)
        text += std::string("|birthday|") + birthday + "|";
    return Send(eUpdateUserInfo, text, false);
}

int VQZephnetUser::sendGetGeneralCondition(const char* language) {
    if (!IsName(language)) {
        Refuse(eGetGeneralCondition);
        return 0;
    }
    // The "u" field holds the fixed VQZEPHNET_CONDITION_USER, so this text does not depend on
    // mpUid being set.
    return Send(eGetGeneralCondition,
                "f|98|i|" + std::to_string(miGameId) + "|u|" + VQZEPHNET_CONDITION_USER + "|l|" + language + "|",
                false);
}

int VQZephnetUser::sendGetAttention() { return Send(eGetAttention, Head(eGetAttention) + "|", false); }

int VQZephnetUser::sendGetUsedApp(const char* user) {
    if (user && !IsText(user)) {
        Refuse(eGetUsedApp);
        return 0;
    }
    // Falls back from the given user to mpUid, and to an empty value when that is null as well.
    std::string text = "f|57|i|" + std::to_string(miGameId) + "|u|" + (user ? user : mpUid ? mpUid : "") + "|";
    return Send(eGetUsedApp, text, false);
}

int VQZephnetUser::sendGetUserGameList(const char* name, int start, int count) {
    // Zero is allowed for both numbers; just negative values are refused.
    if (start < 0 || count < 0 || (name && !IsName(name))) {
        Refuse(eGetUserGameList);
        return 0;
    }
    std::string text = Head(eGetUserGameList) + "|d|" + std::to_string(start) + "|l|" + std::to_string(count);
    return Send(eGetUserGameList, text + (name ? std::string("|n|") + name + "|" : "|"), false);
}

int VQZephnetUser::sendGetUserBestScore(const char* name) { return SendNamed(eGetUserBestScore, name); }
int VQZephnetUser::sendGetUserPhoto(const char* name) { return SendNamed(eGetUserPhoto, name); }

int VQZephnetUser::sendUploadUserPhoto(const char* value) {
    // IsText would not do here, as its 127 character limit is too short for a picture. The
    // separators are still ruled out, since one inside the data would end the "d" field early.
    if (value == nullptr || *value == '\0' || strpbrk(value, "|^") != nullptr) {
        Refuse(eUploadUserPhoto);
        return 0;
    }
    // A value starting with 's' is taken as a stored avatar id and loses its time part, so
    // "s12-10@20" is sent as "s12". Other values go out as they are.
    std::string sent = value[0] == 's' ? VQZephnetServiceAvatarId(value) : std::string(value);
    return Send(eUploadUserPhoto, Head(eUploadUserPhoto) + "|d|" + sent + "|", true);
}

int VQZephnetUser::sendGetUserTrophy(const char* name) { return SendNamed(eGetUserTrophy, name); }

int VQZephnetUser::sendSetUserTrophy(int number) {
    return Send(eSetUserTrophy, Head(eSetUserTrophy) + "|d|" + std::to_string(number) + "|", false);
}

int VQZephnetUser::sendGetTrophyIcon(int trophyId) {
    return Send(eGetTrophyIcon, Head(eGetTrophyIcon) + "|t|" + std::to_string(trophyId) + "|", false);
}

// The ids joined by ','; a list longer than its 255 characters is refused
// whole, so that no trophy is reported twice or half.
int VQZephnetUser::sendAwardTrophy(const int* ids, int count) {
    std::string list;
    // The null test sits in the loop condition, so the list can be built before the arguments are
    // judged. Ids 3 and 14 give "3,14", with no comma before the first.
    for (int i = 0; ids && i < count; i++)
        list += (i ? "," : "") + std::to_string(ids[i]);
    if (ids == nullptr || count <= 0 || list.size() > AWARD_LIST_MAX) {
        Refuse(eAwardTrophy);
        return 0;
    }
    return Send(eAwardTrophy, Head(eAwardTrophy) + "|t|" + list + "|", false);
}

int VQZephnetUser::sendGetGameTrophyList(int productId) { return SendProduct(eGetGameTrophyList, productId); }

int VQZephnetUser::sendGetUserGameTrophyList(int productId, const char* name) {
    // SendNamed and SendProduct each add one field, so this text is built by hand to hold both.
    // Without a product and a name it is the head and a closing "|".
    if (name && !IsName(name)) {
        Refuse(eGetUserGameTrophyList);
        return 0;
    }
    std::string text = Head(eGetUserGameTrophyList);
    if (productId != -1)
        text += "|p|" + std::to_string(productId);
    return Send(eGetUserGameTrophyList, text + (name ? std::string("|n|") + name + "|" : "|"), false);
}

int VQZephnetUser::sendGetAdvRSS(int productId) { return SendProduct(eGetAdvRSS, productId); }

int VQZephnetUser::sendGetAdvAttachment(int attachmentId) {
    return Send(eGetAdvAttachment, Head(eGetAdvAttachment) + "|a|" + std::to_string(attachmentId) + "|", false);
}

int VQZephnetUser::sendGetGameIcon(int productId) { return SendProduct(eGetGameIcon, productId); }

int VQZephnetUser::sendDownloadAvatar(const char* avatarId) {
    if (!IsText(avatarId)) {
        Refuse(eDownloadAvatar);
        return 0;
    }
    // The time part is only added on this side, so it is removed before the id is sent. The 127
    // character check above applies to the longer stored form.
    return Send(eDownloadAvatar, Head(eDownloadAvatar) + "|d|" + VQZephnetServiceAvatarId(avatarId), false);
}

int VQZephnetUser::sendDelCustomAvatar(const char* avatarId) {
    if (!IsText(avatarId)) {
        Refuse(eDelCustomAvatar);
        return 0;
    }
    return Send(eDelCustomAvatar, Head(eDelCustomAvatar) + "|d|" + avatarId, false);
}

int VQZephnetUser::sendGetAvatarList() { return Send(eGetAvatarList, Head(eGetAvatarList), false); }

// ---- replies

int VQZephnetUser::OnUpdateSuccess(int functionId) {
    // The process methods read *payload without a null check, so a missing position has to become
    // an empty text here.
    const char* payload = ParsePosition() ? ParsePosition() : "";
    switch (functionId) {
    case eGetCountry: processUserCountry(payload); break;
    case eGetUserGameList: processUserGameList(payload); break;
    case eGetUserState: processUserState(payload); break;
    case eGetUserStoreData: processUserData(payload); break;
    case eGetReputation: processUserReputation(payload); break;
    case eGetUserBestScore: processUserBestScore(payload); break;
    case eGetUserPhoto: processUserAvatar(payload); break;
    case eGetUserTrophy: processUserTrophy(payload); break;
    case eGetUserInfo: processUserInformation(payload); break;
    case eGetGameIcon: processUserGameIcon(payload); break;
    case eGetAttention: processUserAttention(payload); break;
    case eGetAvatarList: processUserAvatarList(payload); break;
    default: break;
    }
    // The base class runs last, so whatever it does with the success already finds the new values
    // in place. Functions without a case above go straight to it.
    return VQZephnetWebComponent::OnUpdateSuccess(functionId);
}

int VQZephnetUser::OnUpdateFailure(int functionId) {
    char token[VQZEPHNET_TOKEN_MAX];
    // Tokens are taken from the reply in sequence, so the code must be read first, then the "u"
    // key, then the name. The further reads happen only for a registration refused because the
    // name is taken.
    int code = GetNextResponseIntToken();
    if (functionId == eRegister && code == VQZEPHNET_NAME_TAKEN && IsNextResponseStringToken("u")) {
        std::string name = GetNextResponseToken(token, sizeof(token));
        msSuggestedName.Set(name.substr(0, SUGGESTED_CAP));
    }
    // Called after the suggested name is stored, so the observer can already read it.
    if (mpObserver)
        mpObserver->OnRequestFailure(functionId, code);
    return 1;
}

// The other-user prefix: the index of the reply's first own field.
int VQZephnetUser::ReadOtherUser(const char* payload) {
    msOtherUserName.Clear();
    // Cutting to two characters keeps the comparison exact: a longer key such as "name" becomes
    // "na" and does not match "n". With a cap of 1 it would match by mistake.
    if (FieldAt(payload, 0, 2) != "n")
        return 0;
    msOtherUserName.Set(FieldAt(payload, 1, NAME_CAP));
    // Tells callers to skip both the "n" key and the name. In "n|bob|42" the own fields start at
    // index 2; in "42" they start at index 0.
    return 2;
}

void VQZephnetUser::processUserInformation(const char* payload) {
    // Runs before the empty check, so an empty reply leaves an empty record and not the previous
    // user's data.
    clearUserInformation();
    if (*payload == '\0')
        return;
    FieldCursor cursor(payload, '|');
    cursor.Skip(ReadOtherUser(payload));
    // Each value is preceded by its key, which is skipped without being compared. The calls below
    // must therefore stay in the order of the reply; moving one would put values into the wrong
    // members.
    auto value = [&cursor](size_t cap) {
        cursor.Skip(1);  // the key
        return cursor.Next(cap);
    };
    msUserNumber.Set(value(NAME_CAP));
    msUserName.Set(value(NAME_CAP));
    msEmail.Set(value(TEXT_CAP));
    mbEmailFlag = IntOf(value(NUMBER_CAP)) != 0;
    msCountry.Set(value(TEXT_CAP));
    // Two declarators in one statement are initialized from left to right, so the avatar id is
    // read before the time, as the reply has them.
    std::string avatar = value(TEXT_CAP), time = value(TEXT_CAP);
    msAvatarId.Set(VQZephnetStoredAvatarId(avatar, time));
    msAvatarTime.Set(time);
    mfReputation = double(IntOf(value(NUMBER_CAP * 2)));
    msFirstName.Set(value(TEXT_CAP));
    msLastName.Set(value(TEXT_CAP));
    mbSex = IntOf(value(NUMBER_CAP)) != 0;
    msBirthday.Set(value(TEXT_CAP));
    miOnlineTime = IntOf(value(NUMBER_CAP * 2));
    miTotalTrophy = IntOf(value(NUMBER_CAP * 2));
}

void VQZephnetUser::processUserState(const char* payload) {
    clearUserState();
    if (*payload == '\0')
        return;
    FieldCursor cursor(payload, '|');
    cursor.Skip(ReadOtherUser(payload));
    if (cursor.Next(2) != "t")
        return;
    // Any number other than 1 sets the state to true, and so does a missing value, which IntOf
    // reads as 0.
    mbCurrentUserState = IntOf(cursor.Next(NUMBER_CAP * 2)) != 1;
    // The game record is read only when the state is true and an "a" key follows; otherwise the
    // game fields stay as clearUserState left them.
    if (!mbCurrentUserState || cursor.Next(2) != "a")
        return;
    std::string record = cursor.Next(RECORD_CAP);
    FieldCursor game(record.c_str(), '^');
    msCurrentGamePid.Set(game.Next(TEXT_CAP));
    msCurrentGameName.Set(game.Next(TEXT_CAP));
    miCurrentGameTrophy = IntOf(game.Next(NUMBER_CAP));
}

void VQZephnetUser::processUserData(const char* payload) {
    msUserData.Clear();
    if (*payload == '\0')
        return;
    // Using the payload's own length as the cap means the stored data is never cut. The field
    // still ends at the next '|'.
    msUserData.Set(FieldAt(payload, ReadOtherUser(payload), strlen(payload)));
}

void VQZephnetUser::processUserReputation(const char* payload) {
    if (*payload == '\0')
        return;
    // The field is a comma list, with the bad count before the good one: "4.5,1,20" gives 4.5, 1
    // and 20. An empty reply returns above and keeps the earlier numbers.
    std::string field = FieldAt(payload, ReadOtherUser(payload), REPUTATION_CAP);
    FieldCursor parts(field.c_str(), ',');
    mfReputation = strtod(parts.Next(REPUTATION_CAP).c_str(), nullptr);
    miBadReputation = IntOf(parts.Next(REPUTATION_CAP));
    miGoodReputation = IntOf(parts.Next(REPUTATION_CAP));
}

// Index 1 skips the key. There is no empty check because FieldAt gives an empty text when the
// field is absent.
void VQZephnetUser::processUserCountry(const char* payload) { msCountry.Set(FieldAt(payload, 1, TEXT_CAP)); }

void VQZephnetUser::processUserAttention(const char* payload) {
    msAttention.Clear();
    // Stored whole, including any '|' in it, as this reply is not split into fields.
    if (*payload != '\0')
        msAttention.Set(payload);
}

void VQZephnetUser::processUserGameList(const char* payload) {
    clearUserGameList();
    if (*payload == '\0')
        return;
    int start = ReadOtherUser(payload);
    int count = DeclaredCount(payload, start ? 1 : 0);
    FieldCursor cursor(payload, '|');
    cursor.Skip(start);
    mGames.resize(size_t(count));
    for (Game& game : mGames) {
        // Each record has its own '^' level: "p1^Chess^12" gives pid "p1", name "Chess" and trophy
        // 12. The record string must stay alive while parts reads from it.
        std::string record = cursor.Next(RECORD_CAP);
        FieldCursor parts(record.c_str(), '^');
        game.pid = parts.Next(TEXT_CAP);
        game.name = parts.Next(TEXT_CAP);
        game.trophy = IntOf(parts.Next(NUMBER_CAP));
    }
}

void VQZephnetUser::processUserAvatarList(const char* payload) {
    clearUserAvatarList();
    if (*payload == '\0')
        return;
    FieldCursor cursor(payload, '|');
    mAvatars.resize(size_t(DeclaredCount(payload, 0)));
    for (Avatar& avatar : mAvatars) {
        std::string record = cursor.Next(RECORD_CAP);
        FieldCursor parts(record.c_str(), '^');
        std::string id = parts.Next(TEXT_CAP);
        avatar.time = parts.Next(TEXT_CAP);
        avatar.state = IntOf(parts.Next(NUMBER_CAP));
        // The id is converted last because the stored form needs the time, which follows it in the
        // record. "s7^10:30^1" gives id "s7-10@30", time "10:30" and state 1.
        avatar.id = VQZephnetStoredAvatarId(id, avatar.time);
    }
}

void VQZephnetUser::processUserAvatar(const char* payload) {
    // The other user's fields are cleared for every reply, even one about the own user. The own
    // avatar id and time are replaced only when a reply carries them.
    msOtherAvatarId.Clear();
    msOtherAvatarTime.Clear();
    msOtherUserName.Clear();
    if (*payload == '\0')
        return;
    FieldCursor cursor(payload, '|');
    // Reading the first key also moves the cursor past it, so the own-user branch goes straight to
    // the id. The layouts are key, id, key, time and, for another user, "n", name, key, id, key,
    // time.
    bool other = cursor.Next(2) == "n";
    if (!other) {
        std::string id = cursor.Next(AVATAR_CAP);
        cursor.Skip(1);
        std::string time = cursor.Next(AVATAR_CAP);
        msAvatarId.Set(VQZephnetStoredAvatarId(id, time));
        msAvatarTime.Set(time);
        return;
    }
    msOtherUserName.Set(cursor.Next(NAME_CAP));
    cursor.Skip(1);
    std::string id = cursor.Next(AVATAR_CAP);
    cursor.Skip(1);
    std::string time = cursor.Next(AVATAR_CAP);
    msOtherAvatarId.Set(VQZephnetStoredAvatarId(id, time));
    msOtherAvatarTime.Set(time);
}

void VQZephnetUser::processUserBestScore(const char* payload) {
    // An empty reply keeps the earlier score. Up to 14 characters are read, and IntOf clamps a
    // value beyond the int range.
    if (*payload != '\0')
        miBestScore = IntOf(FieldAt(payload, ReadOtherUser(payload), NUMBER_CAP * 2));
}

void VQZephnetUser::processUserTrophy(const char* payload) {
    // Handled like the best score: an empty reply changes nothing, and a leading other-user prefix
    // is skipped and its name stored.
    if (*payload != '\0')
        miUserTrophy = IntOf(FieldAt(payload, ReadOtherUser(payload), NUMBER_CAP * 2));
}

void VQZephnetUser::processUserGameIcon(const char* payload) {
    msGameIconText.Clear();
    if (*payload == '\0')
        return;
    FieldCursor cursor(payload, '|');
    cursor.Skip(1);
    // The icon text can be long, so its cap is the payload length and nothing is cut. The keys
    // around it are skipped by position, which makes the order text, type, number binding.
    msGameIconText.Set(cursor.Next(strlen(payload)));
    cursor.Skip(1);
    msGameIconType.Set(cursor.Next(ICON_TYPE_CAP));
    cursor.Skip(1);
    miGameIconNumber = IntOf(cursor.Next(NUMBER_CAP * 2));
}

}  // namespace vqlive
