// The unlock animation shown when a reward or an unlocked item appears: an
// emblem rolls in, a banner drops into place and rests, the item pops up
// from a larger size, its message fades in and a prompt blinks. Both the
// results state's reward and unlock pages and the reward puzzle's finished
// picture screen draw it; everything goes through the match canvas, so a
// recorder can follow the drawing.
#pragma once

class CUnlockAnim {
public:
    static const int EMBLEM_SPRITE = 94;  // frame 0: the emblem
    static const int BANNER_SPRITE = 45;  // frame 0: the banner
    static const int CHOOSE_SPRITE = 68;  // icons 0..15, backdrop 30 + colour
    // The item pops up from this counter value on, and the message fades in
    // from MESSAGE_FROM; the prompt blinks from PROMPT_FROM.
    static const int POP_FROM = 25;
    static const int MESSAGE_FROM = 35;
    static const int PROMPT_FROM = 40;

    // Emblem and banner for animation frame `frame` (0 or more).
    static void PaintUnlockAnim(int frame);

    // Alpha of the message at counter c: fading in over 35..39 (0, 51, 102,
    // 153, 204), 255 otherwise (it is not drawn before 35).
    static int MessageAlpha(int c);
    // Scale of a popping item at counter c (from 25 on): rest + span at 25,
    // shrinking by span / 10 a frame to rest + span / 10 at 34, then rest.
    static float PopScale(int c, float rest, float span);
    // The blinking prompt shows on the first `visible` frames of every 30.
    static bool PromptShown(int frameCounter, int visible);

    // Text `text` centred at (x, 266), fading in from counter MESSAGE_FROM.
    static void PaintMessage(int c, int text, int x, float lean);
    // Icon `icon` (none if negative) on the backdrop of colour `iconColor`,
    // at the item's place.
    static void PaintIcon(int icon, int iconColor, float scale);
    // The prompt line, when PromptShown.
    static void PaintPrompt(int frameCounter, int visible);

    // The reward puzzle's unlock screen, one frame: the background sprite,
    // the animation at animCtrl (which then advances), the message, the
    // unlocked icon on the player's colour and the prompt.
    static void PaintUnlockIcon(int& animCtrl, int backgroundSprite, int pictureSprite, int iconColor,
                                int frameCounter);
    // The icon a finished picture unlocks: 13, 14, 15 for sprites 89, 90, 91;
    // -1 for any other sprite.
    static int IconOfPicture(int pictureSprite);
};
