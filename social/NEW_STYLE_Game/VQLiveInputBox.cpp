/*
 * Turns touches on a drawn keyboard into edits of a text buffer. updateInputBox tests the
 * character keys of the current page first, then the fixed keys; down and held only light a key,
 * and the release does the edit and picks the result code. A layout string numbers its keys by
 * order, and that number also indexes the rectangles and the highlight, so layout and rectangles
 * have to change together when the page does. showTextBox paints from the same state and alters
 * none of it.
 */
#include "VQLiveInputBox.h"

#include "CVQLiveASprite.h"
#include "CVQLiveFont.h"
#include "Online/Common/VQZephnetObserver.h"
#include "VQLiveStateHandler.h"
#include "VQLiveText.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const int kLanguageGerman = 2;
const int kLanguageFrench = 3;
const int kPitch = 40;
const int kRowLeft = 3;
const int kIndentStep = 20;
const int kKeyHeight = 36;
const int kLetterWidth = 36;
// Wider than the pitch of 40, so neighbouring symbol keys overlap by 4. The key further left has
// the lower index, is visited first and gets the touch.
const int kSymbolWidth = 44;
const int kOkId = 1;
const int kBottomCentre = 33;

// Shared by all input boxes: setting it changes what the domain key appends in each of them.
std::string g_mailDomain = "zephnet.com";

// The caller owns the array. Text beyond 49 characters would be cut; the letter layouts take 30,
// markers included.
char* NewLayout(const char* keys) {
    char* layout = new char[VQLiveInputBox::kLayoutBytes]();
    snprintf(layout, VQLiveInputBox::kLayoutBytes, "%s", keys);
    return layout;
}

// Calls visit(index, key) for each key of a layout in order, row markers
// "|d" skipped, until visit returns true; returns the keys visited.
template <typename Visit>
int ForEachKey(const char* layout, Visit visit) {
    int n = 0;
    for (const char* p = layout; *p; ++p) {
        // A '|' at the very end has no digit after it and counts as a key. Without the test of
        // p[1] the skip would step over the terminator and read on past the string.
        if (*p == '|' && p[1]) {
            ++p;
            continue;
        }
        if (visit(n++, *p))
            break;
    }
    return n;
}

int CountKeys(const char* layout) {
    return ForEachKey(layout, [](int, char) { return false; });
}

// One rectangle a key; a marker "|d" starts the next row 40 lower, its
// first key at 3 + 20 d.
vqlive::_TouchRect* NewKeyRects(const char* layout, int top, int width) {
    // Sized by the same marker rule as the loop below, so n cannot run past the array. In
    // "qwertyuiop|1asdfghjkl" the q lies at 3, top and the a at 23, top + 40.
    vqlive::_TouchRect* rects = new vqlive::_TouchRect[CountKeys(layout)];
    int x = kRowLeft;
    int y = top;
    int n = 0;
    for (const char* p = layout; *p; ++p) {
        if (*p == '|' && p[1]) {
            ++p;
            y += kPitch;
            x = kRowLeft + kIndentStep * (*p - '0');
            continue;
        }
        rects[n++].Set(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(width), kKeyHeight);
        x += kPitch;
    }
    return rects;
}

}  // namespace

VQLiveInputBox::VQLiveInputBox(int, int y, vqlive::VQZephnetObserver* observer, int language)
    : m_pCurLayout(nullptr),
      m_pLowerLayout(nullptr),
      m_pUpperLayout(nullptr),
      m_pSymbolLayout(nullptr),
      m_pCurRects(nullptr),
      m_pLetterRects(nullptr),
      m_pSymbolRects(nullptr),
      m_iHighlight(kNone),
      m_iHighlightIndex(-1),
      m_pText(nullptr),
      m_iTextLength(0),
      m_bLetterPage(true),
      m_bLowerCase(true),
      m_pObserver(observer) {
    if (language == kLanguageFrench) {
        m_pLowerLayout = NewLayout("azertyuiop|0qsdfghjklm|4wxcvbn");
        // Capitals share the rectangles built from the lower-case layout, so both strings need the
        // same markers and the same number of keys in each row.
        m_pUpperLayout = NewLayout("AZERTYUIOP|0QSDFGHJKLM|4WXCVBN");
    } else if (language == kLanguageGerman) {
        m_pLowerLayout = NewLayout("qwertzuiop|1asdfghjkl|3yxcvbnm");
        m_pUpperLayout = NewLayout("QWERTZUIOP|1ASDFGHJKL|3YXCVBNM");
    } else {
        m_pLowerLayout = NewLayout("qwertyuiop|1asdfghjkl|3zxcvbnm");
        m_pUpperLayout = NewLayout("QWERTYUIOP|1ASDFGHJKL|3ZXCVBNM");
    }
    m_pSymbolLayout = new char[kLayoutBytes]();
    // The string is itself the format, so "%%" yields the single '%' key.
    snprintf(m_pSymbolLayout, kLayoutBytes, "1234567890|0!@$%%^&*()_|3.,?:;+-");
    m_pLetterRects = NewKeyRects(m_pLowerLayout, y, kLetterWidth);
    m_pSymbolRects = NewKeyRects(m_pSymbolLayout, y, kSymbolWidth);
    m_pCurLayout = m_pLowerLayout;
    m_pCurRects = m_pLetterRects;
    // The fixed keys have absolute places and do not follow y, which moves the character rows
    // alone. A top of 162 puts the third row at 242, level with shift and backspace.
    m_backspace.Set(342, 242, 68, 36);
    m_space.Set(105, 282, 190, 36);
    m_shift.Set(3, 242, 68, 36);
    m_page.Set(3, 282, 92, 36);
    m_ok.Set(306, 282, 92, 36);
}

VQLiveInputBox::~VQLiveInputBox() {
    delete[] m_pLowerLayout;
    delete[] m_pUpperLayout;
    delete[] m_pSymbolLayout;
    delete[] m_pLetterRects;
    delete[] m_pSymbolRects;
    delete[] m_pText;
}

void VQLiveInputBox::SetMailDomain(const char* domain) { g_mailDomain = domain ? domain : ""; }

// The pointer holds only until the next SetMailDomain.
const char* VQLiveInputBox::GetMailDomain() { return g_mailDomain.c_str(); }

int VQLiveInputBox::GetKeyCount() const { return CountKeys(m_pCurLayout); }

int VQLiveInputBox::updateInputBox(vqlive::_event event) {
    // Cleared before any test, so a release, or a touch beside all keys, leaves nothing lit.
    m_iHighlight = kNone;
    m_iHighlightIndex = -1;
    const vqlive::_TouchPoint p{event.x, event.y};
    int hit = -1;
    char key = '\0';
    ForEachKey(m_pCurLayout, [&](int i, char k) {
        if (!m_pCurRects[i].Contain(p))
            return false;
        hit = i;
        key = k;
        return true;
    });
    if (hit >= 0)
        return HandleCharKey(hit, key, event.phase);
    const struct {
        const vqlive::_TouchRect* rect;
        int highlight;
        // A key that is not shown takes no touch: on the symbol page the shift area answers
        // kNotUsed.
        bool shown;
    } fixed[] = {{&m_backspace, kBackspaceKey, true},
                 {&m_space, kSpaceKey, true},
                 {&m_ok, kOkKey, true},
                 {&m_shift, kShiftKey, m_bLetterPage},
                 {&m_page, kPageKey, true}};
    for (const auto& key : fixed) {
        if (key.shown && key.rect->Contain(p))
            return HandleFixedKey(key.highlight, event.phase);
    }
    return kNotUsed;
}

// The key under the finger at the release is the one typed, so sliding from q to w before lifting
// types w. No earlier down is asked for.
int VQLiveInputBox::HandleCharKey(int index, char key, int phase) {
    if (phase == vqlive::TOUCH_DOWN || phase == vqlive::TOUCH_HELD) {
        m_iHighlight = kCharKey;
        m_iHighlightIndex = index;
        return kUsed;
    }
    if (phase != vqlive::TOUCH_UP)
        return kNotUsed;
    if (key == kDomainKey) {
        Append(g_mailDomain.c_str());
    } else {
        const char text[2] = {key, '\0'};
        Append(text);
    }
    return kTextAdded;
}

int VQLiveInputBox::HandleFixedKey(int highlight, int phase) {
    if (phase == vqlive::TOUCH_DOWN || phase == vqlive::TOUCH_HELD) {
        m_iHighlight = highlight;
        return kUsed;
    }
    if (phase != vqlive::TOUCH_UP)
        return kNotUsed;
    switch (highlight) {
    case kBackspaceKey:
        Backspace();
        return kBackspace;
    case kSpaceKey:
        Append(" ");
        return kTextAdded;
    case kOkKey:
        if (!m_pObserver)
            return kNotUsed;
        // No member is read after this call, here or in updateInputBox, so the observer may delete
        // the box from it.
        m_pObserver->OnMenuItemClicked(kOkId);
        return kUsed;
    case kShiftKey:
        SwitchCase();
        return kUsed;
    // Only kPageKey is left to arrive here.
    default:
        SwitchPage();
        return kUsed;
    }
}

void VQLiveInputBox::Append(const char* text) {
    // The joined copy has to be made first, because setInputBoxString frees the buffer that
    // getInputBoxString points into.
    const std::string joined = std::string(getInputBoxString()) + text;
    setInputBoxString(joined.c_str());
}

// Removes one byte and keeps the buffer. A length of 0 also covers the case where there is no
// buffer at all.
void VQLiveInputBox::Backspace() {
    if (m_iTextLength == 0)
        return;
    m_pText[--m_iTextLength] = '\0';
}

// Leaves the rectangles alone, which fits only the letter page; the shift key works on no other.
void VQLiveInputBox::SwitchCase() {
    m_bLowerCase = !m_bLowerCase;
    m_pCurLayout = m_bLowerCase ? m_pLowerLayout : m_pUpperLayout;
}

void VQLiveInputBox::SwitchPage() {
    m_bLetterPage = !m_bLetterPage;
    if (m_bLetterPage) {
        // The case outlives a visit to the symbol page: capitals come back as capitals.
        m_pCurLayout = m_bLowerCase ? m_pLowerLayout : m_pUpperLayout;
        m_pCurRects = m_pLetterRects;
    } else {
        m_pCurLayout = m_pSymbolLayout;
        m_pCurRects = m_pSymbolRects;
    }
}

// Null or empty text leaves the box without a buffer. The old text is freed first, so text must
// not point into this box's own string.
void VQLiveInputBox::setInputBoxString(const char* text) {
    deleteTextInTextBox();
    if (text && *text) {
        vqlive::ReplaceText(m_pText, text);
        m_iTextLength = static_cast<int>(strlen(text));
    }
}

void VQLiveInputBox::deleteTextInTextBox() {
    delete[] m_pText;
    m_pText = nullptr;
    m_iTextLength = 0;
}

void VQLiveInputBox::showTextBox(VQLiveStateHandler* handler) {
    DrawKeys(handler);
    DrawFixedKeys(handler);
}

void VQLiveInputBox::DrawKeys(VQLiveStateHandler* handler) {
    CVQLiveASprite* sprite = handler->GetASprite(0);
    CVQLiveFont* font = handler->GetFont(0);
    vqlive::CVQLiveGraphics* g = handler->GetGraphics();
    ForEachKey(m_pCurLayout, [&](int i, char k) {
        const vqlive::_TouchRect& r = m_pCurRects[i];
        const bool lit = m_iHighlight == kCharKey && m_iHighlightIndex == i;
        sprite->PaintFrame(g, lit ? 304 : 303, r.x, r.y, 0);
        const char text[2] = {k, '\0'};
        // 18 is half of a letter key's 36; the wider symbol keys use the same offset and the same
        // frames.
        font->DrawString(g, text, r.x + 18, r.y + 32, kBottomCentre);
        return false;
    });
}

void VQLiveInputBox::DrawFixedKeys(VQLiveStateHandler* handler) {
    CVQLiveASprite* sprite = handler->GetASprite(0);
    vqlive::CVQLiveGraphics* g = handler->GetGraphics();
    sprite->PaintFrame(g, m_iHighlight == kSpaceKey ? 308 : 307, m_space.x, m_space.y, 0);
    sprite->PaintFrame(g, m_iHighlight == kBackspaceKey ? 305 : 306, m_backspace.x, m_backspace.y, 0);
    const bool shiftLit = m_iHighlight == kShiftKey;
    // The symbol page keeps 310, lit or not. On the letter page lower case shows 312, or 310 when
    // pressed, and capitals show 311, or 309 when pressed.
    int shiftFrame = 310;
    if (m_bLetterPage && m_bLowerCase)
        shiftFrame = shiftLit ? 310 : 312;
    else if (m_bLetterPage)
        shiftFrame = shiftLit ? 309 : 311;
    sprite->PaintFrame(g, shiftFrame, m_shift.x, m_shift.y, 0);
    sprite->PaintFrame(g, m_iHighlight == kPageKey ? 315 : 316, m_page.x, m_page.y, 0);
    // The label names the page the key leads to, not the one on show. 46 is half the key's width.
    handler->GetFont(1)->DrawString(g, m_bLetterPage ? ".?123" : "ABC", m_page.x + 46, m_page.y + 26, kBottomCentre);
    sprite->PaintFrame(g, m_iHighlight == kOkKey ? 317 : 318, m_ok.x, m_ok.y, 0);
}
