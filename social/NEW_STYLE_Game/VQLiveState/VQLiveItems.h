// Building the items of the social screens' forms: a titled item from a
// string table text, and the check boxes drawn as ticked or not.
#pragma once

#include <cstddef>

class VQLiveMenu;
class VQLiveMenuItem;

namespace vqlive {
class VQZephnetObserver;
}

// An item titled with text textId in font.
VQLiveMenuItem* AddTextItem(VQLiveMenu* menu, vqlive::VQZephnetObserver* observer, int id, int x, int y, int w,
                            int h, int textId, int font);
// A check box: the title 30 px right of the box, the pressed frame around it.
VQLiveMenuItem* AddCheckBox(VQLiveMenu* menu, vqlive::VQZephnetObserver* observer, int id, int x, int y, int w,
                            int h, int textId);
void SetCheckBox(VQLiveMenuItem* item, bool ticked);
// A 62 x 65 button with its title above: frame pic, pressed pic + 1, both
// drawn at (picX, 0).
VQLiveMenuItem* AddTallButton(VQLiveMenu* menu, vqlive::VQZephnetObserver* observer, int id, int x, int y,
                              int textId, int pic, int picX);
// A text field: its title in font 6 at its upper left.
VQLiveMenuItem* AddField(VQLiveMenu* menu, vqlive::VQZephnetObserver* observer, int id, int x, int y, int w, int h,
                         int textId);

// One trace line a request, for a screen's failure reports.
struct VQLiveRequestTrace {
    int request;
    const char* trace;
};
// Writes the trace of request; false when the table has none.
bool TraceRequest(const VQLiveRequestTrace* table, size_t count, int request);
template <size_t N>
bool TraceRequest(const VQLiveRequestTrace (&table)[N], int request) {
    return TraceRequest(table, N, request);
}
