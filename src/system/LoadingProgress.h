// The loading bar's shared progress values: set by whoever tracks pending
// loads, read by the loading screen.
#pragma once

// Progress 0..1 and frames the full bar stays up. gLoadingNum advances once
// per application update (an animation counter other screens read); the file
// request ring also raises it to its count of pending requests, which it
// keeps in gLoadingLeftNum.
extern float gLoadingPercent;
extern int gLoadingPaint_100;
extern int gLoadingNum;
extern int gLoadingLeftNum;
