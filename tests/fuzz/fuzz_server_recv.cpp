// The rules server's receive path: any byte stream from a seat's connection
// goes through the framing and every room handler.
#include <cstdint>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

#include "CCardList.h"
#include "CPlayer.h"
#include "EndPoint.h"
#include "Memory.h"
#include "Server.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!freopen("/dev/null", "w", stdout))
        return 0;
    initializeMemoryPool();
    g_bCardLogOn = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) < 0)
        return 0;
    NET_SetGamePort(0);
    Server* server = new Server("fuzz");
    Server::pServer = server;
    server->SetGameMode(0);
    server->roomHost = 0;
    PLAYER_SLOT& seat = server->_player_slot[0];
    seat._player_type = CPlayer::eHumanPlayer;
    seat._socket = new CommonSocket(fds[0]);
    size_t at = 0;
    // Bounded by the input: a few bytes a frame, like a slow peer.
    for (int frame = 0; frame < 64 && (at < size || frame < 2); frame++) {
        size_t chunk = size - at < 97 ? size - at : 97;
        if (chunk && write(fds[1], data + at, chunk) < 0)
            break;
        at += chunk;
        if (at >= size)
            shutdown(fds[1], SHUT_WR);
        server->update();
    }
    close(fds[1]);
    Server::ReleaseServerInstance();
    return 0;
}
