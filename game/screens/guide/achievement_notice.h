// CAchievementNotice: an achievement the player earned is announced in the HUD's guide bar,
// one at a time for three seconds with sound 15, and marked announced so that it shows once.
// The command phase's strategy screen and the time-running screen update it every frame.
#pragma once

#include <cstdint>

namespace achievement_notice {
inline constexpr uint32_t kShowMs = 3000;
inline constexpr int32_t kSound = 15;
inline constexpr int32_t kSoundMode = 3;
inline constexpr int32_t kNoticeMessage = 17401;
inline constexpr int32_t kFirstNameMessage = 17782;
// The game state's flag that keeps notices back, and the scene type that shows none.
inline constexpr int32_t kHeldStateFlag = 5;
inline constexpr int32_t kQuietSceneType = 18;
}  // namespace achievement_notice

class CAchievementNotice {
 public:
  // One step of the notice; the screens pass 1.
  void Update(int32_t step);
  void Reset();

  bool IsShowing() const { return showing_ != 0; }
  int32_t GetIndex() const { return index_; }

 private:
  uint32_t shownAt_ = 0;
  uint32_t now_ = 0;
  int32_t index_ = -1;
  uint8_t showing_ = 0;
};

// The first achievement 0..38 earned and not yet announced, or -1; on the way the announced
// mark of every achievement not earned is cleared.
int32_t NextPendingAchievement();
// The program's one notice, made on first use.
CAchievementNotice& GetAchievementNotice();
