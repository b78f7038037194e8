/*
 * Helpers that add ready-styled items to a menu, plus a table lookup that traces requests. The
 * check box, tall button and field all go through AddTextItem, which registers the item and sets
 * its font, and then add their own pictures and title position. The returned item stays reachable
 * through the menu by its id.
 */
#include "VQLiveItems.h"

#include "Online/Common/ZNApi.h"
#include "StringManager.h"
#include "VQLiveMenu.h"

namespace {
const int kTicked = 19;
const int kUnticked = 20;
const int kBoxPressed = 21;
const int kBoxFont = 3;
const int kBoxTitleX = 30;
const int kLeftVCentre = 6;
const int kBottomCentre = 33;
const int kFieldFont = 6;
const int kTopLeft = 20;
}  // namespace

VQLiveMenuItem* AddTextItem(VQLiveMenu* menu, vqlive::VQZephnetObserver* observer, int id, int x, int y, int w,
                            int h, int textId, int font) {
    vqlive::_TouchRect rect;
    // The rectangle holds 16-bit values, so positions and sizes must stay within -32768 to 32767.
    rect.Set(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(h));
    // A negative textId gives an item without a caption.
    menu->AddMenuItem(observer, id, textId >= 0 ? vqlive::GetString(textId, -1) : "", rect);
    VQLiveMenuItem* item = menu->GetItemById(id);
    item->SetFont(font, 0);
    return item;
}

VQLiveMenuItem* AddCheckBox(VQLiveMenu* menu, vqlive::VQZephnetObserver* observer, int id, int x, int y, int w,
                            int h, int textId) {
    VQLiveMenuItem* item = AddTextItem(menu, observer, id, x, y, w, h, textId, kBoxFont);
    // The pressed picture is drawn 5 units left of and above the box; SetCheckBox puts the normal
    // one at the item's own corner.
    item->SetSelPic(0, kBoxPressed, x - 5, y - 5);
    item->SetTitlePos(kBoxTitleX, h / 2, kLeftVCentre, 0);
    SetCheckBox(item, false);
    return item;
}

void SetCheckBox(VQLiveMenuItem* item, bool ticked) {
    if (item)
        item->SetPic(0, ticked ? kTicked : kUnticked, item->GetRect().x, item->GetRect().y);
}

VQLiveMenuItem* AddTallButton(VQLiveMenu* menu, vqlive::VQZephnetObserver* observer, int id, int x, int y,
                              int textId, int pic, int picX) {
    const int w = 62, h = 65;
    VQLiveMenuItem* item = AddTextItem(menu, observer, id, x, y, w, h, textId, kBoxFont);
    item->SetPic(0, pic, picX, 0);
    // The pressed picture must directly follow the normal one in numbering: pic 40 needs its
    // pressed form at 41.
    item->SetSelPic(0, pic + 1, picX, 0);
    // The words sit in the button, under its picture's mark.
    item->SetTitlePos(w / 2, h - 4, kBottomCentre, 0);
    return item;
}

VQLiveMenuItem* AddField(VQLiveMenu* menu, vqlive::VQZephnetObserver* observer, int id, int x, int y, int w, int h,
                         int textId) {
    VQLiveMenuItem* item = AddTextItem(menu, observer, id, x, y, w, h, textId, kFieldFont);
    item->SetTitlePos(8, 5, kTopLeft, 0);
    return item;
}

// The first entry for the request is traced and ends the search; false tells the caller that the
// table has none, as with a count of 0.
bool TraceRequest(const VQLiveRequestTrace* table, size_t count, int request) {
    for (size_t i = 0; i < count; ++i) {
        if (table[i].request == request) {
            vqlive::ZN_DEBUG_OUT(table[i].trace);
            return true;
        }
    }
    return false;
}
