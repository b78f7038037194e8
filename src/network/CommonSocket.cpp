/*
 * Carries messages over stream and datagram sockets without waiting for a whole message to pass.
 * Outgoing stream messages join _send_queue and leave as far as the socket takes them, so after
 * send_msg the rest needs further flush_send calls. Incoming bytes gather in _recv_msg across
 * calls of recv_msg until the length in their first byte is reached. Datagrams skip the queue and
 * pass whole. A broken send latches _send_broken, a broken stream read sets need_disconnect, and
 * the connect calls report through three flags.
 */
#include "CommonSocket.h"

#include <cassert>
#include <cerrno>
#include <poll.h>

#include "FrameClock.h"
#include "NetLog.h"

int CommonSocket::serial_no_ = 0;

uint32_t NET_CurrentFrame() { return g_dwCurrentFrm; }

CommonSocket::CommonSocket(bool tcp) : Socket(AF_INET, tcp ? SOCK_STREAM : SOCK_DGRAM, 0) {
    MarkSerial();
    init();
}

CommonSocket::CommonSocket(int fd) : Socket(fd) {
    MarkSerial();
    init();
}

CommonSocket::~CommonSocket() {
    delete _recv_msg;
    _recv_msg = nullptr;
}

// Packs the serial into the high 16 bits of sid_ and the descriptor into the low 16, so a reused
// descriptor gets a different id: serial 3 with descriptor 5 gives 196613. The id can repeat once
// 65536 more sockets have been made.
void CommonSocket::MarkSerial() {
    peer_addr_ = EndPoint();
    // The count wraps like the 16 bits it keeps of the descriptor.
    sid_ = (int)((unsigned)serial_no_ * 65536u + (unsigned)(sock & 0xFFFF));
    serial_no_ = (int)((unsigned)serial_no_ + 1u);
}

// Meant for a fresh socket, as both constructors use it: _recv_msg is set to null without being
// freed.
int CommonSocket::init() {
    timeout_ = NET_CurrentFrame();
    need_disconnect = connected = connectFailed = connecting = false;
    _recv_msg = nullptr;
    _recv_length_all = 0;
    _send_broken = false;
    return 0;
}

int CommonSocket::do_listen(EndPoint& at, int backlog) {
    if (Bind(at) < 0) {
        GS_ERR("CommonSocket::do_listen() can not bind address on %s.", at.GetString());
        return -1;
    }
    if (Listen(backlog) < 0) {
        GS_ERR("CommonSocket::do_listen() can not listen on port %d.", at.GetPort());
        return -1;
    }
    return 0;
}

int CommonSocket::do_connect(EndPoint& to) {
    if (Connect(to) < 0) {
        GS_ERR("CommonSocket::do_connect() can not init connection! code : %d", errno);
        return -1;
    }
    connected = true;
    return 0;
}

// Returns 1 when connected at once, 0 while pending and -1 on failure; a pending connection is
// then polled through check_connect.
int CommonSocket::start_connect(EndPoint& to) {
    connected = connectFailed = false;
    int r = ConnectStart(to);
    connecting = r == 1;
    connected = r == 0;
    connectFailed = r < 0;
    if (connectFailed)
        GS_ERR("CommonSocket::start_connect() can not start the connection! code : %d", errno);
    return connected ? 1 : connecting ? 0 : -1;
}

// Once the attempt is settled, further calls answer from the flags and leave the socket alone.
int CommonSocket::check_connect() {
    if (!connecting)
        return connected ? 1 : -1;
    int r = ConnectCheck();
    if (r == 1)
        return 0;
    connecting = false;
    connected = r == 0;
    connectFailed = r < 0;
    return connected ? 1 : -1;
}

void CommonSocket::give_up_connect() {
    Close();
    connecting = connected = false;
    connectFailed = true;
}

int CommonSocket::do_disconnect() {
    connected = false;
    Close();
    return 0;
}

int CommonSocket::readable(CommonSocket* csock) {
    assert(csock && "csock");
    if (csock->sock < 0)
        return 0;
    pollfd p = {csock->sock, POLLIN, 0};
    int r = poll(&p, 1, 0);
    if (r < 0) {
        GS_ERR("CommonSocket::recv_msg() select error : %d", errno);
        return r;
    }
    // A hang-up or error counts as readable, so that the following receive runs into it and
    // reports the close.
    return r > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) ? 1 : 0;
}

namespace {
// Passes len bytes through io (given the count passed so far, it passes some
// of the rest): the count passed, less than len when the socket filled or ran
// dry; -1 when the peer closed or the connection broke.
template <typename Io>
int TransferAll(int len, Io io) {
    int sum = 0, last = 0;
    while (sum < len) {
        last = io(sum);
        if (last <= 0)
            break;
        sum += last;
    }
    // With len 10, six bytes and then EAGAIN return 6, while six bytes and then a close return -1.
    // errno is looked at only after a negative result, as a 0 does not set it.
    if (sum < len && (last == 0 || (last < 0 && errno != EAGAIN && errno != EWOULDBLOCK)))
        return -1;
    return sum;
}
}  // namespace

int CommonSocket::do_send(const unsigned char* buf, int len) {
    return TransferAll(len, [&](int done) { return Send(buf + done, len - done, 0); });
}

int CommonSocket::do_recv(unsigned char* buf, int len) {
    return TransferAll(len, [&](int done) { return Recv(buf + done, len - done, 0); });
}

int CommonSocket::do_sendto(const unsigned char* buf, int len) { return SendTo(buf, len, 0, peer_addr_); }

int CommonSocket::do_recvfrom(unsigned char* buf, int len) { return RecvFrom(buf, len, 0, peer_addr_); }

// Returns the number of bytes still waiting, 0 when the queue is empty, or -1 for good once a send
// has failed.
int CommonSocket::flush_send() {
    if (_send_broken)
        return -1;
    if (_send_queue.empty())
        return 0;
    int sent = do_send(_send_queue.data(), (int)_send_queue.size());
    if (sent < 0) {
        _send_broken = true;
        return -1;
    }
    _send_queue.erase(_send_queue.begin(), _send_queue.begin() + sent);
    return (int)_send_queue.size();
}

// Returns the full length even if part of the message is still queued. The limit is checked before
// anything is appended, so the queue does not end in a cut message.
int CommonSocket::send_msg(Message& msg) {
    msg.setHeader();
    if (_send_broken || sock < 0)
        return -1;
    const unsigned char* image = msg.data();
    int length = msg.length();
    if ((int)_send_queue.size() + length > SEND_QUEUE_LIMIT) {
        // The peer has stopped reading: holding more would only grow.
        _send_broken = true;
        return -1;
    }
    _send_queue.insert(_send_queue.end(), image, image + length);
    return flush_send() < 0 ? -1 : length;
}

int CommonSocket::sendto_msg(Message& msg) {
    msg.setHeader();
    return do_sendto(msg.data(), msg.length());
}

// Reads up to want more bytes of the message being assembled; -1 when the
// connection closed or broke.
int CommonSocket::ReadInto(int want) {
    if (want <= 0)
        return 0;
    int got = do_recv(_recv_msg->data() + _recv_msg->length(), want);
    if (got < 0) {
        need_disconnect = true;
        return -1;
    }
    _recv_msg->setReceived(_recv_msg->length() + got);
    return got;
}

int CommonSocket::recv_msg(Message* out) {
    if (readable(this) <= 0)
        return 0;
    if (!_recv_msg) {
        _recv_msg = new Message(false);
        _recv_msg->setReceived(0);
        _recv_length_all = 0;
    }
    if (_recv_msg->length() == 0 && ReadInto(1) < 0)
        return -1;
    if (_recv_msg->length() == 0)
        return 0;
    // The length byte counts itself. For 12, the first read asks for 11 more; if 4 arrive, the
    // call returns 0 and the next one asks for the remaining 7.
    _recv_length_all = _recv_msg->data()[0];
    if (_recv_length_all == 0) {
        // A length byte of 0 cannot frame anything: the stream is not ours.
        GS_ERR("CommonSocket::recv_msg() bad length byte");
        need_disconnect = true;
        return -1;
    }
    if (ReadInto(_recv_length_all - _recv_msg->length()) < 0)
        return -1;
    if (_recv_msg->length() < _recv_length_all)
        return 0;
    *out = *_recv_msg;
    out->setReceived(_recv_length_all);
    delete _recv_msg;
    _recv_msg = nullptr;
    _recv_length_all = 0;
    return 1;
}

int CommonSocket::recvfrom_msg(Message* out) {
    if (!_recv_msg)
        _recv_msg = new Message(false);
    int got = do_recvfrom(_recv_msg->data(), Message::CAPACITY);
    // An empty socket or an empty datagram gives 0 and keeps the buffer for the next call.
    if (got < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
    if (got == 0)
        return 0;
    *out = *_recv_msg;
    out->setReceived(got);
    delete _recv_msg;
    _recv_msg = nullptr;
    return 1;
}
