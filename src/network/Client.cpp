#include "Client.h"

Client* Client::pClient[Client::SLOT_COUNT] = {};
int Client::miClientCardID = 0;

Client* Client::CreateClientInstance(int, int clientID) {
    if (clientID < 0 || clientID >= SLOT_COUNT)
        return nullptr;
    ReleaseClientInstance(clientID);
    pClient[clientID] = new Client();
    return pClient[clientID];
}

Client* Client::GetClientInstance(int clientID) {
    return clientID >= 0 && clientID < SLOT_COUNT ? pClient[clientID] : nullptr;
}

void Client::ReleaseClientInstance(int slot) {
    for (int i = 0; i < SLOT_COUNT; i++) {
        if (slot != -1 && slot != i)
            continue;
        delete pClient[i];
        pClient[i] = nullptr;
    }
}
