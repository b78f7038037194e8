// The points of finished online hands that the service has not confirmed,
// for the account logged in: written to the game profile before the post
// that carries them goes out, cleared when the service confirms it, and
// posted again at the account's next login.
//
// The service keeps each account's whole score and a post replaces it, so a
// post carries the own score the game holds, which includes every kept
// point. A confirmed post of total T leaves kept only what the own score
// holds beyond T (a newer post still under way).
//
// The web worker answers in order, so a post's answer belongs to the oldest
// post still waiting. An answer lost in a network failure (that answer names
// no request) leaves its post waiting, and a later confirmation is then
// counted against that older, smaller total: fewer points leave the keeping
// than reached the service, never more. What stays kept although it arrived
// is recognised at the next login: the service then holds exactly the total
// last posted with the points, and they are cleared without a post.
#pragma once

#include <cstdint>

// Where kept points live between runs: the active game profile, one record
// per account. Either function may be null: nothing is kept then.
struct KeptPointsStore {
    // The account's kept points and the total last posted with them; false
    // when the account has none.
    bool (*load)(const char* account, int* points, int* postedTotal) = nullptr;
    // Writes the account's record (no points: removes it) and saves the
    // profile; false when either could not be done.
    bool (*save)(const char* account, int points, int postedTotal) = nullptr;
};

// Longest account name whose points can be kept.
const int KEPT_ACCOUNT_MAX = 32;
// The posted total of points not posted yet.
const int KEPT_NOT_POSTED = -1;

class KeptPoints {
public:
    // A web login of account succeeded: its kept points are read; the posts
    // of an earlier login are answered already (the worker keeps the order).
    void Begin(const char* account, const KeptPointsStore& store);
    // The login read the service's score. True when kept points are to be
    // posted, with the total to post; points the service holds already are
    // cleared.
    bool AtLogin(int serviceScore, const KeptPointsStore& store, int& total);
    // A hand's points, now part of the own score; negative ones count as 0.
    void Add(int points);
    // A post of total goes out now: the kept points, with the total, are
    // saved first, so that neither a failure nor a stop loses them.
    void Posting(int total, const KeptPointsStore& store);
    // The service's answer to the oldest waiting post; ownScore is the own
    // score the game holds now.
    void Answered(bool confirmed, int ownScore, const KeptPointsStore& store);

    int Points() const { return miPoints; }
    int PostedTotal() const { return miPostedTotal; }
    int Waiting() const { return miWaiting; }
    const char* Account() const { return msAccount; }

private:
    // A post is answered within the exchange's time limits, long before
    // eight more hands end, so the oldest of a full list is one whose answer
    // was lost: it is forgotten.
    static const int MAX_WAITING = 8;

    void Save(const KeptPointsStore& store);

    char msAccount[KEPT_ACCOUNT_MAX + 1] = {};
    bool mbKeepable = false;
    int32_t miPoints = 0;
    int32_t miPostedTotal = KEPT_NOT_POSTED;
    int32_t maWaiting[MAX_WAITING] = {};
    int32_t miWaiting = 0;
};
