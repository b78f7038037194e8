// One web component on a scripted socket: what it sent, as the online
// service unpacks it, and replies fed back to it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BlobText.h"
#include "WebRequest.h"
#include "support/WebFakes.h"

namespace webtest {

template <class Component>
class ComponentHarness : public ::testing::Test {
protected:
    void SetUp() override {
        WriteConfig(dir, "http://h/ope/GenericZephnet_v1.php", "7");
        component.reset(new Component(dir.Path().c_str()));
        component->RegisterObserver(&observer);
        component->SetClock(TestClock);
        component->SetUID("abc");
        g_testNow = 100000;
    }
    void UpdateToEnd() {
        for (int i = 0; i < 50 && component->IsBusy(); i++)
            component->Update();
    }
    // The request text of the last request sent, unpacked by the service's
    // own reader; "" when nothing went out or the service cannot read it.
    std::string SentText() {
        for (int i = 0; i < 3; i++)
            component->Update();
        if (!ScriptedSocket::spLast || ScriptedSocket::spLast->mSent.empty())
            return "";
        const std::string& bytes = ScriptedSocket::spLast->mSent.back();
        HttpRequest request;
        std::string blob, text;
        if (ParseHttpRequest(bytes.data(), bytes.size(), request) != eHttpOk ||
            !QueryValue(request.query, "b", blob) || !UnpackBlobText(blob, text))
            return "";
        return text;
    }
    // Answers the request in flight with a reply body.
    void Answer(const std::string& reply) {
        ScriptedSocket::spLast->Reply(reply);
        UpdateToEnd();
    }

    ScriptedFactory factory;
    TempDir dir;
    RecordingObserver observer;
    std::unique_ptr<Component> component;
};

}  // namespace webtest
