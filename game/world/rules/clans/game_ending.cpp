// The game ending (see game_ending.h).
#include "game/world/rules/clans/game_ending.h"

#include "game/core/scene_types.h"
#include "game/save/achievement_record.h"
#include "game/save/system_config.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/tenka_status.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/bases/kaisen_end.h"
#include "game/world/rules/officers/bushou_placement.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace {

constexpr std::int32_t kEndingCameraKyoten = 32;
constexpr std::int32_t kEndingCameraZoom = 5;
constexpr std::int32_t kEndingCameraMoveTime = 2500;
constexpr std::int32_t kEndingSeChannels = 60;
constexpr std::int32_t kEndingSeFadeMs = 500;
constexpr std::int32_t kEndingMusic = 56;
constexpr std::int32_t kEndingMusicFadeMs = 1000;
constexpr std::int32_t kEndingHudMask = 0xFFFFF;
constexpr std::int32_t kProclamationPicture = 14153;
constexpr std::int32_t kVassalVictoryScene = 446;
constexpr std::int32_t kVassalVictoryMovie = 404;
constexpr std::int32_t kSpecialEndingMovie = 894;
constexpr std::int32_t kUnificationMovie = 400;
constexpr std::int32_t kKeepPlayingOption = 51;
// The special ending: the house and lord it belongs to, and what it takes besides a first
// clear.
constexpr std::int32_t kSpecialEndingHouse = 44;
constexpr std::int32_t kSpecialEndingLord = 338;
constexpr std::int32_t kSpecialEndingHonjou = 76;
constexpr std::int32_t kSpecialEndingInnovation = 700;
// Achievements and collection items of the ending.
constexpr std::int32_t kUnificationAchievement = 35;
constexpr std::int32_t kUnificationItem = 39;
constexpr std::int32_t kAllEndingsAchievement = 38;
constexpr std::int32_t kCastleLessAchievement = 34;
constexpr std::int32_t kCastleLessItem = 29;
constexpr std::int32_t kClearedAchievement = 9;

// The ending mark and movie by the winner's innovation when the realm is not fully unified.
struct InnovationEnding {
  std::int32_t minInnovation;
  std::int32_t mark;
  std::int32_t movie;
};
// Ordered from the highest minimum down, since the first row the innovation reaches is taken: 699
// misses 700 and takes mark 3 with movie 402. A new row has to keep this order, and the 0 row has
// to stay last.
constexpr std::array<InnovationEnding, 3> kInnovationEndings = {{
    {700, 2, 401},
    {300, 3, 402},
    {0, 4, 403},
}};

// The achievement of a cleared play mode and its collection items.
struct PlayModeReward {
  std::int32_t mode;
  std::int32_t achievement;
  std::array<std::int32_t, 3> items;  // -1: no item
};
// Each mode has one row. The -1 entries only fill the fixed array and are dropped by
// GrantEndingItem, so they can be passed on unfiltered.
constexpr std::array<PlayModeReward, 8> kPlayModeRewards = {{
    {2, 28, {37, 38, -1}},
    {3, 29, {41, -1, -1}},
    {4, 30, {42, 43, -1}},
    {5, 31, {45, 46, 47}},
    {16, 26, {28, -1, -1}},
    {17, 27, {25, -1, -1}},
    {18, 32, {30, -1, -1}},
    {19, 33, {32, -1, -1}},
}};

// The index as four bytes, lowest first: 300 becomes 44, 1, 0, 0. A null clan gives -1, which is
// four bytes of 255.
std::array<std::uint8_t, 4> EndingClanArgument(const CSeiryoku* clan) {
  const auto id = static_cast<std::uint32_t>(clan != nullptr ? clan->GetIndex() : -1);
  return {static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8),
          static_cast<std::uint8_t>(id >> 16), static_cast<std::uint8_t>(id >> 24)};
}

// An item is only set while it is still not obtained.
void GrantEndingItem(CAchievementRecord& record, std::int32_t item) {
  if (item >= 0 && record.GetItemState(item) == 0) record.SetItemState(item, 1);
}

// An achievement with its items, while records may be updated; then the completion check.
void GrantEndingAchievement(CAchievementRecord& record, std::int32_t achievement,
                            std::initializer_list<std::int32_t> items) {
  // A suppressed achievement also holds back its items and the completion check.
  if (!CanUpdateRecords() || record.IsSuppressed(achievement)) return;
  record.Unlock(achievement);
  for (std::int32_t item : items) GrantEndingItem(record, item);
  record.UnlockCompletion();
}

void PlayEndingMovie(std::int32_t movie) { GetSimPresentation().PlayMovie(movie); }
void StopEndingMusic() { GetSimPresentation().StopBgm(kEndingMusicFadeMs, false); }

// Step 8: the player's own victory, with its ending mark and movie.
void PlayPlayerVictory(CSeiryoku* winner, TenkaStatus status, bool clearedBefore,
                       CAchievementRecord& record) {
  const bool unified = status == TenkaStatus::Unified;
  // House and lord must both match, and then one of three is enough: a first clear, 76 counted
  // bases or innovation 700. On a repeated clear with 40 bases, innovation 650 gives an ordinary
  // ending and 700 the special one. The lord is tested for null before his index is read.
  const bool special = winner->GetHouseCode() == kSpecialEndingHouse &&
                       winner->GetDaimyou() != nullptr &&
                       winner->GetDaimyou()->GetIndex() == kSpecialEndingLord &&
                       (!clearedBefore || winner->CountKyoten(true) >= kSpecialEndingHonjou ||
                        winner->GetInnovation() >= kSpecialEndingInnovation);
  if (special) {
    // The ending marks (0 here, 1 for unification, 2 to 4 by innovation) are set without asking
    // CanUpdateRecords; the single byte and the achievements do depend on it.
    record.SetFlagByte(0, true);
    if (unified) {
      if (CanUpdateRecords()) record.SetSingleByte(1);
      // A special ending of a unified realm still earns the unification achievement, but leaves
      // mark 1 unset.
      GrantEndingAchievement(record, kUnificationAchievement, {kUnificationItem});
    }
    PlayEndingMovie(kSpecialEndingMovie);
    // No fade here, unlike the 1000 ms fade after the other movies.
    GetSimPresentation().StopBgm(0, false);
  } else {
    if (unified) {
      record.SetFlagByte(1, true);
      if (CanUpdateRecords()) record.SetSingleByte(1);
      GrantEndingAchievement(record, kUnificationAchievement, {kUnificationItem});
      PlayEndingMovie(kUnificationMovie);
    } else {
      for (const InnovationEnding& e : kInnovationEndings) {
        if (winner->GetInnovation() < e.minInnovation) continue;
        record.SetFlagByte(e.mark, true);
        PlayEndingMovie(e.movie);
        break;
      }
    }
    StopEndingMusic();
  }
  // Comes after both branches, so the mark of the ending just played is already set when the check
  // runs.
  if (CanUpdateRecords()) record.CheckAchievement(kAllEndingsAchievement, true, true);
}

// Steps 9 to 11: the cleared marks, the cleared play mode and the achievements of a clear.
void RecordGameCleared(const CGameState& state, bool vassalVictory, CAchievementRecord& record) {
  CSystemConfig& config = CSystemConfig::GetInstance();
  // A copy: the two bytes reach the configuration only through SetOptions below.
  CSystemOptions options = config.GetOptions();
  options.SetEndingByte(1);
  options.SetSpareByte(1);
  config.SetOptions(options);
  const std::int32_t mode = state.GetPlayMode();
  // Has to precede the reward loop, which pays out only for a mode that the record holds as
  // cleared.
  if (CanUpdateRecords()) record.SetScenario(mode, true);
  // A win as a vassal does not count for the castle-less achievement.
  if (!vassalVictory && state.GetCastleLessStartFlag() != 0) {
    GrantEndingAchievement(record, kCastleLessAchievement, {kCastleLessItem});
  }
  GrantEndingAchievement(record, kClearedAchievement, {});
  // Only a 0 is replaced, so a value stored earlier survives later clears.
  if (CanUpdateRecords() && record.GetRecordInt(0) == 0) record.SetRecordInt(0, 1);
  // At most one row matches: mode 5 grants achievement 31 with items 45, 46 and 47, while a mode
  // without a row, such as 1, grants nothing here.
  for (const PlayModeReward& reward : kPlayModeRewards) {
    if (reward.mode != mode || record.HasScenario(mode) == 0) continue;
    GrantEndingAchievement(record, reward.achievement,
                           {reward.items[0], reward.items[1], reward.items[2]});
  }
}

}  // namespace

// Runs in a fixed order: notice and staging, the proclamation, the movie, the records, then the
// scene change. A game without a player clan and a defeat both leave early, before any ending mark
// or achievement is written.
void RunGameEnding(CSeiryoku* winner) {
  CWorld* world = GetWorld();
  CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  // A null winner returns before the running flag is set, so a later call with a winner can still
  // play the ending.
  if (state == nullptr || state->IsEndingRunning() || winner == nullptr) return;
  // Set before anything is shown, so that a call arriving while the ending plays returns at once.
  state->SetEndingRunning(true);
  ShowKaisenEndNotice(nullptr, 4);
  CSeiryoku* leader = nullptr;
  const TenkaStatus status = GetTenkaStatus(&leader, false);
  const bool vassalVictory = status == TenkaStatus::PlayerVassal;

  ISimPresentation& ui = GetSimPresentation();
  if (vassalVictory) ui.PlayEventScene(kVassalVictoryScene);
  ui.FocusMapCamera(world->GetKyoten(kEndingCameraKyoten));
  ui.StartMapCameraZoom(kEndingCameraZoom, kEndingCameraMoveTime);
  for (std::int32_t channel = 0; channel < kEndingSeChannels; ++channel) {
    ui.StopSeChannel(channel, kEndingSeFadeMs);
  }
  ui.PlayBgm(kEndingMusic, kEndingMusicFadeMs);
  ui.RequestView(ISimPresentation::ViewRequest::kCloseForEnding, nullptr, kEndingHudMask);

  // The vassal victory is tested first, because its winner is not the player and would otherwise
  // get the text of a foreign victory.
  const std::int32_t proclamation = vassalVictory ? 17657 : (winner->IsPlayer() ? 17375 : 17374);
  const MsgArg args[] = {MsgArg::Of(winner->GetDaimyou())};
  ui.ShowBushouEventMessage(ui.GetMsg(proclamation, args, 1), winner->GetDaimyou(),
                            kProclamationPicture);
  StopEndingMusic();

  CSystemConfig& config = CSystemConfig::GetInstance();
  if (GetPlayerSeiryoku() == nullptr) {
    // Watch mode: the game is over without a winner of the player's.
    world->FinishPendingSave();
    // With the option at 0 the game over scene is pushed; any other value leaves the current scene
    // in place.
    if (config.GetOptions().Get(kKeepPlayingOption) == 0) {
      constexpr std::array<std::uint8_t, 2> kEndingFollowOn = {1, 1};
      GetSimSceneRequests().PushScene(scene_type::kGameOver, kEndingFollowOn);
    }
    return;
  }
  CAchievementRecord& record = config.GetAchievements();
  // Must be read before RecordGameCleared sets this byte to 1; read afterwards, every clear would
  // look like a repeated one and the first-clear way to the special ending would be closed.
  const bool clearedBefore = config.GetOptions().GetEndingByte() != 0;
  if (!winner->IsPlayer()) {
    // Another clan has won and the player is not its vassal: the game is lost and no clear is
    // recorded.
    if (!vassalVictory) {
      RunGameOver();
      return;
    }
    PlayEndingMovie(kVassalVictoryMovie);
    StopEndingMusic();
  } else {
    PlayPlayerVictory(winner, status, clearedBefore, record);
  }
  RecordGameCleared(*state, vassalVictory, record);
  // The vassal path hands the player's own clan to the next scene, the other path the winner. Only
  // the latter marks the game state as cleared.
  if (vassalVictory) {
    GetSimSceneRequests().ChangeScene(scene_type::kAfterReplay,
                                      EndingClanArgument(GetPlayerSeiryoku()));
  } else {
    GetSimSceneRequests().ChangeScene(scene_type::kHistoryReplay, EndingClanArgument(winner));
    state->SetCleared(true);
  }
}
