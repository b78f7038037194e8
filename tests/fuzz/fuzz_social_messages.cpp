// The message component's replies on any bytes: the count, in-box, sent-box
// and body parsers keep at most the capped number of entries, every text
// they keep is terminated inside its place, and convertTime reads any text.
#include <cstdint>
#include <cstring>
#include <string>

#include "Online/Web/VQZephnetMessage.h"
#include "support/WebFakes.h"

namespace {

void Check(const vqlive::VQZephnetMessage& m) {
    if (m.getMsgListCount() > vqlive::VQZEPHNET_MESSAGES_MAX)
        __builtin_trap();
    for (int i = 0; i < m.getMsgListCount(); i++) {
        if (strnlen(m.getMsgTitle(i), 256) == 256 || strnlen(m.getMsgSender(i), 128) == 128 ||
            strnlen(m.getMsgSenderNumber(i), 128) == 128 || strnlen(m.getMsgCreatedTime(i), 128) == 128)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static webtest::ScriptedFactory factory;
    static webtest::QuietObserver observer;
    static vqlive::VQZephnetMessage messages(nullptr);
    messages.RegisterObserver(&observer);
    if (size == 0)
        return 0;
    // The first byte picks the request the reply answers.
    static const char* const heads[] = {"f|74|r|s|", "f|75|r|s|", "f|76|r|s|", "f|91|r|s|",
                                        "f|92|r|s|", "f|93|r|s|", "f|77|r|s|", "f|78|r|e|"};
    std::string payload(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string reply = heads[data[0] & 7] + payload;
    messages.Http().SetResponseData(reply.data(), int(reply.size()));
    messages.OnUpdateParse();
    Check(messages);
    messages.processMsgHeaderList(payload.c_str());
    Check(messages);
    messages.processSentMsgHeaderList(payload.c_str());
    Check(messages);
    messages.processMsgCount(payload.c_str());
    vqlive::convertTime(payload.c_str());
    return 0;
}
