// Tribe reinforcements: at the middle of every engagement cycle each side of a fight may
// draw a unit from a tribe that supports one of its clans, placed beside its host unit and
// joined to the host's engagements at once.
#include "game/army/tribe_reinforcement.h"

#include "game/army/butai.h"
#include "game/army/butai_create.h"
#include "game/army/butai_step.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_siege.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_object.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/tribes/kokujin_soldiers.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t kReinforcementPhase = 6;
constexpr std::int32_t kHelpAchievement = 8;
constexpr std::int32_t kHelpCollectionItem = 12;
constexpr std::int32_t kHelpMessage = 18962;
constexpr std::int32_t kHelpSound = 14;
// A tribe that cannot reach the fight or serves no clan sorts behind every other.
constexpr std::uint64_t kFarTribeWeight = 8388608;

// Travel times here use the officer unit's speed parameter, both for ranking tribes and for the
// message delay, so the two stay comparable.
std::int32_t TribeTravelTime(MapPoint from, MapPoint to) {
  return CalcTravelTimeScaled(from, to, GetParam(ParamId::BUSYOUUNIT_IDOU_SPEED));
}

bool HasMessageFlag(const CKokujin* tribe) {
  for (std::int32_t i = 0; i < 16; ++i)
    if (tribe->TestFlag(i)) return true;
  return false;
}

// The tribe's help for the player's clan unlocks its achievement.
void RecordTribeHelp(const CSeiryoku* clan) {
  // Help given to another clan leaves the records alone, as does an achievement that is
  // suppressed. The collection item is raised only from state 0, so a later state is not set back
  // to 1.
  if (!CanUpdateRecords() || clan == nullptr || clan != GetPlayerSeiryoku()) return;
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  if (record.IsSuppressed(kHelpAchievement)) return;
  record.Unlock(kHelpAchievement);
  if (record.GetItemState(kHelpCollectionItem) == 0) record.SetItemState(kHelpCollectionItem, 1);
  record.UnlockCompletion();
}

void AnnounceTribeHelp(CKokujin* tribe, CButai* host, CButai* reinforcement,
                       const CMapObject* target) {
  // A tribe with any of its 16 flags set that is within the delay time of the host gives no speech
  // now. The log entry and the sound follow in either case.
  const bool delayed =
      HasMessageFlag(tribe) && TribeTravelTime(host->GetPosition(), tribe->GetPosition()) <=
                                   GetParam(ParamId::KOKUJIN_H07_MESSAGE_DELAY);
  if (!delayed && reinforcement->GetCommander() != nullptr) {
    // No support word is kept for a tribe: the plain variants of the speech.
    const std::uint8_t kind = target != nullptr && target->IsKyoten() ? 22 : 21;
    CEntityRef subject;
    subject.SetButai(host);
    reinforcement->PostReport(kind, reinforcement->GetCommander(), &subject, true);
  }
  const CWorld* world = GetWorld();
  if (world != nullptr && world->GetGameState() != nullptr) {
    const MsgArg arg = MsgArg::Of(static_cast<const CMapObject*>(tribe));
    PostActionLogDated2(world->GetGameState()->GetCurrentDate(), 3, 0,
                        GetSimPresentation().GetMsg(kHelpMessage, &arg, 1), host->GetSeiryoku());
  }
  GetSimPresentation().PlaySe(kHelpSound, 0, 3);
}

// Runs in three stages: gather the tribes that could help, pick the one with the lowest key, then
// find a host unit of the clan it leans to. A side that contains a base or already has a tribe
// unit draws nothing. Members are used without a null test, so the side must hold no null entries.
void TryReinforceSide(const GameList<CMapObject*>& side, bool playerPresent) {
  for (const CMapObject* member : side)
    if (member->IsKyoten() || member->IsKokujinButai()) return;

  std::vector<const CMapGraphElement*> vertices;
  std::vector<CKokujin*> tribes;
  std::vector<std::int32_t> soldiers;
  for (CMapObject* member : side) {
    const CButai* unit = AsButai(member);
    if (unit == nullptr || !unit->HasFlags(CButai::kFlagGroupHead)) continue;
    CEntityRef ref;
    ref.SetMapObject(member);
    const CMapGraphElement* vertex = ref.GetNetworkElement();
    // Group heads sharing a vertex are looked up once, by the first of them.
    if (std::find(vertices.begin(), vertices.end(), vertex) != vertices.end()) continue;
    vertices.push_back(vertex);
    // Each new vertex replaces the candidates of the last one.
    ListReinforcingTribes(member, unit->GetSeiryoku(), tribes, &soldiers);
  }
  if (tribes.empty() || vertices.empty()) return;

  const CMapGraphElement* first = vertices.front();
  MapPoint firstPoint{};
  for (CMapObject* member : side) {
    CEntityRef ref;
    ref.SetMapObject(member);
    if (ref.GetNetworkElement() == first) {
      firstPoint = member->GetPosition();
      break;
    }
  }
  // The list size stands for no choice yet, so the first tribe is taken whatever its key. After
  // that a strictly smaller key is needed, and equal keys keep the earlier tribe.
  std::size_t best = tribes.size();
  std::uint64_t bestKey = 0;
  for (std::size_t i = 0; i < tribes.size(); ++i) {
    CKokujin* tribe = tribes[i];
    const bool serves = CanTribeReachElement(first, tribe) && IsValidRecord(tribe->GetOwner());
    const std::uint64_t key = KokujinReinforcementKey(
        tribe->GetIndex(), TribeTravelTime(firstPoint, tribe->GetPosition()), serves);
    if (best == tribes.size() || key < bestKey) {
      best = i;
      bestKey = key;
    }
  }
  CKokujin* winner = tribes[best];
  // The soldiers list runs parallel to the tribes, so one index serves both. If the winner has no
  // soldiers to send, the side gets nothing; the next best tribe is not tried.
  const std::int32_t count = soldiers[best];
  if (count < 1) return;

  const CSeiryoku* patron = GetKokujinLeaningClan(winner);
  CButai* host = nullptr;
  CMapObject* target = nullptr;
  // The host is the first group head of the patron clan with an active engagement target. The new
  // unit takes over its position, heading, place and target, so without such a host none can be
  // created.
  for (CMapObject* member : side) {
    CButai* unit = AsButai(member);
    if (unit == nullptr || !unit->HasFlags(CButai::kFlagGroupHead) || unit->GetSeiryoku() != patron)
      continue;
    CMapObject* aim = unit->GetEngagementTarget();
    if (!IsActiveMapObject(aim)) continue;
    host = unit;
    target = aim;
    break;
  }
  if (host == nullptr) return;

  CButai* created = CreateKokujinButai(winner, count, host->GetPosition(), host->GetHeadingPoint(),
                                       host->GetCurrentElement(), host->GetCurrentNode(), target);
  // Contacts are collected before the new unit joins the host's engagements, and both steps are
  // left out when creation gave no active unit.
  if (IsActiveMapObject(created)) {
    CollectButaiContacts(*created);
    GetKaisenManager().JoinKaisenOf(created, host);
    if (playerPresent && host->IsPlayerDirect()) AnnounceTribeHelp(winner, host, created, target);
  }
  RecordTribeHelp(patron);
}

}  // namespace

// Packs three criteria into one number, compared in the order reach and service, travel time,
// index. Tribe 3 at time 10 gives 3 + 2560 = 2563 and loses to tribe 200 at time 9 with 200 + 2304
// = 2504. The order holds while indexes stay below 256 and times below kFarTribeWeight; negative
// values count as 0.
std::uint64_t KokujinReinforcementKey(std::int32_t tribeId, std::int32_t travelTime,
                                      bool reachesAndServes) {
  const auto travel = static_cast<std::uint64_t>(std::max(travelTime, 0));
  return static_cast<std::uint64_t>(std::max(tribeId, 0)) +
         256 * (travel + kFarTribeWeight * (reachesAndServes ? 0 : 1));
}

void CheckKokujinReinforcements() {
  CKaisenManager& registry = GetKaisenManager();
  // The minimum of 1 keeps the remainder below from dividing by zero. A cycle of 12 matches ages
  // 6, 18 and 30, while a cycle of 6 or less never matches.
  const std::uint32_t cycle = std::max(registry.GetCycleLength(), 1u);
  const bool playerPresent = GetPlayerSeiryoku() != nullptr;
  // The next engagement is read after the attempt, so reinforcing must leave the current one in
  // the list.
  for (CKaisen* k = registry.GetFirstKaisen(); k != nullptr; k = k->GetNext())
    if (!k->IsFrozen() && k->GetAge() % cycle == kReinforcementPhase)
      TryKokujinReinforcement(k, playerPresent);
}

void TryKokujinReinforcement(CKaisen* kaisen, bool playerPresent) {
  if (kaisen == nullptr) return;
  // A fight at a base counts only while the base has its besieged bit set; a fight without a base
  // passes directly.
  if (const CKyoten* base = kaisen->GetKyoten();
      base != nullptr && !base->TestFlag(kyoten_siege::kBitBesieged))
    return;
  std::array<GameList<CMapObject*>, 2> sides;
  // Both sides are split before either draws, so a unit created for the first is not in the list
  // used for the second.
  kaisen->SplitSides(sides[0], sides[1], nullptr);
  if (sides[0].empty() || sides[1].empty()) return;
  for (const GameList<CMapObject*>& side : sides) TryReinforceSide(side, playerPresent);
}
