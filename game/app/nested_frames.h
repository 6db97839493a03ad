// Frames nested inside a running update: a long step (a month-turn step, a loader, a
// camera move) keeps the screen and the sound alive by running frames of its own, and the
// timed waits run such frames until their time has passed.
//
// A nested frame runs input, the toolkit's services, the UI timers, sound and drawing. It
// never runs the current scene's update again and never carries out a queued scene request:
// the scene whose update is on the stack stays where it is until that update returns, and
// the outer frame carries out the request afterwards.
#pragma once

#include <cstdint>

class CSceneManager;

// What a nested frame runs. The application installs one whose frames are its frame step,
// the one the main loop runs (window messages, the stop signal, pacing, the scene manager's
// nested services, sound, the widgets and a frame drawn when it may show something new); a
// headless runner installs one that steps its test clock.
class INestedFrameHost {
 public:
  // The scene manager whose services and drawing the frame runs.
  virtual CSceneManager& Scenes() = 0;
  // One nested frame: by default PumpInput, the scene manager's nested services,
  // UpdateSound and DrawFrame.
  virtual void RunNestedFrame(double frameMs);
  virtual void PumpInput() {}
  virtual void UpdateSound(double frameMs) { static_cast<void>(frameMs); }
  // Draws one full frame (the current scene's drawing among it).
  virtual void DrawFrame();
  // The map screen's input lock (its lock count goes up, then down).
  virtual void LockMapInput(bool locked) { static_cast<void>(locked); }
  // The millisecond clock the timed waits measure (GetTimeMs; the process clock, which
  // tests switch to the manual test clock, while no engine system exists).
  virtual std::uint64_t NowMs();

 protected:
  ~INestedFrameHost() = default;
};

// A nested frame's input from a window: its waiting messages go to its window procedure
// (the toolkit's routing among them); a quit message is posted again and ends the pump, so
// that the main loop still sees it. The handle is the window layer's.
void PumpWindowMessages(void* window);

// Installs the host (null: the program's scene manager with nothing else); returns the
// previous one.
INestedFrameHost* SetNestedFrameHost(INestedFrameHost* host);
INestedFrameHost& GetNestedFrameHost();

// The nominal time of a nested frame in milliseconds (a 60 Hz frame).
inline constexpr double kNestedFrameMs = 1000.0 / 60.0;

// One frame from inside a running step: the installed host's RunNestedFrame. In the program it is
// a paced one: it may wait for the step's time (waking on window messages) before it steps.
// The flag is the callers' and not read.
void RunOneFrame(float frameMs, std::int32_t flag);
// Keeps the current scene's per-frame services going while the main thread is blocked in
// a long operation: a whole nested frame for the scene types 5 to 10, else the sound only.
void UpdateSceneWhileBusy();

// 1 while no modal sequence runs; 0 from a sequence's start to its end (a nested sequence
// leaves it 0 until the outermost one ends).
std::int32_t GetSequenceIdleFlag();

// Marks a modal sequence for its lifetime: SequenceIdleFlag is 0 meanwhile.
class CModalSequence {
 public:
  CModalSequence();
  ~CModalSequence();
  CModalSequence(const CModalSequence&) = delete;
  CModalSequence& operator=(const CModalSequence&) = delete;
};

// A modal pause of that many seconds running nested frames; the screen panel of toolkit
// type 206 is hidden meanwhile when it is shown. The flag is the callers' and not read.
void WaitModal(float seconds, std::int32_t flag);
// The same, hiding the main HUD when it is shown.
void ModalPause(float seconds, std::int32_t flag);
// ModalPause with the map screen's input locked for its length.
void ModalPauseMapLocked(float seconds, std::int32_t flag);
// The timed wait window of a camera move: nested frames until the move's duration has
// passed or maxFrames frames have run, whichever comes first. The number of frames run.
std::int32_t RunTimedWaitWindow(float seconds, std::int32_t maxFrames = 700);
