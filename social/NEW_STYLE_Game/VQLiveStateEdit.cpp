/*
 * Runs a text entry screen over two copies of the text: the keyboard widget edits its own string,
 * and m_pBuffer holds the last one accepted. HandleEvent offers each touch to the keyboard first
 * and brings the two copies back into step after a change. The caller's buffer is written once,
 * when the entry is confirmed. One frame counter, advanced by UpdateAnimation and reset by typing,
 * times both the password reveal and the cursor blink that Paint shows.
 */
#include "VQLiveStateEdit.h"

#include "CVQLiveASprite.h"
#include "CVQLiveFont.h"
#include "VQLiveInputBox.h"
#include "VQLiveMenu.h"
#include "VQLiveStateHandler.h"
#include "VQLiveText.h"

#include <cstdio>
#include <cstring>

namespace {
const int kKeyboardTop = 162;
const int kTitleFont = 6;
const int kTextFont = 4;
const int kTopLeft = 20;
const int kWidthWithCursor = 175;
const int kWidthWithoutCursor = 170;
}  // namespace

// The buffer is allocated zeroed with one byte more than the limit, so the strncpy below leaves it
// terminated even when it cuts the text.
VQLiveStateEdit::VQLiveStateEdit(VQLiveStateHandler* handler, const char* title, char* target, bool password,
                                 unsigned int maxLength, bool)
    : VQLiveState(handler, true),
      m_pKeyboard(new VQLiveInputBox(0, kKeyboardTop, this, handler->GetLanguage())),
      m_pBuffer(new char[maxLength + 1]()),
      m_pTitle(nullptr),
      m_pTarget(target),
      m_uMaxLength(maxLength),
      m_bPassword(password),
      m_pButtons(nullptr) {
    // A starting text longer than the limit is cut to it.
    if (target)
        strncpy(m_pBuffer, target, maxLength);
    // The keyboard gets the cut text, not target, so both copies start out equal.
    m_pKeyboard->setInputBoxString(m_pBuffer);
    vqlive::ReplaceText(m_pTitle, title);
    BuildButtons();
}

// m_pTarget belongs to the caller and is not released here.
VQLiveStateEdit::~VQLiveStateEdit() {
    delete m_pKeyboard;
    delete[] m_pTitle;
    delete[] m_pBuffer;
    delete m_pButtons;
}

// The touch areas take their size from frames 11 and 13 of sprite 0, while the pictures shown are
// set separately for the normal and selected looks.
void VQLiveStateEdit::BuildButtons() {
    CVQLiveASprite* sprite = m_pHandler->GetASprite(0);
    vqlive::_TouchRect back;
    back.Set(12, 90, static_cast<int16_t>(sprite->GetFrameWidth(11) - 4),
             static_cast<int16_t>(sprite->GetFrameHeight(11)));
    vqlive::_TouchRect go;
    go.Set(336, 90, static_cast<int16_t>(sprite->GetFrameWidth(13)), static_cast<int16_t>(sprite->GetFrameHeight(13)));
    m_pButtons = new VQLiveMenu(0, 0);
    m_pButtons->AddMenuItem(this, kBackId, nullptr, back);
    m_pButtons->GetItemById(kBackId)->SetPic(0, 298, 0, 0);
    m_pButtons->GetItemById(kBackId)->SetSelPic(0, 299, 0, 0);
    m_pButtons->AddMenuItem(this, kGoId, nullptr, go);
    m_pButtons->GetItemById(kGoId)->SetPic(0, 300, 0, 0);
    m_pButtons->GetItemById(kGoId)->SetSelPic(0, 301, 0, 0);
}

// What the entry holds, by length only (it may be a password), for whoever
// drives the program from outside.
void VQLiveStateEdit::SayLength() const { printf("social entry: %zu characters\n", strlen(m_pBuffer)); }

// Go and the keyboard's OK report 1, Back 0.
void VQLiveStateEdit::OnMenuItemClicked(int id) {
    if (id == kGoId) {
        puts("social entry: done");
        // Without a target the screen just closes. The copy fits because m_pBuffer never holds
        // more than m_uMaxLength characters.
        if (m_pTarget)
            memcpy(m_pTarget, m_pBuffer, strlen(m_pBuffer) + 1);
        // The popped screen is deleted at the next frame, so returning through this object is
        // still valid.
        m_pHandler->PopVQLiveState(true);
    } else if (id == kBackId) {
        m_pHandler->PopVQLiveState(true);
    }
}

bool VQLiveStateEdit::HandleEvent(vqlive::_event event) {
    switch (m_pKeyboard->updateInputBox(event)) {
    case VQLiveInputBox::kTextAdded:
        // A press that passes the limit is undone whole (the domain key
        // adds many characters at once).
        if (static_cast<unsigned>(m_pKeyboard->getInputBoxLength()) > m_uMaxLength) {
            // With a limit of 16 and 14 characters typed, a key adding 4 makes 18, so the keyboard
            // goes back to the 14.
            m_pKeyboard->setInputBoxString(m_pBuffer);
        } else {
            strcpy(m_pBuffer, m_pKeyboard->getInputBoxString());
            // Restarts the reveal of the new last character and the blink with the cursor showing.
            m_frameCount = 0;
        }
        SayLength();
        return true;
    case VQLiveInputBox::kBackspace:
        strcpy(m_pBuffer, m_pKeyboard->getInputBoxString());
        SayLength();
        return true;
    case VQLiveInputBox::kNotUsed:
        return m_pButtons->HandleEvent(event);
    default:
        return false;
    }
}

// The services are not polled while the text entry is current.
void VQLiveStateEdit::UpdateAnimation() {
    ++m_frameCount;
    m_pButtons->Update();
}

// The password "abc" gives "**c-" at frame 5, "**c" at frame 20 and "***-" at frame 30.
void VQLiveStateEdit::ShownText(char (&shown)[kShownBytes]) const {
    snprintf(shown, sizeof shown, "%s", m_pBuffer);
    const size_t length = strlen(shown);
    if (m_bPassword && length > 0) {
        // The character typed last stays readable for a while.
        const size_t masked = m_frameCount <= kRevealFrames ? length - 1 : length;
        memset(shown, '*', masked);
    }
    // The length test leaves room for the dash and the terminator.
    if ((m_frameCount / kBlinkFrames) % 2 == 0 && length + 1 < sizeof shown)
        strcat(shown, "-");
}

void VQLiveStateEdit::Paint() {
    puts("VQLiveStateEdit");
    m_pHandler->ClearScreen();
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* sprite = m_pHandler->GetASprite(0);
    for (int frame : {0, 302, 297})
        sprite->PaintFrame(g, frame, 0, 0, 0);
    m_pHandler->GetFont(kTitleFont)->DrawString(g, m_pTitle ? m_pTitle : "", 110, 70, kTopLeft);
    char shown[kShownBytes];
    ShownText(shown);
    // The same phase test as in ShownText, so the wider width goes with the frames that carry the
    // dash.
    const bool cursor = (m_frameCount / kBlinkFrames) % 2 == 0;
    m_pHandler->GetFont(kTextFont)
        ->DrawStringEx(g, shown, 115, 113, kTopLeft, cursor ? kWidthWithCursor : kWidthWithoutCursor);
    m_pKeyboard->showTextBox(m_pHandler);
    m_pButtons->Repaint(m_pHandler);
}
