// The chat's TLS client over GnuTLS. Only the authority files it is given
// vouch for the server: the XMPP library's own TLS layer also loads the
// system's authorities, so any publicly trusted certificate for the chat
// domain would pass there. The handshake itself checks the chain against
// those files and the certificate's name against the server's domain, and
// fails on either; nothing is sent in the clear after STARTTLS.
#pragma once

#include <gloox/tlsbase.h>
#include <gnutls/gnutls.h>

#include <string>

namespace vqlive {

class ChatTls : public gloox::TLSBase {
public:
    ChatTls(gloox::TLSHandler* handler, const std::string& server) : gloox::TLSBase(handler, server) {}
    ~ChatTls() override;
    ChatTls(const ChatTls&) = delete;
    ChatTls& operator=(const ChatTls&) = delete;

    // The client key and certificates are not used: the chat logs in with
    // a password.
    bool init(const std::string& clientKey, const std::string& clientCerts,
              const gloox::StringList& cacerts) override;
    bool encrypt(const std::string& data) override;
    int decrypt(const std::string& data) override;
    void cleanup() override;
    bool handshake() override;
    // The authorities, replacing any before: none (or unreadable files)
    // vouches for no server.
    void setCACerts(const gloox::StringList& cacerts) override;
    void setClientCert(const std::string&, const std::string&) override {}

private:
    static ssize_t Push(gnutls_transport_ptr_t self, const void* data, size_t length);
    static ssize_t Pull(gnutls_transport_ptr_t self, void* data, size_t length);
    bool LoadAuthorities();
    void Describe();
    void EndSession();
    int Receive();

    gnutls_session_t mSession = nullptr;
    gnutls_certificate_credentials_t mCredentials = nullptr;
    std::string mIncoming;
    // A callback of decrypt may end the session: it ends once decrypt is out.
    bool mbInDecrypt = false;
    bool mbEndPending = false;
};

}  // namespace vqlive
