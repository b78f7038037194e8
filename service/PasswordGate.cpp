#include "PasswordGate.h"

#include <memory>

#include "WebApi.h"

std::string PendingAnswer::Settle() {
    if (!work)
        return text;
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
    if (mGuard.Waiting(address, name))
        return WebErrorReply(function, eWebErrorBadLogin);
    std::string uid, hash;
    AccountStore::ELogin found = mAccounts.FindLogin(name, uid, hash, anyCase);
    if (found == AccountStore::eLoginStoreError)
        return WebErrorReply(function, eWebErrorOther);
    // An unknown name hashes the password at the cost a stored one has: the
    // same work as checking it, and the same answer.
    const bool known = found == AccountStore::eLoginOk;
    const AccountStore::HashCost cost = mAccounts.Cost();
    auto right = std::make_shared<bool>(false);
    PendingAnswer answer;
    answer.work = [known, cost, hash, password, right, extraWork] {
        std::string decoy;
        *right = known ? AccountStore::VerifyPassword(hash, password)
                       : (AccountStore::HashWith(cost, password, decoy), false);
        if (*right && extraWork)
            extraWork();
    };
    answer.finish = [this, right, address, name, uid, function, then] {
        if (!*right) {
            mGuard.Wrong(address, name);
            return WebErrorReply(function, eWebErrorBadLogin);
        }
        mGuard.Right(name);
        return then(uid);
    };
    return answer;
}

PendingAnswer PasswordGate::Hash(const std::string& password,
                                 std::function<std::string(const std::string& hash)> then) {
    const AccountStore::HashCost cost = mAccounts.Cost();
    auto hash = std::make_shared<std::string>();
    PendingAnswer answer;
    answer.work = [cost, password, hash] {
        if (!AccountStore::HashWith(cost, password, *hash))
            hash->clear();
    };
    answer.finish = [hash, then] { return then(*hash); };
    return answer;
}
