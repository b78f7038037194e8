// The web requests for the player's messages: counts, the headers of the
// in-box and the sent box, reading, sending and deleting; and the last list,
// body and counts the service returned.
#pragma once

#include <vector>

#include "VQZephnetLogin.h"

namespace vqlive {

// A reply may declare any count; no more entries than this are kept.
const int VQZEPHNET_MESSAGES_MAX = 1000;
// Message kinds are the bits 1 to 32; the counts hold three numbers a kind.
const int VQZEPHNET_MESSAGE_KINDS = 6;
const int VQZEPHNET_MESSAGE_COUNTS = 3;

// A service time (year-month-day hour:minute:second in UTC) as local time,
// "YYYY-MM-DD hh:mm:ss", in a static buffer that the next call overwrites.
const char* convertTime(const char* text);

class VQZephnetMessage : public VQZephnetWebComponent {
public:
    explicit VQZephnetMessage(const char* configFolder) : VQZephnetWebComponent(configFolder) {}
    ~VQZephnetMessage() override;

    // Each returns SendByGet's result, or 0 after failing with -100.
    int SendGetMessageCount(int filter, int r);
    int SendGetMessageHeader(int filter, int r, int a, int c);
    int SendReadMessage(int id);
    // Recipient a plain name, title and body Base64, type not 1, length not 0.
    int SendOnlineMessage(const char* recipient, int type, const char* title, const char* body, int length);
    int SendDeleteMessage(int id);
    int SendGetMySentMessageCount();
    int SendGetMySentMessageHeader(int filter, int a, int c);
    int SendReadMySentMessage(int id);
    int SendDeleteMySentMessage(int id);

    int OnUpdateSuccess(int functionId) override;

    void clearMsgCount();
    void clearMessageList();
    void processMsgCount(const char* payload);
    void processMsgHeaderList(const char* payload);
    void processSentMsgHeaderList(const char* payload);

    int getMsgListCount() const { return int(mEntries.size()); }
    int getMsgID(int i) const;
    const char* getMsgTitle(int i) const;
    // Replaces the title of entry i, cut to fit.
    void setMsgTitle(int i, const char* title);
    const char* getMsgSender(int i) const;
    const char* getMsgSenderNumber(int i) const;
    bool getMsgReadState(int i) const;
    int getMsgType(int i) const;
    const char* getMsgCreatedTime(int i) const;
    const char* getMsgBody() const { return mpMsgBody; }
    // The texts themselves, for a screen that decodes them in place (a
    // decoded text is never longer than its Base64 form); null outside.
    char* getMsgTitleBuffer(int i) { return i >= 0 && i < getMsgListCount() ? mEntries[i].title : nullptr; }
    char* getMsgBodyBuffer() { return mpMsgBody; }
    int getCurrentMsgID() const { return miCurrentMsgId; }
    int getCurrentMsgPosition() const;
    // Count n (0 to 2) of kind (1, 2, 4, 8, 16 or 32); -1 for anything else.
    int getMsgCount(int kind, int n) const;

private:
    struct Entry {
        int id = 0;
        int type = 0;
        char title[256] = {};
        char senderNumber[128] = {};
        char sender[128] = {};
        char createdTime[128] = {};
        bool read = false;
    };
    const Entry* At(int i) const;
    // Sends "f|n|i|game|u|uid|" followed by tail, or refuses.
    int SendMessageRequest(int functionId, const std::string& tail);
    int SendIdRequest(int functionId, int id);

    std::vector<Entry> mEntries;
    int miCurrentMsgId = -1;
    char* mpMsgBody = nullptr;
    int mMsgCounts[VQZEPHNET_MESSAGE_KINDS][VQZEPHNET_MESSAGE_COUNTS] = {};
};

}  // namespace vqlive
