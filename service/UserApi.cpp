#include "UserApi.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <ctime>
#include <sodium.h>

#include "CountryCodes.h"
#include "VQZephnetRequestId.h"
#include "WebApi.h"

using namespace vqlive;

namespace {

// The registration's "name taken" error, followed by a free name.
const int ERROR_NAME_TAKEN = 48;
// Longest name and password the social layer's forms let through.
const size_t FORM_TEXT_MAX = 15;
const size_t FIELD_TEXT_MAX = 127;
const size_t LANGUAGE_MAX = 8;
// Entries a list reply holds at most.
const int LIST_MAX = 1000;
// Trophy ids one award request names at most: more than a game has.
const size_t AWARD_IDS_MAX = 256;
const size_t PICTURE_MAX = 256 * 1024;
// Longest text a user keeps under one key.
const size_t STORE_TEXT_MAX = 16 * 1024;
// A forgetful user gets at most this many temporary passwords a day, each
// good for a day.
const int PASSWORD_MAILS_A_DAY = 3;
const long long PASSWORD_MAIL_SECONDS = 24 * 3600;
const size_t TEMPORARY_PASSWORD_LENGTH = 10;

// Letters and digits only, as the game's forms take them.
std::string TemporaryPassword() {
    static const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789";
    std::string password;
    for (size_t i = 0; i < TEMPORARY_PASSWORD_LENGTH; i++)
        password += kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
    return password;
}

std::string PasswordMailText(const std::string& name, const std::string& password) {
    return "Hello " + name + ",\n\nsomeone, probably you, asked for a new password for your account \"" + name +
           "\".\n\nYour temporary password: " + password +
           "\n\nLog in with it within 24 hours: it then becomes your password, and you can change it on your"
           " profile page. Until then your old password still works.\n\nIf you did not ask for it, ignore this"
           " mail.\n";
}

// Update time of the built-in avatars, which never change.
const char SYSTEM_AVATAR_TIME[] = "2010-01-01 00:00:00";
const char DEFAULT_GAME_NAME[] = "ZAX";

std::string Head(int function) { return "f|" + std::to_string(function) + "|r|s|"; }

// Letters, digits and '_', 1 to 15 of them: the forms' own check.
bool IsFormText(const std::string& text) {
    if (text.empty() || text.size() > FORM_TEXT_MAX)
        return false;
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// Printable, no field or list separator, at most limit bytes.
bool IsFieldText(const std::string& text, size_t limit = FIELD_TEXT_MAX) {
    if (text.size() > limit)
        return false;
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F || c == '|' || c == '^')
            return false;
    return true;
}

bool IsBase64(const std::string& text) {
    if (text.empty() || text.size() > PICTURE_MAX)
        return false;
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
              c == '='))
            return false;
    return true;
}

// A key of the store-data requests: a field text, not empty.
bool IsStoreKey(const std::string& key) { return !key.empty() && IsFieldText(key); }

// A stored text that goes out inside a list record: no separator survives.
std::string Flat(std::string text) {
    for (char& c : text)
        if (c == '|' || c == '^')
            c = ' ';
    return text;
}

// A built-in avatar: 's' and digits.
bool IsSystemAvatar(const std::string& id) {
    return id.size() >= 2 && id.size() <= 8 && id[0] == 's' && id.find_first_not_of("0123456789", 1) == std::string::npos;
}

std::string Join(const std::vector<std::string>& records) {
    std::string text;
    for (size_t i = 0; i < records.size() && i < size_t(LIST_MAX); i++)
        text += (i ? "|" : "") + records[i];
    return text;
}

}  // namespace

bool UserApi::Handles(int function) {
    switch (function) {
    case eRegister: case eChangeUserName: case eChangePassword: case eChangeEmail: case eRetrievalPassword:
    case eGetCountry: case eChangeCountry: case eGetUsedApp: case eGetUserUID: case eGetUserGameList:
    case eGetUserState: case eGetUserStoreData: case eSetUserStoreData: case eGetReputation:
    case ePointUserReputation: case eGetUserBestScore: case eGetUserPhoto: case eUploadUserPhoto:
    case eDelUserStoreData: case eGetUserTrophy: case eSetUserTrophy: case eGetUserInfo: case eUpdateUserInfo:
    case eGetTrophyIcon: case eAwardTrophy: case eGetGameTrophyList: case eGetUserGameTrophyList: case eGetAdvRSS:
    case eGetAdvAttachment: case eGetGameIcon: case eGetGeneralCondition: case eGetAttention: case eDownloadAvatar:
    case eDelCustomAvatar: case eGetAvatarList: case eGetAPNSInfo:
        return true;
    default:
        return false;
    }
}

PendingAnswer UserApi::Begin(const RequestText& request, const PeerAddress& address) {
    // The changes that the account's password allows, once it is checked.
    std::string (UserApi::*change)(const RequestText&, const std::string&) = nullptr;
    switch (request.function) {
    case eRegister:
        return Register(request);
    case eChangePassword:
        return ChangePassword(request, address);
    case eRetrievalPassword:
        return RetrievePassword(request);
    case eChangeUserName:
        change = &UserApi::ChangeName;
        break;
    case eChangeEmail:
        change = &UserApi::ChangeEmail;
        break;
    case eChangeCountry:
        change = &UserApi::ChangeCountry;
        break;
    default:
        return Answer(request);
    }
    return mGate.Check(request, address,
                       [this, change, request](const std::string& uid) { return (this->*change)(request, uid); });
}

std::string UserApi::Answer(const RequestText& request) {
    switch (request.function) {
    case eGetGeneralCondition:
        return Terms(request);
    default:
        break;
    }
    std::string uid = request.Field("u"), nickname;
    // An avatar set by an unknown asker fails as the game has always seen it.
    if (!mStore.NicknameOf(uid, nickname))
        return WebErrorReply(request.function,
                             request.function == eUploadUserPhoto ? eWebErrorOther : eWebErrorNoSuchUser);
    if (!mStore.ActInSession(uid))
        return WebErrorReply(request.function, eWebErrorStateUnknown);
    mStore.TouchGame(uid, mProductId);
    return WithSession(request, uid);
}

std::string UserApi::WithSession(const RequestText& request, const std::string& uid) {
    std::string text;
    switch (request.function) {
    case eGetUserGameList: return GameList(request, uid);
    case eGetUserState: return State(request, uid);
    case eGetCountry: return Country(request, uid);
    case eGetUsedApp: return UsedApps(uid);
    case eGetUserUID: return UserNumber(request, uid);
    case eGetUserStoreData: return StoreData(request, uid);
    case eSetUserStoreData: return SetStoreData(request, uid);
    case eDelUserStoreData: return DeleteStoreData(request, uid);
    case eSetUserTrophy: return SetTrophyNumber(request, uid);
    case eGetAdvAttachment: return AdvertPicture(request);
    case eGetReputation: return Reputation(request, uid);
    case ePointUserReputation: return Rate(request, uid);
    case eGetUserBestScore:
    case eGetUserTrophy: return ScoreOrTrophy(request, uid);
    case eGetUserPhoto: return Photo(request, uid);
    case eUploadUserPhoto: return UploadPhoto(request, uid);
    case eGetUserInfo: return Info(request, uid);
    case eUpdateUserInfo: return UpdateInfo(request, uid);
    case eGetTrophyIcon: return TrophyIcon(request);
    case eAwardTrophy: return Award(request, uid);
    case eGetGameTrophyList:
    case eGetUserGameTrophyList: return TrophyList(request, uid);
    case eGetAdvRSS: return Head(eGetAdvRSS);  // no adverts
    case eGetAPNSInfo: return Head(eGetAPNSInfo);  // no push notifications
    case eGetGameIcon: return GameIcon(request);
    case eGetAttention:
        mStore.GetText("attention", text);
        return Head(eGetAttention) + text;
    case eDownloadAvatar: return DownloadAvatar(request);
    case eDelCustomAvatar: return DeleteAvatar(request, uid);
    case eGetAvatarList: return AvatarList(uid);
    default: return WebErrorReply(request.function, eWebErrorOther);
    }
}

std::string UserApi::Product(const RequestText& request) const {
    std::string pid = request.Field("p");
    return pid.empty() ? mProductId : pid;
}

bool UserApi::Target(const RequestText& request, const std::string& uid, std::string& target, std::string& prefix) {
    std::string name = request.Field("n");
    prefix.clear();
    if (name.empty()) {
        target = uid;
        return true;
    }
    prefix = "n|" + name + "|";
    return ServiceStore::IsAcceptableName(name) && mStore.UidOf(name, target);
}

// A free name is proposed with the error: the asked name with a number.
PendingAnswer UserApi::Register(const RequestText& request) {
    std::string name = request.Field("u"), password = request.Field("p"), email = request.Field("e");
    if (!IsFormText(name))
        return WebErrorReply(eRegister, eWebErrorNoUsername);
    if (!IsFormText(password))
        return WebErrorReply(eRegister, eWebErrorNoPassword);
    int flag = 0;
    if (email.empty() || !IsFieldText(email) || !IsFieldText(request.Field("c")) ||
        !ParseInt(request.Field("ef"), flag))
        return WebErrorReply(eRegister, eWebErrorOther);
    std::string taken = NameTaken(name);
    if (!taken.empty())
        return taken;
    ServiceStore::Profile profile;
    profile.email = email;
    profile.emailFlag = flag != 0;
    profile.country = request.Field("c");
    // The language the friend's invitations are written in.
    if (IsFieldText(request.Field("l"), LANGUAGE_MAX))
        profile.language = request.Field("l");
    return mGate.Hash(password, [this, name, profile](const std::string& hash) {
        // The name may have been taken while the password was hashed.
        std::string taken = NameTaken(name), uid;
        if (!taken.empty())
            return taken;
        if (hash.empty())
            return WebErrorReply(eRegister, eWebErrorOther);
        // Account, profile and mail are one commit: a stop part way leaves
        // none of them and the name free.
        auto registration = mStore.BeginAtomic();
        if (!registration->Ok() || !mStore.InsertAccount(name, hash, uid) || !mStore.PutProfile(uid, profile) ||
            !mStore.RecordMail(uid, "welcome", profile.email) || !registration->Commit())
            return WebErrorReply(eRegister, eWebErrorOther);
        return Head(eRegister);
    });
}

// The registration's refusal of a taken name, with a free name proposed (the
// asked one with a number); empty when the name is free. A name counts as
// taken in any case: the chat knows it lower-cased.
std::string UserApi::NameTaken(const std::string& name) {
    if (!mStore.NameInUse(name))
        return "";
    std::string stem = name.substr(0, FORM_TEXT_MAX - 2);
    for (int n = 1; n < 100; n++) {
        std::string free = stem + std::to_string(n);
        if (!mStore.NameInUse(free))
            return WebErrorReply(eRegister, ERROR_NAME_TAKEN) + "u|" + free + "|";
    }
    return WebErrorReply(eRegister, ERROR_NAME_TAKEN);
}

std::string UserApi::ChangeName(const RequestText& request, const std::string& uid) {
    std::string name = request.Field("nu");
    if (!IsFormText(name))
        return WebErrorReply(eChangeUserName, eWebErrorNoUsername);
    if (mStore.NameInUse(name))
        return WebErrorReply(eChangeUserName, ERROR_NAME_TAKEN);
    return mStore.Rename(uid, name) ? Head(eChangeUserName) : WebErrorReply(eChangeUserName, eWebErrorOther);
}

// The new password ("np", the same again in "vp") is hashed on the worker
// right after the old one is checked there. A session started from another
// address, which the old password let in, ends with it.
PendingAnswer UserApi::ChangePassword(const RequestText& request, const PeerAddress& address) {
    const std::string fresh = request.Field("np");
    const bool acceptable = IsFormText(fresh) && fresh == request.Field("vp");
    const ServiceStore::HashCost cost = mStore.Cost();
    auto hash = std::make_shared<std::string>();
    auto work = [acceptable, cost, fresh, hash] {
        if (acceptable && !ServiceStore::HashWith(cost, fresh, *hash))
            hash->clear();
    };
    return mGate.Check(request, address, [this, acceptable, hash, address](const std::string& uid) {
        if (!acceptable)
            return WebErrorReply(eChangePassword, eWebErrorNoPassword);
        auto change = mStore.BeginAtomic();
        // A temporary password mailed before no longer works.
        bool changed = change->Ok() && mStore.SetPasswordHash(uid, *hash) && mStore.DropPasswordReset(uid) &&
                       mStore.EndSessionElsewhere(uid, address) && change->Commit();
        return changed ? Head(eChangePassword) : WebErrorReply(eChangePassword, eWebErrorOther);
    }, work);
}

std::string UserApi::ChangeEmail(const RequestText& request, const std::string& uid) {
    std::string value = request.Field("ne");
    ServiceStore::Profile profile;
    if (value.empty() || !IsFieldText(value) || !mStore.GetProfile(uid, profile))
        return WebErrorReply(request.function, eWebErrorOther);
    profile.email = value;
    return mStore.PutProfile(uid, profile) ? Head(request.function) : WebErrorReply(request.function, eWebErrorOther);
}

// Mails the named account a temporary password, good for a day, which
// becomes its password at its first use (the old one works until then).
// Without a mail command every name gets error 71, which the game shows as
// "no mail can be sent". An unknown name, an account past its mails of the
// day or one without a usable address is answered as a mailed one, after the
// same hash work, so that the answer tells no one which names exist.
PendingAnswer UserApi::RetrievePassword(const RequestText& request) {
    if (!mMail.Configured())
        return WebErrorReply(eRetrievalPassword, eWebErrorNoMail);
    std::string uid, temporary = TemporaryPassword();
    ServiceStore::Profile profile;
    const long long now = time(nullptr);
    const bool known = mStore.UidOf(request.Field("u"), uid);
    if (known && !mStore.GetProfile(uid, profile))
        return WebErrorReply(eRetrievalPassword, eWebErrorOther);
    const bool mails = known && IsMailAddress(profile.email) &&
                       mStore.MailCount(uid, "password", now - PASSWORD_MAIL_SECONDS) < PASSWORD_MAILS_A_DAY;
    return mGate.Hash(temporary, [this, mails, uid, temporary, now, email = profile.email](const std::string& hash) {
        if (!mails)
            return Head(eRetrievalPassword);
        std::string name;
        auto keep = mStore.BeginAtomic();
        if (hash.empty() || !keep->Ok() || !mStore.NicknameOf(uid, name) ||
            !mStore.PutPasswordReset(uid, hash, now + PASSWORD_MAIL_SECONDS) ||
            !mStore.RecordMail(uid, "password", email) ||
            !mMail.Send(email, "Your temporary password", PasswordMailText(name, temporary)) || !keep->Commit())
            return WebErrorReply(eRetrievalPassword, eWebErrorOther);
        return Head(eRetrievalPassword);
    });
}

// The text in the asked language (English when there is none), then the
// stamp that changes with the terms.
std::string UserApi::Terms(const RequestText& request) {
    std::string language = request.Field("l"), text, stamp;
    if (!IsFormText(language) || !mStore.GetText("terms." + language, text))
        return WebErrorReply(eGetGeneralCondition, eWebErrorOther);
    if (text.empty())
        mStore.GetText("terms.EN", text);
    stamp = mStore.TermsStamp();
    return Head(eGetGeneralCondition) + "l|" + Flat(text) + "|s|" + Flat(stamp) + "|";
}

// "pid^name^trophies" records; the count 0 asks for all of them.
std::string UserApi::GameList(const RequestText& request, const std::string& uid) {
    std::string target, prefix;
    int start = 0, count = 0;
    if (!ParseInt(request.Field("d"), start) || !ParseInt(request.Field("l"), count) || start < 0 || count < 0)
        return WebErrorReply(eGetUserGameList, eWebErrorOther);
    if (!Target(request, uid, target, prefix))
        return WebErrorReply(eGetUserGameList, eWebErrorNoSuchUser);
    std::vector<std::string> records;
    if (!GameRecords(target, size_t(start), size_t(count), records))
        return WebErrorReply(eGetUserGameList, eWebErrorOther);
    return Head(eGetUserGameList) + prefix + Join(records);
}

// The asker's games, in the records of the game list.
std::string UserApi::UsedApps(const std::string& uid) {
    std::vector<std::string> records;
    if (!GameRecords(uid, 0, 0, records))
        return WebErrorReply(eGetUsedApp, eWebErrorOther);
    return Head(eGetUsedApp) + Join(records);
}

bool UserApi::GameRecords(const std::string& uid, size_t start, size_t count, std::vector<std::string>& records) {
    std::vector<ServiceStore::Game> games;
    records.clear();
    if (!mStore.Games(uid, games))
        return false;
    for (size_t i = start; i < games.size() && (count == 0 || records.size() < count); i++) {
        const ServiceStore::Game& game = games[i];
        std::string name = game.name == game.pid && game.pid == mProductId ? DEFAULT_GAME_NAME : game.name;
        records.push_back(Flat(game.pid) + "^" + Flat(name) + "^" + std::to_string(game.trophies));
    }
    return true;
}

// "t|1" offline; "t|2|a|pid^name^trophies" for a user in this game: one
// with a live link to the service, or the asker, who is asking.
std::string UserApi::State(const RequestText& request, const std::string& uid) {
    std::string target, prefix, nickname;
    if (!Target(request, uid, target, prefix))
        return WebErrorReply(eGetUserState, eWebErrorNoSuchUser);
    if (target != uid && (!mStore.NicknameOf(target, nickname) || !mPresence.IsOnline(target, nickname)))
        return Head(eGetUserState) + prefix + "t|1";
    std::vector<ServiceStore::Trophy> held;
    mStore.Trophies(mProductId, target, held);
    return Head(eGetUserState) + prefix + "t|2|a|" + mProductId + "^" + DEFAULT_GAME_NAME + "^" +
           std::to_string(held.size());
}

std::string UserApi::Reputation(const RequestText& request, const std::string& uid) {
    std::string target, prefix;
    double average = 0;
    int bad = 0, good = 0;
    if (!Target(request, uid, target, prefix))
        return WebErrorReply(eGetReputation, eWebErrorNoSuchUser);
    if (!mStore.Reputation(target, average, bad, good))
        return WebErrorReply(eGetReputation, eWebErrorOther);
    char value[32];
    snprintf(value, sizeof(value), "%.1f", average);
    return Head(eGetReputation) + prefix + value + "," + std::to_string(bad) + "," + std::to_string(good);
}

std::string UserApi::Rate(const RequestText& request, const std::string& uid) {
    std::string target, prefix;
    int rating = 0;
    if (!Target(request, uid, target, prefix) || prefix.empty())
        return WebErrorReply(ePointUserReputation, eWebErrorNoSuchUser);
    if (!ParseInt(request.Field("r"), rating) || !mStore.Rate(uid, target, rating))
        return WebErrorReply(ePointUserReputation, eWebErrorOther);
    return Head(ePointUserReputation);
}

// 69: the posted score (-1 without one); 79: the number the user set for
// this game, else the trophies held.
std::string UserApi::ScoreOrTrophy(const RequestText& request, const std::string& uid) {
    std::string target, prefix;
    if (!Target(request, uid, target, prefix))
        return WebErrorReply(request.function, eWebErrorNoSuchUser);
    int value = -1;
    if (request.function == eGetUserTrophy && mStore.TrophyNumber(target, mProductId, value) && value < 0)
        value = mStore.TrophyCount(target);
    if (request.function == eGetUserBestScore) {
        ServiceStore::ScoreRow row;
        value = mStore.OwnScore(target, row) ? row.score : -1;
    }
    return Head(request.function) + prefix + std::to_string(value);
}

// Own: "a|<id>|t|<time>"; someone else's: "n|<name>|d|<id>|t|<time>|".
std::string UserApi::Photo(const RequestText& request, const std::string& uid) {
    std::string target, prefix;
    ServiceStore::Profile profile;
    if (!Target(request, uid, target, prefix))
        return WebErrorReply(eGetUserPhoto, eWebErrorNoSuchUser);
    if (!mStore.GetProfile(target, profile))
        return WebErrorReply(eGetUserPhoto, eWebErrorOther);
    if (prefix.empty())
        return Head(eGetUserPhoto) + "a|" + profile.avatarId + "|t|" + profile.avatarTime;
    return Head(eGetUserPhoto) + prefix + "d|" + profile.avatarId + "|t|" + profile.avatarTime + "|";
}

// '"' and a picture in Base64 makes a new avatar of the user's own; an id
// picks a built-in avatar ('s' and digits) or one of the user's own (their
// ids are numbers too: an own id is looked for before a game avatar
// number, one character). The game's own number is kept only while no
// picture is chosen: the game is sent the chosen picture (WebApi).
std::string UserApi::UploadPhoto(const RequestText& request, const std::string& uid) {
    std::string value = request.Field("d");
    ServiceStore::Profile profile;
    ServiceStore::CustomAvatar own;
    if (value.empty() || !mStore.GetProfile(uid, profile))
        return WebErrorReply(eUploadUserPhoto, eWebErrorOther);
    if (value[0] == '"') {
        if (!IsBase64(value.substr(1)) || !mStore.AddCustomAvatar(uid, value.substr(1), own))
            return WebErrorReply(eUploadUserPhoto, eWebErrorOther);
    } else if (IsSystemAvatar(value)) {
        own = {value, SYSTEM_AVATAR_TIME};
    } else if (!OwnAvatar(uid, value, own) && value.size() != 1) {
        return WebErrorReply(eUploadUserPhoto, eWebErrorOther);
    }
    profile.avatarId = own.id;
    profile.avatarTime = own.time;
    if (!mStore.SetAvatar(uid, own.id.empty() ? value : ""))
        return WebErrorReply(eUploadUserPhoto, eWebErrorOther);
    return mStore.PutProfile(uid, profile) ? Head(eUploadUserPhoto) : WebErrorReply(eUploadUserPhoto, eWebErrorOther);
}

bool UserApi::OwnAvatar(const std::string& uid, const std::string& id, ServiceStore::CustomAvatar& found) {
    std::vector<ServiceStore::CustomAvatar> own;
    mStore.CustomAvatars(uid, own);
    auto at = std::find_if(own.begin(), own.end(), [&](const ServiceStore::CustomAvatar& a) { return a.id == id; });
    if (at == own.end())
        return false;
    found = *at;
    return true;
}

// Key and value pairs in the order the client reads them. Another user's
// e-mail address stays private.
std::string UserApi::Info(const RequestText& request, const std::string& uid) {
    std::string target, prefix, nickname;
    ServiceStore::Profile p;
    int number = 0;
    double average = 0;
    int bad = 0, good = 0;
    if (!Target(request, uid, target, prefix))
        return WebErrorReply(eGetUserInfo, eWebErrorNoSuchUser);
    if (!mStore.NicknameOf(target, nickname) || !mStore.UserNumberOf(target, number) ||
        !mStore.GetProfile(target, p) || !mStore.Reputation(target, average, bad, good))
        return WebErrorReply(eGetUserInfo, eWebErrorOther);
    bool own = target == uid;
    std::string reply = Head(eGetUserInfo) + prefix + "un|" + std::to_string(number) + "|u|" + nickname + "|e|" +
                        (own ? p.email : "") + "|ef|" + std::to_string(p.emailFlag) + "|c|" + p.country + "|a|" +
                        p.avatarId + "|at|" + p.avatarTime + "|r|" + std::to_string(int(average)) + "|fn|" +
                        p.firstName + "|ln|" + p.lastName + "|s|" + std::to_string(p.sex) + "|b|" + p.birthday +
                        "|ot|0|tt|" + std::to_string(mStore.TrophyCount(target));
    return reply;
}

std::string UserApi::UpdateInfo(const RequestText& request, const std::string& uid) {
    ServiceStore::Profile p;
    if (!mStore.GetProfile(uid, p))
        return WebErrorReply(eUpdateUserInfo, eWebErrorOther);
    const std::pair<const char*, std::string*> texts[] = {
        {"email", &p.email}, {"country", &p.country}, {"firstname", &p.firstName},
        {"lastname", &p.lastName}, {"birthday", &p.birthday}};
    for (const auto& text : texts) {
        auto it = request.fields.find(text.first);
        if (it == request.fields.end())
            continue;
        if (!IsFieldText(it->second))
            return WebErrorReply(eUpdateUserInfo, eWebErrorOther);
        *text.second = it->second;
    }
    const std::pair<const char*, int*> numbers[] = {{"email_flag", &p.emailFlag}, {"sex", &p.sex}};
    for (const auto& number : numbers) {
        auto it = request.fields.find(number.first);
        if (it != request.fields.end() && !ParseInt(it->second, *number.second))
            return WebErrorReply(eUpdateUserInfo, eWebErrorOther);
    }
    return mStore.PutProfile(uid, p) ? Head(eUpdateUserInfo) : WebErrorReply(eUpdateUserInfo, eWebErrorOther);
}

std::string UserApi::TrophyIcon(const RequestText& request) {
    std::string picture;
    int id = 0;
    if (!ParseInt(request.Field("t"), id) || !mStore.TrophyIcon(mProductId, id, picture))
        return WebErrorReply(eGetTrophyIcon, eWebErrorOther);
    return Head(eGetTrophyIcon) + picture;
}

// "3,7,12": every id the game has is held from now on; an id it lacks (a
// stale list on the device) is skipped. At most AWARD_IDS_MAX ids, in one
// commit: a request cannot hold the service with a list without end.
std::string UserApi::Award(const RequestText& request, const std::string& uid) {
    std::string list = request.Field("t");
    std::vector<int> ids;
    for (size_t pos = 0; !list.empty() && pos <= list.size() && ids.size() <= AWARD_IDS_MAX;) {
        size_t comma = std::min(list.find(',', pos), list.size());
        int id = 0;
        if (!ParseInt(list.substr(pos, comma - pos), id))
            return WebErrorReply(eAwardTrophy, eWebErrorOther);
        ids.push_back(id);
        pos = comma + 1;
    }
    if (ids.empty() || ids.size() > AWARD_IDS_MAX)
        return WebErrorReply(eAwardTrophy, eWebErrorOther);
    auto award = mStore.BeginAtomic();
    bool held = award->Ok();
    for (size_t i = 0; held && i < ids.size(); i++)
        held = mStore.Award(uid, mProductId, ids[i]);
    return held && award->Commit() ? Head(eAwardTrophy) : WebErrorReply(eAwardTrophy, eWebErrorOther);
}

// "id^name^description^points^extra" records: all of a game's (86) or
// those a user holds (87).
std::string UserApi::TrophyList(const RequestText& request, const std::string& uid) {
    std::string target, prefix;
    bool held = request.function == eGetUserGameTrophyList;
    if (held && !Target(request, uid, target, prefix))
        return WebErrorReply(request.function, eWebErrorNoSuchUser);
    std::vector<ServiceStore::Trophy> trophies;
    ServiceStore::Profile asker;
    // In the asker's language where the game has its texts.
    if (!mStore.GetProfile(uid, asker) || !mStore.Trophies(Product(request), target, trophies, asker.language))
        return WebErrorReply(request.function, eWebErrorOther);
    std::vector<std::string> records;
    for (const auto& t : trophies)
        records.push_back(std::to_string(t.id) + "^" + Flat(t.name) + "^" + Flat(t.description) + "^" +
                          std::to_string(t.points) + "^" + Flat(t.extra));
    return Head(request.function) + Join(records);
}

std::string UserApi::GameIcon(const RequestText& request) {
    std::string pid = Product(request), picture, type;
    if (!mStore.GameIcon(pid, picture, type))
        return WebErrorReply(eGetGameIcon, eWebErrorOther);
    return Head(eGetGameIcon) + "d|" + picture + "|t|" + Flat(type) + "|n|" + Flat(pid);
}

// One leading character, then the picture in Base64: a built-in avatar's
// ('s' and digits) or an uploaded one's.
std::string UserApi::DownloadAvatar(const RequestText& request) {
    std::string picture, id = request.Field("d");
    if (IsSystemAvatar(id) ? !mStore.StockAvatarPicture(id, picture) : !mStore.CustomAvatarPicture(id, picture))
        return WebErrorReply(eDownloadAvatar, eWebErrorOther);
    return Head(eDownloadAvatar) + "\"" + picture;
}

std::string UserApi::DeleteAvatar(const RequestText& request, const std::string& uid) {
    std::string id = request.Field("d");
    ServiceStore::Profile profile;
    if (!mStore.DeleteCustomAvatar(uid, id) || !mStore.GetProfile(uid, profile))
        return WebErrorReply(eDelCustomAvatar, eWebErrorOther);
    if (profile.avatarId == id) {
        profile.avatarId.clear();
        profile.avatarTime.clear();
        mStore.PutProfile(uid, profile);
    }
    return Head(eDelCustomAvatar);
}

// "id^time^state" of each of the user's own avatars, then of the built-in
// ones.
std::string UserApi::AvatarList(const std::string& uid) {
    std::vector<ServiceStore::CustomAvatar> avatars;
    std::vector<std::string> stock;
    if (!mStore.CustomAvatars(uid, avatars) || !mStore.StockAvatars(stock))
        return WebErrorReply(eGetAvatarList, eWebErrorOther);
    std::vector<std::string> records;
    for (const auto& a : avatars)
        records.push_back(a.id + "^" + a.time + "^0");
    for (const auto& id : stock)
        records.push_back(id + "^" + SYSTEM_AVATAR_TIME + "^0");
    return Head(eGetAvatarList) + Join(records);
}

// The social layer's form: "<name>|<code>|" of the named user or the asker,
// which the game's own-country request reads as well. The profile's country,
// else the game's flag.
std::string UserApi::Country(const RequestText& request, const std::string& uid) {
    std::string target, prefix, nickname;
    ServiceStore::Profile profile;
    int flag = 0;
    if (!Target(request, uid, target, prefix) || !mStore.NicknameOf(target, nickname))
        return WebErrorReply(eGetCountry, eWebErrorNoSuchUser);
    if (!mStore.GetProfile(target, profile) || !mStore.CountryOf(nickname, flag))
        return WebErrorReply(eGetCountry, eWebErrorOther);
    std::string country = profile.country.empty() ? IndexToCountry(flag) : profile.country;
    return Head(eGetCountry) + nickname + "|" + Flat(country) + "|";
}

// The social layer's form (the game sets its flag with a "g" request): the
// profile's country, and the game's flag when the code is one it knows.
std::string UserApi::ChangeCountry(const RequestText& request, const std::string& uid) {
    std::string country = request.Field("nc");
    ServiceStore::Profile profile;
    if (country.empty() || !IsFieldText(country) || !mStore.GetProfile(uid, profile))
        return WebErrorReply(eChangeCountry, eWebErrorOther);
    profile.country = country;
    int flag = CountryToIndex(country.c_str());
    if (country == IndexToCountry(flag) && !mStore.SetCountry(uid, flag))
        return WebErrorReply(eChangeCountry, eWebErrorOther);
    return mStore.PutProfile(uid, profile) ? Head(eChangeCountry) : WebErrorReply(eChangeCountry, eWebErrorOther);
}

// The public user number of the named user: the user id is the key to the
// account's requests and is never handed to anyone else.
std::string UserApi::UserNumber(const RequestText& request, const std::string& uid) {
    std::string target, prefix;
    int number = 0;
    if (request.Field("n").empty() || !Target(request, uid, target, prefix))
        return WebErrorReply(eGetUserUID, eWebErrorNoSuchUser);
    if (!mStore.UserNumberOf(target, number))
        return WebErrorReply(eGetUserUID, eWebErrorOther);
    return Head(eGetUserUID) + prefix + "un|" + std::to_string(number) + "|";
}

// The text kept under "k" by the named user or the asker; empty when none.
std::string UserApi::StoreData(const RequestText& request, const std::string& uid) {
    std::string target, prefix, value, key = request.Field("k");
    if (!IsStoreKey(key))
        return WebErrorReply(eGetUserStoreData, eWebErrorOther);
    if (!Target(request, uid, target, prefix))
        return WebErrorReply(eGetUserStoreData, eWebErrorNoSuchUser);
    if (!mStore.GetStoredText(target, key, value))
        return WebErrorReply(eGetUserStoreData, eWebErrorOther);
    return Head(eGetUserStoreData) + prefix + value;
}

std::string UserApi::SetStoreData(const RequestText& request, const std::string& uid) {
    std::string key = request.Field("k"), value = request.Field("d");
    if (!IsStoreKey(key) || request.fields.count("d") == 0 || !IsFieldText(value, STORE_TEXT_MAX) || !mStore.PutStoredText(uid, key, value))
        return WebErrorReply(eSetUserStoreData, eWebErrorOther);
    return Head(eSetUserStoreData);
}

std::string UserApi::DeleteStoreData(const RequestText& request, const std::string& uid) {
    std::string key = request.Field("k");
    if (!IsStoreKey(key) || !mStore.RemoveStoredText(uid, key))
        return WebErrorReply(eDelUserStoreData, eWebErrorOther);
    return Head(eDelUserStoreData);
}

// The number request 79 answers for this game from now on.
std::string UserApi::SetTrophyNumber(const RequestText& request, const std::string& uid) {
    int number = 0;
    if (!ParseInt(request.Field("d"), number) || number < 0 || !mStore.SetTrophyNumber(uid, mProductId, number))
        return WebErrorReply(eSetUserTrophy, eWebErrorOther);
    return Head(eSetUserTrophy);
}

// An advert's picture in Base64, kept among the service texts.
std::string UserApi::AdvertPicture(const RequestText& request) {
    std::string picture;
    int id = 0;
    if (!ParseInt(request.Field("a"), id) || !mStore.GetText(AdvertPictureKey(id), picture) || picture.empty())
        return WebErrorReply(eGetAdvAttachment, eWebErrorOther);
    return Head(eGetAdvAttachment) + picture;
}

std::string AdvertPictureKey(int id) { return "advert." + std::to_string(id); }
