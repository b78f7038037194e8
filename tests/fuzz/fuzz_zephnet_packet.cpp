// The online data block's packet dispatch on any bytes, from any of the
// request and session states: every reader stays inside the packet and the
// block's tables, and the room model keeps its invariants.
// Corpus (tests/fuzz/corpus/fuzz_zephnet_packet), made with printf, e.g.
//   printf 'lgrls\003\000\000\000\142\002r1\001\002r2\001\002r3\001\001\005\000\000' > list_98
//   printf '\014f|12|r|s|y|4|ann|120|1|p0|1000|2|p1|999|3|p2|' > ranking
//   printf '\016f|12|r|s|n|1|p0|1000|2|p1|999|' > ranking_login
#include <cstdint>
#include <cstring>

#include "API/DataPacket.h"
#include "API/HttpThread.h"
#include "ZephnetData.h"

namespace {

// Names handed on by the ranking reply: terminated, at most a row's length,
// and a country batch never over the own name and ten rows.
class CheckingNeighbours : public LeaderBoardNeighbours {
public:
    void clearAvatarData(bool) override {}
    void clearAvatarRequest() override {}
    void addAvatarRequest(const char* name, bool) override { CheckName(name); }
    void EnableAvatar() override {}
    void applyAvatarRequest() override {}
    int GetCountry(const char* name) override { return name[0] == 'k' ? 1 : -1; }
    void sendGetPlayersCountry(const char* const* names, int count) override {
        if (count < 1 || count > 11)
            __builtin_trap();
        for (int i = 0; i < count; i++)
            CheckName(names[i]);
    }

private:
    static void CheckName(const char* name) {
        if (strlen(name) > size_t(LEADERBOARD_NAME_MAX))
            __builtin_trap();
    }
};

void CheckRoom(const GameRoom& room) {
    if (room.GetPlayerCount() < 0 || room.GetPlayerCount() > MAX_PLAYER_COUNT)
        __builtin_trap();
    if (strlen(room.GetName()) > size_t(ZN_TITLE_MAX))
        __builtin_trap();
    if (memchr(room.GetGameInfo().serverIP, 0, sizeof room.GetGameInfo().serverIP) == nullptr)
        __builtin_trap();
    for (int i = 0; i < MAX_PLAYER_COUNT; i++)
        if (strlen(room.GetPlayerName(i)) > size_t(ZN_NAME_MAX))
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TZephnetData* block = [] {
        auto* b = new TZephnetData("127.0.0.1", "/ope/GenericZephnet_v1.php", 1);
        HttpThread::StopThread(); // web requests a reply asks for go nowhere
        static CheckingNeighbours neighbours;
        b->mpNeighbours = &neighbours;
        return b;
    }();
    if (size < 1 || size > size_t(DataPacket::BODY_SIZE) + 1)
        return 0;
    // The first byte picks the pending request and the session state.
    uint8_t state = data[0];
    block->Reset();
    block->SetPendingRequest(state & 0x7F);
    block->mbIsConnected = block->mbIsLoggedIn = true;
    block->mbJoinedSession = state & 0x80;
    block->mbLoginRequestScore = state & 2;
    block->m_gameState = (state & 1) ? GAME_T_STARTTED : GAME_T_NONE;
    block->mpDetailsRoom = &block->moJoinedRoom;
    strcpy(block->msLocalNickName, "ann");
    DataPacket packet;
    packet.setMessageBody(data + 1, int(size - 1));
    block->ProcessPacket(&packet);
    if (block->m_selfID < 0 || block->m_selfID >= MAX_PLAYER_COUNT)
        __builtin_trap();
    if (strlen(block->msUid) >= sizeof block->msUid)
        __builtin_trap();
    if (block->miTotalLeaderBoardCount < 0 || block->miTotalLeaderBoardCount > LEADERBOARD_ROWS)
        __builtin_trap();
    for (const SLeaderBoardEntry& row : block->mLeaderBoard)
        if (memchr(row.sNickName, 0, sizeof row.sNickName) == nullptr)
            __builtin_trap();
    CheckRoom(block->moJoinedRoom);
    for (int i = 0; i < ZN_ROOM_SLOTS; i++)
        CheckRoom(block->GetRoom(i));
    return 0;
}
