/*
 * Puts one shared guard in front of the client, fed with socket bytes before the handshake and
 * with decrypted bytes after it. GuardedTls is the handler of the inner TLS layer and passes
 * itself on in that layer's place.
 */
#include "ChatGuardedStream.h"

namespace vqlive {

bool GuardedTls::handshake() {
    // Only the first call resets, so a repeated one cannot wipe the depth, size or failure counted
    // since.
    if (!mbStarted) {
        mbStarted = true;
        mGuard.Reset();
    }
    return mInner.handshake();
}

void GuardedTls::handleEncryptedData(const gloox::TLSBase*, const std::string& data) {
    m_handler->handleEncryptedData(this, data);
}

void GuardedTls::handleDecryptedData(const gloox::TLSBase*, const std::string& data) {
    if (mGuard.Feed(data))
        m_handler->handleDecryptedData(this, data);
}

void GuardedTls::handleHandshakeResult(const gloox::TLSBase*, bool success, gloox::CertInfo& info) {
    m_handler->handleHandshakeResult(this, success, info);
}

void GuardedSocketData::handleReceivedData(const gloox::ConnectionBase* connection, const std::string& data) {
    miReceived += data.size();
    const bool plain = !mpTls || !mpTls->Started();
    // A failure found in decrypted data also stops the raw bytes here.
    if (mGuard.Failed() || (plain && !mGuard.Feed(data)))
        return;
    mpClient->handleReceivedData(connection, data);
}

}  // namespace vqlive
