// Small questions the whole game asks before it lets time run, lets the AI act, records an
// achievement or reports a command's result. They answer from the field-battle mode, the
// game state and the current scene, and change nothing.
#pragma once

#include <cstdint>

class CGameState;
class CGundan;

// The field-battle mode: one object for the program's life, created on first use. Its
// state is 0 (no field battle) or one of the battle's handler states 1..11; its request
// flag becomes 1 when a field battle is requested. The battle code moves both.
class CKaisenScene {
 public:
  static CKaisenScene& Get();

  std::int32_t GetState() const { return state_; }
  void SetState(std::int32_t state) { state_ = state; }
  std::uint32_t GetRequestFlag() const { return requestFlag_; }
  void SetRequestFlag(std::uint32_t flag) { requestFlag_ = flag; }

  // True in states 0 and 4: strategic game time may advance only then.
  static bool IsTimeRunningState(const CKaisenScene& mode);

 private:
  CKaisenScene() = default;

  std::int32_t state_ = 0;
  std::uint32_t requestFlag_ = 0;
};

bool IsKaisenActive();
bool IsKaisenRunning();
bool IsStrategyTimeRunning();
std::uint32_t IsKaisenRequested();

bool IsRecordBlocked();
bool CanUpdateRecords();
std::int32_t IsInGameEdited();

// Whether a command's result goes to the action log (true) or is shown at once (false:
// the player's own corps, or no corps, during the command phase).
bool IsReportShown(const CGundan* gundan);

// Map objects of the world's list whose deferred-refresh bit is set.
std::int32_t CountPendingRefresh();
