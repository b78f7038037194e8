#include "WebApi.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "CountryCodes.h"
#include "VQZephnetRequestId.h"

using namespace vqlive;

namespace {

// The game's own requests that the social layer does not send.
enum {
    eFunPostScore = 0,
    eFunRanking = 12,
};

// Rows a leaderboard holds at most.
const int RANKING_ROWS = 50;
// Longest picture text the game's avatar answer carries: the game reads a
// whole response of at most 25,599 bytes, head and reply line together.
const size_t GAME_PICTURE_MAX = 24 * 1024;
// Names one country request asks about at most: the game asks about the
// players of one leaderboard.
const int COUNTRY_NAMES_MAX = 64;
// The highest whole score kept: years of hands at the most a hand scores.
const int SCORE_MAX = 99999999;

std::string RowText(const ServiceStore::ScoreRow& row) {
    return std::to_string(row.rank) + "|" + row.nickname + "|" + std::to_string(row.score) + "|";
}

std::string Head(int function) { return WebSuccessHead(function); }

// The game and the social layer share some numbers: the game's avatar
// request carries "d" and its country request the names "u1", "u2", ...;
// the social layer's carry neither.
bool IsGameForm(const RequestText& request) {
    return (request.function == eGetUserPhoto && request.fields.count("d")) ||
           (request.function == eGetCountry && request.fields.count("u1"));
}

}  // namespace

std::string WebSuccessHead(int function) { return "f|" + std::to_string(function) + "|r|s|"; }

std::string WebErrorReply(int function, int code) {
    return "f|" + std::to_string(function) + "|r|e|" + std::to_string(code) + "|";
}

PendingAnswer WebApi::Begin(const RequestText& request, const PeerAddress& address) {
    if (request.Field("i") != mProductId)
        return WebErrorReply(request.function, eWebErrorOther);
    // Setting the country is the one request whose first key is "g".
    if (request.kind == 'g')
        return request.function == eChangeCountry ? SetCountry(request)
                                                  : WebErrorReply(request.function, eWebErrorOther);
    if (UserApi::Handles(request.function) && !IsGameForm(request))
        return mUser.Begin(request, address);
    switch (request.function) {
    case eLogin:
        return Login(request, address);
    case eKeepAlive:
    case eLogout:
        return Session(request, request.function);
    case eFunRanking:
        return Ranking(request);
    case eGetUserPhoto:
        return Avatar(request);
    case eFunPostScore:
        return PostScore(request);
    case eGetCountry:
        return Countries(request);
    default:
        // Friends and messages.
        return SocialApi::Answers(request.function) ? mSocial.Answer(request)
                                                    : WebErrorReply(request.function, eWebErrorOther);
    }
}

PendingAnswer WebApi::Login(const RequestText& request, const PeerAddress& address) {
    return mGate.Check(request, address, [this, address](const std::string& uid) {
        // A new login ends the account's older session.
        int stamp = 0;
        if (!mStore.StartSession(uid, stamp, address))
            return WebErrorReply(eLogin, eWebErrorOther);
        return Head(eLogin) + "u|" + uid + "|t|" + std::to_string(stamp) + "|gct|" + mStore.TermsStamp() +
               "|";
    });
}

// A keep-alive or logout: the session ("t") must be the account's current
// one, since a login elsewhere replaces an older session. A logout ends it.
std::string WebApi::Session(const RequestText& request, int function) {
    int stamp = 0;
    std::string nickname;
    const std::string uid = request.Field("u");
    if (!mStore.NicknameOf(uid, nickname))
        return WebErrorReply(function, eWebErrorNoSuchUser);
    bool current = ParseInt(request.Field("t"), stamp) &&
                   (function == eLogout ? mStore.EndSession(uid, stamp) : mStore.SessionAlive(uid, stamp));
    if (!current)
        return WebErrorReply(function, eWebErrorStateUnknown);
    return function == eLogout ? Head(function) : Head(function) + "t|" + std::to_string(stamp) + "|";
}

// Whether the request may act for its account ("u"): a known one with a
// live session, which the request keeps alive. Else error holds the code:
// unknown for an unknown id, 61 for one without a session.
bool WebApi::MayAct(const RequestText& request, int unknown, int& error) {
    std::string nickname;
    error = !mStore.NicknameOf(request.Field("u"), nickname) ? unknown
            : !mStore.ActInSession(request.Field("u"))     ? int(eWebErrorStateUnknown)
                                                            : -1;
    return error < 0;
}

// The own row behind "y" ("n" without a posted score), then the best rows,
// as many as asked ("p"), at most 50.
std::string WebApi::Ranking(const RequestText& request) {
    int error = 0;
    if (!MayAct(request, eWebErrorNoSuchUser, error))
        return WebErrorReply(eFunRanking, error);
    int wanted = RANKING_ROWS;
    if (!request.Field("p").empty() && !ParseInt(request.Field("p"), wanted))
        return WebErrorReply(eFunRanking, eWebErrorOther);
    ServiceStore::ScoreRow own;
    std::vector<ServiceStore::ScoreRow> rows;
    if (!mStore.TopScores(std::clamp(wanted, 0, RANKING_ROWS), rows))
        return WebErrorReply(eFunRanking, eWebErrorOther);
    std::string reply = Head(eFunRanking) + (mStore.OwnScore(request.Field("u"), own) ? "y|" + RowText(own) : "n|");
    for (const auto& row : rows)
        reply += RowText(row);
    return reply;
}

// The game posts its whole online score ("s"); a negative one counts as 0,
// and one past SCORE_MAX, which no player reaches, is refused.
std::string WebApi::PostScore(const RequestText& request) {
    int score = 0, error = 0;
    if (!MayAct(request, eWebErrorOther, error))
        return WebErrorReply(eFunPostScore, error);
    if (!ParseInt(request.Field("s"), score) || score > SCORE_MAX)
        return WebErrorReply(eFunPostScore, eWebErrorOther);
    if (!mStore.PostScore(request.Field("u"), std::max(score, 0)))
        return WebErrorReply(eFunPostScore, eWebErrorOther);
    return Head(eFunPostScore);
}

// The asked names ("u1", "u2", ...) that have a country, each with its code;
// more names than a leaderboard shows are refused.
std::string WebApi::Countries(const RequestText& request) {
    int error = 0;
    if (!MayAct(request, eWebErrorNoSuchUser, error))
        return WebErrorReply(eGetCountry, error);
    if (request.fields.count("u" + std::to_string(COUNTRY_NAMES_MAX + 1)))
        return WebErrorReply(eGetCountry, eWebErrorOther);
    std::string reply = Head(eGetCountry);
    for (int i = 1;; i++) {
        std::string name = request.Field("u" + std::to_string(i));
        int flag = 0;
        if (name.empty())
            break;
        if (!mStore.CountryOf(name, flag))
            return WebErrorReply(eGetCountry, eWebErrorOther);
        if (flag > 0)
            reply += name + "|" + IndexToCountry(flag) + "|";
    }
    return reply;
}

// The flag id ("nc") of the asker.
std::string WebApi::SetCountry(const RequestText& request) {
    int flag = 0, error = 0;
    if (!MayAct(request, eWebErrorOther, error))
        return WebErrorReply(eChangeCountry, error);
    if (!ParseInt(request.Field("nc"), flag) || !mStore.SetCountry(request.Field("u"), flag))
        return WebErrorReply(eChangeCountry, eWebErrorOther);
    return Head(eChangeCountry);
}

// The game's request: the player's name ("n") and avatar text; the text is
// empty for a player who has set none.
std::string WebApi::Avatar(const RequestText& request) {
    std::string name = request.Field("n"), text;
    int error = 0;
    if (!MayAct(request, eWebErrorNoSuchUser, error))
        return WebErrorReply(eGetUserPhoto, error);
    if (!ServiceStore::IsAcceptableName(name))
        return WebErrorReply(eGetUserPhoto, eWebErrorNoSuchUser);
    if (!mStore.AvatarOf(name, text))
        return WebErrorReply(eGetUserPhoto, eWebErrorOther);
    ChosenPicture(name, text);
    return Head(eGetUserPhoto) + "n|" + name + "|d|" + (text.empty() ? "" : text + "|");
}

// The avatar chosen on the social layer's profile, an own picture or a
// built-in one, goes to the game as the picture itself ('"' and Base64):
// the game's one-byte avatar numbers would put line breaks into the reply.
// A picture larger than the game reads whole goes as no avatar. Without a
// choice there (or with its picture gone) text stays the game's own.
void WebApi::ChosenPicture(const std::string& name, std::string& text) {
    std::string uid, picture;
    ServiceStore::Profile profile;
    if (!mStore.UidOf(name, uid) || uid.empty() || !mStore.GetProfile(uid, profile) || profile.avatarId.empty())
        return;
    const std::string& id = profile.avatarId;
    bool found = id[0] == 's' ? mStore.StockAvatarPicture(id, picture) : mStore.CustomAvatarPicture(id, picture);
    if (found)
        text = picture.size() <= GAME_PICTURE_MAX ? "\"" + picture : "";
}
