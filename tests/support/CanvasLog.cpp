/*
 * Keeps the canvas calls so that a test can ask afterwards what was drawn. OnOp and Clear change
 * both vectors together, which keeps their indexes in step for the searches.
 */
#include "support/CanvasLog.h"

void CanvasLog::OnOp(const CMatchCanvas::tOp& op) {
    ops.push_back(op);
    texts.push_back(op.text ? op.text : "");
    ops.back().text = nullptr;
}

void CanvasLog::Clear() {
    ops.clear();
    texts.clear();
}

std::vector<CMatchCanvas::tOp> CanvasLog::Find(CMatchCanvas::EOp kind, int sprite, int frame) const {
    std::vector<CMatchCanvas::tOp> out;
    for (const CMatchCanvas::tOp& op : ops)
        if (op.kind == kind && (sprite < 0 || op.sprite == sprite) && (frame < 0 || op.frame == frame))
            out.push_back(op);
    return out;
}

int CanvasLog::Count(CMatchCanvas::EOp kind, int sprite, int frame) const {
    return (int)Find(kind, sprite, frame).size();
}

bool CanvasLog::HasText(const char* text) const {
    // Goes by index because a kept call has lost its text pointer; its words are in texts.
    for (size_t i = 0; i < ops.size(); i++)
        if ((ops[i].kind == CMatchCanvas::eText || ops[i].kind == CMatchCanvas::ePage) && texts[i] == text)
            return true;
    return false;
}
