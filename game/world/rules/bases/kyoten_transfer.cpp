/*
 * Moves a base, and what belongs to it, from one corps to another and settles what follows when
 * the clan changes. TransferKyoten is the full path: it clears out the old side while the base
 * still belongs to it, calls MoveKyotenToGundan to switch the base with its officers, orders and
 * units, then ApplyKyotenCapture for the aftermath. The capture step relies on the switch having
 * been made, because it counts the old clan's remaining bases. Lists that the calls may change are
 * mostly copied before they are walked.
 */
#include "game/world/rules/bases/kyoten_transfer.h"
#include "game/ai/corps/unit_goals.h"
#include "game/army/butai.h"
#include "game/army/player_unit_list.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/tenka_status.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/corps/gundan_targets.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/rules/bases/base_posts.h"
#include "game/world/rules/bases/kaisen_end.h"
#include "game/world/rules/corps/gundan_merge.h"
#include "game/world/rules/corps/meirei_transfer.h"
#include "game/world/rules/lifecycle/death_rules.h"
#include "game/world/rules/officers/bushou_release.h"
#include "game/world/rules/officers/bushou_relocation.h"
#include "game/world/rules/officers/bushou_rule_hooks.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/rules/officers/ronin_rules.h"
#include "game/world/tribes/kokujin_support.h"
#include "game/world/turn/front_line_refresh.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Game setting 13 picks the attack cool-down a clan gets after taking a base.
constexpr std::int32_t kCaptureCooldownSetting = 13;
// The end-of-game notice of a player's clan that lost its last base: kind 3, told by the
// narrator officer.
constexpr std::int32_t kPlayerFallNoticeOfficer = 2332;
constexpr std::int32_t kPlayerFallNoticeKind = 3;

bool StandsAtKyoten(const CBushou* officer, const CKyoten* base) {
  return officer != nullptr && officer->GetLocationObject() == base;
}

bool IsPlayerLordGundan(const CGundan* corps) {
  return corps != nullptr && corps->IsPlayerLordCorps();
}

CSeiryoku* ClanOfGundan(const CGundan* corps) {
  return corps != nullptr ? corps->GetSeiryoku() : nullptr;
}

// The root is left out because distances are only compared: offsets of 3 and 4 give 25. The
// products are formed in 64 bits so that large offsets do not overflow.
std::int64_t SquaredKyotenDistance(const CKyoten* from, const CKyoten* to) {
  const std::int64_t dx = from->GetPosition().x - to->GetPosition().x;
  const std::int64_t dy = from->GetPosition().y - to->GetPosition().y;
  return dx * dx + dy * dy;
}

// The corps' new headquarters after it lost the captured one: the candidate nearest to the
// captured base (the first of equals), or none.
CKyoten* ChooseReplacementHeadquarters(const CGundan* corps, const CKyoten* captured) {
  std::vector<CKyoten*> candidates;
  // The player's lord corps may choose among the whole clan's bases on the map, while another
  // corps chooses only among its own member bases.
  if (corps->IsPlayerLordCorps()) {
    const CWorld* world = GetWorld();
    const CSeiryoku* clan = corps->GetSeiryoku();
    if (world != nullptr) {
      for (CKyoten* base : world->GetKyotenList()) {
        if (base == nullptr || base == captured || !base->IsOnMap() || base->GetSeiryoku() != clan)
          continue;
        const CGundan* holder = base->GetGundan();
        // The seat of an active corps with two or more bases is not taken from it. A corps whose
        // only base is its seat does not have this protection.
        const bool busyHeadquarters = holder != nullptr && holder->IsActive() &&
                                      holder->GetHeadquarters() == base &&
                                      holder->MemberBases().size() >= 2;
        if (!busyHeadquarters) candidates.push_back(base);
      }
    }
  } else {
    for (CKyoten* base : corps->MemberBases()) {
      if (base != nullptr && base != captured) candidates.push_back(base);
    }
  }
  CKyoten* best = nullptr;
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  for (CKyoten* base : candidates) {
    const std::int64_t distance = SquaredKyotenDistance(base, captured);
    // The strict comparison keeps the earlier candidate on a tie. With no candidates the result
    // stays null, and the caller sets that as the headquarters.
    if (distance < bestDistance) {
      best = base;
      bestDistance = distance;
    }
  }
  return best;
}

std::int32_t CaptureCooldownPeriod(std::int32_t setting) {
  switch (setting) {
    case 0:
      return GetParam(ParamId::ALGO_H07_KOURYAKU_NG_PERIOD_EASY);
    case 1:
      return GetParam(ParamId::ALGO_H07_KOURYAKU_NG_PERIOD_MIDDLE);
    case 2:
      return GetParam(ParamId::ALGO_H07_KOURYAKU_NG_PERIOD_DIFFICULT);
    // A setting outside 0..2 gives no cool-down at all.
    default:
      return 0;
  }
}

// The soldiers a captured base keeps: at least the given share of its maximum, at most the
// cap.
std::int32_t CapturedKyotenSoldiers(const CKyoten* base) {
  // Multiplied in 64 bits before the division. With a maximum of 5000, a share of 20 percent and a
  // cap of 3000, a base holding 400 soldiers ends with 1000 and one holding 4000 ends with 3000.
  // The cap is applied last, so it wins even over the share.
  const std::int64_t floor = static_cast<std::int64_t>(CKyoten::CalcMaxSoldiers(base)) *
                             GetParam(ParamId::KYOTEN_HEISUU_HOTEN_PARAM) / 100;
  const std::int64_t kept =
      std::min<std::int64_t>(std::max<std::int64_t>(base->GetSoldiers(), floor),
                             GetParam(ParamId::KYOTEN_HEISUU_HOTEN_MAX));
  return static_cast<std::int32_t>(kept);
}

}  // namespace

void MoveMeireiToGundan(CMeirei* order, CGundan* corps) {
  if (order == nullptr) return;
  order->SetGundan(corps);
  // Copied because MoveBushou may alter the order's own officer list during the walk.
  const std::vector<CBushou*> officers(order->Officers().begin(), order->Officers().end());
  for (CBushou* officer : officers) MoveBushou(officer, corps, nullptr, false);
}

void MoveButaiToGundan(CButai* unit, CGundan* corps, CGundan* oldCorps) {
  if (unit == nullptr) return;
  unit->SetGundan(corps);
  const std::vector<CBushou*> officers(unit->Officers().begin(), unit->Officers().end());
  for (CBushou* officer : officers) MoveBushou(officer, corps, nullptr, false);
  // The player's unit list takes a unit that joins the player's lord corps and lets one go
  // that leaves it; the HUD hears of each change.
  const bool wasPlayers = IsPlayerLordGundan(oldCorps);
  const bool isPlayers = IsPlayerLordGundan(corps);
  CGameState* state = GetGameState();
  // A move that neither enters nor leaves the player's lord corps needs no list change, so most of
  // the work below concerns just one crossing in either direction.
  if (state == nullptr || wasPlayers == isPlayers) return;
  const bool changed =
      isPlayers ? AddPlayerListUnit(*state, unit) : RemovePlayerListUnit(*state, unit);
  IBushouRuleHooks* hooks = GetBushouRuleHooks();
  // The HUD is told only when the list really changed, so a unit already listed or already gone
  // causes no second notice.
  if (changed && hooks != nullptr) hooks->UpdatePlayerJumpList(unit, isPlayers);
}

void MoveButaiIntoKyoten(CButai* unit, CKyoten* base) {
  if (unit == nullptr || base == nullptr) return;
  CBushou* commander = unit->GetCommander();
  if (commander == nullptr || commander->GetGundan() == nullptr) return;
  CGundan* oldCorps = commander->GetGundan();
  CGundan* target = base->GetGundan();
  // The old clan is read before the corps may be merged away, since it is compared with the new
  // clan at the end.
  CSeiryoku* oldClan = oldCorps->GetSeiryoku();
  const std::vector<CBushou*> officers(unit->Officers().begin(), unit->Officers().end());
  const std::vector<const CBushou*> exclusion(officers.begin(), officers.end());
  // The unit's officers are excluded so that the corps they leave is led by someone who stays. If
  // the commander is still the same afterwards, no successor was found, and the corps is merged
  // away with no target named.
  ReselectCommander(oldCorps, &exclusion);
  if (oldCorps->GetCommander() == commander) MergeGundanInto(oldCorps, nullptr);
  for (CBushou* officer : officers) MoveBushou(officer, target, nullptr, false);
  MoveButaiToGundan(unit, target, oldCorps);
  if (base->IsOnMap() && unit->IsOnMap()) MoveButaiToKyoten(unit, base);
  CSeiryoku* newClan = ClanOfGundan(target);
  // Prisoners are released only when the unit has changed clan, not when it moves between corps of
  // the same one.
  if (oldClan != newClan) ReleasePrisonersOf(unit, newClan, unit);
}

void MoveKyotenToGundan(CKyoten* base, CGundan* corps) {
  if (base == nullptr) return;
  CGundan* oldCorps = base->GetGundan();
  // Only the membership change is skipped when the base already belongs to the corps. The
  // officers, orders and units below are still brought into line with it.
  if (corps != oldCorps) {
    if (oldCorps != nullptr) oldCorps->RemoveMemberBase(base);
    // The membership test keeps the base from being entered twice in the corps' list.
    if (corps != nullptr && !corps->HasMemberBase(base)) corps->AddMemberBase(base);
    base->SetGundan(corps);
    RevalidateGundanTargets();
  }
  const std::vector<CBushou*> stationed(base->Residents(0)->begin(), base->Residents(0)->end());
  for (CBushou* officer : stationed) MoveBushou(officer, corps, nullptr, false);
  // Orders staying at the base change only their corps here, while the orders that are away also
  // bring their officers along through MoveMeireiToGundan.
  for (CMeirei* order : base->StayingOrders()) {
    if (order != nullptr) order->SetGundan(corps);
  }
  const std::vector<CMeirei*> away(base->AwayOrders().begin(), base->AwayOrders().end());
  for (CMeirei* order : away) MoveMeireiToGundan(order, corps);
  const std::vector<CButai*> units(base->Units().begin(), base->Units().end());
  // Compared once for the base as a whole; a unit's goals are changed before its corps is, and
  // only when control passes between player and computer.
  const bool wasPlayers = IsPlayerLordGundan(oldCorps);
  const bool isPlayers = IsPlayerLordGundan(corps);
  for (CButai* unit : units) {
    if (unit == nullptr) continue;
    // Units leaving the player's lord corps get computer orders; units joining it are the
    // player's to command.
    if (wasPlayers && !isPlayers) AssignAiUnitGoals({unit});
    if (!wasPlayers && isPlayers) ReleaseUnitsFromAi({unit});
    MoveButaiToGundan(unit, corps, oldCorps);
  }
  base->ClearKaihatsuFlags();
  if (IBushouRuleHooks* hooks = GetBushouRuleHooks()) hooks->RefreshHudKyoten(base);
}

void ApplyKyotenCapture(CKyoten* base, CGundan* oldCorps, CGundan* corps, bool /*a*/, bool /*b*/,
                        bool c) {
  CSeiryoku* oldClan = ClanOfGundan(oldCorps);
  CSeiryoku* newClan = ClanOfGundan(corps);
  // A transfer inside one clan ends here, so none of the capture effects, such as the cool-down or
  // the refilled defence, apply to it. Two missing clans count as equal too.
  if (base == nullptr || oldClan == newClan) return;
  IBushouRuleHooks* hooks = GetBushouRuleHooks();
  ReleasePrisonersOf(base, newClan, base);
  ClearTargetsOn(base);
  const CSeiryoku* player = GetPlayerSeiryoku();
  // A capture by a clan whose suzerain is the player reveals the base just as the player's own
  // does.
  if (hooks != nullptr && player != nullptr && newClan != nullptr &&
      (newClan == player || newClan->GetSuzerain() == player))
    hooks->MarkKyotenSeenByPlayer(base);
  if (hooks != nullptr) hooks->RefreshKyotenBuildingModel(base);
  // Counted after the base has changed hands, so zero means that this was the clan's last base.
  // The value is kept because both the notice and the choice between unification check and
  // destruction depend on it.
  const bool oldClanHoldsBases = oldClan != nullptr && oldClan->CountKyoten(false) > 0;
  if (oldClan != nullptr && !oldClanHoldsBases && oldClan->IsPlayer())
    ShowKaisenEndNotice(LookupRecord<CBushou>(kPlayerFallNoticeOfficer), kPlayerFallNoticeKind);
  // The lost base must not remain a headquarters. The replacement is measured from the captured
  // base, so the corps falls back to the nearest candidate.
  if (oldCorps != nullptr && oldCorps->GetHeadquarters() == base &&
      (oldCorps->IsPlayerLordCorps() || (oldCorps->IsPlayerClan() && oldCorps->IsActive())))
    oldCorps->SetHeadquarters(ChooseReplacementHeadquarters(oldCorps, base));
  MarkRelatedKyotenForRefresh(oldClan, newClan, false, false, 0, base, nullptr);
  // The units bound for the base look again at who holds it.
  const std::vector<CButai*> watching(base->Units2().begin(), base->Units2().end());
  for (CButai* unit : watching) unit->Refresh();
  // Either the unification check runs or the clan is destroyed, never both here. A base that
  // belonged to no clan takes the first path.
  if (oldClan == nullptr || oldClanHoldsBases) {
    CheckTenkaToitsu();
  } else {
    DestroySeiryoku(oldClan, corps, base, oldClan->GetDaimyou(), c);
  }
  base->SetDefence(CKyoten::kMaxDefence);
  base->SetSoldiers(CapturedKyotenSoldiers(base));
  // Development officer and castellan are picked only for a base with a clan, after defence and
  // soldiers have been set.
  if (base->GetSeiryoku() != nullptr) {
    PickKaihatsuBushou(base);
    PickJoushu(base, nullptr);
  }
  if (newClan != nullptr) {
    const std::int32_t setting =
        CSystemConfig::GetInstance().GetOptions().GetSetting2(kCaptureCooldownSetting);
    newClan->SetRestCounter(CaptureCooldownPeriod(setting));
  }
}

// Runs in a fixed order: evacuate, find the old corps another commander, release the named
// officers, drop stale targets, empty a last base, then switch and capture. The steps before the
// switch need the base still in its old corps, because they look up residents and clan through it.
// Nothing happens when the base already belongs to the corps.
void TransferKyoten(CKyoten* base, CGundan* corps, std::vector<CBushou*>* release, bool a, bool b,
                    bool c, bool quiet) {
  if (base == nullptr || corps == nullptr) return;
  CGundan* oldCorps = base->GetGundan();
  if (oldCorps == corps) return;
  CSeiryoku* oldClan = base->GetSeiryoku();
  CSeiryoku* newClan = corps->GetSeiryoku();
  const bool clansDiffer = oldClan != newClan;
  // Only a corps with further bases is evacuated this early, before its commander is looked at. A
  // corps whose sole base this is waits for the evacuation after the release.
  if (oldCorps != nullptr && oldCorps->MemberBases().size() > 1 && clansDiffer)
    EvacuateLostKyoten(base, oldClan, newClan, false, nullptr);
  if (oldCorps != nullptr) {
    if (StandsAtKyoten(oldCorps->GetCommander(), base)) {
      std::vector<const CBushou*> exclusion;
      // Residents other than a daimyou are barred from the choice, so the new commander is either
      // someone elsewhere or a daimyou standing here.
      for (const CBushou* officer : *base->Residents(0)) {
        if (officer != nullptr && !officer->IsDaimyou()) exclusion.push_back(officer);
      }
      ReselectCommander(oldCorps, &exclusion);
    }
    // Tested again after the reselection: a commander still at the base means nobody elsewhere
    // could take over, so the corps is merged away. The base may then have another corps, which is
    // why oldCorps is read afresh.
    if (StandsAtKyoten(oldCorps->GetCommander(), base)) {
      MergeGundanInto(oldCorps, nullptr);
      oldCorps = base->GetGundan();
    }
  }
  if (release != nullptr) {
    // The list is copied before anyone is released, then walked twice so that a daimyou goes after
    // the other named officers. The caller's list comes back empty.
    const std::vector<CBushou*> named = *release;
    for (CBushou* officer : named) {
      if (officer != nullptr && !officer->IsDaimyou()) MakeRonin(officer, nullptr);
    }
    for (CBushou* officer : named) {
      if (officer != nullptr && officer->IsDaimyou()) MakeRonin(officer, nullptr);
    }
    release->clear();
  }
  if (clansDiffer) EvacuateLostKyoten(base, oldClan, newClan, false, nullptr);
  if (CWorld* world = GetWorld()) {
    const std::vector<CGundan*> all(world->GetGundanList().begin(), world->GetGundanList().end());
    for (CGundan* other : all) {
      if (other == nullptr || other->GetTarget() != base) continue;
      // In a move within the clan, its own corps keep the base as their target. When the clan
      // changes, each corps aiming at the base drops it, whoever it belongs to.
      if (!clansDiffer && other->GetSeiryoku() == newClan) continue;
      ClearCorpsTarget(other);
    }
  }
  if (CGundan* holder = base->GetGundan(); holder != nullptr && holder->GetTarget() != nullptr) {
    // Only units of the holding corps lose their target mark; units of other corps at the base are
    // left alone.
    for (CButai* unit : base->Units()) {
      if (unit != nullptr && unit->GetGundan() == holder) SetCorpsTargetMark(unit, false);
    }
  }
  // Checked before the switch, so a count of one means that the base being lost is the last. After
  // the switch the same situation would count as zero, as ApplyKyotenCapture expects.
  if (clansDiffer && oldClan != nullptr && oldClan->CountKyoten(false) == 1 &&
      base->GetSeiryoku() == oldClan) {
    for (std::int32_t category = 0; category < CKyoten::kResidentCategories; ++category) {
      const std::vector<CBushou*> present(base->Residents(category)->begin(),
                                          base->Residents(category)->end());
      for (CBushou* officer : present) {
        if (officer == nullptr || officer->GetSeiryoku() != oldClan) continue;
        // An officer still of the old clan goes to a retreat base if one is found and otherwise
        // leaves the clan, so none of them is still here as its member when the base changes
        // hands.
        if (CKyoten* other = FindRetreatKyoten(officer->GetGundan(), base, base->GetPosition())) {
          SendBushouToKyoten(officer, base->GetPosition(), other);
        } else {
          ReleaseBushouFromClan(officer);
        }
        officer->Refresh();
      }
    }
  }
  // The switch has to precede the capture step, which counts the old clan's bases and works on the
  // base under its new holder.
  MoveKyotenToGundan(base, corps);
  ApplyKyotenCapture(base, oldCorps, corps, a, b, c);
  // The tribes are refreshed only for a change of clan; `quiet` suppresses this last step and
  // nothing before it.
  if (ClanOfGundan(oldCorps) != newClan && !quiet) {
    RefreshTribesAfterBaseChange(newClan, base);
  }
}
