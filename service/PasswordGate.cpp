/*
 * Splits a password check into three steps. Check does the lookups and registers the attempt with
 * mGuard on the loop, work hashes and leaves its verdict in shared flags, and finish reads them,
 * reports to mGuard and builds the reply. Each attempt begun must end in one of Right, Wrong or
 * Abandoned.
 */
#include "PasswordGate.h"


#include <ctime>
#include <memory>

#include "WebApi.h"

// The "a " and "n " prefixes keep addresses and names apart in the one owners list.
std::string PendingAnswer::AddressOwner(const PeerAddress& address) { return "a " + address.LimitKey().Text(); }

// Names differing in case are one account's to the chat server.
std::string PendingAnswer::AccountOwner(const std::string& name) {
    // Only ASCII letters change: "Bob" and "BOB" both give "n bob".
    std::string lower = name;
    for (char& c : lower)
        c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    return "n " + lower;
}

std::string PendingAnswer::Settle() {
    if (!work)
        return text;
    // finish reads what work left behind, so the order is fixed.
    work();
    return finish();
}

PendingAnswer PasswordGate::Check(const RequestText& request, const PeerAddress& address,
                                  std::function<std::string(const std::string& uid)> then,
                                  std::function<void()> extraWork, bool anyCase) {
    const int function = request.function;
    const std::string name = request.Field("u"), password = request.Field("p");
    if (name.empty())
        return WebErrorReply(function, eWebErrorNoUsername);
    if (password.empty())
        return WebErrorReply(function, eWebErrorNoPassword);
    // Comes before any lookup, so a caller made to wait costs neither a query nor a hash.
    if (mGuard.Waiting(address, name))
        return WebErrorReply(function, eWebErrorBadLogin);
    std::string uid, hash;
    ServiceStore::ELogin found = mAccounts.FindLogin(name, uid, hash, anyCase);
    if (found == ServiceStore::eLoginStoreError)
        return WebErrorReply(function, eWebErrorOther);
    // An unknown name hashes the password at the cost a stored one has: the
    // same work as checking it, and the same answer.
    const bool known = found == ServiceStore::eLoginOk;
    const ServiceStore::HashCost cost = mAccounts.Cost();
    // A temporary password mailed to the account is right too, and becomes
    // its password.
    std::string reset;
    // False means the store failed; an account with no live reset passes with reset left empty.
    if (known && !mAccounts.PasswordResetOf(uid, time(nullptr), reset))
        return WebErrorReply(function, eWebErrorOther);
    // Shared pointers, because work and finish are separate closures and std::function copies what
    // it holds.
    auto right = std::make_shared<bool>(false);
    auto byReset = std::make_shared<bool>(false);
    // Every early error return lies above this line, so none leaves an attempt open.
    mGuard.Begin(address, name);
    PendingAnswer answer;
    answer.owners = {PendingAnswer::AddressOwner(address), PendingAnswer::AccountOwner(name)};
    answer.abandon = [this, address, name] { mGuard.Abandoned(address, name); };
    // Captures values and not this, so the worker has no way to the database from here.
    answer.work = [known, cost, hash, reset, password, right, byReset, extraWork] {
        std::string decoy;
        *right = known ? ServiceStore::VerifyPassword(hash, password)
                       : (ServiceStore::HashWith(cost, password, decoy), false);
        if (!*right && !reset.empty())
            *right = *byReset = ServiceStore::VerifyPassword(reset, password);
        if (*right && extraWork)
            extraWork();
    };
    answer.finish = [this, right, byReset, reset, address, name, uid, function, then] {
        if (!*right) {
            mGuard.Wrong(address, name);
            return WebErrorReply(function, eWebErrorBadLogin);
        }
        mGuard.Right(address, name);
        // Only now does the temporary password replace the stored one; if that fails, then is not
        // called.
        if (*byReset && !mAccounts.TakePasswordReset(uid, reset))
            return WebErrorReply(function, eWebErrorOther);
        return then(uid);
    };
    return answer;
}

PendingAnswer PasswordGate::Hash(const std::string& password,
                                 std::function<std::string(const std::string& hash)> then) {
    const ServiceStore::HashCost cost = mAccounts.Cost();
    auto hash = std::make_shared<std::string>();
    PendingAnswer answer;
    answer.work = [cost, password, hash] {
        // Clearing drops any partial result, so that then sees an empty hash as the sign of
        // failure.
        if (!ServiceStore::HashWith(cost, password, *hash))
            hash->clear();
    };
    answer.finish = [hash, then] { return then(*hash); };
    return answer;
}
