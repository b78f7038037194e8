// A headless match on one device: an application object with a fresh
// profile, the menu text pack, a rules server and client 0 on a free
// loopback port, pumped frame by frame without sleeping.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "CGame.h"
#include "Client.h"
#include "Message.h"
#include "Server.h"

// A server that keeps a copy of everything it sends.
class RecordingServer : public Server {
public:
    explicit RecordingServer(const char* name) : Server(name) {}
    void sendmsg(Message& msg, int receiver) override {
        msg.setHeader();
        sent.push_back({std::vector<unsigned char>(msg.data(), msg.data() + msg.length()), receiver});
        Server::sendmsg(msg, receiver);
    }
    struct Sent {
        std::vector<unsigned char> bytes;
        int receiver;
        int code() const { return bytes[1] | bytes[2] << 8 | bytes[3] << 16 | bytes[4] << 24; }
    };
    std::vector<Sent> sent;
};

// A sent message read back through the catalogue: the code is already read
// (and given in `code` when asked for).
Message ReadBack(const std::vector<unsigned char>& wire, int* code = nullptr);

// A fresh profile of one user ("Alexander") and the application object for
// it, with the menu text pack, the program's folder named appName in the
// build's application folder. What every headless room starts from.
CGame* OpenTestGame(const char* appName);
// Releases the clients, the server, the menu text pack and the game.
void CloseTestGame(CGame* game);
// Frames of the network pump: the server, then clients 0 to 3.
void PumpLoopback(int frames);
// A seat as a client lists it: its type and name, whether it hosts, and its
// address (host order).
void SetSeatInfo(PlayerInfo& p, int type, const char* name, bool host, uint32_t addr);

class RoomTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts a recording server in a game mode and the clients of the given slots.
    void StartRoom(CGame::EGameMode mode, int clients = 1);
    // One frame of the network pump: the server, then clients 0 to 3.
    void Pump(int frames = 1);
    // A raw loopback connection to the server that the server knows as one of
    // the game's own (as a client announces itself); -1 on failure.
    int ConnectOwnRawPeer();
    sUserProfile& User();

    CGame* game = nullptr;
    RecordingServer* server = nullptr;
};
