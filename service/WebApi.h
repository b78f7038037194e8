// The answers of the web API: one reply line per request text, in the forms
// the game reads ("f|<function>|r|s|..." on success, "f|<function>|r|e|<code>|"
// on error).
#pragma once

#include <string>

#include "PasswordGate.h"
#include "SocialApi.h"
#include "UserApi.h"
#include "WebRequest.h"

// Login error codes the game knows.
enum EWebError {
    eWebErrorOther = 0,
    eWebErrorNoUsername = 46,
    eWebErrorNoPassword = 47,
    eWebErrorBadLogin = 49,
    eWebErrorStateUnknown = 61,
    eWebErrorNoSuchUser = 67,
    // No mail can be sent: the service has no mail transfer agent.
    eWebErrorNoMail = 71,
};

class WebApi {
public:
    WebApi(ServiceStore& store, const std::string& productId, const LoginLimits& limits = LoginLimits())
        : mStore(store), mProductId(productId), mGate(store, limits), mSocial(store, productId, mPresence),
          mUser(store, productId, mGate, mPresence, mMail) {}

    // The reply line (without line end) to one request text from address;
    // one that checks or sets a password waits on its hash work.
    PendingAnswer Begin(const RequestText& request, const PeerAddress& address);
    // The same with the hash work done at once.
    std::string Answer(const RequestText& request, const PeerAddress& address = PeerAddress()) { return Begin(request, address).Settle(); }
    PasswordGate& Gate() { return mGate; }
    // Who has a live link: the loop reports game links and chat reports.
    PresenceBoard& Presence() { return mPresence; }
    // The mail transfer agent the service sends through (none at first).
    MailSender& Mail() { return mMail; }
    // Makes every table the answers read, so that a fresh database serves
    // every request from the first; false on failure.
    bool Prepare() { return mUser.Prepare() && mSocial.Prepare(); }

private:
    PendingAnswer Login(const RequestText& request, const PeerAddress& address);
    std::string Session(const RequestText& request, int function);
    std::string Ranking(const RequestText& request);
    std::string Avatar(const RequestText& request);
    void ChosenPicture(const std::string& name, std::string& text);
    std::string SetCountry(const RequestText& request);
    std::string PostScore(const RequestText& request);
    std::string Countries(const RequestText& request);
    bool MayAct(const RequestText& request, int unknown, int& error);

    ServiceStore& mStore;
    std::string mProductId;
    PasswordGate mGate;
    PresenceBoard mPresence;
    MailSender mMail;
    SocialApi mSocial;
    UserApi mUser;
};

// "f|<function>|r|s|", the head of every success reply.
std::string WebSuccessHead(int function);
// "f|<function>|r|e|<code>|".
std::string WebErrorReply(int function, int code);
