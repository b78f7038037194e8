// The web login of the social layer: login, a keep-alive every 50 s while
// logged in, and logout.
#pragma once

#include "VQZephnetWebComponent.h"

namespace vqlive {

// A keep-alive goes out once more than this has passed since the last one.
const uint32_t VQZEPHNET_KEEPALIVE_MS = 50000;

class VQZephnetLogin : public VQZephnetWebComponent {
public:
    explicit VQZephnetLogin(const char* configFolder) : VQZephnetWebComponent(configFolder) {}
    ~VQZephnetLogin() override;

    // Null user or password: failure -100 for request 15, nothing sent.
    int SendLogin(const char* user, const char* password, int t, int o, bool n, const char* d, const char* l,
                  const char* deviceId);
    int SendKeepAlive();
    bool ShouldSendKeepAlive() const;
    void KeepAlive();
    int SendLogout();
    int SendGetAPNSInfo();

    int Update() override;
    int OnUpdateSuccess(int functionId) override;

    int GetTimeStamp() const { return miTimeStamp; }
    bool IsLoggedIn() const { return mbLoggedIn; }
    void SetLoggedIn(bool loggedIn) { mbLoggedIn = loggedIn; }

private:
    int SendSession(int functionId);
    int OnLoginSuccess();

    int miTimeStamp = 0;
    bool mbLoggedIn = false;
    uint32_t miLastKeepAlive = 0;
};

}  // namespace vqlive
