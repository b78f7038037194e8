// Limits on guessing passwords: each address and each account name given
// (known or not, so that the limits tell nothing about which names exist)
// has some wrong passwords free; each wrong one past those closes it to
// password checks for a wait that doubles with every further wrong one, up
// to a longest wait. A right password clears its name's count, not its
// address's. A check not yet finished counts as a wrong password until it
// is: guesses sent at once cannot pass the free ones before their hashes
// are done. Both tables are bounded: past their size the entry heard from
// least recently is forgotten.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>

#include "PeerAddress.h"

struct LoginLimits {
    int addressTries = 20;     // wrong passwords an address has without a wait
    int accountTries = 5;      // wrong passwords a name has without a wait
    int backoffSeconds = 1;    // the first wait; each further wrong password doubles it
    int backoffMaxSeconds = 300;  // the longest wait
};

class LoginGuard {
public:
    explicit LoginGuard(const LoginLimits& limits = LoginLimits(), size_t tableLimit = 100000);

    // True while the address or the name must wait: the password is then
    // not checked at all.
    bool Waiting(const PeerAddress& address, const std::string& name);
    // A check begins (after Waiting said false); each one that begins ends
    // with exactly one of Wrong, Right and Abandoned.
    void Begin(const PeerAddress& address, const std::string& name);
    // The outcome of a check that was made.
    void Wrong(const PeerAddress& address, const std::string& name);
    void Right(const PeerAddress& address, const std::string& name);
    // A check that was never made (no worker took it).
    void Abandoned(const PeerAddress& address, const std::string& name);

    // Seconds on a monotonic clock; tests set their own.
    void SetClock(std::function<double()> clock) { mClock = std::move(clock); }

private:
    struct Record {
        int wrong = 0;
        int pending = 0;   // checks begun and not ended
        double until = 0;  // no check before this
        double last = 0;   // the last wrong password
    };
    template <class Key>
    using Table = std::unordered_map<Key, Record>;

    template <class Key>
    bool WaitingIn(Table<Key>& table, const Key& key, int freeTries, double now);
    template <class Key>
    Record& Entry(Table<Key>& table, const Key& key, double now);
    template <class Key>
    void End(Table<Key>& table, const Key& key);
    template <class Key>
    void Count(Table<Key>& table, const Key& key, int freeTries, double now);
    double Wait(int past) const;
    template <class Key>
    void Bound(Table<Key>& table, double now);

    LoginLimits mLimits;
    size_t mTableLimit;
    std::function<double()> mClock;
    Table<PeerAddress> mAddresses;  // by LimitKey()
    Table<std::string> mNames;
};
