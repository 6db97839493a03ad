// CSaveProgressDlg: the small modal window the save screen shows while the game is saved. It
// starts a thread that runs the save step (the configuration when changed, then the game),
// sweeps a light beside its text while the thread runs, polls the thread every frame and
// closes with the thread's result. The save-in-progress flag is up while it waits, so nothing
// on the main thread changes the world the thread reads.
#pragma once

#include <cstdint>
#include <string>

#include "game/ui/dialogs/dialog_base.h"
#include "lib/owinsys/system/sys_thread.h"

class part_widget;

namespace save_progress {
inline constexpr CSize kPanelSize{476, 118};
inline constexpr std::int32_t kFrameImage = 30177;
inline constexpr std::int32_t kFirstSweepImage = 31731;
inline constexpr std::int32_t kSweepImages = 11;
inline constexpr CPoint kSweepAt{282, 34};
inline constexpr std::int32_t kTextMessage = 19755;
inline constexpr CPoint kTextAt{104, 48};
inline constexpr CPoint kTextBox{168, 24};
inline constexpr std::uint32_t kTextFlags = 33;
inline constexpr std::int32_t kTextColour = 35;
// Three frames per image, there and back: 66 frames a cycle.
inline constexpr std::int32_t kFramesPerImage = 3;
inline constexpr std::int32_t kCycleFrames = 66;
// The main thread's longest pause per frame while the thread writes (it ends when the thread
// does).
inline constexpr std::uint32_t kPollMs = 8;
// A save that has not ended after this long is given up: the window closes.
inline constexpr std::uint64_t kWaitLimitMs = 10 * 60 * 1000;
// Results besides the save's own codes: the save did not start, the thread could not be
// made, the save did not end within the wait.
inline constexpr std::int32_t kNotStarted = -3;
inline constexpr std::int32_t kNoThread = -20;
inline constexpr std::int32_t kTimedOut = -21;
}  // namespace save_progress

class CSaveProgressDlg final : public dialog_base {
 public:
  // What the thread runs: the save of the file; 0 or a negative code.
  using SaveStep = std::int32_t (*)(const char* fileName);
  // Makes the suspended thread; CSysThread::Create by default.
  using ThreadMaker = bool (*)(CSysThread& thread, plat::os::ThreadProc procedure, void* argument);

  explicit CSaveProgressDlg(std::string fileName);
  ~CSaveProgressDlg() override;

  void Initialize() override;
  // Starts the thread on the first frame, then polls it and sweeps the light.
  void Update() override;

  // The sweep image (0..10) of a frame count.
  static std::int32_t SweepImageAt(std::int32_t frame);
  // Whether a save thread that an earlier window gave up on still runs; once it has ended
  // the save-in-progress flag comes down.
  static bool IsAbandonedSaveRunning();

  // Set before the window runs (tests): the step, the thread maker, the pause and the limit.
  SaveStep save_step;
  ThreadMaker thread_maker;
  std::uint32_t poll_ms = save_progress::kPollMs;
  std::uint64_t wait_limit_ms = save_progress::kWaitLimitMs;

  std::int32_t GetResult() const { return result; }
  std::int32_t GetFrameCount() const { return frames_; }
  part_widget* GetPanel() const { return panel_; }
  // The index of the shown sweep image, -1 for none.
  std::int32_t GetShownSweepImage() const;

 private:
  bool StartThread();
  void Collect(std::int32_t code);

  part_widget* panel_ = nullptr;
  std::int32_t frames_ = 0;
  std::uint64_t started_at_ = 0;
  std::string file_name_;
  std::int32_t first_sweep_part_ = -1;
};

// Runs the window over the save of the file in the program's world: its result.
std::int32_t RunSaveProgressDlg(const std::string& fileName);
