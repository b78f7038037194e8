// An account store whose password hashes cost the least the hash takes: the
// tests make and check many passwords, and the full cost only slows them.
#pragma once

#include "AccountStore.h"

class QuickAccountStore : public AccountStore {
public:
    QuickAccountStore() { SetHashCost(LEAST_COST); }
};
