// The game's screen fades on the application's fader: a fade out to a palette colour and
// back in, a fade between two colours, the captured-frame fade, and the wait that runs nested
// frames until a fade has ended; with the game's frame state they read and write.
#pragma once

#include <cstdint>

// StartFade and StartFadeIn while a fade runs: nothing was started.
inline constexpr int32_t kFadeBusy = 1;
// The longest FadeWait, in milliseconds.
inline constexpr uint64_t kFadeWaitLimitMs = 10'000;

// Fades the screen out to the palette colour over that many seconds, unless it is covered
// already; with wait, returns when the fade has ended (FadeWait). kFadeBusy while a fade
// runs, else 0. Nothing without an application.
int32_t StartFade(int32_t paletteColour, float seconds, bool wait);
inline int32_t FadeScreen(int32_t paletteColour, float seconds, bool wait) {
  return StartFade(paletteColour, seconds, wait);
}
// Fades a covered screen back in from the palette colour; an uncovered screen stays as it is.
// The same results.
int32_t StartFadeIn(int32_t paletteColour, float seconds, bool wait);
// A fade from one colour (0xRRGGBB) and alpha (0..1) to another over that many game frames of
// 16 ms: it covers the screen when the alpha rises.
void SetFade(uint32_t fromColour, float fromAlpha, uint32_t toColour, float toAlpha,
             int32_t frames);
// The captured-frame fade over that many seconds (the frame RefreshFader captured), waited
// for.
void StartPointFade(float seconds);
// Runs nested frames (RunOneFrame, in the program its paced frame step) until the fade has
// ended or kFadeWaitLimitMs have passed on the nested frames' clock; true when it ended.
bool FadeWait();
// True while a fade runs.
bool IsFadeBusy();
// A fade of the whole screen to the palette colour, waited for (the presentation's
// FadeOutScreen).
void FadeOutScreenAndWait(int32_t paletteColour, float seconds);

// ---- The frame state ----------------------------------------------------------------------
// The clamped time of the last drawn frame in milliseconds.
uint32_t GetFrameTimeMs();
bool GetFadeSwitch();
void SetFadeSwitch(bool on);
// Prepares the captured-frame fade: the request is noted and the next frame is captured.
void RequestFaderPrepare();
bool IsFaderPrepareRequested();
// The screen came back from a fade a dialog started.
void SetFadeBackFlag();
bool GetFadeBackFlag();
// The next paced frame is drawn.
void RequestRedraw();
