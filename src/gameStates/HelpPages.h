// What the main menu's help and the match's help share: the 22 pages' texts,
// how long a page's text is, which of the pages 4 to 8 scroll in the current
// language, and the scroll of a page's text by drag or while idle.
#pragma once

const int HELP_PAGE_COUNT = 22;
const int HELP_LAST_PAGE = HELP_PAGE_COUNT - 1;
const int HELP_LINE_HEIGHT = 26;
// The pages' centres lie this far apart.
const int HELP_PAGE_WIDTH = 352;
const int HELP_BN_NEXT = 290;
const int HELP_BN_PREVIOUS = 291;
const int HELP_SPRITE = 4;
const int HELP_PANEL_SPRITE = 62;
const int HELP_TITLE_SPRITE = 96;
const int HELP_TITLE_FRAME = 5;
const int HELP_PICTURE_SPRITE = 47;

// Text ids of a page's body, big title and small title (-1 none).
int HelpBodyText(int page);
int HelpTitleText(int page);
int HelpSubtitleText(int page);
// The frame of the card picture on pages 10 to 14.
int HelpPicture(int page);
// The card-value page: label and value text of row r (0..4).
int HelpValueLabel(int row);
int HelpValueText(int row);

// The current language is written in Japanese or Korean.
bool HelpCjk();
// Lines of `text` in the help font at `width`, counted as the language needs.
int HelpLines(const char* text, int width);
// Height of a line of the help font.
int HelpFontLineHeight();
// Keeps a page's scroll height the first time it is measured.
void HelpKeepHeight(int page, int height);
// A scroll height `height` raised where it falls short, so that a text of
// `lines` lines whose first line starts `top` below the scroll origin
// starts again from below only once its last line has gone under the top
// band that ends at `band`: a short text otherwise vanished with a line
// half shown.
int HelpHeightPastBand(int height, int lines, int top, int band);
// Pages 4 to 8: whether the body scrolls in the current language; may move
// the body's top and keeps the page's scroll height.
bool HelpLongBodyScrolls(int page, int& bodyTop);

// One frame of a help text's scroll while no page turns: a finger drags it
// (only where the page allows), else it stands for a while and then creeps
// up, starting again from below once it has passed the page's height.
void HelpScrollFrame(bool touched, bool scrollable, int dragY, int& lastDragY, int page);
