// The rules server's receive path: any byte stream from a seat's connection
// goes through the framing, the per-frame reading limit and every room
// handler. Seeds: tests/fuzz/make_corpus_server_recv.py.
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
    // Each frame gets far more bytes than one frame may read, so the reading
    // limit and the flood drop run; bounded by the input and a frame count.
    const size_t kChunk = 8192;
    size_t at = 0;
    for (int frame = 0; frame < 512 && (at < size || frame < 2) && seat._socket; frame++) {
        size_t chunk = size - at < kChunk ? size - at : kChunk;
        ssize_t put = chunk ? send(fds[1], data + at, chunk, MSG_DONTWAIT | MSG_NOSIGNAL) : 0;
        at += put > 0 ? (size_t)put : 0;
        if (at >= size)
            shutdown(fds[1], SHUT_WR);
        server->update();
    }
    close(fds[1]);
    Server::ReleaseServerInstance();
    return 0;
}
