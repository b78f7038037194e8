#include "LoginGuard.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

double MonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

LoginGuard::LoginGuard(const LoginLimits& limits, size_t tableLimit)
    : mLimits(limits), mTableLimit(std::max<size_t>(tableLimit, 2)), mClock(MonotonicSeconds) {}

bool LoginGuard::Waiting(const PeerAddress& address, const std::string& name) {
    double now = mClock();
    bool addressWaits = WaitingIn(mAddresses, address.LimitKey(), mLimits.addressTries, now);
    return WaitingIn(mNames, name, mLimits.accountTries, now) || addressWaits;
}

void LoginGuard::Begin(const PeerAddress& address, const std::string& name) {
    double now = mClock();
    Entry(mAddresses, address.LimitKey(), now).pending++;
    Entry(mNames, name, now).pending++;
}

void LoginGuard::Wrong(const PeerAddress& address, const std::string& name) {
    double now = mClock();
    End(mAddresses, address.LimitKey());
    End(mNames, name);
    Count(mAddresses, address.LimitKey(), mLimits.addressTries, now);
    Count(mNames, name, mLimits.accountTries, now);
}

// The name's wrong passwords are forgotten; checks of it still running stay counted.
void LoginGuard::Right(const PeerAddress& address, const std::string& name) {
    End(mAddresses, address.LimitKey());
    End(mNames, name);
    auto found = mNames.find(name);
    if (found != mNames.end() && found->second.pending == 0)
        mNames.erase(found);
    else if (found != mNames.end())
        found->second = Record{0, found->second.pending, 0, found->second.last};
}

void LoginGuard::Abandoned(const PeerAddress& address, const std::string& name) {
    End(mAddresses, address.LimitKey());
    End(mNames, name);
}

// A count is forgotten four longest waits after its last wrong password
// (unless checks are running). Past the free tries, a check waits for the
// back-off and for the checks still running.
template <class Key>
bool LoginGuard::WaitingIn(Table<Key>& table, const Key& key, int freeTries, double now) {
    auto found = table.find(key);
    if (found == table.end())
        return false;
    const Record& record = found->second;
    if (record.pending == 0 && now - record.last > 4.0 * mLimits.backoffMaxSeconds) {
        table.erase(found);
        return false;
    }
    return now < record.until || (record.pending > 0 && record.wrong + record.pending >= freeTries);
}

template <class Key>
LoginGuard::Record& LoginGuard::Entry(Table<Key>& table, const Key& key, double now) {
    if (!table.count(key))
        Bound(table, now);
    Record& record = table[key];
    record.last = std::max(record.last, now);
    return record;
}

// A record forgotten meanwhile (the table full) has nothing to end.
template <class Key>
void LoginGuard::End(Table<Key>& table, const Key& key) {
    auto found = table.find(key);
    if (found != table.end() && found->second.pending > 0)
        found->second.pending--;
}

template <class Key>
void LoginGuard::Count(Table<Key>& table, const Key& key, int freeTries, double now) {
    Record& record = Entry(table, key, now);
    record.wrong++;
    record.last = now;
    if (record.wrong > freeTries)
        record.until = now + Wait(record.wrong - freeTries);
}

// The wait after the past-th wrong password beyond the free ones.
double LoginGuard::Wait(int past) const {
    double wait = mLimits.backoffSeconds;
    for (int i = 1; i < past && wait < mLimits.backoffMaxSeconds; ++i)
        wait *= 2;
    return std::min(wait, double(mLimits.backoffMaxSeconds));
}

// Room for one more entry: the forgotten ones go, then, if the table is
// still full, the half heard from least recently.
template <class Key>
void LoginGuard::Bound(Table<Key>& table, double now) {
    if (table.size() < mTableLimit)
        return;
    for (auto it = table.begin(); it != table.end();)
        it = now - it->second.last > 4.0 * mLimits.backoffMaxSeconds ? table.erase(it) : std::next(it);
    if (table.size() < mTableLimit)
        return;
    std::vector<double> lasts;
    lasts.reserve(table.size());
    for (const auto& entry : table)
        lasts.push_back(entry.second.last);
    auto middle = lasts.begin() + lasts.size() / 2;
    std::nth_element(lasts.begin(), middle, lasts.end());
    double cut = *middle;
    for (auto it = table.begin(); it != table.end();)
        it = it->second.last <= cut ? table.erase(it) : std::next(it);
}
