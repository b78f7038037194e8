/*
 * Passes drawing and sound calls first to an optional recorder and then, unless drawing is
 * switched off, to the renderer or the sound functions. Tint, Scale and Rotate only leave pending
 * state in the renderer's globals; the next frame call reports that state, draws with it and
 * clears it. Recording has to come before drawing, so that the recorder sees the state the call
 * met. The clearing also happens when nothing is drawn, which keeps a silent recording in step
 * with a drawn one.
 */
#include "CMatchCanvas.h"

#include "ASprite.h"
#include "CCard.h"
#include "CGameState.h"
#include "Graphics.h"
#include "SoundCue.h"
#include "fontManager.h"

#include "FrameDraw.h"

namespace {

CMatchCanvas::Recorder* gRecorder = nullptr;
bool gDrawToo = true;

const int kFixedOne = 65536;

ASprite* spriteOf(int id) {
    // An id out of range and an empty sprite slot both give null, so callers need a single test.
    return (id >= 0 && id < ASprite::kSpriteCount) ? ASprite::gSprite[id] : nullptr;
}

}  // namespace

void CMatchCanvas::SetRecorder(Recorder* recorder, bool drawToo) {
    gRecorder = recorder;
    // Removing the recorder turns drawing back on whatever drawToo says. The recorder is held as a
    // plain pointer, so it must outlive its use here or be removed first.
    gDrawToo = recorder == nullptr || drawToo;
}

bool CMatchCanvas::Drawing() { return gDrawToo; }

// Fills in the drawing state the call meets and hands the call to the recorder.
// A frame takes the pending tint, and unless given its own scale and
// rotation, the pending ones.
void CMatchCanvas::Emit(tOp& op, bool tint, bool transform) {
    if (gRecorder == nullptr)
        return;
    const Graphics* gfx = Graphics::getInstance();
    if (tint)
        op.alpha = (g2DCommRI.transform & IS_UNIFORMCOLOR) ? gfx->_texColorA / 256 : -1;
    if (transform) {
        // Scale and rotation are held in 1/65536 steps: 98304 is recorded as 1.5. Only scaleX is
        // read, which is enough because Scale sets both axes alike.
        op.scale = (g2DCommRI.transform & IS_SCALE) ? g2DCommRI.scaleX / 65536.0f : 1.0f;
        op.rot = (g2DCommRI.transform & IS_ROT) ? g2DCommRI.rot / 65536.0f : 0.0f;
    }
    op.shader = g2DCustomShaderVector;
    op.customCenter = ASprite::bIsUseCustomCenter;
    op.vclip = ASprite::mbNeedVclip;
    // The fraction is dropped toward zero, so a translation of -1.5 pixels is recorded as -1.
    op.transX = gfx->mfTransX / kFixedOne;
    op.transY = gfx->mfTransY / kFixedOne;
    gRecorder->OnOp(op);
}

void CMatchCanvas::Record(EOp kind, int sprite, int frame, int x, int y) {
    tOp op = NewOp(kind);
    op.sprite = sprite;
    op.frame = frame;
    op.x = x;
    op.y = y;
    // Only frames and animations report the pending tint and transform; a clear or a sound keeps
    // the neutral values from NewOp.
    Emit(op, kind == eFrame || kind == eAnim, kind == eFrame || kind == eAnim);
}

CMatchCanvas::tOp CMatchCanvas::NewOp(EOp kind) {
    tOp op = tOp();
    op.kind = kind;
    op.alpha = -1;
    op.scale = 1.0f;
    return op;
}

// ---- Sprite frames ----

void CMatchCanvas::Frame(int spriteID, int frame, int x, int y) {
    Record(eFrame, spriteID, frame, x, y);
    ASprite* s = spriteOf(spriteID);
    if (Drawing() && s != nullptr)
        s->PaintFrame(frame, x, y, 0, 0, 0);
    // Runs even for a missing sprite, or the pending tint and scale would pass to the next frame.
    ClearTransform();
}

void CMatchCanvas::SpecialFrame(int spriteID, int frame, int x, int y, float scale, int rot) {
    tOp op = NewOp(eSpecialFrame);
    op.sprite = spriteID;
    op.frame = frame;
    op.x = x;
    op.y = y;
    op.scale = scale;
    op.rot = static_cast<float>(rot);
    // The pending tint is reported, but scale and rotation stay as the arguments gave them.
    Emit(op, true, false);
    ASprite* s = spriteOf(spriteID);
    if (Drawing() && s != nullptr)
        s->PaintSpecialFrame(frame, x, y, 0, scale, rot);
    ClearTransform();
}

void CMatchCanvas::Anim(int spriteID, int slot, int x, int y) {
    Record(eAnim, spriteID, slot, x, y);
    ASprite* s = spriteOf(spriteID);
    if (Drawing() && s != nullptr && slot >= 0 && slot < ASprite::kAnimSlots)
        s->PaintAndUpdateCurrentAnimation(slot, x, y, 0, 0, 0);
    ClearTransform();
}

void CMatchCanvas::ResetAnim(int spriteID, int slot) {
    ASprite* s = spriteOf(spriteID);
    if (Drawing() && s != nullptr && slot >= 0 && slot < ASprite::kAnimSlots)
        s->ResetAnimation(slot);
}

void CMatchCanvas::MoveAnim(int spriteID, int frame, float srcx, float srcy, float desx, float desy, float step,
                            float steps, float srcScale, float desScale, float srcAlpha, float desAlpha) {
    // With no steps the result is the destination. At step 5 of 10, x from 20 to 120 is recorded
    // as 70 and alpha from 0 to 255 as 127. These values serve the recorder alone: PaintMoveAnim
    // gets the end points and the step.
    const float t = steps != 0 ? step / steps : 1.0f;
    tOp op = NewOp(eMoveAnim);
    op.sprite = spriteID;
    op.frame = frame;
    op.x = static_cast<int>(srcx + (desx - srcx) * t);
    op.y = static_cast<int>(srcy + (desy - srcy) * t);
    op.scale = srcScale + (desScale - srcScale) * t;
    op.alpha = static_cast<int>(srcAlpha + (desAlpha - srcAlpha) * t) & 0xFF;
    Emit(op, false, false);
    if (Drawing())
        ASprite::PaintMoveAnim(spriteID, frame, srcx, srcy, desx, desy, step, steps, srcScale, desScale, srcAlpha,
                               desAlpha, -1, -1, false);
    ClearTransform();
}

int CMatchCanvas::FrameWidth(int spriteID, int frame) {
    ASprite* s = spriteOf(spriteID);
    return s != nullptr ? s->GetFrameWidth(frame) : 0;
}

int CMatchCanvas::FrameHeight(int spriteID, int frame) {
    ASprite* s = spriteOf(spriteID);
    return s != nullptr ? s->GetFrameHeight(frame) : 0;
}

// ---- One-shot transform ----

void CMatchCanvas::Tint(int alpha) {
    // White with the given alpha: 204 becomes 0xCCFFFFFF. The shift is done unsigned because an
    // alpha from 128 up reaches the sign bit.
    Graphics::getInstance()->SetTexColor(static_cast<int>(static_cast<unsigned>(alpha & 0xFF) << 24 | 0xFFFFFFu));
}

void CMatchCanvas::Scale(float s) {
    g2DCommRI.scaleX = g2DCommRI.scaleY = static_cast<int>(s * kFixedOne);
    g2DCommRI.transform |= IS_SCALE;
}

void CMatchCanvas::Rotate(float degrees) {
    // 90 degrees are stored as 5898240. The angle must stay below 32768 degrees, or the product no
    // longer fits an int.
    g2DCommRI.rot = static_cast<int>(degrees * kFixedOne);
    g2DCommRI.transform |= IS_ROT | IS_Z;
}

// What a drawn frame leaves behind, also when nothing was drawn.
void CMatchCanvas::ClearTransform() {
    // Clearing the flags drops a pending tint as well. The scales go back to 65536, which is 1,
    // and not to zero.
    g2DCommRI.transform = 0;
    g2DCommRI.rot = 0;
    g2DCommRI.scaleX = g2DCommRI.scaleY = kFixedOne;
    g2DCommRI.lean = 0;
}

// ---- Plain drawing ----

void CMatchCanvas::Clear() {
    Record(eClear, -1, 0, 0, 0);
    if (!Drawing())
        return;
    FrameDraw::getInstance()->Clear();
}

void CMatchCanvas::Fill(int argb, int x, int y, int w, int h) {
    tOp op = NewOp(eFill);
    op.x = x;
    op.y = y;
    op.w = w;
    op.h = h;
    op.color = argb;
    // Fill does not call ClearTransform, so unlike the frame calls it does not itself end a
    // pending tint or transform.
    Emit(op, false, false);
    if (!Drawing())
        return;
    Graphics* gfx = Graphics::getInstance();
    gfx->SetColor(argb);
    gfx->FillRect(x, y, w, h);
}

void CMatchCanvas::Card(CCard* card) {
    if (card == nullptr)
        return;
    tOp op = NewOp(eCard);
    op.x = card->mfPosX / kFixedOne;
    op.y = card->mfPosY / kFixedOne;
    op.card = card;
    Emit(op, false, false);
    if (Drawing())
        card->paint(false, 0);
}

void CMatchCanvas::RecordText(EOp kind, int font, const char* text, int argb, int x, int y, int width, int anchor) {
    tOp op = NewOp(kind);
    op.sprite = font;
    op.x = x;
    op.y = y;
    op.w = width;
    op.color = argb;
    op.anchor = anchor;
    // Only the pointer is passed on, so a recorder that keeps ops must copy the text if it may
    // change or go away.
    op.text = text;
    Emit(op, false, false);
}

void CMatchCanvas::Text(int font, const char* text, int argb, int x, int y, int anchor, float lean, float scale) {
    if (text == nullptr)
        return;
    RecordText(eText, font, text, argb, x, y, 0, anchor);
    // DrawString takes scale before lean, the reverse of this method's own order. Neither value is
    // part of the recorded op.
    if (Drawing())
        CGameState::DrawString(text, -1, font, argb, x, y, anchor, scale, lean);
    ClearTransform();
}

void CMatchCanvas::Page(int font, const char* text, int argb, int x, int y, int width, int anchor, float lean) {
    if (text == nullptr)
        return;
    RecordText(ePage, font, text, argb, x, y, width, anchor);
    ASprite* f = fontManager::getInstance()->obtain(font);
    if (Drawing() && f != nullptr) {
        // The lean is set after the first reset, which would wipe it, and the second reset keeps
        // it from leaning later text in this font.
        f->resetTransform();
        if (lean != 0)
            f->lean(lean);
        f->DrawPage(text, x, y, width, argb, anchor);
        f->resetTransform();
    }
    ClearTransform();
}

void CMatchCanvas::SetRotString(bool rot) {
    // Set even while drawing is off, and not reported as an op of its own.
    const bool turned = CARD_GetLeanMode() == 1;  // portrait
    ASprite::SetRotType(rot && turned ? eStringRot90 : eStringRot0);
}

// ---- Sound ----

void CMatchCanvas::Effect(int id) {
    Record(eEffect, -1, id, 0, 0);
    if (Drawing())
        SND_CueEffect(id);
}

void CMatchCanvas::Music(int id, bool loop) {
    Record(eMusic, -1, id, loop ? 1 : 0, 0);
    if (Drawing())
        SND_CueMusic(id, loop);
}
