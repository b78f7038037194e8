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
    bool addressWaits = WaitingIn(mAddresses, address.LimitKey(), now);
    return WaitingIn(mNames, name, now) || addressWaits;
}

void LoginGuard::Wrong(const PeerAddress& address, const std::string& name) {
    double now = mClock();
    Count(mAddresses, address.LimitKey(), mLimits.addressTries, now);
    Count(mNames, name, mLimits.accountTries, now);
}

void LoginGuard::Right(const std::string& name) { mNames.erase(name); }

// A count is forgotten four longest waits after its last wrong password.
template <class Key>
bool LoginGuard::WaitingIn(Table<Key>& table, const Key& key, double now) {
    auto found = table.find(key);
    if (found == table.end())
        return false;
    if (now - found->second.last > 4.0 * mLimits.backoffMaxSeconds) {
        table.erase(found);
        return false;
    }
    return now < found->second.until;
}

template <class Key>
void LoginGuard::Count(Table<Key>& table, const Key& key, int freeTries, double now) {
    if (!table.count(key))
        Bound(table, now);
    Record& record = table[key];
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
