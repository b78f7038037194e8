// The trophy screen: every game of the user's game list as a cover in a
// flow that the user drags sideways; the centre cover shows the game's
// trophies four to a row (earned ones with their pictures), scrolls them,
// and shows the name, points and description of the tapped one. Pictures
// and lists load one request at a time behind the screen, from the file
// cache first.
#pragma once

#include "VQLiveState.h"

struct TrophyInfo;
struct VQLiveGameInfo;

class VQLiveStateTrophy : public VQLiveState {
public:
    static constexpr int kCoverWidth = 120;
    static constexpr int kCell = 74;

    // The user service holds the user's game list.
    explicit VQLiveStateTrophy(VQLiveStateHandler* handler);
    ~VQLiveStateTrophy() override;

    bool HandleEvent(vqlive::_event event) override;
    void Paint() override;
    void UpdateAnimation() override;
    void OnRequestSuccess(int requestId, char* data, int length) override;
    void OnRequestFailure(int requestId, int errorCode) override;
    int State() override { return VQLIVE_STATE_TROPHY; }
    bool IsProcess() override { return false; }
    void SwitchState() override {}

    static TrophyInfo* processTrophyList(char* text, int length, int& count);
    static bool HasTheTrophy(TrophyInfo* list, int count, int id);
    // The game shown at a flow position, -1 outside the n games.
    static int GameAtPosition(int position, int games);
    // Where a released drag leaves the flow: rounded to a whole cover
    // (halves away from zero) and kept within the games.
    static int SnapCoverPos(int pixels, int games);
    // An x on the cover at offset c from the centre: its left edge (a
    // fraction of a pixel in general) plus k, truncated as one sum.
    static int CoverX(int c, int k);

    int GameCount() const { return m_iGames; }
    int CoverPos() const { return m_iCoverPos; }
    int CurGame() const { return m_iCurGame; }
    int SelTrophy(int game) const;
    int ListScroll(int game) const;
    const VQLiveGameInfo* UserGame(int game) const;
    const VQLiveGameInfo* GameTrophies(int game) const;
    int GetPageLines(int game) const;

private:
    void LoadGameIcon();
    void LoadCurTrophyIcon();
    void SendUserTrophies();
    bool HandleEventView(vqlive::_event event);
    void Press(const vqlive::_event& e);
    void Move(const vqlive::_event& e);
    bool Release(const vqlive::_event& e);
    void ClampScroll(int game);
    int Thumb(int game) const;
    void PaintCover(int slot);
    void PaintCoverHead(int game, int c);
    void PaintSelected(int game, int c);
    void PaintGrid(int game, int c);

    int m_iGames = 0;
    int m_iTouchX = 0;
    bool m_bDragCovers = false;
    int m_iDragOffset = 0;
    int m_iCoverPos = 0;
    bool m_bDragThumb = false;
    int m_iTouchY = 0;
    bool m_bDragList = false;
    int* m_pListScroll = nullptr;
    int m_iCurGame = 0;
    int* m_pSelTrophy = nullptr;
    bool m_bTouchPending = false;
    VQLiveGameInfo* m_pUserGames = nullptr;
    VQLiveGameInfo* m_pGameTrophies = nullptr;
    int m_iListGame = 0;
    int m_iIconGame = 0;
    int m_iIconTrophy = 0;
    bool m_bLoadStarted = false;
    // The game pictures' and the trophy pictures' fetches have all ended:
    // a picture still missing then has none to come.
    bool m_bGameIconsDone = false;
    bool m_bTrophyIconsDone = false;
};
