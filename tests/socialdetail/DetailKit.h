// The social layer against the online service program on loopback: the
// application folder mirrored into a temporary data folder whose service
// settings point at the program, accounts and their games seeded before it
// starts, a user logged in through the shared services, and frames pumped
// until a condition holds.
#pragma once

#include "AccountStore.h"
#include "support/QuickAccountStore.h"
#include "ProfileStore.h"
#include "SocialStore.h"
#include "socialui/SocialUiKit.h"
#include "support/OnlineService.h"
#include "support/TempDir.h"
#include "support/WebFakes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class DetailTest : public SocialUiTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The database's stores, for seeding before StartService and reading
    // back after.
    struct Stores {
        explicit Stores(const std::string& path);
        QuickAccountStore accounts;
        ProfileStore profiles{accounts};
        SocialStore social{accounts};
        std::string Uid(const std::string& name);
    };
    std::unique_ptr<Stores> OpenStores() { return std::unique_ptr<Stores>(new Stores(mDbPath)); }
    // Makes the accounts (password "pw") before the service starts.
    void AddAccounts(const std::vector<std::string>& names);
    // a and b are friends of each other.
    void MakeFriends(const std::string& a, const std::string& b);
    bool StartService();
    // The application object on the data folder, name logged in, its
    // profile and friend list fetched.
    bool StartLoggedIn(const std::string& name);
    bool LogInAs(const std::string& name, webtest::RecordingObserver& rec);
    // Web function numbers the service answered since the last call, but
    // the keep-alive; settle waits for the service to fall quiet first.
    std::vector<int> NewRequests(bool settle = true);
    // Pumps until the service has answered n more requests and the layer
    // has had some frames to take the last answer in; those requests.
    std::vector<int> Requests(size_t n);
    // A menu item clicks once the finger has been up for some frames.
    void Click(int x, int y) {
        Tap(x, y);
        Frames(6);
    }
    bool LocalFile(const std::string& name) const;
    // A 4 x 4 PNG in Base64, as the service keeps pictures.
    static std::string PictureText();

    TempDir dir;
    std::unique_ptr<OnlineService> service;

private:
    std::string mDbPath;
    size_t mSeen = 0;
};
