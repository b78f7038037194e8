// The social layer's first and bottom screen: the login form with
// remember-me, the registration form, the forgotten-password form and the
// service's terms page. A login runs the chain of requests that brings the
// account onto the device and ends with the chat login, then the main menu
// is pushed over this screen.
#pragma once

#include "VQLiveState.h"

struct TrophyInfo;
class VQLiveMenu;

// The service's language codes by the layer's language index; an index
// outside the table reads English.
extern const char* const LANG_FOR_SERVER[6];
const char* LangForServer(int index);
// The index of a service language code; 0 when unknown.
int getLangIndexFromServer(const char* code);
// Copies the content of the first element name of text into dst (size
// bytes, always terminated): nothing when there is no such element, up to
// the end of the text when it is not closed.
void getXMLContent(char* dst, int size, const char* text, const char* name);

// Terms stamp files "gcTime_<user>", only for names that pass CheckInput.
bool ReadTermsStamp(const char* user, char* stamp, int size);
bool WriteTermsStamp(const char* user, const char* stamp);

class VQLiveStateLogin : public VQLiveState {
public:
    enum OnlineSubState {
        ONLINE_NULL,
        ONLINE_LOGIN,
        ONLINE_REGISTER,
        ONLINE_FORGET,
        ONLINE_PROCESS,
        ONLINE_PROTOCOL,
        ONLINE_ERROR,
    };
    static const char* const szOnlineSubState[7];

    // Items of the forms.
    enum {
        kLoginButton = 256,
        kForgetButton = 257,
        kRegisterButton = 258,
        kNameField = 259,
        kPasswordField = 260,
        kRememberBox = 261,
        kCreateButton = 512,
        kRegNameField = 513,
        kRegEmailField = 514,
        kRegPasswordField = 515,
        kRegConfirmField = 516,
        kEmailBox = 517,
        kTermsBox = 518,
        kAcceptButton = 519,
        kForgetNameField = 768,
    };
    static constexpr int kFieldBytes = 16;
    static constexpr int kEmailBytes = 128;
    static constexpr int kStampBytes = 128;
    // Terms text window.
    static constexpr int kTermsX = 30;
    static constexpr int kTermsY = 50;
    static constexpr int kTermsWidth = 335;
    static constexpr int kTermsHeight = 160;

    explicit VQLiveStateLogin(VQLiveStateHandler* handler);
    ~VQLiveStateLogin() override;

    void OnMenuItemClicked(int id) override;
    void OnRequestSuccess(int id, char* data, int length) override;
    void OnRequestFailure(int id, int code) override;
    void OnChatConnected() override;
    void OnChatDisconnect(int code) override;
    bool HandleEvent(vqlive::_event event) override;
    void SwitchState() override;
    void Paint() override;
    void UpdateAnimation() override;
    int State() override { return VQLIVE_STATE_LOGIN; }
    bool IsProcess() override { return m_eSubState == ONLINE_PROCESS; }

    void SetSubState(OnlineSubState s);
    void SetRememberMe(bool on);
    void SetEmailFlag(bool on);
    // False when no login is saved.
    bool LoadProfile();
    void SaveProfile();
    void SendCreate();
    // Uploads the flagged trophies of list (request 85): their points, or -1
    // when nothing is sent. Frees the list either way.
    static int UploadTrophyData(TrophyInfo*& list, int count);

    void PaintLogin();
    void PaintRegister();
    void PaintForget();
    void PaintProtocol();

    OnlineSubState GetSubState() const { return m_eSubState; }
    OnlineSubState GetPrevSubState() const { return m_ePrevSubState; }
    const char* GetUserName() const { return m_szUserName; }
    const char* GetPassword() const { return m_szPassword; }
    const char* GetTermsStamp() const { return m_pTermsStamp ? m_pTermsStamp : ""; }
    bool IsWaiting() const { return m_iRequestTime != -1; }
    int GetErrorCode() const { return m_iErrorCode; }
    int GetContentHeight() const { return m_iContentHeight; }
    int GetThumbSize() const { return m_iThumbSize; }
    int GetScrollY() const { return m_iScrollY; }
    // The terms text fits the window: no thumb, no scrolling.
    bool TermsFit() const { return m_iContentHeight <= kTermsHeight; }
    VQLiveMenu* GetForm();
    VQLiveMenu* GetProtocolMenu() { return m_pProtocolMenu; }
    VQLiveMenu* GetConfirmMenu() { return m_pConfirmMenu; }

private:
    void SendLoginRequest();
    void Wait();
    void EnterProtocol();
    void EnterRegister();
    void EnterForget();
    void BuildLoginMenu();
    void BuildRegisterMenu();
    void BuildForgetMenu();
    void BuildProtocolMenu();
    void SetTermsAccepted(bool on);
    void PushEdit(int title, char* target, bool password, int maxLength);
    bool LoginFormClick(int id);
    bool RegisterFormClick(int id);
    bool ProtocolClick(int id);
    void BackClicked();
    void LoginClicked();
    void CreateClicked();
    void ForgetGoClicked();
    void AcceptClicked();
    void ConfirmClicked(int id);
    void Fail(int code);
    void ShowNotice(int title, int text);
    bool ChainReply(int id, char* data, int length);
    void OnLoginReply(char* data);
    void ReadLoginPairs(const char* data);
    void OnTermsReply(const char* data, int length);
    void OnUserInfoReply();
    void OnAvatarReply(const char* data, int length);
    void OnAdvertReply(const char* data);
    void OnRegisterReply();
    void OnRetrievalReply();
    bool HandleErrorEvent(const vqlive::_event& event);
    bool HandleProtocolEvent(const vqlive::_event& event);
    void DragTo(int y);
    void ClampScroll(int limit);
    void UpdateFling();
    void LayOutTerms();
    void PaintForm(OnlineSubState s);
    void PaintField(const char* text, const vqlive::_TouchRect& rect, bool masked, int dy, int anchor, int width);
    void PaintFrames(const int* frames, int count);
    const vqlive::_TouchRect* ItemRect(VQLiveMenu* menu, int id);

    char m_szUserName[kFieldBytes];
    char m_szPassword[kFieldBytes];
    char m_szConfirm[kFieldBytes];
    char m_szEmail[kEmailBytes];
    bool m_bEmailFlag;
    int m_iLoginStamp;
    VQLiveMenu* m_pLoginMenu;
    VQLiveMenu* m_pRegisterMenu;
    VQLiveMenu* m_pForgetMenu;
    VQLiveMenu* m_pConfirmMenu;
    VQLiveMenu* m_pProtocolMenu;
    bool m_bConfirmLogin;
    bool m_bRetrievalDone;
    int m_iErrorCode;
    OnlineSubState m_eSubState;
    OnlineSubState m_ePrevSubState;
    int m_iTrophyCount;
    TrophyInfo* m_pTrophyList;
    int m_iRequestTime;
    bool m_bTermsAccepted;
    char* m_pTermsText;
    char* m_pTermsStamp;
    bool m_bTermsFromLogin;
    int m_iContentHeight;
    int m_iThumbSize;
    int m_iThumbPos;
    bool m_bDragThumb;
    int m_iScrollY;
    int m_iLastScrollY;
    int m_iLastTouchY;
    bool m_bDragText;
    int m_iScrollSpeed;
};
