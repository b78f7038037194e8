// The friends component's replies on any bytes: the list and count parsers
// keep at most the capped number of friends, and every text they keep is
// terminated inside its place.
#include <cstdint>
#include <cstring>
#include <string>

#include "Online/Web/VQZephnetUserFriend.h"
#include "support/WebFakes.h"

namespace {

void Check(const vqlive::VQZephnetUserFriend& f) {
    // A count reply sets the count alone; the kept list is what is capped.
    for (int i = 0; f.GetName(i) != nullptr; i++) {
        if (i >= vqlive::VQZEPHNET_FRIENDS_MAX || strnlen(f.GetName(i), 128) == 128 ||
            strnlen(f.GetCurrentLanguage(i), 10) == 10 || strnlen(f.GetAvatarId(i), 64) == 64 ||
            strnlen(f.GetLastUpdateAvatar(i), 32) == 32)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static webtest::ScriptedFactory factory;
    static webtest::QuietObserver observer;
    static vqlive::VQZephnetUserFriend friends(nullptr);
    friends.RegisterObserver(&observer);
    if (size == 0)
        return 0;
    // The first byte picks the request the reply answers.
    const char* head = data[0] & 1 ? "f|73|r|s|" : "f|61|r|s|";
    std::string payload(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string reply = head + payload;
    friends.Http().SetResponseData(reply.data(), int(reply.size()));
    friends.OnUpdateParse();
    Check(friends);
    friends.processFriendsList(payload.c_str());
    Check(friends);
    return 0;
}
