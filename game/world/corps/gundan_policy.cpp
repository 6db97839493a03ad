// Corps policy effects and commander skill.
#include "game/world/corps/gundan_policy.h"

#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_sources.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/corps/gundan_services.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

// Turns the experience of a corps' commander into a level from 0 to 3, and that level into the
// effect values stored in the corps. AddCommanderSkillExp is the way in for new experience: it
// compares the level before and after the gain and, on a rise in an active corps of the player's
// clan, has ApplyPolicyEffects rebuild the values before anyone is told. Effect records lie in
// blocks of three per policy, one record per level. ApplyClanGoal stands apart from this: it looks
// up a fixed table by house code and overwrites the corps' policy and goal bases.
constexpr std::int32_t kPolicyLevels = 3;
constexpr std::int32_t kPolicyBonusEffect = 58;
// Highest reason accepted; with 21 or more no experience is added at all.
constexpr std::int32_t kLastExpReason = 20;
// The notice of a commander level rise: sound, message, help page and log entry.
constexpr std::int32_t kSeLevelRise = 14;
constexpr std::int32_t kLevelRiseSeMode = 3;
constexpr std::int32_t kMsgLevelRise = 16576;
constexpr std::int32_t kHelpFirstLevel = 72;
constexpr std::int32_t kLogLevelRise = 18869;
constexpr std::int32_t kLevelRiseLogCategory = 4;

// A clan's scenario goal: its policy, the provinces whose main castles it aims at, and
// further bases it aims at.
struct ClanGoal {
  // Lookup key, compared with the clan's GetHouseCode.
  std::int32_t houseCode;
  std::int32_t policy;
  // Province ids, not base ids; their order becomes the order of the goal bases. An empty list is
  // allowed and leaves the corps without castle goals.
  std::initializer_list<std::int32_t> provinces;
  std::initializer_list<std::int32_t> bases;
};

// The policy that only applies while the game-mode flag allows it before the unlock year.
constexpr std::int32_t kLimitedGoalPolicy = 5;

// Built once, on the first call. The array size must match the number of entries: a surplus entry
// does not compile, while a missing one would leave a zeroed entry that matches house code 0.
const std::array<ClanGoal, 19>& ClanGoalTable() {
  static const std::array<ClanGoal, 19> table = {{
      {1, 0, {1, 2, 3}, {}},
      {20, 0, {8}, {}},
      {22, 0, {10, 14}, {}},
      {35, 5, {15}, {}},
      {42, 1, {31, 30, 29, 18, 19, 20}, {}},
      {45, 0, {}, {}},
      {46,
       1,
       {32, 33, 38, 35, 36, 45, 26, 37, 27, 39, 42, 44,
        43, 46, 41, 40, 47, 56, 48, 57, 25, 24, 23, 34},
       {}},
      {49, 0, {}, {}},
      {54, 5, {19}, {99}},
      {60, 1, {22, 21, 15, 11, 17, 16, 23, 24, 25}, {}},
      {75, 5, {}, {}},
      {84, 0, {47}, {}},
      {94, 0, {50, 49}, {}},
      {106, 1, {64, 65, 63, 62, 61}, {}},
      {110, 0, {67, 66, 68, 69}, {}},
      {114, 0, {70}, {}},
      {124, 1, {74, 75, 73, 71, 72, 70, 68, 69, 66, 67}, {}},
      {129, 1, {}, {}},
      {579, 1, {67, 66, 68, 69}, {}},
  }};
  return table;
}

}  // namespace

std::int32_t GetCommanderLevel(const CGundan* corps) {
  const CBushou* commander = corps != nullptr ? corps->GetCommander() : nullptr;
  if (commander == nullptr) return 0;
  const std::int32_t exp = commander->GetCommanderExp();
  // Tested from the highest threshold down, so the first hit is the level; this relies on the
  // three parameters rising from EXP1 to EXP3. Reaching a threshold exactly is enough.
  if (exp >= GetParam(ParamId::GUNDANCHOUSKILL_EXP3)) return 3;
  if (exp >= GetParam(ParamId::GUNDANCHOUSKILL_EXP2)) return 2;
  if (exp >= GetParam(ParamId::GUNDANCHOUSKILL_EXP1)) return 1;
  return 0;
}

std::int32_t GetPolicyLevelRecordId(const CGundan* corps, std::int32_t k) {
  const CGundanHoushin* policy = corps != nullptr ? corps->GetPolicy() : nullptr;
  if (policy == nullptr || k < 1 || k > kPolicyLevels) return -1;
  // k counts from 1 here, while ApplyPolicyEffects counts from 0. Policy 4 with k = 2 gives 4 x 3
  // + 2 - 1 = 13, the record that the loop there reaches with k = 1.
  return policy->GetIndex() * kPolicyLevels + k - 1;
}

void ApplyPolicyEffects(CGundan* corps) {
  if (!IsValidRecord(corps) || !corps->IsActive() || !IsValidRecord(corps->GetSeiryoku())) return;
  // Cleared before the commander and policy are checked, so a corps that has lost either ends with
  // no effects instead of keeping old ones. It also keeps repeated calls from piling up amounts.
  corps->ClearPolicyEffects();
  if (corps->GetCommander() == nullptr || corps->GetPolicy() == nullptr) return;
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  const std::int32_t level = GetCommanderLevel(corps);
  IKyotenSources* sources = GetKyotenSources();
  // Without base sources the bonus is 0 and the amounts apply unscaled.
  const std::int32_t bonus =
      sources != nullptr ? sources->GetClanEffect(corps->GetSeiryoku(), kPolicyBonusEffect, false)
                         : 0;
  // Levels accumulate: level 2 applies the records of k = 0 and k = 1, level 0 applies none.
  for (std::int32_t k = 0; k < level; ++k) {
    const CGundanHoushinKouka* record =
        world->GetGundanHoushinKouka(corps->GetPolicy()->GetIndex() * kPolicyLevels + k);
    if (record == nullptr) continue;
    // Multiplied before dividing, so only the final result is truncated: amount 15 with bonus 10
    // gives 15 x 110 / 100 = 16.
    corps->AddPolicyEffect(record->effectId, record->amount * (bonus + 100) / 100);
  }
}

bool AddCommanderSkillExp(CGundan* corps, std::int32_t amount, std::int32_t reason, bool notify,
                          bool quiet) {
  if (!IsValidRecord(corps) || reason > kLastExpReason) return false;
  CBushou* commander = corps->GetCommander();
  if (commander == nullptr) return false;
  // Must be read before the experience is added, as the rise is found by comparing the two levels.
  const std::int32_t before = GetCommanderLevel(corps);
  commander->AddCommanderExp(amount);
  // False does not mean that nothing happened: the experience stays added even when the level did
  // not rise, the clan is not the player's or the corps is inactive.
  if (GetCommanderLevel(corps) <= before || !corps->IsPlayerClan() || !corps->IsActive())
    return false;
  // Done before the notify test, so a rise without notice still updates the effects.
  ApplyPolicyEffects(corps);
  if (!notify) return true;

  ISimPresentation& ui = GetSimPresentation();
  if (!quiet) ui.PlaySe(kSeLevelRise, 0, kLevelRiseSeMode);
  const MsgArg args[] = {MsgArg::Of(commander), MsgArg::Of(commander->GetDaimyou())};
  const char* notice = ui.GetMsg(kMsgLevelRise, args, 2);
  // Without corps services the notice and help are skipped, but the log entry below is still
  // posted.
  if (IGundanServices* services = GetGundanServices(); services != nullptr) {
    services->ShowBushouNotice(notice, commander);
    services->ShowFirstTimeHelp(kHelpFirstLevel);
  }
  // Keeps its default value when the entry is not quiet and there is no world or game state to
  // read the date from.
  CGameDate date;
  if (quiet) {
    GetYesterdayDate(date);
  } else if (const CGameState* state = GetWorld() != nullptr ? GetWorld()->GetGameState() : nullptr;
             state != nullptr) {
    date = state->GetCurrentDate();
  }
  const MsgArg logArgs[] = {MsgArg::Of(commander)};
  PostActionLogDated2(date, kLevelRiseLogCategory, 0, ui.GetMsg(kLogLevelRise, logArgs, 1),
                      commander->GetSeiryoku());
  return true;
}

bool ApplyClanGoal(CGundan* corps, bool playAhead) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  const CWorld* world = GetWorld();
  if (clan == nullptr || world == nullptr) return false;
  const auto& table = ClanGoalTable();
  const auto goal = std::find_if(table.begin(), table.end(), [&](const ClanGoal& g) {
    return g.houseCode == clan->GetHouseCode();
  });
  // Leaves before anything is written, so a clan without an entry keeps its policy and goals.
  if (goal == table.end()) return false;
  std::int32_t policy = goal->policy;
  if (policy == kLimitedGoalPolicy) {
    const CGameState* state = world->GetGameState();
    // Without a game state this is false, which leads to policy 0 below.
    const bool early = state != nullptr &&
                       state->GetCurrentDate().year < GetParam(ParamId::ALGO_H07_IF_UNLOCK_DATE);
    // Both conditions are needed: with playAhead unset, an entry of policy 5 becomes 0 in whatever
    // year.
    if (!playAhead || !early) policy = 0;
  }
  corps->SetPolicyById(policy);
  // A reference to the corps' own list, so clearing it drops the earlier goals and the loops below
  // fill the corps directly.
  auto& goals = corps->GoalBases();
  goals.clear();
  for (const std::int32_t id : goal->provinces) {
    const CKuni* kuni = world->GetKuni(id);
    // An unknown province or an inactive castle is skipped, so the list can end up shorter than
    // the table entry, or empty.
    CKyoten* castle = kuni != nullptr ? kuni->GetMainCastle() : nullptr;
    if (IsActiveMapObject(castle)) goals.push_back(castle);
  }
  // These ids are looked up as bases and follow the castles. Nothing filters duplicates, so a base
  // that is also a listed main castle would appear twice.
  for (const std::int32_t id : goal->bases) {
    CKyoten* base = world->GetKyoten(id);
    if (IsActiveMapObject(base)) goals.push_back(base);
  }
  return true;
}
