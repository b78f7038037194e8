// The social layer's on-screen keyboard: a letter page in the language's
// layout (capitals by shift) and a page of digits and symbols, drawn in the
// lower part of the screen. It edits its own text and tells its owner what
// each touch did; the owner keeps the accepted text and draws it.
#pragma once

#include "Online/Common/VQLiveTouch.h"

class VQLiveStateHandler;

namespace vqlive {
class VQZephnetObserver;
}

class VQLiveInputBox {
public:
    // Results of updateInputBox.
    enum Result { kNotUsed = 0, kUsed = 1, kTextAdded = 2, kBackspace = 3 };
    // What is shown pressed.
    enum Highlight { kNone = 0, kCharKey, kBackspaceKey, kSpaceKey, kShiftKey, kPageKey, kOkKey };
    static constexpr int kLayoutBytes = 50;
    // The key of the symbol page that appends the mail domain.
    static constexpr char kDomainKey = '^';

    // x is not used; y is the top of the first row. The language picks the
    // letter layout (2 German, 3 French, others English).
    VQLiveInputBox(int x, int y, vqlive::VQZephnetObserver* observer, int language);
    virtual ~VQLiveInputBox();
    VQLiveInputBox(const VQLiveInputBox&) = delete;
    VQLiveInputBox& operator=(const VQLiveInputBox&) = delete;

    int updateInputBox(vqlive::_event event);
    void showTextBox(VQLiveStateHandler* handler);
    const char* getInputBoxString() const { return m_pText ? m_pText : ""; }
    int getInputBoxLength() const { return m_iTextLength; }
    void setInputBoxString(const char* text);
    void deleteTextInTextBox();

    // The mail domain the domain key appends, with no "@" before it.
    static void SetMailDomain(const char* domain);
    static const char* GetMailDomain();

    const char* GetLayout() const { return m_pCurLayout; }
    // Rectangle of character key i of the current page.
    const vqlive::_TouchRect& GetKeyRect(int i) const { return m_pCurRects[i]; }
    int GetKeyCount() const;
    int GetHighlight() const { return m_iHighlight; }
    int GetHighlightIndex() const { return m_iHighlightIndex; }
    bool IsLetterPage() const { return m_bLetterPage; }
    bool IsLowerCase() const { return m_bLowerCase; }

private:
    int HandleCharKey(int index, char key, int phase);
    int HandleFixedKey(int highlight, int phase);
    void Append(const char* text);
    void Backspace();
    void SwitchCase();
    void SwitchPage();
    void DrawKeys(VQLiveStateHandler* handler);
    void DrawFixedKeys(VQLiveStateHandler* handler);

    const char* m_pCurLayout;
    char* m_pLowerLayout;
    char* m_pUpperLayout;
    char* m_pSymbolLayout;
    vqlive::_TouchRect* m_pCurRects;
    vqlive::_TouchRect* m_pLetterRects;
    vqlive::_TouchRect* m_pSymbolRects;
    vqlive::_TouchRect m_backspace;
    vqlive::_TouchRect m_space;
    vqlive::_TouchRect m_shift;
    vqlive::_TouchRect m_page;
    vqlive::_TouchRect m_ok;
    int m_iHighlight;
    int m_iHighlightIndex;
    char* m_pText;
    int m_iTextLength;
    bool m_bLetterPage;
    bool m_bLowerCase;
    vqlive::VQZephnetObserver* m_pObserver;
};
