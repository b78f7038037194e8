/*
 * Paints a modal box over the dimmed screen and builds the two-button menu that goes with a
 * question. The box owns its title and text buffers; a flag for one or two buttons decides the
 * rectangle, the frame and the height of the text. SetText clears that flag, so a question calls
 * SetButtonType after SetText. The confirm menu is a separate object that the box neither keeps
 * nor draws.
 */
#include "CVQLiveMessageBox.h"

#include "CVQLiveASprite.h"
#include "CVQLiveFont.h"
#include "CVQLiveGraphics.h"
#include "VQLiveMenu.h"
#include "VQLiveStateHandler.h"
#include "VQLiveText.h"

namespace {
const int kOneButtonFrame = 23;
const int kTwoButtonFrame = 135;
const unsigned kDim = 0x80000000u;
const int kTopLeft = 20;
const int kCentred = 3;

// The rectangle only takes touches: the pictures are drawn at 0, 0 whatever x is. The pressed
// picture is the frame after the normal one, so 138 goes with 139.
void AddConfirmButton(VQLiveMenu* menu, vqlive::VQZephnetObserver* observer, int id, int x, int frame) {
    vqlive::_TouchRect rect;
    rect.Set(static_cast<int16_t>(x), 182, 63, 45);
    menu->AddMenuItem(observer, id, nullptr, rect);
    VQLiveMenuItem* item = menu->GetItemById(id);
    item->SetPic(0, frame, 0, 0);
    item->SetSelPic(0, frame + 1, 0, 0);
}
}  // namespace

CVQLiveMessageBox::CVQLiveMessageBox(const char* title, const char* text)
    : m_pText(nullptr), m_pTitle(nullptr), m_bTwoButtons(false) {
    m_rect.Set(100, 86, 280, 148);
    SetTitle(title);
    // Ends in SetButtonType(0), so a new box always starts at 99, 85, 280, 150.
    SetText(text);
}

CVQLiveMessageBox::~CVQLiveMessageBox() {
    delete[] m_pText;
    delete[] m_pTitle;
}

void CVQLiveMessageBox::SetTitle(const char* title) {
    if (title)
        vqlive::ReplaceText(m_pTitle, title);
}

void CVQLiveMessageBox::SetText(const char* text) {
    if (text)
        vqlive::ReplaceText(m_pText, text);
    SetButtonType(0);
}

void CVQLiveMessageBox::SetButtonType(int type) {
    m_bTwoButtons = type != 0;
    if (m_bTwoButtons)
        m_rect.Set(99, 75, 280, 165);
    else
        m_rect.Set(99, 85, 280, 150);
}

void CVQLiveMessageBox::Repaint(VQLiveStateHandler* handler) {
    vqlive::CVQLiveGraphics* g = handler->GetGraphics();
    CVQLiveASprite* sprite = handler->GetASprite(0);
    // A pass of its own, so the box lies over all the screen drew before.
    g->EndDraw2D();
    g->BeginDraw2D(320, 400);
    g->EnableTextureBlend(true);
    g->SetARGBColor(kDim);
    sprite->PaintFrame(g, 0, 0, 0, 0);
    g->EnableTextureBlend(false);
    sprite->PaintFrame(g, m_bTwoButtons ? kTwoButtonFrame : kOneButtonFrame, 0, 0, 0);
    if (m_pTitle)
        handler->GetFont(1)->DrawString(g, m_pTitle, m_rect.x + 40, m_rect.y + 14, kTopLeft);
    if (m_pText) {
        CVQLiveFont* font = handler->GetFont(3);
        // The text wraps at 248 of the 280 width. Its centre is x 239, with y 175 for one button
        // and 150 for two.
        font->InitPage(m_pText, m_rect.width - 32);
        // Centred in the box, which stands right of the screen's middle.
        font->DrawPage(g, m_pText, m_rect.x + m_rect.width / 2, m_rect.y + (m_bTwoButtons ? 75 : 90), kCentred, -1);
    }
}

VQLiveMenu* CVQLiveMessageBox::GenerateConfirmMenu(vqlive::VQZephnetObserver* observer) {
    VQLiveMenu* menu = new VQLiveMenu(0, 0);
    AddConfirmButton(menu, observer, kConfirmNo, 101, 138);
    AddConfirmButton(menu, observer, kConfirmYes, 236, 136);
    return menu;
}
