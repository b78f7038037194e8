// The user service's replies on any bytes: the first byte picks a parser
// (or the whole reply dispatch), the rest is its payload. Lists stay within
// their cap and every text the record hands out lies within its capacity.
#include <cstdint>
#include <cstring>
#include <string>

#include "Online/Common/PictureCacheName.h"
#include "Online/Web/VQZephnetUser.h"
#include "support/WebFakes.h"

namespace {

void Check(bool ok) {
    // A trap stays in builds that define NDEBUG, where an assert would vanish.
    if (!ok)
        __builtin_trap();
}

// A null text counts as length 0, because strlen must not be given null.
size_t Length(const char* text) { return text ? strlen(text) : 0; }

void CheckRecord(const vqlive::VQZephnetUser& user) {
    Check(user.getNumberUserGameList() <= vqlive::VQZEPHNET_LIST_MAX);
    Check(user.getNumberAvatarList() <= vqlive::VQZEPHNET_LIST_MAX);
    Check(Length(user.getUserName()) <= 15 && Length(user.getOtherUserName()) <= 15);
    Check(Length(user.getSuggestedName()) <= 16 && Length(user.getGameIconType()) <= 7);
    for (int i = 0; i < user.getNumberUserGameList(); i++)
        Check(Length(user.getUserGamePID(i)) <= 127 && Length(user.getUserGameName(i)) <= 127);
    for (int i = 0; i < user.getNumberAvatarList(); i++) {
        std::string file = vqlive::PictureCacheFileName(user.getUserAvatarId(i));
        // The name has to stay one visible file inside its folder: a slash would lead elsewhere
        // and a leading dot could give "..". An empty name passes, since file[0] is then the
        // terminator.
        Check(file.find('/') == std::string::npos && file[0] != '.');
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static webtest::ScriptedFactory factory;
    static webtest::QuietObserver observer;
    // The record outlives each call, so an input is parsed over what earlier ones left, and
    // repeating a failure may need those too.
    static vqlive::VQZephnetUser user(nullptr);
    if (size == 0)
        return 0;
    user.RegisterObserver(&observer);
    std::string payload(reinterpret_cast<const char*>(data) + 1, size - 1);
    const char* text = payload.c_str();
    // Remainders 0 to 11 pick single parsers, and just 12 (bytes 12, 25 and so on) reaches the
    // dispatch.
    switch (data[0] % 13) {
    case 0: user.processUserInformation(text); break;
    case 1: user.processUserState(text); break;
    case 2: user.processUserData(text); break;
    case 3: user.processUserReputation(text); break;
    case 4: user.processUserCountry(text); break;
    case 5: user.processUserAttention(text); break;
    case 6: user.processUserGameList(text); break;
    case 7: user.processUserAvatarList(text); break;
    case 8: user.processUserAvatar(text); break;
    case 9: user.processUserBestScore(text); break;
    case 10: user.processUserTrophy(text); break;
    case 11: user.processUserGameIcon(text); break;
    default:
        // The length goes along here, so zero bytes inside the payload are passed on, while a C
        // string ends at the first.
        user.Http().SetResponseData(payload.data(), int(payload.size()));
        user.OnUpdateParse();
        break;
    }
    CheckRecord(user);
    return 0;
}
