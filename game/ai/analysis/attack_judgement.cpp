// Attack target judgement of the AI.
#include "game/ai/analysis/attack_judgement.h"

#include "game/ai/analysis/ai_evaluation_peers.h"
#include "game/ai/analysis/force_estimates.h"
#include "game/ai/analysis/front_line.h"
#include "game/ai/analysis/nearby_objects.h"
#include "game/ai/corps/corps_lists.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/army/butai.h"
#include "game/army/kuni_search.h"
#include "game/army/route_pool.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <vector>

namespace {

// The province whose bases decide whether a clan still has a rival at the centre.
constexpr std::int32_t kAttackCentralProvince = 39;
// Flag-word bits of a base that keep it out of the policy judgement.
constexpr std::int32_t kAttackExemptBitA = 15;
constexpr std::int32_t kAttackExemptBitB = 16;

// The scan's per-clan table is sized by its own constant; a change in the number of clans stops
// the build here until both agree.
static_assert(AttackTargetScan::kAttackClanSlots == CSeiryoku::kCount);

std::int32_t AttackSetting13() { return CSystemConfig::GetInstance().GetOptions().GetSetting2(13); }

// A corps without a policy gives -1, which equals none of the types tested below, so it ends in
// the default case of JudgeProvince.
std::int32_t AttackPolicyType(const CGundan* corps) {
  const CGundanHoushin* policy = corps->GetPolicy();
  return policy != nullptr ? policy->GetMilitaryStyle() : -1;
}

bool AttackRiskPositive(const CKyoten* base) {
  const CGundan* corps = base->GetGundan();
  return corps != nullptr && corps->GetRiskCounter() > 0;
}

bool IsPlayerKyoten(const CKyoten* base) {
  const CGundan* corps = base->GetGundan();
  return corps != nullptr && corps->IsPlayerClan();
}

// The provinces of the clan's bases, each once.
std::vector<const CKuni*> AttackClanProvinces(const CSeiryoku* clan) {
  std::vector<const CKuni*> out;
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (const CKyoten* base : corps->MemberBases()) {
      const CKuni* province = base != nullptr ? base->GetKuni() : nullptr;
      // Kept in order of first appearance; the linear search is what keeps out duplicates.
      if (province != nullptr && std::find(out.begin(), out.end(), province) == out.end())
        out.push_back(province);
    }
  }
  return out;
}

// A base in one of the clan's provinces belongs to a clan hostile to it.
bool AttackHostileInOwnProvinces(const CSeiryoku* clan) {
  for (const CKuni* province : AttackClanProvinces(clan)) {
    for (const CKyoten* base : province->Bases()) {
      const CSeiryoku* owner = base != nullptr ? base->GetSeiryoku() : nullptr;
      if (owner != nullptr && IsClanHostileInMode(clan, owner, 0)) return true;
    }
  }
  return false;
}

// Policy type 1 past the centre test: few free hostile neighbours and no hostile base in
// the clan's own provinces. It reads only the clan.
AttackPolicyJudgement AttackByFewFreeNeighbours(const CSeiryoku* clan) {
  GameList<CSeiryoku*> neighbours;
  ListNeighbourClans(clan, neighbours, true, -1);
  std::int32_t free = 0;
  for (const CSeiryoku* other : neighbours) {
    // A neighbour with a valid suzerain is not free, whatever its policy.
    if (IsValidRecord(other->GetSuzerain())) continue;
    const CGundan* lord = other->GetGundan(0);
    // A neighbour without a first corps counts as free; one whose first corps has policy type 4
    // does not.
    if (lord == nullptr || AttackPolicyType(lord) != 4) ++free;
  }
  // Two free neighbours still pass, three do not.
  if (free > 2) return AttackPolicyJudgement::NotByPolicyAlone;
  return AttackHostileInOwnProvinces(clan) ? AttackPolicyJudgement::NotByPolicyAlone
                                           : AttackPolicyJudgement::Allowed;
}

// Policy type 2 for an aimed-at province: calm neighbours and no hostile base in the clan's
// own provinces. It reads only the clan.
AttackPolicyJudgement AttackByCalmNeighbours(const CSeiryoku* clan) {
  GameList<CSeiryoku*> neighbours;
  ListNeighbourClans(clan, neighbours, false, -1);
  const auto calm = std::count_if(
      neighbours.begin(), neighbours.end(),
      [clan](const CSeiryoku* other) { return !IsClanHostileInMode(clan, other, 0); });
  // At least two neighbours must be calm, so a clan with a single neighbour never passes, however
  // peaceful that one is.
  if (calm < 2) return AttackPolicyJudgement::NotByPolicyAlone;
  return AttackHostileInOwnProvinces(clan) ? AttackPolicyJudgement::NotByPolicyAlone
                                           : AttackPolicyJudgement::Allowed;
}

// Step 7: another clan hostile to the owner threatens the target.
bool AttackThreatenedByOthers(const CKyoten* target, const CSeiryoku* clan, const CSeiryoku* owner,
                              NearbyObjectsMemo* memo) {
  IAiEvaluationPeers& peers = GetAiEvaluationPeers();
  NearbyObjects local;
  // The memo's slot is used only while the program's own peers answer. Answers of an installed
  // double go to the local list, so they never enter a memo that other code may read as the real
  // lists.
  NearbyObjects& nearObjects =
      memo != nullptr && AreProgramAiEvaluationPeers() ? memo->Slot(target) : local;
  peers.CollectNearbyObjects(target, nearObjects);
  for (const CMapObject* object : nearObjects.near) {
    if (!IsActiveMapObject(object) || !peers.IsUnitThreatToBase(target, object, nearObjects))
      continue;
    const CSeiryoku* other = object->GetSeiryoku();
    // The attacking clan's own units near the target do not count; only a third clan hostile to
    // the owner does.
    if (IsValidRecord(other) && other != clan && IsClanHostileInMode(other, owner, 0)) return true;
  }
  return false;
}

}  // namespace

// Reads once what is the same for every target of the corps; costlier facts are filled in on first
// use by the methods below. Nothing refreshes either kind, so a scan holds good only while clans,
// bases, corps and settings stay as they are. A null corps is accepted: the body returns before it
// reads anything from it.
AttackTargetScan::AttackTargetScan(const CGundan* corps, const GameList<CKyoten*>* presetTargets,
                                   bool full)
    : corps_(corps),
      clan_(corps != nullptr ? corps->GetSeiryoku() : nullptr),
      preset_(presetTargets),
      full_(full),
      setting13_(AttackSetting13()),
      corpsValid_(IsValidRecord(corps)),
      clanValid_(IsValidRecord(clan_)) {
  if (corps == nullptr) return;
  corpsPlayer_ = corps->IsPlayerClan();
  corpsOffensive_ = IsCorpsOnOffensive(corps);
  if ((corps->GetFlags() & 1u) != 0) linkedRival_ = corps->GetRivalCorps();
  if (IsValidRecord(corps->GetOperationClan())) operationClan_ = corps->GetOperationClan();
}

AttackPolicyJudgement AttackTargetScan::JudgeByPolicy(const CKyoten* target) {
  // The province is read only from an active target; a null or inactive one is turned away by the
  // first test of JudgeByPolicyIn.
  return JudgeByPolicyIn(target, IsActiveMapObject(target) ? target->GetKuni() : nullptr);
}

AttackPolicyJudgement AttackTargetScan::JudgeByPolicyIn(const CKyoten* target,
                                                        const CKuni* province) {
  // These tests depend on the target itself and so stay outside the memo, which is kept per
  // province and shared by all its bases.
  if (!corpsValid_ || !IsActiveMapObject(target)) return AttackPolicyJudgement::NotByPolicyAlone;
  if (setting13_ == 3 || corpsPlayer_ || AttackRiskPositive(target))
    return AttackPolicyJudgement::Never;
  if (province == nullptr) return AttackPolicyJudgement::NotByPolicyAlone;
  ProvinceSlot* slot = FindProvinceSlot(province);
  // No slot left: the judgement is the same, only worked out anew each time.
  if (slot == nullptr) return JudgeProvince(province);
  // JudgeProvince may claim further slots for neighbour provinces while this one is held. The
  // pointer stays good because entries are never moved or removed.
  if (!slot->judgement) slot->judgement = JudgeProvince(province);
  return *slot->judgement;
}

// Finds the province's slot or claims an empty one, and returns null when no more may be claimed.
// The shift keeps the top 8 bits of the product, a start from 0 to 255, so kProvinceSlots must be
// at least 256.
AttackTargetScan::ProvinceSlot* AttackTargetScan::FindProvinceSlot(const CKuni* province) {
  // Fibonacci hashing of the address, linear probing; a table filling up stops memoising.
  std::size_t at = static_cast<std::size_t>(
      (reinterpret_cast<std::uintptr_t>(province) * 0x9E3779B97F4A7C15ull) >> 56);
  for (;; at = (at + 1) % kProvinceSlots) {
    ProvinceSlot& entry = provinceSlots_[at];
    // A null province would match an empty slot here, so callers must filter null out first.
    if (entry.province == province) return &entry;
    if (entry.province != nullptr) continue;
    // Checked after the match, so known provinces are still found in a table that takes no more.
    // Half the slots stay empty, and that ends the probing: a search meets either its province or
    // an empty slot.
    if (provincesKnown_ >= kProvinceSlots / 2) return nullptr;
    ++provincesKnown_;
    entry.province = province;
    return &entry;
  }
}

// Null entries are ignored, and a province without bases counts as wholly owned.
bool AttackTargetScan::IsWhollyOwned(const CKuni* province) {
  const CSeiryoku* clan = clan_;
  auto whole = [province, clan] {
    return std::all_of(
        province->Bases().begin(), province->Bases().end(),
        [clan](const CKyoten* b) { return b == nullptr || b->GetSeiryoku() == clan; });
  };
  ProvinceSlot* slot = FindProvinceSlot(province);
  if (slot == nullptr) return whole();
  // Shares the slot with the judgement but is filled separately; either may be known without the
  // other.
  if (!slot->whollyOwned) slot->whollyOwned = whole();
  return *slot->whollyOwned;
}

bool AttackTargetScan::RivalAtCentre() {
  // Depends only on the clan, so one answer serves every province of the scan.
  if (!rivalAtCentre_) {
    const CWorld* world = GetWorld();
    const CKuni* central = world != nullptr ? world->GetKuni(kAttackCentralProvince) : nullptr;
    const CSeiryoku* clan = clan_;
    rivalAtCentre_ =
        central != nullptr &&
        std::any_of(central->Bases().begin(), central->Bases().end(), [clan](const CKyoten* b) {
          const CSeiryoku* owner = b != nullptr ? b->GetSeiryoku() : nullptr;
          // A honjou base counts as soon as the clan does not hold it, even without an owner,
          // since null differs from the clan. Other bases count only when their owner is hostile.
          return (b != nullptr && b->IsHonjou() && owner != clan) ||
                 (owner != nullptr && IsClanHostileInMode(clan, owner, 0));
        });
  }
  return *rivalAtCentre_;
}

AttackPolicyJudgement AttackTargetScan::JudgeProvince(const CKuni* province) {
  bool vassalBase = false;
  for (const CKyoten* base : province->Bases()) {
    if (base == nullptr) continue;
    // One base of the corps itself in the province settles it, whoever holds the rest.
    if (base->GetGundan() == corps_) return AttackPolicyJudgement::Never;
    const CSeiryoku* owner = base->GetSeiryoku();
    // Only noted, because a later base of the province may still belong to the corps.
    if (owner != nullptr && owner->GetSuzerain() == clan_) vassalBase = true;
  }
  // With a vassal's base in the province, the ban on the corps' own bases widens to the neighbour
  // provinces.
  if (vassalBase) {
    for (const CKuni* next : province->Neighbours()) {
      if (next == nullptr) continue;
      for (const CKyoten* base : next->Bases())
        if (base != nullptr && base->GetGundan() == corps_) return AttackPolicyJudgement::Never;
    }
  }
  const std::int32_t type = AttackPolicyType(corps_);
  // Type 3 is decided before the centre test, so it passes even with a rival at the centre.
  if (type == 3) return AttackPolicyJudgement::Allowed;
  // Without a rival at the centre every remaining type is allowed, including a corps that has no
  // policy.
  if (!RivalAtCentre()) return AttackPolicyJudgement::Allowed;
  switch (type) {
    case 0: {
      // At least half the neighbour provinces wholly the clan's.
      std::int32_t all = 0;
      std::int32_t whole = 0;
      for (const CKuni* next : province->Neighbours()) {
        if (next == nullptr) continue;
        ++all;
        if (IsWhollyOwned(next)) ++whole;
      }
      // With 5 neighbours, 3 wholly owned pass (5 <= 6) and 2 do not (5 <= 4 fails). A province
      // without neighbours passes as 0 <= 0.
      return all <= 2 * whole ? AttackPolicyJudgement::Allowed
                              : AttackPolicyJudgement::NotByPolicyAlone;
    }
    case 1:
      // Types 1 and 2 share this one cached answer. That works because the corps, and with it the
      // type, is fixed for the scan, and both helpers read only the clan.
      if (!clanJudgement_) clanJudgement_ = AttackByFewFreeNeighbours(clan_);
      return *clanJudgement_;
    case 2: {
      const GameList<CKyoten*>& targets = const_cast<CGundan*>(corps_)->GoalBases();
      const bool aimed = std::any_of(targets.begin(), targets.end(), [province](const CKyoten* b) {
        return b != nullptr && b->IsHonjou() && b->GetKuni() == province;
      });
      // Whether the province is aimed at differs between provinces, so it is tested before the
      // cached clan answer and not stored in it.
      if (!aimed) return AttackPolicyJudgement::NotByPolicyAlone;
      if (!clanJudgement_) clanJudgement_ = AttackByCalmNeighbours(clan_);
      return *clanJudgement_;
    }
    default:
      return AttackPolicyJudgement::NotByPolicyAlone;
  }
}

// Step 5 of the full test: reasons to skip the policy judgement.
void AttackTargetScan::LearnCorpsPolicySkips() {
  // The corps' own reasons, the same for every target.
  bool skips = corps_->GetOperationMode() != 0;
  if ((corps_->GetFlags() & 1u) != 0) {
    const std::int32_t mode = corps_->GetSettingA();
    const CGundanHoushin* policy = corps_->GetPolicy();
    const bool policyFlag = policy != nullptr && policy->HasBehaviour(0);
    // Mode 0 gives no reason here and mode 2 or more always does. Mode 1 skips while countdown 0
    // is not zero, or when the policy is missing or lacks behaviour 0.
    if (mode > 1 || (mode == 1 && (corps_->GetCountdown(0) != 0 || !policyFlag))) skips = true;
  }
  corpsSkipsPolicy_ = skips;
  policyTypeFour_ = AttackPolicyType(corps_) == 4;
}

bool AttackTargetScan::SkipsPolicy(const CKyoten* target, bool playerBase, const CSeiryoku* owner) {
  // Also sets policyTypeFour_, so it has to run before the next line reads that.
  if (!corpsSkipsPolicy_) LearnCorpsPolicySkips();
  // A corps of policy type 4 skips the policy judgement for all bases but the player's.
  if (*corpsSkipsPolicy_ || (policyTypeFour_ && !playerBase)) return true;
  if (corpsPlayer_) {
    const GaikouStance stance = GetAttitudeToPlayer(owner);
    // For a player's corps the policy is judged only when the owner's attitude is one of these
    // three.
    if (stance != GaikouStance::Danzetsu && stance != GaikouStance::Tekishi &&
        stance != GaikouStance::Keibu)
      return true;
  }
  if (target->TestFlag(kAttackExemptBitA) || target->TestFlag(kAttackExemptBitB)) return true;
  // The cap on attacked player bases is all that is left; most bases are not the player's.
  return playerBase && setting13_ < 2 && PlayerTargetsCapped(target);
}

bool AttackTargetScan::PlayerTargetsCapped(const CKyoten* target) {
  // Without a valid player clan there is nothing to cap.
  if (const CSeiryoku* player = GetPlayerSeiryoku(); IsValidRecord(player)) {
    if (!attackedPlayerBases_) {
      // Created before the loop, so an empty result also counts as known and is not collected
      // again for the next target.
      attackedPlayerBases_.emplace();
      for (const CGundan* playerCorps : player->GetGundanList()) {
        if (playerCorps == nullptr) continue;
        for (CKyoten* base : playerCorps->MemberBases()) {
          if (base == nullptr) continue;
          // A base is listed once, however many units with mission kind 0 it has.
          const bool hit =
              std::any_of(base->Units2().begin(), base->Units2().end(),
                          [](const CButai* u) { return u != nullptr && u->GetMissionKind() == 0; });
          if (hit) attackedPlayerBases_->push_back(base);
        }
      }
    }
    const std::vector<const CKyoten*>& attacked = *attackedPlayerBases_;
    const bool targetAttacked =
        std::find(attacked.begin(), attacked.end(), target) != attacked.end();
    // The caller asks only for settings below 2, so this chooses between the limits for setting 0
    // and setting 1.
    const std::int32_t cap = setting13_ != 0
                                 ? GetParam(ParamId::ALGO_H07_SHUTSUJIN_USER_TARGET_MAX_1)
                                 : GetParam(ParamId::ALGO_H07_SHUTSUJIN_USER_TARGET_MAX_0);
    // A base already under attack never counts against the cap. With a cap of 3 and three bases
    // attacked, a fourth is capped while those three stay open.
    if (!targetAttacked && static_cast<std::int32_t>(attacked.size()) >= cap) return true;
  }
  return false;
}

// Step 6: the target lies where the corps may go (its base places and the ways from them
// to the clan's provinces).
bool AttackTargetScan::Approaches(const CKyoten* target, const CSeiryoku* owner,
                                  const CKuni* province) {
  if (AttackRiskPositive(target) && !corpsPlayer_) return true;
  // The null test matters: a target without a corps would otherwise equal a missing rival.
  if (linkedRival_ != nullptr && linkedRival_ == target->GetGundan()) return true;
  if (preset_ != nullptr && std::find(preset_->begin(), preset_->end(), target) != preset_->end())
    return true;
  if (operationClan_ != nullptr && operationClan_ == owner) return true;
  // The routes are searched only for a corps on the offensive, and only after the cheaper reasons
  // have failed.
  return corpsOffensive_ && OnApproachRoutes(province);
}

bool AttackTargetScan::OnApproachRoutes(const CKuni* province) {
  if (!approachProvinces_) {
    // Per designated base: its own province and every province on the shortest routes from
    // it to one of the clan's provinces (equal shortest routes all count).
    std::vector<const CKuni*>& reach = approachProvinces_.emplace();
    // Collected once, as the ends of the routes are the same for every designated base.
    const std::vector<const CKuni*> own = AttackClanProvinces(clan_);
    CKuniSearch& search = CKuniSearch::GetInstance();
    for (std::int32_t i = 0; i < CGundan::kDesignatedBases; ++i) {
      const CKyoten* place = corps_->GetDesignatedBase(i);
      if (!IsActiveMapObject(place)) continue;
      const CKuni* from = place->GetKuni();
      // The base's own province counts even when no route leads on from it.
      if (from != nullptr) reach.push_back(from);
      std::int32_t best = -1;
      std::vector<const CKuni*> onRoutes;
      for (const CKuni* to : own) {
        CRoute route(search.Pool());
        const RouteCost length = search.KuniRouteByObject(from, to, route);
        // A negative length means there is no route to this province.
        if (length < 0) continue;
        if (best >= 0 && length > best) continue;
        // A shorter route throws out those gathered so far, an equal one adds to them. Lengths 4,
        // 3, 3, 5 leave the provinces of both routes of length 3.
        if (best < 0 || length < best) onRoutes.clear();
        best = static_cast<std::int32_t>(length);
        for (void* p : route.RawElements()) onRoutes.push_back(static_cast<const CKuni*>(p));
      }
      // Provinces may repeat between bases; only membership is asked below, so that does no harm.
      reach.insert(reach.end(), onRoutes.begin(), onRoutes.end());
    }
  }
  return std::find(approachProvinces_->begin(), approachProvinces_->end(), province) !=
         approachProvinces_->end();
}

// Step 7's exemption: the target is the aim of a running reinforcement request between
// the clan and another.
bool AttackTargetScan::IsRequestTarget(const CKyoten* target) {
  // Gathered once for the scan; afterwards each target costs only a search of the list.
  if (!requestTargets_) {
    std::vector<const CKyoten*>& aims = requestTargets_.emplace();
    if (const CWorld* world = GetWorld(); world != nullptr) {
      for (const CSeiryoku* other : world->GetSeiryokuList()) {
        if (other == nullptr || other == clan_) continue;
        // The target is a base, so requests without an aim never match.
        for (const CKyoten* aim :
             {clan_->GetEngunTarget(other->GetIndex()), other->GetEngunTarget(clan_->GetIndex())})
          if (aim != nullptr) aims.push_back(aim);
      }
    }
  }
  return std::find(requestTargets_->begin(), requestTargets_->end(), target) !=
         requestTargets_->end();
}

// An owner is closed to attack while negotiation days with the clan remain, or when the clan is
// not hostile to it.
bool AttackTargetScan::LearnOwnerClosed(const CSeiryoku* owner) const {
  return GetNegotiationDays(owner, clan_) > 0 || !IsClanHostileInMode(clan_, owner, 0);
}

bool AttackTargetScan::IsOwnerClosed(const CSeiryoku* owner) {
  const std::int32_t index = owner->GetIndex();
  // An index outside the table is answered directly, without being remembered.
  if (index < 0 || static_cast<std::size_t>(index) >= ownerStates_.size())
    return LearnOwnerClosed(owner);
  std::uint8_t& state = ownerStates_[static_cast<std::size_t>(index)];
  // 0 means not asked yet, 1 open and 2 closed, so the diplomacy is read once per owner.
  if (state == 0) state = LearnOwnerClosed(owner) ? 2 : 1;
  return state == 2;
}

// Runs the gates shared by PassesFirstGates and IsAllowed. On success it returns the facts it
// looked up, so that IsAllowed need not fetch them again; an empty result means refused.
std::optional<AttackTargetScan::TargetFacts> AttackTargetScan::FirstGates(const CKyoten* target) {
  const CSeiryoku* owner = target != nullptr ? target->GetSeiryoku() : nullptr;
  if (!clanValid_ || !IsValidRecord(owner)) return std::nullopt;
  const CKuni* province = target->GetKuni();
  if (!IsValidRecord(province)) return std::nullopt;
  const bool playerBase = IsPlayerKyoten(target);
  if (playerBase && GetAttitudeToPlayer(clan_) == GaikouStance::Shinrai) return std::nullopt;
  // With option 4 at 0, a player's honjou base is refused when its clan's base count is 1.
  if (playerBase && CSystemConfig::GetInstance().GetOption4() == 0 && target->IsHonjou() &&
      owner->CountKyoten(true) == 1)
    return std::nullopt;
  if (IsOwnerClosed(owner)) return std::nullopt;
  // Every gate below only refuses, so the cheap cached front-line test may come first: most
  // bases of a world are off every front line and need no province routes or threat scan.
  if (!IsFrontLineCached(target, 0)) return std::nullopt;
  return TargetFacts{owner, province, playerBase};
}

// A quick filter ahead of IsAllowed: what it refuses IsAllowed refuses too, but passing it is not
// yet permission.
bool AttackTargetScan::PassesFirstGates(const CKyoten* target) {
  return FirstGates(target).has_value();
}

// Runs from cheap to costly: first gates, policy or approach, threats by others, attacks already
// committed, and for a full scan the date and vassal rules. Each step can only refuse, and the
// first refusal ends the test.
bool AttackTargetScan::IsAllowed(const CKyoten* target) {
  const std::optional<TargetFacts> facts = FirstGates(target);
  if (!facts) return false;
  const auto [owner, province, playerBase] = *facts;
  // Stays true when the policy is skipped, so a target that no policy judged must lie where the
  // corps may go.
  bool approachTest = true;
  if (!SkipsPolicy(target, playerBase, owner))
    approachTest = JudgeByPolicyIn(target, province) == AttackPolicyJudgement::NotByPolicyAlone;
  if (approachTest && !Approaches(target, owner, province)) return false;
  // Each of these three exemptions is enough to skip the threat scan, which has to collect the
  // objects near the target.
  const bool skipThreats =
      AttackRiskPositive(target) || (setting13_ >= 2 && playerBase) || IsRequestTarget(target);
  if (!skipThreats && AttackThreatenedByOthers(target, clan_, owner, nearby_)) return false;
  // Any result other than 0 refuses the target.
  if (IsAttackAlreadyCommitted(corps_, target, true, nullptr) != 0) return false;
  // A scan that is not full stops here and leaves out the date and vassal rules.
  if (!full_) return true;
  if (IsPlayerGraceWaived(corps_) == 0 && setting13_ < 2 && playerBase) {
    const CWorld* world = GetWorld();
    const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
    // The plan date itself is already open: day 100 against plan day 101 is refused, day 101 is
    // not.
    if (state != nullptr && state->GetCurrentDate().ToDays() < state->PlanDate.ToDays())
      return false;
  }
  // A vassal friendly to the attacking clan is spared; an owner without a valid suzerain is not
  // asked about here.
  if (IsValidRecord(owner->GetSuzerain()) && IsFriendlyClan(clan_, owner)) return false;
  return true;
}

AttackPolicyJudgement JudgeAttackByPolicy(const CGundan* corps, const CKyoten* target) {
  // Neither the presets nor the full flag play a part in the policy judgement, so null and false
  // do.
  return AttackTargetScan(corps, nullptr, false).JudgeByPolicy(target);
}

// Builds a new scan for a single question, so nothing cached carries over to the next call; to
// judge many targets of one corps, keep one AttackTargetScan. The unnamed number is ignored.
bool IsAttackTargetAllowed(const CGundan* corps, const CKyoten* target,
                           const GameList<CKyoten*>* presetTargets, std::int32_t, bool full) {
  return AttackTargetScan(corps, presetTargets, full).IsAllowed(target);
}
