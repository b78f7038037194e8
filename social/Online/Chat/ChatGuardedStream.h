// The two places where the chat stream's bytes are still the server's own
// words before the XML library parses them: as the socket delivers them
// before TLS, and as TLS decrypts them after STARTTLS. Each passes them
// through the chat's ChatStreamGuard and hands on nothing once it failed.
#pragma once

#include <gloox/connectiondatahandler.h>
#include <gloox/tlsbase.h>
#include <gloox/tlshandler.h>

#include <string>

#include "Online/Chat/ChatStreamGuard.h"
#include "Online/Chat/ChatTls.h"

namespace vqlive {

// The chat's TLS layer, with what it decrypts guarded. The stream starts
// anew once the handshake starts, and so does the guard.
class GuardedTls : public gloox::TLSBase, public gloox::TLSHandler {
public:
    GuardedTls(gloox::TLSHandler* client, const std::string& server, ChatStreamGuard& guard)
        : gloox::TLSBase(client, server), mInner(this, server), mGuard(guard) {}
    bool Started() const { return mbStarted; }

    bool init(const std::string& clientKey, const std::string& clientCerts,
              const gloox::StringList& cacerts) override {
        return mInner.init(clientKey, clientCerts, cacerts);
    }
    bool encrypt(const std::string& data) override { return mInner.encrypt(data); }
    int decrypt(const std::string& data) override { return mInner.decrypt(data); }
    void cleanup() override { mInner.cleanup(); }
    bool handshake() override;
    bool isSecure() const override { return mInner.isSecure(); }
    bool hasChannelBinding() const override { return mInner.hasChannelBinding(); }
    const std::string channelBinding() const override { return mInner.channelBinding(); }
    void setCACerts(const gloox::StringList& cacerts) override { mInner.setCACerts(cacerts); }
    const gloox::CertInfo& fetchTLSInfo() const override { return mInner.fetchTLSInfo(); }
    void setClientCert(const std::string& clientKey, const std::string& clientCerts) override {
        mInner.setClientCert(clientKey, clientCerts);
    }

    void handleEncryptedData(const gloox::TLSBase*, const std::string& data) override;
    void handleDecryptedData(const gloox::TLSBase*, const std::string& data) override;
    void handleHandshakeResult(const gloox::TLSBase*, bool success, gloox::CertInfo& info) override;

private:
    ChatTls mInner;
    ChatStreamGuard& mGuard;
    bool mbStarted = false;
};

// Sits between the socket and the client: guards the bytes until TLS (when
// there is a layer) has started, after which they are TLS records.
class GuardedSocketData : public gloox::ConnectionDataHandler {
public:
    GuardedSocketData(gloox::ConnectionDataHandler* client, ChatStreamGuard& guard, const GuardedTls* tls)
        : mpClient(client), mGuard(guard), mpTls(tls) {}

    void handleReceivedData(const gloox::ConnectionBase* connection, const std::string& data) override;
    // Bytes the server sent so far: a link that delivers none is checked.
    unsigned long Received() const { return miReceived; }
    void handleConnect(const gloox::ConnectionBase* connection) override { mpClient->handleConnect(connection); }
    void handleDisconnect(const gloox::ConnectionBase* connection, gloox::ConnectionError reason) override {
        mpClient->handleDisconnect(connection, reason);
    }

private:
    gloox::ConnectionDataHandler* mpClient;
    ChatStreamGuard& mGuard;
    const GuardedTls* mpTls;
    unsigned long miReceived = 0;
};

}  // namespace vqlive
