// The profile screen: the user's name, e-mail address and flag, country,
// avatar and password. Edits stay on the screen until Go; then the changes
// go to the user service one request at a time (name, profile fields,
// avatar, then the profile is read back). Beside the main page it holds the
// password page, the country page, the avatar page with its delete mode,
// and the photo browser that uploads a photo as a new avatar. The country,
// avatar and photo pages share one paged grid of two rows.
#pragma once

#include "Online/CFileBrowseManager.h"
#include "VQLiveState.h"

#include <initializer_list>
#include <string>
#include <vector>

// The user's current avatar picture, shared with the other screens.
extern vqlive::CGLImage* g_pAvatarImage;
// A photo was picked in the browser and waits to be uploaded.
extern bool isAvatarChanged;

class VQLiveStateProfile : public VQLiveState {
public:
    enum ProfileSubState {
        PROFILE_NULL,
        PROFILE_EDIT,
        PROFILE_SEL_AVATAR,
        PROFILE_BROWSE_AVATAR,
        PROFILE_SEL_COUNTRY,
        PROFILE_CHANGE_PWD,
        PROFILE_DEL_CONFIRM,
        PROFILE_REPLACE,
        PROFILE_PROCESS,
        PROFILE_ERROR,
    };
    static const char* const szProfileSubState[];

    // Main page items.
    static constexpr int kAvatarButton = 2560;
    static constexpr int kCountryButton = 2561;
    static constexpr int kNameButton = 2562;
    static constexpr int kEmailButton = 2563;
    static constexpr int kPasswordButton = 2564;
    static constexpr int kEmailFlagBox = 2565;
    // Password page items.
    static constexpr int kOldPasswordField = 2567;
    static constexpr int kNewPasswordField = 2568;
    static constexpr int kConfirmPasswordField = 2569;
    static constexpr int kPasswordOk = 2571;

    static constexpr int kNameBytes = 16;
    static constexpr int kEmailBytes = 128;
    static constexpr int kAvatarIdBytes = 512;
    // Own avatars before an upload must replace one.
    static constexpr int kOwnAvatarLimit = 10;
    // Download attempts of one avatar picture that time out or meet a
    // network error before it shows the placeholder.
    static constexpr int kDownloadTries = 3;
    // Frames of a held cell before delete mode starts.
    static constexpr int kLongPressFrames = 20;

    explicit VQLiveStateProfile(VQLiveStateHandler* handler);
    ~VQLiveStateProfile() override;

    void OnMenuItemClicked(int id) override;
    void OnRequestSuccess(int fun_id, char* data, int length) override;
    void OnRequestFailure(int fun_id, int code) override;
    void OnChatConnected() override;
    bool HandleEvent(vqlive::_event event) override;
    void SwitchState() override;
    void Paint() override;
    void UpdateAnimation() override;
    int State() override { return VQLIVE_STATE_PROFILE; }
    bool IsProcess() override { return m_eSubState == PROFILE_PROCESS; }

    void SetEmailFlag(bool on);
    bool CheckProfile();
    bool SendChangeUsername();
    bool SendChangeUserInfo();
    bool SendChangeAvatar();

    // Paged grid and country page.
    void PageUp();
    void PageDown();
    void OpenSelCountry();
    bool HandleEventSelCountry(vqlive::_event event);

    // Avatar page.
    void LoadAvatarListFromLocal();
    void InitSelAvatarData();
    bool CheckAvatarList();
    bool HandleEventSelAvatar(vqlive::_event event);

    // Photo browser, upload question and replace page.
    void InitBrowseAvatar();
    void BeginLoadAvatarInCurrentFolder();
    void LoadAvatarInCurrentFolder();
    bool HandleEventBrowseAvatar(vqlive::_event event);
    bool HandleEventReplace(vqlive::_event event);

    // What tests and the screens above read.
    ProfileSubState GetSubState() const { return m_eSubState; }
    ProfileSubState GetPrevSubState() const { return m_ePrevSubState; }
    const char* GetUserNameField() const { return m_szUserName; }
    char* UserNameBuffer() { return m_szUserName; }
    char* EmailBuffer() { return m_szEmail; }
    char* PasswordBuffer(int i) { return i == 0 ? m_szOldPassword : i == 1 ? m_szNewPassword : m_szConfirmPassword; }
    bool GetEmailFlag() const { return m_bEmailFlag; }
    int GetCountry() const { return m_iCountry; }
    const char* GetAvatarId() const { return m_szAvatarId; }
    const char* GetPickedAvatarId() const { return m_szPickedAvatarId; }
    int GetAvatarIndex() const { return m_iAvatarIndex; }
    int GetSelItem() const { return m_iSelItem; }
    int GetPage() const { return m_iPage; }
    int GetPageCount() const { return m_iPageCount; }
    int GetScroll() const { return m_iScroll; }
    int GetPictureCount() const { return m_iPictureCount; }
    vqlive::CGLImage* GetPicture(int i) const { return i >= 0 && i < m_iPictureCount ? m_ppPictures[i] : nullptr; }
    bool IsDeleteMode() const { return m_bDeleteMode; }
    bool IsLoading() const { return m_bLoading; }
    int GetPickedPhoto() const { return m_iPickedPhoto; }
    const std::vector<std::string>& LoadedFiles() const { return m_vecLoadedFiles; }
    const std::vector<std::string>& Folders() const { return m_vecFolders; }
    const std::string& Folder() const { return m_strFolder; }
    const std::string& ShownFolder() const { return m_strShownFolder; }
    int GetFolderSel() const { return m_iFolderSel; }
    bool IsNameChanged() const { return m_bNameChanged; }
    VQLiveMenu* GetMainMenu() { return m_pMainMenu; }
    VQLiveMenu* GetPasswordMenu() { return m_pPasswordMenu; }
    VQLiveMenu* GetConfirmMenu() { return m_pConfirmMenu; }
    // The candidates of the replace page, as avatar list indexes.
    std::vector<int> ReplaceCandidates() const;
    // Whether avatar i may be deleted: an own avatar that is not the stored one.
    bool CanDeleteAvatar(int i) const;
    // The request 71 value for a photo file: '"' and the Base64 text of its
    // 64 x 64 PNG; false when the file cannot be read or converted.
    static bool MakeUploadPayload(const std::string& path, std::string& payload);
    // Picture type by the name's extension: BMP 1, JPG 2, TGA 4, else 0.
    static int PictureType(const std::string& path);
    // Moves the terms stamp of oldName to newName; false when either name
    // fails CheckInput or the old stamp cannot be read.
    static bool MoveTermsStamp(const char* oldName, const char* newName);

private:
    enum GridKind { GRID_COUNTRY, GRID_AVATAR, GRID_PHOTO };

    static vqlive::_TouchRect MakeRect(int x, int y, int w, int h);
    static bool Inside(const vqlive::_TouchRect& r, int x, int y);

    void BuildMainMenu();
    void BuildPasswordMenu();
    void ShowError(int titleId, const char* text, ProfileSubState prev);
    void ShowMessage(int titleId, const char* text);
    void SaveChain();
    void ContinueAfterName();
    void OnChangeNameOk();
    void OnChangeAvatarOk();
    void OnUserInfoOk();
    void OnChangePasswordOk();
    void OnAvatarListOk();
    void OnDownloadOk(char* data, int length);
    void OnDownloadFailed(int code);
    void KeepPageUnderFailure();
    void CheckPassword();
    void ReturnFromPasswordPage();
    void CloseMessageBox();
    void PushEdit(int titleId, char* target, bool password, unsigned maxLength);
    void FreePictures();
    void NewPictures(int count);
    int OwnAvatarCount() const;
    void BackToAvatarPage();
    void AskUpload();
    void StartUpload();
    bool PrepareUpload();
    void UploadFailedLocally();
    void OnReplaceTap(int x, int y);
    void EndDeleteQuestion(bool yes);
    void OnUploadOk();
    void AdoptUploadedAvatar();
    void ShowOwnAvatar(const char* id);

    bool HandleEventMain(vqlive::_event event);
    bool HandleEventChangePwd(vqlive::_event event);
    bool HandleEventMessage(vqlive::_event event);

    // Paged grid.
    GridKind Grid() const;
    int RowPitch() const;
    int PageGap() const;
    vqlive::_TouchRect GridTouchRect() const;
    vqlive::_TouchRect LeftArrowRect() const;
    vqlive::_TouchRect RightArrowRect() const;
    void SetGridColumn(GridKind kind, int items);
    void ResetGridMotion();
    bool OnPage() const;
    // What a release ended: nothing of the grid's, an arrow press, a drag
    // that moved (the release goes on to the base), or a tap it took.
    enum ReleaseKind { RELEASE_NONE, RELEASE_ARROW, RELEASE_DRAG_PASSED, RELEASE_DRAG_TAKEN };
    // Press and held of the grid and its arrows; true when consumed.
    bool GridPress(vqlive::_event event);
    bool GridHeld(vqlive::_event event);
    ReleaseKind GridRelease(vqlive::_event event);
    void GridTap(int x, int y);
    bool InsideCell(int x, int y) const;
    void StartPick(int item, int column, int row);
    // Where a picked picture lands.
    const vqlive::_TouchRect& PickTarget() const;
    void OnPickLanded();
    void UpdateGrid();
    void UpdateSnap();
    void UpdatePick();
    void ItemPosition(int i, int& x, int& y) const;
    bool CellVisible(int x) const;

    // Avatar page.
    void OnAvatarTap(int item, int column, int row);
    void SearchAvatarList(bool& foundPicked, bool& foundChosen);
    // Browser.
    bool BrowsePress(vqlive::_event event);
    void BrowseHeld(vqlive::_event event);
    bool BrowseRelease(vqlive::_event event);
    void OpenFolderEntry();
    bool AtRoot() const;
    int DrawnFolderLines() const;
    void UpdateListMetrics();
    void SetPhotoGrid();

    // Painting.
    void PaintMain();
    void PaintChangePwd();
    void PaintSelCountry();
    void PaintSelAvatar();
    void PaintDelConfirm();
    void PaintBrowseAvatar();
    void PaintReplace();
    void PaintPage(ProfileSubState page);
    void PaintGridCells();
    void PaintGridItem(int item, int x, int y, float scale, int sx, int sy);
    void PaintShakingAvatar(int item, int x, int y);
    void PaintGridTail(bool dots);
    void PaintFolderList();
    void PaintTitle(int textId, int font, int x);
    void PaintPreview();
    void PaintFrames(std::initializer_list<int> frames);
    void PaintListAvatar(int item, int x, int y, int width, int height, bool photo);

    vqlive::_TouchRect m_rcPickTarget;
    vqlive::_TouchRect m_rcFlagTarget;
    std::vector<std::string> m_vecFolders, m_vecImageFiles, m_vecLoadedFiles;
    std::string m_strFolder, m_strShownFolder;
    CFileBrowseManager m_fileBrowser;
    VQLiveMenu* m_pMainMenu;
    VQLiveMenu* m_pPasswordMenu;
    VQLiveMenu* m_pConfirmMenu;
    int m_iCountry;
    // Sized like the record's avatar ids.
    char m_szAvatarId[kAvatarIdBytes];
    int m_iAvatarIndex;
    char m_szEmail[kEmailBytes];
    char m_szUserName[kNameBytes];
    bool m_bEmailFlag;
    char m_szOldPassword[kNameBytes], m_szNewPassword[kNameBytes], m_szConfirmPassword[kNameBytes];
    bool m_bReturnToMain;
    bool m_bNameChanged;
    ProfileSubState m_eSubState, m_ePrevSubState;

    // Paged grid.
    int m_iScroll, m_iLastScroll, m_iSelItem, m_iGridX, m_iGridY;
    // Photo browser.
    bool m_bDragList, m_bDragThumb, m_bBarPressed;
    int m_iBarTop, m_iBarBottom, m_iThumbX, m_iThumbY, m_iThumbHeight, m_iThumbWidth;
    bool m_bLoading;
    int m_iLoadPercent, m_iLoadLinger, m_iFileCount, m_iFilesTried, m_iFolderSel, m_iListMaxScroll, m_iListScroll;
    int m_iListX, m_iListY, m_iLineHeight;
    // Paged grid, continued.
    int m_iGridWidth, m_iPageWidth, m_iTotalWidth, m_iItemCount, m_iCellSize, m_iCellGap, m_iLastTouchX;
    bool m_bDragging, m_bDragMoved;
    int m_iPageCount, m_iPage, m_iDotsX, m_iDotsY, m_iStillFrames, m_iVelocity, m_iPerPage;
    float m_fPickX, m_fPickY, m_fPickDX, m_fPickDY;
    bool m_bPickFlying;
    int m_iPickItem;
    float m_fPickScale;
    bool m_bPickPop;
    float m_fCellScale;
    bool m_bLeftArrow, m_bRightArrow, m_bDeleteMode, m_bLeaveDeleteMode, m_bCellArmed;
    int m_iHoldFrames;

    vqlive::CGLImage** m_ppPictures;
    int m_iPictureCount;
    int m_iDownloadIndex;
    // Times the picture m_iDownloadIndex was asked for without an answer.
    int m_iDownloadTries;
    bool m_bUploading;
    char m_szPickedAvatarId[kAvatarIdBytes];
    int m_iPickedPhoto;
    int m_iReplaceTapX, m_iReplaceTapY;
    // The request 71 value, made before anything is deleted or sent.
    std::string m_strUploadPayload;
    // The service makes an uploaded photo the avatar: the ids listed before
    // the upload tell the new one in the next list, and the shared avatar
    // picture follows once that one is downloaded.
    std::vector<std::string> m_vecIdsBeforeUpload;
    bool m_bAdoptUpload = false;
    std::string m_strAwaitedAvatar;
};
