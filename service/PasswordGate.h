// The web API's password checks, made so that the service's loop never
// waits on a hash: a request that needs one is answered with a PendingAnswer
// whose work (pure hashing) runs on a worker and whose finish (the database
// and the reply) runs back on the loop. The limits on guessing (LoginGuard)
// and the one answer for an unknown name and a wrong password live here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ServiceStore.h"
#include "LoginGuard.h"
#include "WebRequest.h"

// An answer ready now (work empty), or one made by finish once work is done.
struct PendingAnswer {
    std::string text;
    std::function<void()> work;            // touches only what it owns
    std::function<std::string()> finish;   // on the loop, after work
    // On the loop, instead of finish, when the work is never run (no
    // worker would take it): what the answer began is undone.
    std::function<void()> abandon;
    // Who the work is for (the caller's address, the account), so that no
    // one caller takes every worker; empty: the loop names the caller.
    std::vector<std::string> owners;

    PendingAnswer() = default;
    // Not explicit: every reply line is an answer ready now.
    PendingAnswer(std::string ready) : text(std::move(ready)) {}
    bool Waits() const { return bool(work); }
    // Does the work here and now: the answer in one call, as tests and tools take it.
    std::string Settle();
    // What names a caller's address and an account as owners of hash work.
    static std::string AddressOwner(const PeerAddress& address);
    static std::string AccountOwner(const std::string& name);
};

class PasswordGate {
public:
    PasswordGate(ServiceStore& accounts, const LoginLimits& limits = LoginLimits())
        : mAccounts(accounts), mGuard(limits) {}

    // Checks the name ("u") and password ("p") of a request from address;
    // then answers with then(uid). A wrong password, an unknown name, and a
    // name or address that must wait all get error 49 (after the same hash
    // work, but for the wait, which checks nothing). extraWork runs on the
    // worker after a right password. With anyCase the name matches an
    // account's in any ASCII case (ServiceStore::FindLogin). A check counts
    // against the limits on guessing from the moment it is queued.
    PendingAnswer Check(const RequestText& request, const PeerAddress& address,
                        std::function<std::string(const std::string& uid)> then,
                        std::function<void()> extraWork = nullptr, bool anyCase = false);
    // The stored form of password, made on the worker; then(hash) answers on
    // the loop (an empty hash when hashing failed).
    PendingAnswer Hash(const std::string& password, std::function<std::string(const std::string& hash)> then);

    LoginGuard& Guard() { return mGuard; }

private:
    ServiceStore& mAccounts;
    LoginGuard mGuard;
};
