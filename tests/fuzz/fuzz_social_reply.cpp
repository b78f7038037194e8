// The social web replies on any bytes: the dispatch and the login
// component's parsing read only inside the reply and hand the observer a
// payload that lies in it.
#include <cstdint>
#include <cstring>
#include <string>

#include "Online/Web/VQZephnetLogin.h"
#include "support/WebFakes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static webtest::ScriptedFactory factory;
    static webtest::QuietObserver observer;
    static vqlive::VQZephnetLogin login(nullptr);
    login.RegisterObserver(&observer);
    login.Http().SetResponseData(reinterpret_cast<const char*>(data), int(size));
    login.OnUpdateParse();
    return 0;
}
