// The social screens' view of the application object: the screen stack,
// the end of the layer, and what screens draw with.
#pragma once

#include "Online/Common/VQLiveTouch.h"

class CVQLiveASprite;
class CVQLiveFont;
class VQLiveState;

namespace vqlive {
class CVQLiveGraphics;
class CVQLiveImage;
}  // namespace vqlive

class VQLiveStateHandler {
public:
    // True when pushed; a refused screen stays the caller's.
    virtual bool PushVQLiveState(VQLiveState* state) = 0;
    // True when popped; the popped screen is deleted at the next frame.
    virtual bool PopVQLiveState(bool switchState) = 0;
    virtual VQLiveState* GetCurState() = 0;
    virtual void TerminateGame() = 0;
    virtual void ClearScreen() = 0;
    virtual CVQLiveFont* GetFont(int index) = 0;
    virtual vqlive::CVQLiveGraphics* GetGraphics() = 0;
    virtual CVQLiveASprite* GetASprite(int index) = 0;
    virtual void DrawButton(vqlive::_TouchRect rect) = 0;
    virtual void DrawImage(vqlive::CVQLiveImage* image, int x, int y, int anchor) = 0;
    // The game's language index, as the layer was opened with.
    virtual int GetLanguage() const = 0;
    // The press that is down closed a notice: the rest of it, up to its
    // release, goes to no screen (not into what lay under the notice).
    virtual void SwallowPress() = 0;

protected:
    // Never deleted through this interface.
    ~VQLiveStateHandler() = default;
};
