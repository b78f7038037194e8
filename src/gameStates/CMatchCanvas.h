// The one way the match screen's painters reach the renderer, the sprites,
// the fonts and the sound: every frame, animation, fill, text, card and sound
// of the table goes through here. A recorder can watch each call together
// with the drawing state it meets (tint, scale, rotation, selector, custom
// centre, translation), and may keep the calls from reaching GL, so whole
// painted timelines can be checked without a display.
#pragma once

class CCard;

class CMatchCanvas {
public:
    enum EOp { eFrame, eSpecialFrame, eAnim, eMoveAnim, eFill, eText, ePage, eCard, eClear, eEffect, eMusic };

    // One call as the recorder sees it. Fields a kind does not use stay at 0;
    // alpha is -1 while no tint is set.
    struct tOp {
        EOp kind;
        int sprite;  // sprite id; font kind for text
        int frame;   // frame, animation slot, sound id
        int x, y;
        int w, h;    // fill size; page width
        int alpha;   // tint alpha of the drawing, -1 untinted
        int color;   // fill or text colour (ARGB)
        float scale; // 1 unless scaling is switched on
        float rot;   // degrees, 0 unless rotation is switched on
        int shader;  // g2DCustomShaderVector at the call
        bool customCenter;
        bool vclip;
        int transX, transY;  // renderer translation, whole pixels
        int anchor;
        const char* text;
        const CCard* card;
    };

    class Recorder {
    public:
        virtual ~Recorder() {}
        virtual void OnOp(const tOp& op) = 0;
    };

    // A recorder watches every call; drawToo false keeps the calls away from
    // GL and the sound device (sprites and animation slots stay untouched).
    static void SetRecorder(Recorder* recorder, bool drawToo);

    // Sprite frames; a missing sprite draws nothing. Each of them ends the
    // one-shot transform (tint, scale, rotation) like a drawn frame does.
    static void Frame(int spriteID, int frame, int x, int y);
    static void SpecialFrame(int spriteID, int frame, int x, int y, float scale, int rot);
    static void Anim(int spriteID, int slot, int x, int y);
    static void ResetAnim(int spriteID, int slot);
    static void MoveAnim(int spriteID, int frame, float srcx, float srcy, float desx, float desy, float step,
                         float steps, float srcScale, float desScale, float srcAlpha, float desAlpha);
    static int FrameWidth(int spriteID, int frame);
    static int FrameHeight(int spriteID, int frame);

    // One-shot transform and tint of the next frame.
    static void Tint(int alpha);
    static void Scale(float s);
    static void Rotate(float degrees);
    static void ClearTransform();

    // Plain drawing.
    static void Clear();
    static void Fill(int argb, int x, int y, int w, int h);
    static void Card(CCard* card);
    // Text in a font kind (fontManager::tFont): one line, or a page of the
    // given width. The font sprite's transform is reset first.
    static void Text(int font, const char* text, int argb, int x, int y, int anchor, float lean = 0,
                     float scale = 1.0f);
    static void Page(int font, const char* text, int argb, int x, int y, int width, int anchor, float lean = 0);
    // Turned text in the portrait orientation only.
    static void SetRotString(bool rot);

    static void Effect(int id);
    static void Music(int id, bool loop);

private:
    static tOp NewOp(EOp kind);
    static void Record(EOp kind, int sprite, int frame, int x, int y);
    static void RecordText(EOp kind, int font, const char* text, int argb, int x, int y, int width, int anchor);
    static void Emit(tOp& op, bool tint, bool transform);
    static bool Drawing();
};
