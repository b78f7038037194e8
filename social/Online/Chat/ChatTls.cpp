/*
 * Runs a GnuTLS client session over memory instead of a socket. Bytes from the server go into
 * mIncoming through decrypt, GnuTLS takes them out through Pull, and what it wants to send leaves
 * through Push to the handler. init must come first; decrypt then drives the handshake until
 * m_secure is set, and only after that do encrypt and Receive carry stream data. Handler callbacks
 * run inside these calls, so a cleanup made during decrypt is put off until it is done.
 */
#include "ChatTls.h"

#include <gloox/tlshandler.h>
#include <gnutls/x509.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vqlive {

namespace {

// A TLS record holds at most 16384 bytes of plain text, so one read can take a whole record.
const size_t kRecordBuffer = 16 * 1024;

const struct {
    unsigned int verify;
    int status;
} kCertStatus[] = {
    {GNUTLS_CERT_INVALID, gloox::CertInvalid},         {GNUTLS_CERT_SIGNER_NOT_FOUND, gloox::CertSignerUnknown},
    {GNUTLS_CERT_REVOKED, gloox::CertRevoked},         {GNUTLS_CERT_EXPIRED, gloox::CertExpired},
    {GNUTLS_CERT_NOT_ACTIVATED, gloox::CertNotActive}, {GNUTLS_CERT_UNEXPECTED_OWNER, gloox::CertWrongPeer},
    {GNUTLS_CERT_SIGNER_NOT_CA, gloox::CertSignerNotCa},
};

// Several bits can be set at once and are joined. Bits outside the table add nothing, so a failure
// with only such bits gives CertOk here; handshake adds CertInvalid for that reason.
int CertStatusOf(unsigned int verify) {
    int status = gloox::CertOk;
    for (const auto& bit : kCertStatus)
        if (verify & bit.verify)
            status |= bit.status;
    return status;
}

const char* NameOr(const char* name) { return name ? name : ""; }

// The peer certificate's issuer, subject and dates, when it sent one.
void DescribePeer(gnutls_session_t session, gloox::CertInfo& info) {
    unsigned int count = 0;
    const gnutls_datum_t* chain = gnutls_certificate_get_peers(session, &count);
    gnutls_x509_crt_t cert;
    if (!chain || count == 0 || gnutls_x509_crt_init(&cert) < 0)
        return;
    // The first certificate of the chain is the server's own.
    if (gnutls_x509_crt_import(cert, &chain[0], GNUTLS_X509_FMT_DER) == 0) {
        char name[256];
        size_t size = sizeof name;
        if (gnutls_x509_crt_get_issuer_dn(cert, name, &size) == 0)
            info.issuer.assign(name, strnlen(name, sizeof name));
        // The call above changed size to the length of the issuer name, so it must be set back to
        // the full buffer.
        size = sizeof name;
        if (gnutls_x509_crt_get_dn(cert, name, &size) == 0)
            info.server.assign(name, strnlen(name, sizeof name));
        info.date_from = static_cast<int>(gnutls_x509_crt_get_activation_time(cert));
        info.date_to = static_cast<int>(gnutls_x509_crt_get_expiration_time(cert));
    }
    gnutls_x509_crt_deinit(cert);
}

}  // namespace

ChatTls::~ChatTls() {
    // The session refers to the credentials, so it has to go first.
    EndSession();
    if (mCredentials)
        gnutls_certificate_free_credentials(mCredentials);
}

bool ChatTls::init(const std::string&, const std::string&, const gloox::StringList& cacerts) {
    EndSession();
    m_cacerts = cacerts;
    // EndSession left no session, so LoadAuthorities only builds the credentials here; they are
    // attached to the new session below.
    if (!LoadAuthorities() || gnutls_init(&mSession, GNUTLS_CLIENT) != 0) {
        mSession = nullptr;
        return false;
    }
    const bool ok = gnutls_set_default_priority(mSession) == 0 &&
                    gnutls_server_name_set(mSession, GNUTLS_NAME_DNS, m_server.data(), m_server.size()) == 0 &&
                    gnutls_credentials_set(mSession, GNUTLS_CRD_CERTIFICATE, mCredentials) == 0;
    if (!ok) {
        EndSession();
        return false;
    }
    // The handshake fails unless the chain ends at one of the authorities
    // and the certificate names the chat domain.
    gnutls_session_set_verify_cert(mSession, m_server.c_str(), 0);
    // The session keeps this pointer for Push and Pull, so the object must stay at its address
    // while the session lives.
    gnutls_transport_set_ptr(mSession, this);
    gnutls_transport_set_push_function(mSession, Push);
    gnutls_transport_set_pull_function(mSession, Pull);
    m_valid = true;
    return true;
}

// Fresh credentials with the files' authorities and nothing else.
bool ChatTls::LoadAuthorities() {
    gnutls_certificate_credentials_t credentials;
    if (gnutls_certificate_allocate_credentials(&credentials) != 0)
        return false;
    // A missing or empty file adds nothing: the handshake then fails.
    for (const std::string& file : m_cacerts)
        gnutls_certificate_set_x509_trust_file(credentials, file.c_str(), GNUTLS_X509_FMT_PEM);
    // GnuTLS keeps a pointer to the credentials, not a copy: a live session must be moved to the
    // new ones before the old are freed.
    if (mSession)
        gnutls_credentials_set(mSession, GNUTLS_CRD_CERTIFICATE, credentials);
    if (mCredentials)
        gnutls_certificate_free_credentials(mCredentials);
    mCredentials = credentials;
    return true;
}

void ChatTls::setCACerts(const gloox::StringList& cacerts) {
    m_cacerts = cacerts;
    LoadAuthorities();
}

bool ChatTls::handshake() {
    if (!mSession || !m_handler)
        return false;
    // Returns true both when finished and when waiting for more bytes, so callers must look at
    // m_secure to tell the two apart.
    int rc = gnutls_handshake(mSession);
    if (rc < 0 && !gnutls_error_is_fatal(rc))
        return true;  // more of the server's handshake to come
    if (rc < 0) {
        m_certInfo = gloox::CertInfo();
        m_certInfo.status = CertStatusOf(gnutls_session_get_verify_cert_status(mSession)) | gloox::CertInvalid;
        m_valid = false;
        m_handler->handleHandshakeResult(this, false, m_certInfo);
        return false;
    }
    // Set before the callback, because encrypt refuses data until then and the handler may want to
    // send at once.
    m_secure = true;
    Describe();
    m_handler->handleHandshakeResult(this, true, m_certInfo);
    return true;
}

void ChatTls::Describe() {
    m_certInfo = gloox::CertInfo();
    m_certInfo.status = gloox::CertOk;
    m_certInfo.chain = true;
    DescribePeer(mSession, m_certInfo);
    // The GnuTLS name calls return null for an unknown value, which a std::string cannot be
    // assigned from.
    m_certInfo.protocol = NameOr(gnutls_protocol_get_name(gnutls_protocol_get_version(mSession)));
    m_certInfo.cipher = NameOr(gnutls_cipher_get_name(gnutls_cipher_get(mSession)));
    m_certInfo.mac = NameOr(gnutls_mac_get_name(gnutls_mac_get(mSession)));
    m_certInfo.compression = "NULL";
}

bool ChatTls::encrypt(const std::string& data) {
    if (!m_secure || !mSession)
        return false;
    size_t sent = 0;
    while (sent < data.size()) {
        // One call sends at most one record: 40000 bytes go out as 16384, 16384 and 7232.
        ssize_t n = gnutls_record_send(mSession, data.data() + sent, data.size() - sent);
        if (n < 0 && gnutls_error_is_fatal(static_cast<int>(n)))
            return false;
        if (n > 0)
            sent += static_cast<size_t>(n);
    }
    return true;
}

int ChatTls::decrypt(const std::string& data) {
    if (!mSession)
        return 0;
    // The bytes may hold part of a record or several; what is incomplete waits in mIncoming for
    // the next call.
    mIncoming += data;
    mbInDecrypt = true;
    int handed = 0;
    // When the handshake ends within this call, stream data that came along with its last bytes is
    // read at once.
    if (m_secure || handshake())
        handed = m_secure ? Receive() : 0;
    mbInDecrypt = false;
    // Only now is no GnuTLS call or callback of this decrypt still using the session.
    if (mbEndPending)
        EndSession();
    return handed;
}

// Hands on every whole record waiting. A record without data for the
// stream (a session ticket, a warning) reads as "again": the loop goes on
// while bytes wait, and stops at an incomplete record, the server's close
// or a session ended by a callback.
int ChatTls::Receive() {
    char buffer[kRecordBuffer];
    int handed = 0;
    // Checked again on each round, since the callback below may have asked for the session's end.
    while (mSession && !mbEndPending && m_handler) {
        ssize_t n = gnutls_record_recv(mSession, buffer, sizeof buffer);
        if (n > 0) {
            m_handler->handleDecryptedData(this, std::string(buffer, static_cast<size_t>(n)));
            handed += static_cast<int>(n);
        } else if (n == 0 || gnutls_error_is_fatal(static_cast<int>(n)) ||
                   (mIncoming.empty() && gnutls_record_check_pending(mSession) == 0)) {
            break;
        }
    }
    return handed;
}

void ChatTls::cleanup() {
    // Freeing the session here would pull it from under the GnuTLS call that led to this callback.
    if (mbInDecrypt) {
        mbEndPending = true;
        return;
    }
    EndSession();
}

// Works without a session too, so init and the destructor can call it at any time. The credentials
// stay, for they belong to the object and not to the session.
void ChatTls::EndSession() {
    mbEndPending = false;
    if (mSession)
        gnutls_deinit(mSession);
    mSession = nullptr;
    mIncoming.clear();
    m_secure = false;
    m_valid = false;
}

ssize_t ChatTls::Push(gnutls_transport_ptr_t self, const void* data, size_t length) {
    ChatTls* tls = static_cast<ChatTls*>(self);
    if (tls->m_handler)
        tls->m_handler->handleEncryptedData(tls, std::string(static_cast<const char*>(data), length));
    // The full length is reported even without a handler, so GnuTLS never sees a short write or
    // has to repeat one.
    return static_cast<ssize_t>(length);
}

ssize_t ChatTls::Pull(gnutls_transport_ptr_t self, void* data, size_t length) {
    ChatTls* tls = static_cast<ChatTls*>(self);
    if (tls->mIncoming.empty()) {
        // GnuTLS turns EAGAIN into a non-fatal "again", which handshake and Receive take as
        // waiting for more. Returning 0 would mean the connection had ended.
        gnutls_transport_set_errno(tls->mSession, EAGAIN);
        return -1;
    }
    // GnuTLS may ask for less than is waiting: if it wants 5 bytes of 100, the other 95 stay for
    // its next call.
    size_t n = std::min(length, tls->mIncoming.size());
    memcpy(data, tls->mIncoming.data(), n);
    tls->mIncoming.erase(0, n);
    return static_cast<ssize_t>(n);
}

}  // namespace vqlive
