// Local trophies: any trophy.sav is read, marked and bound without harm, and
// what is written afterwards is a whole file of the right form.
#include <cassert>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzFile.h"
#include "NEW_STYLE_Game/VQLiveUserFiles.h"
#include "SocialFuzz.h"

namespace {

std::string File() {
    std::ifstream in(std::string(OwnFuzzFolder()) + "/trophy.sav", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SilenceStdout();
    g_vqliveAdsolutePath = OwnFuzzFolder();
    return 0;
}

// Input: the trophy number to mark (two bytes, little-endian), then the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    int trophy = data[0] | data[1] << 8;
    WriteFuzzFile("trophy.sav", data + 2, size - 2);
    VQLiveUserFiles files(OwnFuzzFolder(), nullptr);
    int account = files.ReadTrophyAccount();
    unsigned char* flags = files.LoadTrophyData(account);
    std::string before = File();
    before.resize(VQLIVE_TROPHY_FILE_SIZE, '\0');  // a short file reads as zeros
    assert(!flags || memcmp(flags, before.data() + 19, VQLIVE_TROPHY_COUNT) == 0);
    delete[] flags;

    bool marked = files.NotifyTrophy(trophy);
    assert(marked == (trophy < VQLIVE_TROPHY_COUNT));
    std::string file = File();
    assert(!marked || (file.size() == VQLIVE_TROPHY_FILE_SIZE && file.compare(0, 15, "_Trophy_Header_") == 0 &&
                       file[19 + trophy] == 1));

    assert(files.BindTrophyAccount(account ^ 1) && files.ReadTrophyAccount() == (account ^ 1));
    assert(File().size() == VQLIVE_TROPHY_FILE_SIZE);
    return 0;
}
