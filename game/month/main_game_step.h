// The step driver of the time-running scenes: decides on every frame whether a 2-hour game
// step is due, works the deferred front-line refreshes off between steps, and runs a step's
// work in its fixed order with the clock advance last.
//
// A frame: the refresh suspension is cleared; nothing more while a load is pending or
// strategic time stands still; while the scene is blocked 10 marked objects are refreshed.
// Otherwise the frame is counted and a step is due when the count modulo N is 0, N being
// FrameMin as stored (below 1 counts as 1); FrameMin is then rewritten from the game speed
// (FrameMinFor). A due step with more than 50 marked objects refreshes all but 25 of them
// and runs on the next frame instead; a frame without a step refreshes 10.
//
// A step: the AI think-queue slice, a refresh of the objects that slice marked plus 15,
// the unit step, the order registry, the tribes, the corps passes, the hour-pass rows of
// the date, at hour 22 of day 30 a second unit step (not in watch mode, with a player clan
// and a non-zero month-end confirmation), and the clock advance last.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class IMainGameCallees;

// Frames per step by the game speed (clamped to 0..3), without and with a field battle.
inline constexpr std::array<std::int32_t, 4> kFrameMinBySpeed = {12, 8, 4, 1};
inline constexpr std::array<std::int32_t, 4> kBattleFrameMinBySpeed = {400, 300, 200, 50};

constexpr std::int32_t FrameMinFor(std::int32_t speed, bool fieldBattle) {
  const std::int32_t clamped = speed < 0 ? 0 : speed > 3 ? 3 : speed;
  return (fieldBattle ? kBattleFrameMinBySpeed
                      : kFrameMinBySpeed)[static_cast<std::size_t>(clamped)];
}

// The stored FrameMin; a value below 1 is stored as 1 first.
std::int32_t ReadFrameMin();

class CMainGameStepper {
 public:
  static constexpr std::int32_t kRefreshPerFrame = 10;
  static constexpr std::int32_t kRefreshBeyondMarked = 15;
  static constexpr std::int32_t kBacklogLimit = 50;
  static constexpr std::int32_t kBacklogKept = 25;

  enum class Outcome { Idle, Stepped, MonthOver };

  void Reset();
  Outcome Frame(IMainGameCallees& callees, bool blocked);

  std::int32_t GetFrameCounter() const { return frameCounter_; }
  bool IsStepPostponed() const { return stepPostponed_; }

 private:
  // False when the clock advance ended the month; markedBefore is the count of marked
  // objects when the step began.
  bool RunStep(IMainGameCallees& callees, std::int32_t markedBefore);

  std::int32_t frameCounter_ = 0;
  bool stepPostponed_ = false;
};
