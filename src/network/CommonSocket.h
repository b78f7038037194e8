// A socket that carries game messages: framed by their length byte over TCP,
// one message a datagram over UDP. A message that arrives in pieces is kept
// across calls until it is whole; what the platform does not take of a send
// waits in the connection's output queue and goes out with the next sends or
// flushes, so the framing never breaks.
#pragma once

#include <cstdint>
#include <vector>

#include "EndPoint.h"
#include "Message.h"
#include "Socket.h"

class CommonSocket : public Socket {
public:
    // Output bytes a connection may hold back before it counts as broken.
    static constexpr int SEND_QUEUE_LIMIT = 64 * 1024;

    explicit CommonSocket(bool tcp);
    explicit CommonSocket(int fd);
    virtual ~CommonSocket();

    int init();
    int get_sid() const { return sid_; }
    EndPoint* get_endpoint() { return &peer_addr_; }
    void set_peer(const EndPoint& peer) { peer_addr_ = peer; }
    bool is_connected() const { return connected; }
    virtual bool is_connectFailed() const { return connectFailed; }
    virtual bool is_connecting() const { return connecting; }

    int do_listen(EndPoint& at, int backlog);
    // Waits a bounded time (Socket::Connect): for tools and tests.
    int do_connect(EndPoint& to);
    // A connect that never waits: start_connect begins it and check_connect
    // looks at it, once a frame. Each gives 1 connected, 0 still connecting,
    // -1 failed; give_up_connect ends one that took too long. The connection
    // flags follow.
    int start_connect(EndPoint& to);
    int check_connect();
    void give_up_connect();
    int do_disconnect();
    // 1 when a byte is waiting, 0 when none, negative on a poll error.
    static int readable(CommonSocket* csock);
    int do_send(const unsigned char* buf, int len);
    int do_recv(unsigned char* buf, int len);
    int do_sendto(const unsigned char* buf, int len);
    int do_recvfrom(unsigned char* buf, int len);

    // Queues the whole framed message and sends what the platform takes now:
    // the message length, or -1 when the connection is broken.
    int send_msg(Message& msg);
    // Sends what waits in the output queue: the bytes still waiting, or -1
    // when the connection is broken.
    int flush_send();
    int pending_send() const { return (int)_send_queue.size(); }
    int sendto_msg(Message& msg);
    // 1 a whole message was copied over out, 0 none is complete yet, -1 the
    // connection is closed, broken or broke the framing.
    int recv_msg(Message* out);
    int recvfrom_msg(Message* out);

    // Frame of the last receive; the owners compare it with the frame counter.
    uint32_t timeout_;
    bool need_disconnect;

    static int serial_no_;

protected:
    int sid_;
    EndPoint peer_addr_;
    Message* _recv_msg;
    int _recv_length_all;
    bool connected;
    bool connectFailed;
    bool connecting;

private:
    void MarkSerial();
    int ReadInto(int want);
    std::vector<unsigned char> _send_queue;
    bool _send_broken;
};

// The frame counter of the frame loop, as the network layer stamps it.
uint32_t NET_CurrentFrame();
