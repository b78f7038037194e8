// Header-only helpers that turn XML text into the gloox objects a client
// would hand on: a parsed tag, and a message with the extensions the chat
// client registers. Shared by the chat tests and the fuzz targets.
#pragma once

#include <gloox/message.h>
#include <gloox/mucroom.h>
#include <gloox/parser.h>
#include <gloox/tag.h>
#include <gloox/taghandler.h>

#include <string>

#include "Online/Chat/RoomInvitation.h"

// The first complete element of the text, owned by the caller; null when none.
inline gloox::Tag* ParseXml(const std::string& xml) {
    struct Capture : gloox::TagHandler {
        gloox::Tag* tag = nullptr;
        void handleTag(gloox::Tag* t) override {
            if (!tag)
                tag = t->clone();
        }
    } capture;
    gloox::Parser parser(&capture);
    std::string copy = xml;
    parser.feed(copy);
    return capture.tag;
}

// A message as the client delivers it (sender, body and the extensions the
// chat client registers; the library keeps its own reading private). Owns
// the tag.
class ReceivedMessage : public gloox::Message {
public:
    explicit ReceivedMessage(gloox::Tag* tag)
        : gloox::Message(gloox::Message::Normal, gloox::JID(tag->findAttribute("to")), BodyOf(tag)), mTag(tag) {
        setFrom(gloox::JID(tag->findAttribute("from")));
        AddIfMatching(gloox::MUCRoom::MUCUser());
        AddIfMatching(vqlive::VQInvitorName());
    }
    ~ReceivedMessage() { delete mTag; }
    ReceivedMessage(const ReceivedMessage&) = delete;
    ReceivedMessage& operator=(const ReceivedMessage&) = delete;

private:
    static std::string BodyOf(const gloox::Tag* tag) {
        const gloox::Tag* body = tag->findChild("body");
        return body ? body->cdata() : std::string();
    }
    void AddIfMatching(const gloox::StanzaExtension& proto) {
        for (const gloox::Tag* t : mTag->findTagList(proto.filterString()))
            addExtension(proto.newInstance(t));
    }
    gloox::Tag* mTag;
};
