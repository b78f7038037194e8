// The saved login: any profile.sav reads without harm into the caller's
// buffers, and reading it again (after a first-version file was rewritten)
// gives the same login.
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>

#include "CredentialStore.h"
#include "FuzzFile.h"
#include "NEW_STYLE_Game/VQLiveUserFiles.h"
#include "SocialFuzz.h"

namespace {

struct Login {
    bool ok;
    // Room for 16 characters and the terminator, the limit Read asserts.
    char name[17], password[17];
    int stamp;
};

Login Read(VQLiveUserFiles& files) {
    // Marker values: a failed read must leave both texts as "keep", which shows that nothing was
    // half written.
    Login login = {false, "keep", "keep", -7};
    login.ok = files.ReadUserInfo(login.name, sizeof(login.name), login.password, sizeof(login.password),
                                  &login.stamp);
    assert(strlen(login.name) <= 16 && strlen(login.password) <= 16);
    return login;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SilenceStdout();
    g_vqliveAdsolutePath = OwnFuzzFolder();
    CredentialStore::GetInstance()->SetFolder((std::string(OwnFuzzFolder()) + "/store/").c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteFuzzFile("profile.sav", data, size);
    VQLiveUserFiles files(OwnFuzzFolder(), CredentialStore::GetInstance());
    Login first = Read(files);
    if (!first.ok) {
        assert(strcmp(first.name, "keep") == 0 && strcmp(first.password, "keep") == 0);
        return 0;
    }
    Login second = Read(files);
    assert(second.ok && strcmp(first.name, second.name) == 0 && strcmp(first.password, second.password) == 0);
    // A positive stamp has to come back unchanged, while one of zero or less may also come back as
    // 0: 5 needs 5, but -3 accepts 0 or -3.
    assert(second.stamp == (first.stamp > 0 ? first.stamp : 0) || second.stamp == first.stamp);
    char tiny[2], password[1];
    // The smallest buffers: one character and a terminator for the name, the terminator alone for
    // the password, and null for the stamp. The result is ignored; what counts is that both texts
    // stay terminated.
    files.ReadUserInfo(tiny, sizeof(tiny), password, sizeof(password), nullptr);
    assert(strlen(tiny) <= 1 && password[0] == '\0');
    return 0;
}
