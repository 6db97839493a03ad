// The upkeep at the start of the command phase (see command_phase_upkeep.h).
#include "game/world/turn/command_phase_upkeep.h"

#include "game/army/butai_cleanup.h"
#include "game/core/param_table.h"
#include "game/save/achievement_record.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/orders/meirei.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/officers/ability_reports.h"
#include "game/world/sim_presentation.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/help_flags.h"
#include "game/world/turn/seiryoku_power.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "game/world/world_contract.h"
#include "game/world/world_cursors.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace {

// Kinds 11 and 17 are paid by the player clan's corps 0 in PayGaikouUpkeep; kind 16 is paid in
// PayKeiryakuUpkeep by whichever corps holds the order.
constexpr std::int32_t kGaikouYosanOrderKind = 11;
constexpr std::int32_t kMitsudanOrderKind = 16;
constexpr std::int32_t kChouteiOrderKind = 17;
constexpr std::int32_t kGaikouLedgerCategory = 4;
constexpr std::int32_t kGrowthNoticeLogCategory = 4;
// The payment priority of the target clan's attitude toward the player (0..7).
constexpr std::array<std::int32_t, 8> kGaikouAttitudePriority = {3, 7, 6, 1, 5, 2, 0, 4};
// Bounds trait recording only: an officer with this index or above adds no traits to the record,
// while RecordBushouCollection applies no such limit.
constexpr std::int32_t kCollectionOfficerLimit = 1855;
constexpr std::int32_t kUpkeepTraits = 247;

// Not owned here. While it is null the player clan's policy renewal is skipped and the rest of the
// upkeep still runs.
ICommandPhaseUpkeepServices* gCommandPhaseUpkeepServices = nullptr;

// A run of the game state's notice bytes: the first byte and the count.
struct UpkeepNoticeBytes {
  std::size_t first;
  std::size_t count;
};
// The three runs must tile the notice bytes without gap or overlap: 0..8, then 9..10, then 11. A
// new notice byte means moving the later runs too; the assertion below checks only that the last
// run ends at kUiFlags.
constexpr UpkeepNoticeBytes kUpkeepFirstNotices = {0, 9};  // the phase flag and eight notices
constexpr UpkeepNoticeBytes kUpkeepLaterNotices = {9, 2};
constexpr UpkeepNoticeBytes kUpkeepGrowthNotices = {11, 1};
static_assert(kUpkeepGrowthNotices.first + kUpkeepGrowthNotices.count ==
              static_cast<std::size_t>(CGameState::kUiFlags));

// The run is not checked against the array at run time, so pass only the constants above.
void ClearUpkeepNotices(CGameState& state, UpkeepNoticeBytes bytes) {
  std::fill_n(state.UiFlags + bytes.first, bytes.count, std::uint8_t{0});
}

CGameState* UpkeepGameState() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

// A smaller result is paid earlier. Attitude 6 gives 0 and goes first, attitude 1 gives 7, and a
// value outside 0..7 gives 8, behind all the known ones. Without a world contract the attitude
// counts as 0, which gives 3.
std::int32_t GaikouPriority(const CSeiryoku* target, const CSeiryoku* player) {
  IWorldContract* contract = GetWorldContract();
  const std::int32_t attitude =
      contract != nullptr ? contract->GetAttitudeToPlayer(target, player) : 0;
  return attitude >= 0 && attitude < 8 ? kGaikouAttitudePriority[attitude] : 8;
}

std::int32_t GaikouFriendship(const CSeiryoku* target, const CSeiryoku* player) {
  IWorldContract* contract = GetWorldContract();
  return contract != nullptr ? contract->GetFriendship(target, player) : 0;
}

// Returns a snapshot in registry order. The callers cancel and finish orders while they loop, so
// they must not do it from inside the registry's own walk.
std::vector<CMeirei*> GatherUpkeepOrders(std::int32_t kind) {
  std::vector<CMeirei*> orders;
  CMeireiManager* registry = GetMeireiManager();
  if (registry == nullptr) return orders;
  registry->ForEach([&](CMeirei* order) {
    if (order != nullptr && !order->IsFinished() && order->GetKind() == kind) {
      orders.push_back(order);
    }
  });
  return orders;
}

void AbortUpkeepOrder(CMeirei* order) {
  order->Cancel();
  order->Finish();
}

// One corps pays for all these orders, each at the same cost. With a cost of 100 and 250 gold, two
// orders are paid, the third is aborted and raises the shortage flag, and the ledger gets 200. If
// the player clan or its corps 0 is missing or invalid, every order is aborted.
void PayGaikouUpkeep(CGameState& state) {
  // Cleared first, so after the pass the flag tells of this phase's shortage and not of an earlier
  // one.
  state.SetStateFlag(kGaikouShortStateFlag, false);
  CSeiryoku* player = GetPlayerSeiryoku();
  CGundan* payer = player != nullptr && player->IsValid() ? player->GetGundan(0) : nullptr;
  const bool present = payer != nullptr && payer->IsValid();
  const std::int32_t cost = GetParam(ParamId::GAIKOU_H07_WORK_MONEY);
  std::int32_t paid = 0;
  const auto pay = [&](CMeirei* order) {
    // The gold is read anew for each order, because the payments before it have already been taken
    // from the same corps.
    if (present && payer->GetGold() >= cost) {
      SubGundanKin(payer, cost);
      ++paid;
    } else {
      state.SetStateFlag(kGaikouShortStateFlag, true);
      AbortUpkeepOrder(order);
    }
  };
  std::vector<CMeirei*> budget = GatherUpkeepOrders(kGaikouYosanOrderKind);
  // The order matters only when there is gold to share out; without a payer all of them are
  // aborted anyway.
  if (present) std::stable_sort(budget.begin(), budget.end(), CompareGaikouMeirei);
  for (CMeirei* order : budget) pay(order);
  // These come after the sorted kind 11 orders and live on what those left, so they are the first
  // to go short. Among themselves they keep registry order.
  for (CMeirei* order : GatherUpkeepOrders(kChouteiOrderKind)) pay(order);
  // Booked once as a total of the paid orders; aborted ones add nothing.
  GetKinLedger().AddCategory(kGaikouLedgerCategory, paid * cost, false);
}

// Each corps pays for its own orders from its own gold, so one corps running short does not touch
// another's. The world is used without a null check: the caller must have made sure that it
// exists.
void PayKeiryakuUpkeep(CGameState& state) {
  state.SetStateFlag(kKeiryakuShortStateFlag, false);
  const std::int32_t cost = GetParam(ParamId::KEIRYAKU_H07ZV_MITSUDAN_COMMAND_COST);
  const std::vector<CGundan*> corpsList(GetWorld()->GetGundanList().begin(),
                                        GetWorld()->GetGundanList().end());
  for (CGundan* corps : corpsList) {
    if (corps == nullptr) continue;
    // Collected before anything is paid or aborted, so that ending an order cannot disturb the
    // walk over the corps' own order list.
    std::vector<CMeirei*> orders;
    for (auto it = corps->BaseOrdersBegin(); it != corps->BaseOrdersEnd(); ++it) {
      CMeirei* order = *it;
      if (order != nullptr && !order->IsFinished() && order->GetKind() == kMitsudanOrderKind) {
        orders.push_back(order);
      }
    }
    if (orders.empty()) continue;
    const bool playerCorps = corps->IsPlayerClan();
    std::stable_sort(orders.begin(), orders.end(),
                     [playerCorps](const CMeirei* a, const CMeirei* b) {
                       return CompareMitsudanMeirei(a, b, playerCorps);
                     });
    for (CMeirei* order : orders) {
      if (corps->GetGold() < cost) {
        // Computer corps lose unpaid orders in the same way, but only a shortage in the player's
        // clan raises the flag.
        if (playerCorps) state.SetStateFlag(kKeiryakuShortStateFlag, true);
        AbortUpkeepOrder(order);
      } else {
        SubGundanKin(corps, cost);
      }
    }
  }
}

// The growth notices the officer growth rules filled, with the notice byte cleared beside
// them.
void ClearUpkeepGrowthNotices(CGameState& state) {
  ClearGrowthNotices();
  ClearUpkeepNotices(state, kUpkeepGrowthNotices);
}

// Posts at most one log entry, for the featured officer alone, and nothing when there is no such
// officer or no player clan. The entry carries yesterday's date.
void PostGrowthNotice() {
  CSeiryoku* player = GetPlayerSeiryoku();
  CBushou* featured = GetFeaturedGrowthBushou();
  if (player == nullptr || featured == nullptr) return;
  ISimPresentation& ui = GetSimPresentation();
  const MsgArg titleArgs[] = {MsgArg::Of(featured)};
  const std::string title = ui.GetMsg(18806, titleArgs, 1);
  const MsgArg args[] = {MsgArg::Of(featured), MsgArg::Of(featured->GetDaimyou())};
  const std::string text = ui.GetMsg(16515, args, 2);
  CGameDate yesterday;
  PostActionLogDated(GetYesterdayDate(yesterday), kGrowthNoticeLogCategory, 0, text.c_str(), player,
                     featured, title.c_str());
}

// Prisoners count as well as generals, but either way the officer's own clan must be the player's.
bool ServesPlayerForCollection(const CBushou* officer) {
  if (officer == nullptr || !officer->IsValid()) return false;
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (player == nullptr || officer->GetSeiryoku() != player) return false;
  return officer->status == BushouStatus::Prisoner || officer->status == BushouStatus::General;
}

}  // namespace

ICommandPhaseUpkeepServices* GetCommandPhaseUpkeepServices() { return gCommandPhaseUpkeepServices; }

// Returns the service that was installed before, so a caller can put it back afterwards. Null is
// accepted and uninstalls.
ICommandPhaseUpkeepServices* SetCommandPhaseUpkeepServices(ICommandPhaseUpkeepServices* services) {
  ICommandPhaseUpkeepServices* previous = gCommandPhaseUpkeepServices;
  gCommandPhaseUpkeepServices = services;
  return previous;
}

CSeiryoku* GetGaikouMeireiTarget(const CMeirei* order) {
  const CEntityRef* target = order != nullptr ? order->GetFirstTarget() : nullptr;
  return target != nullptr ? target->GetSeiryoku() : nullptr;
}

CBushou* GetMitsudanMeireiTarget(const CMeirei* order) {
  const CEntityRef* target = order != nullptr ? order->GetFirstTarget() : nullptr;
  return target != nullptr ? target->GetBushou() : nullptr;
}

// For two valid targets the attitude priority decides first, then the higher friendship, then the
// lower clan index. Friendship 80 at priority 3 is therefore still paid after friendship 10 at
// priority 0.
bool CompareGaikouMeirei(const CMeirei* a, const CMeirei* b) {
  const CSeiryoku* ta = GetGaikouMeireiTarget(a);
  const CSeiryoku* tb = GetGaikouMeireiTarget(b);
  if (!IsValidRecord(ta) || !IsValidRecord(tb)) return a->GetId() < b->GetId();
  const CSeiryoku* player = GetPlayerSeiryoku();
  const std::int32_t pa = GaikouPriority(ta, player);
  const std::int32_t pb = GaikouPriority(tb, player);
  if (pa != pb) return pa < pb;
  const std::int32_t fa = GaikouFriendship(ta, player);
  const std::int32_t fb = GaikouFriendship(tb, player);
  if (fa != fb) return fa > fb;
  return ta->GetIndex() < tb->GetIndex();
}

// Orders that sort first are paid first, so the last ones are aborted when gold runs out. The main
// key is loyalty minus ambition, smallest first: 40 - 70 = -30 comes before 80 - 50 = 30.
bool CompareMitsudanMeirei(const CMeirei* a, const CMeirei* b, bool playerCorps) {
  const CBushou* ta = GetMitsudanMeireiTarget(a);
  const CBushou* tb = GetMitsudanMeireiTarget(b);
  if (ta == nullptr || tb == nullptr) return a->GetId() < b->GetId();
  const std::int32_t ma = ta->GetLoyaltyScore() - ta->GetAmbition();
  const std::int32_t mb = tb->GetLoyaltyScore() - tb->GetAmbition();
  if (ma != mb) return ma < mb;
  // Equal differences are split by a key that depends on the paying side: the officer's hanshin
  // for the player's corps, the stratagem slot's disloyalty for the others, the lower value first
  // in both.
  if (playerCorps) {
    if (ta->hanshin != tb->hanshin) return ta->hanshin < tb->hanshin;
  } else {
    const CKeiryakuSlot* ra = GetKeiryakuSlot(ta);
    const CKeiryakuSlot* rb = GetKeiryakuSlot(tb);
    if (ra != nullptr && rb != nullptr && ra->disloyalty != rb->disloyalty) {
      return ra->disloyalty < rb->disloyalty;
    }
  }
  return ta->GetIndex() < tb->GetIndex();
}

// A player's phase that resumes (after a load, or back from the settings screen) was saved
// where the player could save, after its start-of-phase work and the computer turns; the set-
// up and the turns are skipped then, and the upkeep with them: run again it would give the
// computer corps back the workers their new orders hold and count the clans' power anew. A
// watched phase, and one under a field battle, runs its start again.
bool ResumesWithoutStartWork(const CGameState& state) {
  return state.IsResumed() && GetPlayerSeiryoku() != nullptr && !IsKaisenActive();
}

// Does nothing without a world and game state. The payments and recorders below rely on that
// check, and the sequence matters: policies before power scores, payments before the growth notice
// is posted and cleared.
void StartCommandPhaseUpkeep() {
  CWorld* world = GetWorld();
  CGameState* state = UpkeepGameState();
  if (world == nullptr || state == nullptr) return;
  ClearUpkeepNotices(*state, kUpkeepFirstNotices);
  for (const std::int32_t bit : help_flag::kAutoUsedBits) state->SetHelpFlag(bit, false);
  // Every corps in play, whatever its active flag: a corps read from a scenario has the flag
  // clear, and nothing else gives a computer corps its workers back.
  for (CGundan* corps : world->GetGundanList()) RecomputeFreeWorkers(corps);
  ClearUpkeepNotices(*state, kUpkeepLaterNotices);
  const std::vector<CSeiryoku*> clans(world->GetSeiryokuList().begin(),
                                      world->GetSeiryokuList().end());
  for (CSeiryoku* clan : clans) {
    if (clan == nullptr) continue;
    if (clan->IsPlayer()) {
      if (ICommandPhaseUpkeepServices* services = GetCommandPhaseUpkeepServices()) {
        services->RenewSeisaku(clan);
      }
      // Skips the reset below even when no service is installed, so the player's adopted policies
      // are never wiped here.
      continue;
    }
    for (std::int32_t id = 0; id < CSeisaku::kCount; ++id) clan->SetPolicyAdopted(id, false);
  }
  // A separate pass, so that every clan's policies are already renewed or dropped when the first
  // power score is taken.
  for (CSeiryoku* clan : clans) {
    if (clan == nullptr) continue;
    clan->SetSmallValue2(SeiryokuPowerScore(clan));
    clan->SetValue601(clan->CountKyoten(false));
  }
  // Runs before the other payment: the player's corps 0 may owe both, and what is spent here is no
  // longer there for its kind 16 orders.
  PayGaikouUpkeep(*state);
  PayKeiryakuUpkeep(*state);
  // Must come before the clearing below, since it reads the featured officer of the growth
  // notices.
  PostGrowthNotice();
  ClearUpkeepGrowthNotices(*state);
  RecordPlayerCollections(nullptr);
}

// The start work and the latching of the player's bases go together and are both skipped on a
// resumed phase, under the skip flag or without a game state. The army units are refreshed in
// every case.
bool RunCommandPhaseUpkeep() {
  const CGameState* state = UpkeepGameState();
  if (state != nullptr && !state->TestStateFlag(kUpkeepSkipStateFlag) &&
      !ResumesWithoutStartWork(*state)) {
    StartCommandPhaseUpkeep();
    LatchPlayerDirectBases();
  }
  RefreshArmyUnits();
  return true;
}

void LatchPlayerDirectBases() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (CKyoten* base : world->GetKyotenList()) {
    if (IsValidRecord(base) && base->IsPlayerDirectBase()) base->SaveKaihatsuFlags();
  }
}

// With an officer, records that one alone; with null, walks all officer ids. The single officer
// needs no check here because both recorders test for themselves that he serves the player.
void RecordPlayerCollections(CBushou* officer) {
  const CWorld* world = GetWorld();
  if (world == nullptr || GetPlayerSeiryoku() == nullptr) return;
  if (officer != nullptr) {
    RecordTokuseiCollection(officer);
    RecordBushouCollection(officer);
    return;
  }
  for (std::int32_t id = 0; id < kBushouCount; ++id) {
    const CBushou* each = world->GetBushou(id);
    if (!ServesPlayerForCollection(each)) continue;
    RecordTokuseiCollection(each);
    RecordBushouCollection(each);
  }
}

// Marks are only ever set, so a trait stays recorded after its officer leaves the clan. Nothing is
// written while records may not be updated.
void RecordTokuseiCollection(const CBushou* officer) {
  if (!ServesPlayerForCollection(officer) || officer->GetIndex() >= kCollectionOfficerLimit ||
      !CanUpdateRecords()) {
    return;
  }
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  const CWorld* world = GetWorld();
  for (std::int32_t trait = 0; trait < kUpkeepTraits; ++trait) {
    if (IsValidRecord(world->GetTokusei(trait)) && officer->HasTokusei(trait) != 0) {
      record.SetTrait(trait, true);
    }
  }
}

void RecordBushouCollection(const CBushou* officer) {
  if (!ServesPlayerForCollection(officer) || !CanUpdateRecords()) return;
  CSystemConfig::GetInstance().GetAchievements().SetOfficerRegistered(officer->GetIndex(), true);
}
