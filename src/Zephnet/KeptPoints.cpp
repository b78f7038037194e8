/*
 * Keeps points the service has not confirmed yet, so that they survive until a later login. Begin
 * loads them for an account, AtLogin works out the total still to be posted, Posting records each
 * total sent, and Answered settles the oldest one. The points and the last posted total are saved
 * together, because AtLogin needs both.
 */
#include "KeptPoints.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

int ClampTotal(long long value) { return int(std::clamp<long long>(value, 0, INT_MAX)); }

} // namespace

void KeptPoints::Begin(const char* account, const KeptPointsStore& store) {
    miWaiting = 0;
    miPoints = 0;
    miPostedTotal = KEPT_NOT_POSTED;
    memset(msAccount, 0, sizeof msAccount);
    size_t length = account ? strlen(account) : 0;
    mbKeepable = length > 0 && length <= size_t(KEPT_ACCOUNT_MAX);
    if (!mbKeepable)
        return;
    memcpy(msAccount, account, length);
    int points = 0, posted = KEPT_NOT_POSTED;
    if (store.load && store.load(msAccount, &points, &posted) && points > 0) {
        miPoints = points;
        miPostedTotal = posted;
    }
}

bool KeptPoints::AtLogin(int serviceScore, const KeptPointsStore& store, int& total) {
    if (miPoints <= 0)
        return false;
    // Example: with 100 at the service and 30 kept, 130 is posted. If the next login reports 130,
    // the post arrived and adding the 30 again would count them twice.
    if (miPostedTotal == serviceScore) {
        // The last post of them arrived; only its confirmation was missed.
        miPoints = 0;
        miPostedTotal = KEPT_NOT_POSTED;
        Save(store);
        return false;
    }
    total = ClampTotal((long long)std::max(serviceScore, 0) + miPoints);
    return true;
}

void KeptPoints::Add(int points) { miPoints = ClampTotal((long long)miPoints + std::max(points, 0)); }

void KeptPoints::Posting(int total, const KeptPointsStore& store) {
    // Makes room by dropping the oldest total; otherwise the write below would pass the end of the
    // list.
    if (miWaiting == MAX_WAITING) {
        std::copy(maWaiting + 1, maWaiting + MAX_WAITING, maWaiting);
        miWaiting--;
    }
    maWaiting[miWaiting++] = total;
    if (miPoints <= 0)
        return;
    miPostedTotal = total;
    Save(store);
}

void KeptPoints::Answered(bool confirmed, int ownScore, const KeptPointsStore& store) {
    // None waiting: the answer to a post of a facade that is gone.
    if (miWaiting == 0)
        return;
    // An answer names no total, so answers are matched to posts in order, and a failed one uses up
    // its entry too.
    int total = maWaiting[0];
    std::copy(maWaiting + 1, maWaiting + miWaiting, maWaiting);
    miWaiting--;
    if (!confirmed || miPoints <= 0)
        return;
    // Points earned after the post stay kept: with 40 kept, an own score of 140 and a confirmed
    // total of 130, 10 remain.
    int left = int(std::clamp<long long>((long long)ownScore - total, 0, miPoints));
    if (left == miPoints)
        return;
    miPoints = left;
    if (miPoints == 0)
        miPostedTotal = KEPT_NOT_POSTED;
    Save(store);
}

void KeptPoints::Save(const KeptPointsStore& store) {
    if (!mbKeepable || !store.save)
        return;
    if (!store.save(msAccount, miPoints, miPostedTotal))
        printf("\nonline: %d points not confirmed by the service could not be kept in the profile\n", miPoints);
}
