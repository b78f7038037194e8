// The online server's peer table: connections taken in on its own listening
// socket, each named by the first message it sends.
#include "OnlineServer.h"

#include "CommonSocket.h"
#include "NetLog.h"

// The server owns the listening socket and the peers; the live peers are the first
// m_onlineLinkedCount entries. The listening socket is an inherited member, so it is nulled before
// the base destructor runs.
OnlineServer::~OnlineServer() {
    delete _online_socket;
    _online_socket = nullptr;
    for (int i = 0; i < m_onlineLinkedCount; i++)
        delete m_onlineSockets[i];
    m_onlineLinkedCount = 0;
}

// Takes in at most one peer per call, then reads from peers that have no name yet. An empty name
// is the mark for "not named", so a peer whose message yields no string is tried again on the next
// call.
void OnlineServer::accept_connection() {
    if (_online_socket && CommonSocket::readable(_online_socket) > 0)
        AcceptPeer();
    for (int i = 0; i < m_onlineLinkedCount;) {
        if (!m_onlineSocketsName[i].empty()) {
            i++;
            continue;
        }
        const int r = m_onlineSockets[i]->recv_msg(&msgRecv);
        if (r < 0) {
            DropPeer(i);  // the last entry now stands here: look at it next
            continue;
        }
        if (r == 1) {
            char name[Message::CAPACITY + 1];
            int size = (int)sizeof(name);
            if (msgRecv.getString(name, size))
                m_onlineSocketsName[i] = name;
        }
        i++;
    }
}

void OnlineServer::AcceptPeer() {
    EndPoint from;
    const int fd = _online_socket->Accept(from);
    if (fd < 0)
        return;
    for (int i = 0; i < m_onlineLinkedCount; i++) {
        if (m_onlineSockets[i]->get_sid() == fd)
            return;
    }
    if (m_onlineLinkedCount >= PEER_SLOTS) {
        GS_ERR("OnlineServer: peer table full, closing %s", from.GetString());
        // No CommonSocket owns this descriptor yet, so it has to be closed by hand.
        ff_close(fd);
        return;
    }
    CommonSocket* peer = new CommonSocket(fd);
    peer->set_peer(from);
    m_onlineSockets[m_onlineLinkedCount] = peer;
    m_onlineSocketsName[m_onlineLinkedCount].clear();
    m_onlineLinkedCount++;
}

// Fills the gap with the last entry, so the order is not kept: dropping 0 of three moves entry 2
// to 0. For the last entry itself the move changes nothing and the clearing below removes it.
void OnlineServer::DropPeer(int i) {
    delete m_onlineSockets[i];
    const int last = --m_onlineLinkedCount;
    m_onlineSockets[i] = m_onlineSockets[last];
    m_onlineSocketsName[i] = m_onlineSocketsName[last];
    m_onlineSockets[last] = nullptr;
    m_onlineSocketsName[last].clear();
}

CommonSocket* OnlineServer::FindUserSocket(const char* name) const {
    for (int i = 0; i < m_onlineLinkedCount; i++) {
        if (m_onlineSocketsName[i] == name)
            return m_onlineSockets[i];
    }
    return nullptr;
}
