// The online login form against the service: the error text of each web
// login result, Back on an error, the time-out, and the remember-me road
// from one entry into online play to the next.
#include <gtest/gtest.h>

#include "FrameClock.h"
#include "OnlineMenuFixture.h"
#include "SocialEntry.h"

using S = CGameState;

class OnlineLogin : public OnlineMenuFixture {
protected:
    int WebResult() const { return Online()->GetHttpLoginResult(); }
    bool WebLoginEnds() {
        return FramesUntil([this] { return WebResult() != ZN_RESULT_DOING; });
    }
};

TEST_F(OnlineLogin, TheServicesRefusalsShowTheirTextsAndBackReturnsToAnEmptyForm) {
    struct Case {
        const char* name;
        const char* password;
        int result, text;
    } cases[] = {
        {"ann", "wrong_pw", ZN_RESULT_ERROR_INVALID_USERNAMEORPASSWORD, 204},
        // The service answers an unknown name as a wrong password.
        {"nobody", "pw_123", ZN_RESULT_ERROR_INVALID_USERNAMEORPASSWORD, 204},
    };
    TapOnline();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(menu->meMenuCtrlState, S::eMainMenu_OnlineRegister);
        Touch(kNameField);
        Type(c.name);
        Touch(kPswField);
        Type(c.password);
        Tap(kLogin);
        ASSERT_TRUE(WebLoginEnds());
        EXPECT_EQ(WebResult(), c.result);
        EXPECT_TRUE(PaintsText(c.text));
        EXPECT_FALSE(PaintsText(190));  // no form under the error
        Tap(kBack);
        EXPECT_EQ(menu->meMenuCtrlState, S::eMainMenu_OnlineRegister);
        EXPECT_EQ(WebResult(), ZN_RESULT_NONE);
        EXPECT_EQ(menu->namePos + menu->pswPos, 0);
        EXPECT_TRUE(PaintsText(190));
    }
}

// A game whose product id the service does not serve is refused: the form
// says so, not that the server does not answer.
TEST_F(OnlineLogin, AWrongProductIdIsShownAsARefusal) {
    Zephnet::release();
    Zephnet::SetProductId("9");
    TapOnline();
    Touch(kNameField);
    Type("ann");
    Touch(kPswField);
    Type("pw_123");
    Tap(kLogin);
    ASSERT_TRUE(WebLoginEnds());
    EXPECT_EQ(WebResult(), ZN_RESULT_ERROR);
    EXPECT_TRUE(PaintsText(568));
    EXPECT_FALSE(PaintsText(196));
    Zephnet::SetProductId(OnlineService::PRODUCT_ID);
}

TEST_F(OnlineLogin, EveryFailedResultHasItsText) {
    const int texts[][2] = {
        {ZN_RESULT_TIME_OUT, 196},
        {ZN_RESULT_ERROR, 568},
        {ZN_RESULT_DATA_ERROR, 196},
        {ZN_RESULT_NET_ERROR, 196},
        {ZN_RESULT_NICK_TAKEN, 197},
        {ZN_RESULT_ERROR_NO_USERNAME, 202},
        {ZN_RESULT_ERROR_NO_PASSWORD, 203},
        {ZN_RESULT_ERROR_INVALID_USERNAMEORPASSWORD, 204},
        {ZN_RESULT_ERROR_LOGINED, 205},
        {ZN_RESULT_ERROR_STATE_UNKNOWN, 568},
        {ZN_RESULT_ERROR_USERNAME_NOTEXISTS, 206},
    };
    TapOnline();
    for (const auto& t : texts) {
        Online()->SetHttpResult(ZN_RESULT(t[0]));
        EXPECT_TRUE(PaintsText(t[1])) << "result " << t[0];
    }
}

// A frozen service never answers: Back does nothing while the login runs,
// and after 1800 frames the login ends as timed out.
TEST_F(OnlineLogin, AnUnansweredLoginIgnoresBackAndTimesOut) {
    TapOnline();
    service->Pause();
    Touch(kNameField);
    Type("ann");
    Touch(kPswField);
    Type("pw_123");
    Tap(kLogin);
    ASSERT_EQ(WebResult(), ZN_RESULT_DOING);
    EXPECT_TRUE(PaintsText(199));
    Tap(kBack);
    EXPECT_EQ(menu->meMenuCtrlState, S::eMainMenu_OnlineRegister);
    EXPECT_EQ(WebResult(), ZN_RESULT_DOING);
    g_dwCurrentFrm += 1801;
    Frame();
    EXPECT_EQ(WebResult(), ZN_RESULT_TIME_OUT);
    EXPECT_TRUE(PaintsText(196));
}

TEST_F(OnlineLogin, TheKeyboardKeepsSixteenCharactersAndDeletes) {
    TapOnline();
    Touch(kNameField);
    Type("abcdefghij0123456789");
    EXPECT_STREQ(menu->nameLogin, "abcdefghij012345");
    Tap(kDelete);
    EXPECT_STREQ(menu->nameLogin, "abcdefghij01234");
    Touch(kPswField);
    Type("x");
    EXPECT_STREQ(menu->pswLogin, "x");
    EXPECT_EQ(menu->pdwDisFrame, 60);
}

TEST_F(OnlineLogin, ARememberedLoginSkipsTheFormOnTheNextEntry) {
    TapOnline();
    ASSERT_TRUE(LogIn("ann", "pw_123", true));
    canvas.Clear();
    game->Paint();
    EXPECT_TRUE(canvas.HasText("ann"));
    Tap(kBack);
    Settle(40);
    ASSERT_EQ(menu->meMenuCtrlState, S::eMainMenu_MUltiplayMode);
    EXPECT_FALSE(Zephnet::HasInstance());

    TapOnline();
    EXPECT_STREQ(menu->nameLogin, "ann");
    EXPECT_STREQ(menu->pswLogin, "pw_123");
    EXPECT_TRUE(menu->mpGame->mbRememberMe);  // the box shows what is stored
    ASSERT_TRUE(FramesUntil([this] { return menu->meMenuCtrlState == S::eMainMenu_OnlineAction; }));
    EXPECT_STREQ(Online()->GetLocalNickName(), "ann");
}

TEST_F(OnlineLogin, WithoutRememberMeTheNextEntryShowsAnEmptyForm) {
    TapOnline();
    ASSERT_TRUE(LogIn("ann", "pw_123", false));
    Tap(kBack);
    Settle(40);
    TapOnline();
    EXPECT_EQ(WebResult(), ZN_RESULT_NONE);
    EXPECT_EQ(menu->namePos, 0);
    EXPECT_TRUE(PaintsText(190));
}

TEST_F(OnlineLogin, ASavedNameAloneFillsTheNameAndSelectsThePassword) {
    char name[] = "ann", password[] = "pw_123";
    ASSERT_TRUE(SaveUserInfo(false, name, password));
    TapOnline();
    EXPECT_STREQ(menu->nameLogin, "ann");
    EXPECT_EQ(menu->pswPos, 0);
    EXPECT_FALSE(menu->mbSelectLoginName);
    EXPECT_FALSE(menu->mpGame->mbRememberMe);
    EXPECT_EQ(WebResult(), ZN_RESULT_NONE);
    Type("pw_123");
    Tap(kLogin);
    EXPECT_TRUE(FramesUntil([this] { return menu->meMenuCtrlState == S::eMainMenu_OnlineAction; }));
}
