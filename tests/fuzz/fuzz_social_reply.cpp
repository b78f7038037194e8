// The social web replies on any bytes: the dispatch and the login
// component's parsing read only inside the reply and hand the observer a
// payload that lies in it.
#include <cstdint>
#include <cstring>
#include <string>

#include "Online/Web/VQZephnetLogin.h"
#include "support/WebFakes.h"

namespace {

class PayloadCheck : public webtest::RecordingObserver {
public:
    void OnRequestSuccess(int, char* data, int length) override {
        if (length < 0 || size_t(length) != strlen(data))
            __builtin_trap();
    }
    void OnNetworkError() override {}
    void OnRequestFailure(int, int) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static webtest::ScriptedFactory factory;
    static PayloadCheck observer;
    static vqlive::VQZephnetLogin login(nullptr);
    login.RegisterObserver(&observer);
    login.Http().SetResponseData(reinterpret_cast<const char*>(data), int(size));
    login.OnUpdateParse();
    return 0;
}
