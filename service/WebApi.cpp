#include "WebApi.h"

namespace {

enum { eFunRanking = 12, eFunLogin = 15, eFunFriends = 61, eFunAvatar = 70 };

std::string Head(int function) { return "f|" + std::to_string(function) + "|r|s|"; }

}  // namespace

std::string WebErrorReply(int function, int code) {
    return "f|" + std::to_string(function) + "|r|e|" + std::to_string(code) + "|";
}

std::string WebApi::Answer(const RequestText& request) {
    if (request.kind != 'f' || request.Field("i") != mProductId)
        return WebErrorReply(request.function, eWebErrorOther);
    switch (request.function) {
    case eFunLogin:
        return Login(request);
    case eFunFriends:
        return FriendList(request);
    case eFunRanking:
        return Ranking(request);
    case eFunAvatar:
        return Avatar(request);
    default:
        return WebErrorReply(request.function, eWebErrorOther);
    }
}

std::string WebApi::Login(const RequestText& request) {
    std::string name = request.Field("u"), password = request.Field("p"), uid;
    if (name.empty())
        return WebErrorReply(eFunLogin, eWebErrorNoUsername);
    if (password.empty())
        return WebErrorReply(eFunLogin, eWebErrorNoPassword);
    switch (mStore.Login(name, password, uid)) {
    case AccountStore::eLoginOk:
        return Head(eFunLogin) + "u|" + uid + "|";
    case AccountStore::eLoginNoSuchName:
        return WebErrorReply(eFunLogin, eWebErrorNoSuchUser);
    case AccountStore::eLoginBadPassword:
        return WebErrorReply(eFunLogin, eWebErrorBadLogin);
    default:
        return WebErrorReply(eFunLogin, eWebErrorOther);
    }
}

bool WebApi::KnownUser(const RequestText& request) {
    std::string nickname;
    return mStore.NicknameOf(request.Field("u"), nickname);
}

// No friends are kept yet: an empty list.
std::string WebApi::FriendList(const RequestText& request) {
    if (!KnownUser(request))
        return WebErrorReply(eFunFriends, eWebErrorNoSuchUser);
    return Head(eFunFriends) + "c|0|l|";
}

// No scores are kept yet: no own entry ("n") and no rows.
std::string WebApi::Ranking(const RequestText& request) {
    if (!KnownUser(request))
        return WebErrorReply(eFunRanking, eWebErrorNoSuchUser);
    return Head(eFunRanking) + "n|";
}

// No pictures are kept yet: the name with an empty avatar text, which the
// game stores as avatar 0 without a picture.
std::string WebApi::Avatar(const RequestText& request) {
    std::string name = request.Field("n");
    if (!KnownUser(request) || !AccountStore::IsAcceptableName(name))
        return WebErrorReply(eFunAvatar, eWebErrorNoSuchUser);
    return Head(eFunAvatar) + "n|" + name + "|d|";
}
