// The online data block's web replies of friends, friend states, avatars and
// countries on any bytes, with avatar replies taken: the friend tables, the
// country lists and the avatar cache stay inside their fields. The first byte
// picks the function, the rest follows "f|<function>|".
// Corpus (tests/fuzz/corpus/fuzz_zephnet_web), written by
//   python3 tests/fuzz/make_corpus_zephnet_web.py tests/fuzz/corpus/fuzz_zephnet_web
#include <cstdint>
#include <cstring>
#include <string>

#include "API/DataPacket.h"
#include "API/HttpThread.h"
#include "CountryCodes.h"
#include "FuzzFile.h"
#include "ZephnetAvatars.h"
#include "ZephnetData.h"
#include "ZephnetFriends.h"

namespace {

const int kFunctions[] = {53, 54, 61, 64, 70};

void CheckTables(const TZephnetData& block) {
    if (getFriendCount() < 0 || getFriendCount() > ZEPHNET_MAX_FRIENDS)
        __builtin_trap();
    for (int i = 0; i < getFriendCount(); i++)
        if (strlen(getFriend(i)) >= size_t(ZEPHNET_NAME_SIZE) || strlen(getFriendLang(getFriend(i))) >= 3)
            __builtin_trap();
    if (block.m_countryTableName.size() != block.m_countryTableID.size())
        __builtin_trap();
    for (size_t i = 0; i < block.m_countryTableName.size(); i++)
        if (block.m_countryTableName[i].size() > 63 || block.m_countryTableID[i] < 1 ||
            block.m_countryTableID[i] > COUNTRY_COUNT)
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SilenceStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TZephnetData* block = [] {
        auto* b = new TZephnetData("127.0.0.1", "/ope/GenericZephnet_v1.php", 1);
        HttpThread::StopThread(); // requests a reply sends go nowhere
        EnableAvatar();
        return b;
    }();
    if (size < 1 || size > size_t(DataPacket::BODY_SIZE) - 8)
        return 0;
    int function = kFunctions[data[0] % (sizeof kFunctions / sizeof kFunctions[0])];
    std::string reply = "f|" + std::to_string(function) + "|" + std::string((const char*)data + 1, size - 1);
    block->m_httpResult = (data[0] & 0x80) ? ZN_RESULT_ERROR : ZN_RESULT_DOING;
    strcpy(block->msLocalNickName, "ann");
    ZephnetSetOwnName("ann");
    block->m_countryTableName.clear();
    block->m_countryTableID.clear();
    block->AddCountryTable("bob", 24);
    clearFriendList();
    addToFriendList("bob", "FR");
    addAvatarRequest("cid", false);
    DataPacket packet;
    packet.setMessageBody(reinterpret_cast<const uint8_t*>(reply.data()), int(reply.size()));
    block->ProcessPacket(&packet);
    CheckTables(*block);
    // Ring and queue after any reply: every name fits its field.
    int id = 0;
    vqlive::CGLImage* image = nullptr;
    getAvatarData("bob", id, &image);
    char name[AVATAR_NAME_SIZE];
    while (takeAvatarRequest(name))
        if (strlen(name) >= sizeof name)
            __builtin_trap();
    return 0;
}
