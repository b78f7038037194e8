// The Bluetooth socket's readers of outside bytes: data from a peer queued
// and read back through the catalogue, and a found room's announcement text.
#include <cstdint>
#include <string>

#include "Bluetooth/BTCommonSocket.h"
#include "GameMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const unsigned int peer = 77;
    BTCommonSocket s(true);
    EndPoint to((unsigned long)peer, 0);
    s.do_connect(to);
    BTCommonSocket::ConnectionStateChanged(BTCommonSocket::eConnected, peer);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    BTCommonSocket::ReceiveData(&bytes[0], (int)size, peer);
    Message* got = nullptr;
    while (s.recv_msg(&got) == 1) {
        MSG_ReadCode(*got);
        delete got;
    }
    Message room(false);
    if (CreateBTServerMsg(bytes.c_str(), room)) {
        room.getInt();
        char name[Message::CAPACITY];
        int n = sizeof(name);
        room.getString(name, n);
    }
    return 0;
}
