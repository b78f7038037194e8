// A client's receive path: any byte stream from the server goes through the
// framing and the client's handlers, with a match screen attached so that the
// binding and deal handlers work on a real table.
#include <cstdint>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

#include "CCard.h"
#include "CCardList.h"
#include "CGame.h"
#include "CGameStateMatch.h"
#include "Client.h"
#include "FuzzFile.h"
#include "support/HeadlessMatch.h"

namespace {
CGame* game = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SilenceStdout();
    game = NewHeadlessGame();
    CCard::init_CardCoordConst();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) < 0)
        return 0;
    game->meGameMode = size ? (CGame::EGameMode)(data[0] % 7) : CGame::eQuickPlay;
    CGameStateMatch* match = NewMatchTable(game);
    Client* client = NewJoinedClient(match);
    CommonSocket reader(fds[0]);
    if (size > 1 && write(fds[1], data + 1, size - 1) < 0)
        size = 0;
    close(fds[1]);
    Message msg(false);
    for (int i = 0; i < 1000 && reader.recv_msg(&msg) == 1; i++)
        client->ClientProcessMsg(&msg);
    delete client;
    delete match;
    return 0;
}
