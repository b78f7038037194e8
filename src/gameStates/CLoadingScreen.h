// The loading screen that covers a state's loading: a help page chosen at
// random or the brief of the coming career round, the percentage in sprite
// digits with a spinner, and a pulsing line that waits for a tap. It is drawn
// by CGameState operations (CLoadingScreen.cpp); the rules that decide what
// it shows are kept apart here so they can be checked without drawing.
#pragma once

// Scroll statics of the help pages, kept for the run.
const int HELP_PAGE_TABLE = 22;
extern int HelpScrollH[HELP_PAGE_TABLE];
// Scroll height of each career brief, kept for the run.
const int CAREER_ROUNDS = 15;
extern int scrollHight[CAREER_ROUNDS];

// Pages of the loading screen: 0 to 17 a help page, 100 + r the brief of
// career round r (0 to 14), negative none.
const int LOADING_PAGE_BRIEF = 100;
bool IsCareerBriefPage(int page);

// One digit of the percentage: frame of the digit sprite and its x.
struct LoadingDigit {
    int frame;
    int x;
};
// The digits shown for a loading progress of 0 to 1; returns how many.
int LoadingPercentDigits(float percent, LoadingDigit out[3]);

// One call's step of a help page's scroll (the page starts again from below
// once it has moved past its height).
void HelpScrollStep(int scrollHeight);
// One frame's step of a career brief's scroll of the given line count;
// frameCounter is the state's frame counter.
void BriefScrollStep(int round, int lines, int frameCounter);
