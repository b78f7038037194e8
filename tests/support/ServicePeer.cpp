/*
 * Bundles one user's login, friends and messages around a shared observer. A request is sent first
 * and then stepped by Await until an event arrives; LogIn does this and passes the user's id on to
 * the other two components.
 */
#include "ServicePeer.h"

#include <unistd.h>

ServicePeer::ServicePeer(const std::string& folder, vqlive::VQZephnetClock clock)
    : login(folder.c_str()), friends(folder.c_str()), messages(folder.c_str()) {
    for (vqlive::VQZephnetWebComponent* c : {static_cast<vqlive::VQZephnetWebComponent*>(&login),
                                             static_cast<vqlive::VQZephnetWebComponent*>(&friends),
                                             static_cast<vqlive::VQZephnetWebComponent*>(&messages)}) {
        // The observer is declared before the components, so it is destroyed after them.
        c->RegisterObserver(&observer);
        if (clock)
            c->SetClock(clock);
    }
}

std::string ServicePeer::Await(vqlive::VQZephnetWebComponent& component) {
    // Only events that arrive after this point count. The wait is 5000 turns of 2 ms, the 10 s
    // limit.
    const size_t before = observer.events.size();
    for (int i = 0; i < 5000 && observer.events.size() == before; i++) {
        component.Update();
        usleep(2000);
    }
    return observer.events.size() > before ? observer.events.back() : "";
}

bool ServicePeer::LogIn(const char* name, const char* password) {
    login.SendLogin(name, password, 0, 1, false, nullptr, "EN", "");
    // The reply's payload (the terms stamp) is not the peer's business.
    if (Await(login).compare(0, 11, "success 15 ") != 0)
        return false;
    // Done only after a successful login, when the login component has an id to give.
    friends.SetUID(login.GetUID());
    messages.SetUID(login.GetUID());
    return true;
}
