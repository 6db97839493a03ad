// The siege and fall services answered from the real records and the AI's estimates.
#include "game/world/live/live_siege_services.h"

#include "game/ai/analysis/force_estimates.h"
#include "game/army/butai.h"
#include "game/army/butai_cleanup.h"
#include "game/army/unit_reports.h"
#include "game/core/node_pool.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/entity_ref.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/map/map_route_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/quest.h"
#include "game/world/rules/bases/base_posts.h"
#include "game/world/turn/game_state.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>

namespace {

// The quest slots whose running state the threat warning looks at.
constexpr std::int32_t kLiveSiegeFirstWatchedQuest = 200;
constexpr std::int32_t kLiveSiegeQuestRunning = 1;
// The unit action that attacks what it targets.
constexpr std::uint8_t kLiveSiegeAttackKind = 4;
// The loyalty factor of an officer that a siege of his base sets.
constexpr std::int32_t kLiveSiegeLoyaltyFactor = 11;
// The clan's counter of fully held tribes of kind 8.
constexpr std::int32_t kLiveSiegeTribeKind8 = 8;

// The first live clan whose second per-clan base table holds the base at the base clan's
// index and that accept takes; null when none.
template <class Accept>
const CSeiryoku* LiveSiegeFindBase2Holder(const CKyoten* base, const CSeiryoku* baseClan,
                                          Accept accept) {
  const CWorld* world = GetWorld();
  if (base == nullptr || baseClan == nullptr || world == nullptr) return nullptr;
  const std::int32_t index = baseClan->GetIndex();
  for (const CSeiryoku* clan : world->GetSeiryokuList()) {
    if (clan != nullptr && clan->GetEngunDefence(index) == base && accept(*clan, index))
      return clan;
  }
  return nullptr;
}

}  // namespace

// ---- the engagement registry -------------------------------------------------------------

CKaisen* CLiveSiegeServices::FindKaisenOf(const CKyoten* base) {
  return ::FindKaisenOf(base, true);
}

bool CLiveSiegeServices::IsKaisenLive(const CKaisen* kaisen) {
  // The registry dissolves an engagement that is not frozen once it is empty or one-sided.
  return kaisen != nullptr &&
         (kaisen->IsFrozen() || (kaisen->HasParticipants() && !kaisen->IsOneSided()));
}

bool CLiveSiegeServices::IsKaisenSiege(const CKaisen* kaisen) {
  return kaisen != nullptr && kaisen->GetKyoten() != nullptr;
}

std::vector<CMapObject*> CLiveSiegeServices::GetKaisenParticipants(const CKaisen* kaisen) {
  return kaisen != nullptr ? kaisen->ParticipantObjects() : std::vector<CMapObject*>{};
}

std::int32_t CLiveSiegeServices::GetKaisenStepCount(const CKaisen* kaisen) {
  return kaisen != nullptr
             ? static_cast<std::int32_t>(std::min<std::uint32_t>(kaisen->GetAge(), INT32_MAX))
             : 0;
}

bool CLiveSiegeServices::AreFighting(const CMapObject* a, const CMapObject* b) {
  return a != nullptr && b != nullptr && ::FindCommonKaisen(a, b) != nullptr;
}

void CLiveSiegeServices::CloseKaisenOf(CKyoten* base) {
  if (base != nullptr) GetKaisenManager().EndKaisenAt(base);
}

std::vector<CMapObject*> CLiveSiegeServices::CollectEngagementPartners(const CKyoten* base) {
  GameList<CMapObject*> partners;
  if (base != nullptr) ::CollectEngagementPartners(base, partners);
  return {partners.begin(), partners.end()};
}

// ---- army units ----------------------------------------------------------------------------

CButai* CLiveSiegeServices::GetLeadingUnit(CMapObject* participant) { return AsButai(participant); }

bool CLiveSiegeServices::HasNoSiegeFlag(const CButai* unit) {
  return unit != nullptr && unit->HasFlags(CButai::kFlagFixed);
}

// A unit's engage target: the object it fights, else the base its assault or hold besieges.
CMapObject* CLiveSiegeServices::GetEngageTarget(const CButai* unit) {
  return unit != nullptr ? unit->GetEngageTarget() : nullptr;
}

// A unit's current order is the top entry of its action stack.
std::int32_t CLiveSiegeServices::GetCurrentOrderKind(const CButai* unit) {
  return unit != nullptr ? unit->Actions().Top().GetKind() : -1;
}

// A besieger storms while its current order is the attack on a base (kind 4 aimed at a base
// reference), the action its assault pushes on the storm request; the siege step has
// already checked that the base is its engage target.
bool CLiveSiegeServices::PassesStormingTest(const CButai* unit) {
  if (unit == nullptr) return false;
  const CButaiAction& top = unit->Actions().Top();
  return top.GetKind() == kLiveSiegeAttackKind && top.Target().GetKind() == EntityKind::Kyoten;
}

// A siege's engagement is the one over the base itself, fought at the base's own node, where
// its besiegers stand: the base always reaches it, so bit 26 stays clear.
bool CLiveSiegeServices::HasRouteToKaisen(const CKyoten*, const CKaisen*) { return true; }

std::vector<CButai*> CLiveSiegeServices::CollectUnitsOfBase(const CKyoten* base) {
  std::vector<CButai*> units;
  if (base == nullptr) return units;
  for (CButai* unit : base->Units())
    if (unit != nullptr) units.push_back(unit);
  return units;
}

void CLiveSiegeServices::RemoveButai(CButai* unit) {
  if (unit != nullptr) DeleteButai(unit);
}

void CLiveSiegeServices::EnterKyoten(CButai* unit, CKyoten* base) {
  if (unit == nullptr || base == nullptr) return;
  // The base has fallen: its siege is over before the captor enters, since a besieged base
  // refuses every unit and the captor would stay outside the base it took.
  base->SetFlag(kyoten_siege::kBitBesieged, 0);
  ButaiEnterKyoten(unit, base, false, false);
}

// ---- hostility, clans, strengths --------------------------------------------------------------

bool CLiveSiegeServices::IsHostile(const CKyoten* base, const CMapObject* object) {
  return IsHostileMapObject(base, object) && !IsCoveredByPactOf(object, base);
}

// The first per-clan base table is the clan's reinforcement targets.
bool CLiveSiegeServices::IsInPerClanBase1(const CSeiryoku* clan, const CKyoten* base) {
  if (clan == nullptr || base == nullptr) return false;
  for (std::int32_t id = 0; id < CSeiryoku::kCount; ++id)
    if (clan->GetEngunTarget(id) == base) return true;
  return false;
}

// The second per-clan base table is the clan's reinforcement wards; a holder counts while
// its favour balance toward the base's clan is at most 0 (it owes that clan, or they are
// even).
const CSeiryoku* CLiveSiegeServices::FindHostileBase2Holder(const CKyoten* base,
                                                            const CSeiryoku* baseClan) {
  return LiveSiegeFindBase2Holder(base, baseClan, [](const CSeiryoku& clan, std::int32_t index) {
    const SeiryokuRelation* relation = clan.GetRelation(index);
    return relation != nullptr && relation->favour <= 0;
  });
}

bool CLiveSiegeServices::IsInSomePerClanBase2(const CKyoten* base, const CSeiryoku* baseClan) {
  return LiveSiegeFindBase2Holder(base, baseClan,
                                  [](const CSeiryoku&, std::int32_t) { return true; }) != nullptr;
}

std::int32_t CLiveSiegeServices::CountClanTribesOfKind8(const CSeiryoku* clan) {
  return clan != nullptr ? clan->GetSmallTable(kLiveSiegeTribeKind8) : 0;
}

std::int32_t CLiveSiegeServices::GetBaseStrength(const CKyoten* base) {
  return CalcKyotenStrength(base, false, false);
}

std::int32_t CLiveSiegeServices::GetAimingUnitsStrength(const CKyoten* base) {
  return CollectUnitsAimingAt(base, nullptr);
}

// The surrender test weighs the lord's loyalty against his loyalty demand; a lord of
// personality 4 never gives up.
std::int32_t CLiveSiegeServices::GetSurrenderValue(const CBushou* lord) {
  return lord != nullptr ? lord->GetAmbition() : 0;
}
std::int32_t CLiveSiegeServices::GetStatus3(const CBushou* lord) {
  return lord != nullptr ? lord->GetPersonality() : 0;
}
void CLiveSiegeServices::ClearSiegeValue(CBushou* officer) {
  if (officer != nullptr) officer->SetChuuseiFactor(kLiveSiegeLoyaltyFactor, 0);
}

// ---- after a fall ------------------------------------------------------------------------------

CBushou* CLiveSiegeServices::ChooseCastleLord(CKyoten* base) {
  return base != nullptr ? PickJoushu(base, nullptr) : nullptr;
}

// No rule picks among a delegated winner, the corps of its target base and the slot-0
// corps: the base goes to the clan's slot-0 corps.
CGundan* CLiveSiegeServices::ChooseFallOwner(CGundan*, CKyoten*, CGundan* lordCorps) {
  return lordCorps;
}

// A taken base starts with its province's popular-support parameter.
std::int32_t CLiveSiegeServices::GetPostCaptureSupport(const CKyoten* base) {
  return base != nullptr ? GetProvinceTamichuuParam(GetKyotenProvince(base)) : 0;
}

// The key base's capture tells the tutorial: by the player's clan it reaches its last step,
// by clan 48 it is lost.
bool CLiveSiegeServices::PassesQuestTest(const CSeiryoku* clan) {
  return clan != nullptr && clan->IsPlayer();
}
void CLiveSiegeServices::RaiseQuestEvent(std::int32_t event) {
  GetWorld()->GetTutorial().EnterStep(event);
}
void CLiveSiegeServices::RaiseKeyBaseSecondEvent() { GetWorld()->GetTutorial().FailBaseTaken(); }

// ---- notices

// The besieger's commander reports the event over the unit at once.
void CLiveSiegeServices::AnnounceUnitEvent(CButai* unit, std::int32_t event) {
  if (unit != nullptr && event >= 0 && event < static_cast<std::int32_t>(kReportMessageIds.size()))
    unit->PostReport(static_cast<std::uint8_t>(event), unit->GetCommander(), nullptr, true);
}

// No rule sets a byte of the game state that silences a fall's announcements (nor names which
// of its interface bytes it would be), so a fall is always announced.
bool CLiveSiegeServices::AreAnnouncementsSuppressed() { return false; }

// ---- the threat warning -----------------------------------------------------------------------

bool CLiveSiegeServices::IsAnyQuestRunning() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state == nullptr) return false;
  for (std::int32_t q = kLiveSiegeFirstWatchedQuest; q < CQuest::kCount; ++q) {
    const CQuest* quest = world->GetQuest(q);
    if (quest != nullptr && quest->IsValid() && state->GetQuestState(q) == kLiveSiegeQuestRunning)
      return true;
  }
  return false;
}

std::vector<CMapObject*> CLiveSiegeServices::CollectObjectsAtVertex(const CKyoten* base) {
  std::vector<CMapObject*> objects;
  CMapGraphVertex* vertex = base != nullptr ? GetKyotenNetworkVertex(base) : nullptr;
  if (vertex != nullptr) CollectObjectsNear(objects, vertex, 0, false, 0, false);
  return objects;
}

bool CLiveSiegeServices::IsUnitBoundFor(const CMapObject* unit, const CKyoten* base) {
  const CButai* butai = AsButai(unit);
  return butai != nullptr && base != nullptr && butai->UnitGoal().GetKyotenRaw() == base;
}
