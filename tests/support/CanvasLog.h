// Every match canvas call, in order, with a copy of its text (the call's own
// text pointer does not outlive the call; the kept calls have none).
#pragma once

#include <string>
#include <vector>

#include "CMatchCanvas.h"

class CanvasLog : public CMatchCanvas::Recorder {
public:
    void OnOp(const CMatchCanvas::tOp& op) override;
    void Clear();
    // Calls of a kind, of one sprite (for text, one font; -1 any) and frame (-1 any).
    std::vector<CMatchCanvas::tOp> Find(CMatchCanvas::EOp kind, int sprite = -1, int frame = -1) const;
    int Count(CMatchCanvas::EOp kind, int sprite = -1, int frame = -1) const;
    bool Has(CMatchCanvas::EOp kind, int sprite, int frame) const { return Count(kind, sprite, frame) > 0; }
    // A line or a page of exactly this text was written.
    bool HasText(const char* text) const;

    std::vector<CMatchCanvas::tOp> ops;
    std::vector<std::string> texts;  // texts[i] belongs to ops[i]; "" for calls without text
};
