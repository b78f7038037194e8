#include "Server.h"

Server* Server::pServer = nullptr;
int Server::miServerCardID = 0;

Server* Server::CreateServerInstance(const char*, int) {
    ReleaseServerInstance();
    pServer = new Server();
    return pServer;
}

void Server::ReleaseServerInstance() {
    delete pServer;
    pServer = nullptr;
}
