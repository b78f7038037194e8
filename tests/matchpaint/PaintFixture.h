// Fixture of the match painting tests: a seated table whose painting is
// recorded through the match canvas (nothing reaches GL), a few helpers to
// query the recorded calls frame by frame, and a check that every painted
// frame leaves the drawing state as it found it.
#pragma once

#include "ASprite.h"
#include "CMatchCanvas.h"
#include "Graphics.h"
#include "match/MatchTestSupport.h"

#include <functional>
#include <string>
#include <vector>

struct PaintOp {
    CMatchCanvas::EOp kind;
    int sprite, frame, x, y, w, h, alpha, color;
    float scale, rot;
    int shader;
    bool customCenter, vclip;
    int transX, transY, anchor;
    std::string text;
    const CCard* card;
};

class PaintLog : public CMatchCanvas::Recorder {
public:
    void OnOp(const CMatchCanvas::tOp& op) override;
    void Clear() { ops.clear(); }
    // Calls of a kind, optionally of one sprite (-1 any) and frame (-1 any).
    std::vector<PaintOp> Find(CMatchCanvas::EOp kind, int sprite = -1, int frame = -1) const;
    int Count(CMatchCanvas::EOp kind, int sprite = -1, int frame = -1) const;
    // Sprite paints of any kind (frame, special frame, animation, move).
    std::vector<PaintOp> Sprite(int sprite) const;
    std::vector<int> Effects() const;
    std::vector<std::string> Texts() const;

    std::vector<PaintOp> ops;
};

class PaintTest : public TableTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame of the match state's paint, recorded into log (cleared first).
    void PaintFrame();
    // The state every painter leaves behind.
    void ExpectCleanDrawingState() const;
    // Puts a card on top of the discard pile at the table's centre, landed.
    CCard* PlayOnPile(int type, int color);
    // Fake sprite with frames of the given sizes in the sprite table.
    void InstallSprite(int id, const std::vector<std::pair<int, int>>& frameSizes);
    void Turn();

    PaintLog log;
    std::vector<int> mInstalled;
};
