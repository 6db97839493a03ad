// The tie-breaking planner.
//
// Whether a tie may be broken is the break-off availability test of the diplomacy rules
// (CanProposeBreakOff, 0 when available): the clans are tied by an alliance, a marriage or
// vassalage, stand in no common coalition and have no armies in contact. The historical
// situations are the scripted plans of the planner gates: plan B (house 40 with the house-53
// clan), plan A (house 69 with the house-44 clan) and plan C (house 40 with the house-60
// clan).
#include "game/ai/plan/tie_break_planner.h"

#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/corps/corps_lists.h"
#include "game/ai/corps/planner_gates.h"
#include "game/ai/diplomacy/gaikou_proposals.h"
#include "game/command/diplomacy/koushou_command.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/clans/gaikou_proposal.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

namespace {

constexpr std::int32_t kTieBreakWaitDays = 720;
constexpr std::int32_t kTieBreakProvince = 26;
constexpr std::int32_t kTieBreakPlayerSetting = 2;
// Agreement months that mark a tie with the player this step never breaks.
constexpr std::int32_t kTieBreakLockedMonths = 361;
// The alliance term class of 12 months.
constexpr std::int32_t kTieBreakTermClass = 1;
// Officer id block 4: the women whose marriage ties with the player hold under the
// historical setting.
constexpr std::int32_t kTieBreakIdBlockFirst = 1960;
constexpr std::int32_t kTieBreakIdBlockLast = 2099;

bool IsBreakOpen(const CSeiryoku* clan, const CSeiryoku* other) {
  return CanProposeBreakOff(clan, other) == 0;
}

CSeiryoku* PlanTarget(bool (*plan)(const CSeiryoku*, const CSeiryoku**), const CSeiryoku* clan) {
  const CSeiryoku* target = nullptr;
  if (!plan(clan, &target) || !IsValidRecord(target)) return nullptr;
  return const_cast<CSeiryoku*>(target);
}

// Some engagement in province 26 has the house-44 and the house-67 clans on opposite sides.
bool IsHouse44FightingHouse67() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return false;
  const CKuni* province = world->GetKuni(kTieBreakProvince);
  for (const CKaisen* kaisen = GetKaisenManager().GetFirstKaisen(); kaisen != nullptr;
       kaisen = kaisen->GetNext()) {
    bool inProvince = false;
    // has[side][0]: the house-44 clan on that side, has[side][1]: the house-67 clan.
    bool has[2][2] = {};
    for (auto it = kaisen->ParticipantsBegin(); it != kaisen->ParticipantsEnd(); ++it) {
      const CMapObject* object = it->object;
      if (object == nullptr) continue;
      if (province != nullptr && object->GetKuni() == province) inProvince = true;
      const CSeiryoku* owner = object->GetSeiryoku();
      if (owner == nullptr || it->side > 1) continue;
      if (owner->GetHouseCode() == 44) has[it->side][0] = true;
      if (owner->GetHouseCode() == 67) has[it->side][1] = true;
    }
    if (!inProvince) continue;
    for (int side = 0; side < 2; ++side)
      if (has[side][0] && !has[side][1] && has[1 - side][1] && !has[1 - side][0]) return true;
  }
  return false;
}

// Under the historical setting a marriage tie with the player holds unless one of its two
// officers is a woman of id block 4.
bool IsMarriageTieBreakable(const CSeiryoku* clan, const CSeiryoku* player) {
  if (CSystemConfig::GetInstance().GetEventSwitch() == 0 || !IsEngumi(clan, player)) return true;
  const SeiryokuRelation* mine = clan->GetRelation(player->GetIndex());
  const SeiryokuRelation* theirs = player->GetRelation(clan->GetIndex());
  for (const CBushou* officer : {mine != nullptr ? mine->engumiBushou : nullptr,
                                 theirs != nullptr ? theirs->engumiBushou : nullptr}) {
    if (officer == nullptr || !officer->IsFemale()) continue;
    const std::int32_t id = officer->GetIndex();
    if (id >= kTieBreakIdBlockFirst && id <= kTieBreakIdBlockLast) return true;
  }
  return false;
}

}  // namespace

void AiPlanJuuzokuHaki(CGundan* corps) {
  if (corps == nullptr || !corps->IsDaimyouGundan()) return;
  if (!RunScriptedTieBreaks(corps)) RunTieBreaks(corps);
}

bool RunScriptedTieBreaks(const CGundan* corps) {
  CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan)) return false;
  if (CSeiryoku* r = PlanTarget(&CheckScriptedPlanB, clan); r != nullptr && IsBreakOpen(clan, r)) {
    SendTieBreak(clan, r);
    return true;
  }
  if (CSeiryoku* r = PlanTarget(&CheckScriptedPlanA, clan);
      r != nullptr && IsBreakOpen(clan, r) && IsHouse44FightingHouse67()) {
    SendTieBreak(clan, r);
    return true;
  }
  if (CSeiryoku* r = PlanTarget(&CheckScriptedPlanC, clan); r != nullptr && IsBreakOpen(clan, r)) {
    SendTieBreak(clan, r);
    return true;
  }
  return false;
}

bool RunTieBreaks(const CGundan* corps) {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (state == nullptr || !IsValidRecord(clan)) return false;
  const CGameDate& today = state->GetCurrentDate();
  if (today.ToDays() - state->GetStartDate().ToDays() < kTieBreakWaitDays) return false;
  if (CSeiryoku* suzerain = clan->GetSuzerain(); IsValidRecord(suzerain)) {
    const std::int32_t limit = GetParam(ParamId::ALGO_H07_JUUZOKU_HAKI_BUFFER) +
                               GetParam(ParamId::GAIKOU_H07_JUUZOKU_KOKURYOKU_MAX);
    if (CalcKokuryoku(clan) >= limit && IsBreakOpen(clan, suzerain)) {
      SendTieBreak(clan, suzerain);
      return true;
    }
    return false;
  }
  CSeiryoku* player = state->GetPlayerSeiryoku();
  if (!IsValidRecord(player) || CSystemConfig::GetInstance().GetOption4() != kTieBreakPlayerSetting)
    return false;
  if (CGameDate::IsLaterThan(clan->GetDate(4), today)) return false;
  if (player->GetDoumeiMonths(clan) == kTieBreakLockedMonths) return false;
  if (!IsMarriageTieBreakable(clan, player)) return false;
  GameList<CSeiryoku*> neighbours;
  ListNeighbourClans(clan, neighbours, false, -1);
  if (neighbours.empty()) return false;
  const std::int32_t safeMonths = GetAllianceTermMonths(kTieBreakTermClass);
  for (const CSeiryoku* x : neighbours) {
    if (IsEngumi(clan, x) || x->GetSuzerain() == clan) continue;
    if (clan->GetDoumeiMonths(x) < safeMonths) return false;
  }
  for (CSeiryoku* x : neighbours) {
    if (x == player && IsBreakOpen(clan, x)) {
      SendTieBreak(clan, x);
      return true;
    }
  }
  return false;
}

void SendTieBreak(CSeiryoku* clan, CSeiryoku* other) {
  CGaikouProposal proposal;
  proposal.Clear();
  ExecuteKoushou(clan, other, koushou::kKindDissolve, &proposal);
}
