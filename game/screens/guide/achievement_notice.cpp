// CAchievementNotice.
#include "game/screens/guide/achievement_notice.h"

#include "game/command/order_frame.h"
#include "game/resource/get_msg.h"
#include "game/save/achievement_record.h"
#include "game/save/system_config.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/ui/core/ui_host.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <string>

namespace {

namespace an = achievement_notice;

// Runs the achievement notice as a two-state cycle stepped by Update. While idle it looks for a
// pending achievement and shows its name with a sound; while showing it waits out the time, blanks
// the guide bar and goes idle again. The announced marks live in the system config's record, and
// the mark set on showing keeps the next scan from finding the same achievement.
bool NoticesHeld() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  return (state != nullptr && state->TestStateFlag(an::kHeldStateFlag)) ||
         GetCurrentSceneType() == an::kQuietSceneType;
}

void ShowGuideText(const char* text) {
  if (CGuideMessageBar* bar = GetMainHud().GuideBar()) bar->SetText(text, 0);
}

}  // namespace

int32_t NextPendingAchievement() {
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  int32_t found = -1;
  for (int32_t n = 0; n < CAchievementRecord::kAchievements; ++n) {
    const bool earned = record.IsUnlocked(n);
    // A mark cleared here lets the achievement be announced again if it is earned later. The loop
    // runs on after a hit so that this reaches the whole range.
    if (!earned && record.IsAnnounced(n)) record.SetAnnounced(n, false);
    if (found < 0 && earned && !record.IsAnnounced(n)) found = n;
  }
  return found;
}

void CAchievementNotice::Reset() {
  shownAt_ = 0;
  now_ = 0;
  index_ = -1;
  showing_ = 0;
}

void CAchievementNotice::Update(int32_t step) {
  static_cast<void>(step);
  IUiHost& host = GetUiHost();
  if (showing_ == 0) {
    Reset();
    const int32_t pending = NextPendingAchievement();
    // The scan comes before the hold test, so stale marks are cleared even while notices are held;
    // the pending one stays unmarked and is found again later.
    if (pending < 0 || NoticesHeld()) return;
    index_ = pending;
    shownAt_ = host.NowMs();
    host.PlaySe(an::kSound, 0, an::kSoundMode);
    // The name is copied out before the notice's own text reuses the scratch buffer.
    const std::string name = GetMsg(an::kFirstNameMessage + pending);
    ShowGuideText(GetMsg(an::kNoticeMessage, name.c_str()));
    showing_ = 1;
    CSystemConfig::GetInstance().GetAchievements().SetAnnounced(pending, true);
    return;
  }
  now_ = host.NowMs();
  // Unsigned subtraction stays right when the millisecond count wraps: shown at 4294967000 and
  // read at 1000 gives 1296, still under 3000.
  if (now_ - shownAt_ < an::kShowMs) return;
  ShowGuideText("");
  Reset();
}

CAchievementNotice& GetAchievementNotice() {
  static CAchievementNotice notice;
  return notice;
}
