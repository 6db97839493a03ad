// The imperial court command's tab states, rank list and execution.
#include "game/command/diplomacy/choutei_command.h"

#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/command/command_corps.h"
#include "game/command/diplomacy/gaikou_orders.h"
#include "game/command/kaihatsu_posts.h"
#include "game/command/officer_candidates.h"
#include "game/command/order_frame.h"
#include "game/command/strategy/command_reports.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/officers/court_rank.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Decides which of the three court tabs are open, lists the ranks a clan may ask for, and carries
// out and reports the player's choice. The state functions only read the world: they return 0 for
// an open tab or a code for the reason it is closed, and the availability check turns the envoy
// tab's code into a refusal message. ConfirmChoutei shows the speech or message first and then
// hands the same parameters to ExecuteChoutei, which makes the changes. A request leaves its days
// on the asking clan and clears the rank's vacancy, and the state functions read both on their
// next call.
constexpr std::int32_t kChouteiMsgNoOfficer = 16318;
constexpr std::int32_t kChouteiMsgNoGold = 16319;
constexpr std::int32_t kChouteiMsgNothing = 16320;
constexpr std::int32_t kChouteiMsgAppointed = 16321;
constexpr std::int32_t kChouteiMsgRelieved = 16322;
constexpr std::int32_t kChouteiMsgReplaced = 16323;
constexpr std::int32_t kChouteiMsgRequestBox = 18525;
constexpr std::int32_t kChouteiMsgRequestLog = 18526;
constexpr std::int32_t kChouteiMsgNominationBox = 18527;
constexpr std::int32_t kChouteiMsgNominationLog = 18528;
constexpr std::int32_t kChouteiLogCategory = 2;
constexpr std::int32_t kChouteiLogFlag = 1;
constexpr std::int32_t kChouteiBoxStyle = 0;

// The tab states' codes.
constexpr std::int32_t kChouteiOpen = 0;
// The codes overlap: 1 means no officer on the envoy tab but too little trust on the other two,
// and 2 means no gold or a pending request. A code can only be read together with the function
// that returned it.
constexpr std::int32_t kChouteiNoOfficer = 1;
constexpr std::int32_t kChouteiNoGold = 2;
constexpr std::int32_t kChouteiShortOfTrust = 1;
constexpr std::int32_t kChouteiRequestPending = 2;
constexpr std::int32_t kChouteiNothingToAsk = 3;

CGameState* ChouteiGameState() {
  CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

bool ChouteiHasSuzerain(const CSeiryoku* clan) { return IsValidRecord(clan->GetSuzerain()); }

// One evaluation of the request and nomination tabs: the offered ranks are read once, and
// each clan's lord rank and national power at most once (KaniEligibility).
class ChouteiEvaluation {
 public:
  // The vacancies are read once, here. A rank whose word ExecuteChoutei sets to 0 afterwards stays
  // in an existing object, so build a new one for each query instead of keeping it.
  ChouteiEvaluation() {
    const CGameState* state = ChouteiGameState();
    for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
      const CTokusei* rank = GetTokusei(id);
      if (rank != nullptr && GetKaniAvailability(state, id) != 0) offered_.push_back(rank);
    }
  }
  // The eligibility object is made once per clan, outside the lambda, so its lord rank and power
  // serve the whole scan, which stops at the first rank that fits. The own clan's request passes
  // false for powerTest, a nomination true.
  bool AnyRankFor(const CSeiryoku* clan, bool powerTest) const {
    KaniEligibility eligibility(clan);
    return std::any_of(offered_.begin(), offered_.end(), [&](const CTokusei* rank) {
      return eligibility.CanReceive(rank, true, powerTest, false);
    });
  }
  bool CanNominate(const CSeiryoku* player, const CSeiryoku* clan) const {
    if (player == nullptr || clan == nullptr || player == clan) return false;
    if (IsRivalRengou(player, clan)) return false;
    const GaikouStance stance = GetAttitudeToPlayer(clan);
    if (stance == GaikouStance::Danzetsu || stance == GaikouStance::Shinrai) return false;
    // A bond between the two clans themselves is allowed in either direction. If the clan's
    // suzerain is the player it passes; if it is some third clan it fails, and the next line
    // applies the same rule to the player's own suzerain.
    if (ChouteiHasSuzerain(clan) && clan->GetSuzerain() != player) return false;
    if (ChouteiHasSuzerain(player) && player->GetSuzerain() != clan) return false;
    // The rank scan comes last because it is the longest test; the checks above reject most
    // unsuitable pairs without it.
    return AnyRankFor(clan, true);
  }

 private:
  std::vector<const CTokusei*> offered_;
};

// The days that ExecuteChoutei stores in slot 0 double as the pending mark, so a value above 0 on
// one clan, not just the player's, closes both the request and the nomination tab.
bool AnyCourtRequestPending() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return false;
  const auto& clans = world->GetSeiryokuList();
  return std::any_of(clans.begin(), clans.end(), [](const CSeiryoku* clan) {
    return IsValidRecord(clan) && clan->GetCourtValue(0, 0) > 0;
  });
}

// Steps 1 to 3 of the request and nomination states; -1 when the tab may be open.
std::int32_t ChouteiRequestGate(const CSeiryoku* player, ChouteiTab tab) {
  if (player == nullptr) return kChouteiNothingToAsk;
  // Trust equal to the cost is enough: with a cost of 30, a favour of 30 passes and 29 gives code
  // 1. This test comes before the pending one, so a clan that fails both is told about trust.
  if (player->GetCourtFavour() < GetChouteiTrustCost(tab)) return kChouteiShortOfTrust;
  if (AnyCourtRequestPending()) return kChouteiRequestPending;
  return -1;
}

// The clan's court trust less the cost, not below 0.
void PayCourtTrust(CSeiryoku* clan, std::int32_t cost) {
  // With a favour of 20 and a cost of 30 the result is 0, not -10. PreviewChouteiTrust uses the
  // same formula, so the value shown beforehand matches the charge.
  clan->SetCourtFavour(std::max(0, clan->GetCourtFavour() - cost));
}

// The envoy's month is given back only for an order that was stopped, and charged only for
// one that was created.
void ExecuteChouteiEnvoy(CSeiryoku* clan, const ChouteiOrderParams& params) {
  // This also covers both being null, when there is nobody to appoint or relieve.
  if (params.newAgent == params.currentAgent) return;
  CGundan* corps = GetPlayerCommandCorps();
  const std::int32_t cost = GetParam(ParamId::GAIKOU_H07_WORK_MONEY);
  if (params.currentAgent != nullptr) {
    // The refund depends on an order actually being found, not just on currentAgent being set.
    // Relieving an envoy thus returns one month's cost, appointing one takes it, and replacing one
    // does both, for a net change of 0.
    if (CMeireiChoutei* running = FindChouteiOrder(clan)) {
      running->Cancel();
      running->Finish();
      AddGundanKin(corps, cost);
    }
  }
  if (params.newAgent == nullptr) return;
  auto* order = static_cast<CMeireiChoutei*>(
      CastMeirei(CreateAndRegisterMeirei(CMeireiChoutei::kKind), CMeireiChoutei::kKind));
  // Leaving here means no charge and no change to the new envoy's posts, but a previous envoy has
  // already been stopped and refunded.
  if (order == nullptr) return;
  GameList<CBushou*> officers;
  officers.push_back(params.newAgent);
  // Built before Setup puts the officer on the order, while Release runs only once the order is
  // set up and paid for.
  const KaihatsuPostRelease posts(officers);
  order->Setup(params.newAgent);
  SubGundanKin(corps, cost);
  posts.Release();
}

}  // namespace

// Scans the live orders and matches on the clan of the envoy, not on a clan stored in the order.
// An order without a leader, or whose leader has no clan, is never matched.
CMeireiChoutei* FindChouteiOrder(const CSeiryoku* clan) {
  const CMeireiManager* registry = GetMeireiManager();
  if (clan == nullptr || registry == nullptr) return nullptr;
  const std::int32_t index = clan->GetIndex();
  for (CMeirei* order : registry->LiveOrders()) {
    // The kind test is what the static_cast below relies on; keep it ahead of the cast.
    if (order == nullptr || order->IsFinished() || order->GetKind() != CMeireiChoutei::kKind)
      continue;
    const CBushou* envoy = order->GetLeader();
    const CSeiryoku* own = envoy != nullptr ? envoy->GetSeiryoku() : nullptr;
    if (own != nullptr && own->GetIndex() == index) return static_cast<CMeireiChoutei*>(order);
  }
  return nullptr;
}

CBushou* GetChouteiAgent(const CSeiryoku* clan) {
  const CMeireiChoutei* order = FindChouteiOrder(clan);
  CBushou* envoy = order != nullptr ? order->GetLeader() : nullptr;
  return IsValidRecord(envoy) ? envoy : nullptr;
}

// The envoy tab costs no trust because its price is gold, charged in ExecuteChouteiEnvoy.
std::int32_t GetChouteiTrustCost(ChouteiTab tab) {
  switch (tab) {
    case ChouteiTab::kRequest:
      return GetParam(ParamId::GAIKOU_H07ZV_COMMAND_CHOUTEI_KANI);
    case ChouteiTab::kNomination:
      return GetParam(ParamId::GAIKOU_H07ZV_COMMAND_CHOUTEI_SUIKYO);
    case ChouteiTab::kDiplomacy:
      break;
  }
  return 0;
}

std::int32_t PreviewChouteiTrust(const CSeiryoku* clan, ChouteiTab tab) {
  if (clan == nullptr) return 0;
  return std::max(0, clan->GetCourtFavour() - GetChouteiTrustCost(tab));
}

std::int32_t GetChouteiDiplomacyState() {
  const CGundan* corps = GetPlayerCommandCorps();
  const CSeiryoku* clan = GetPlayerSeiryoku();
  if (corps == nullptr || clan == nullptr) return kChouteiNoOfficer;
  // A working envoy opens the tab before officers and gold are looked at; otherwise a clan with no
  // gold or no idle officer could not relieve him.
  if (GetChouteiAgent(clan) != nullptr) return kChouteiOpen;
  if (!ClanHasIdleOfficer(clan)) return kChouteiNoOfficer;
  if (corps->GetGold() < GetParam(ParamId::GAIKOU_H07_WORK_MONEY)) return kChouteiNoGold;
  return kChouteiOpen;
}

std::int32_t GetChouteiRequestState() {
  const CSeiryoku* player = GetPlayerSeiryoku();
  // The gate returns 3 for a null player, so the code below it can use the pointer without another
  // test.
  if (const std::int32_t gate = ChouteiRequestGate(player, ChouteiTab::kRequest); gate >= 0)
    return gate;
  return ChouteiEvaluation().AnyRankFor(player, false) ? kChouteiOpen : kChouteiNothingToAsk;
}

std::int32_t GetChouteiNominationState() {
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (const std::int32_t gate = ChouteiRequestGate(player, ChouteiTab::kNomination); gate >= 0)
    return gate;
  const CWorld* world = GetWorld();
  if (world == nullptr) return kChouteiNothingToAsk;
  // One evaluation serves the whole clan loop, so the vacancies are read once rather than once per
  // clan. It is built after the gate, which spares the work when the tab is closed anyway.
  const ChouteiEvaluation evaluation;
  const auto& clans = world->GetSeiryokuList();
  const bool any = std::any_of(clans.begin(), clans.end(), [&](const CSeiryoku* clan) {
    return IsValidRecord(clan) && evaluation.CanNominate(player, clan);
  });
  return any ? kChouteiOpen : kChouteiNothingToAsk;
}

// Each call reads all the vacancies again. Code that tests many clans in a row should share one
// evaluation, as GetChouteiNominationState does.
bool CanNominateClan(const CSeiryoku* player, const CSeiryoku* clan) {
  return ChouteiEvaluation().CanNominate(player, clan);
}

bool IsAnyChouteiTabOpen() {
  return GetChouteiDiplomacyState() == kChouteiOpen || GetChouteiRequestState() == kChouteiOpen ||
         GetChouteiNominationState() == kChouteiOpen;
}

CommandRefusal CheckChouteiPossible() {
  // An empty refusal means the command is available. Without a player corps the envoy state below
  // is 1, so that case ends in message 16318.
  if (GetPlayerCommandCorps() != nullptr && IsAnyChouteiTabOpen()) return {};
  const CSeiryoku* clan = GetPlayerSeiryoku();
  const CGundan* first = clan != nullptr ? clan->GetGundan(0) : nullptr;
  switch (GetChouteiDiplomacyState()) {
    case kChouteiNoOfficer:
      return RefuseForCorps(first, kChouteiMsgNoOfficer);
    case kChouteiNoGold:
      return RefuseForCorps(first, kChouteiMsgNoGold,
                            {MsgArg::Number(GetParam(ParamId::GAIKOU_H07_WORK_MONEY))});
    default:
      return RefuseForCorps(first, kChouteiMsgNothing);
  }
}

void CollectChouteiRanks(const CSeiryoku* clan, ChouteiTab tab, GameList<CTokusei*>& out) {
  ListGrantableTokusei(clan, out, tab == ChouteiTab::kNomination ? 1 : 0, 0);
  // Two stable passes: the sort order first, then the level as the primary key.
  std::vector<CTokusei*> ranks(out.begin(), out.end());
  std::stable_sort(ranks.begin(), ranks.end(), [](const CTokusei* a, const CTokusei* b) {
    return a->GetSortOrder() < b->GetSortOrder();
  });
  // Take (level, order) pairs (2,5), (3,9), (3,4). The first pass gives (3,4), (2,5), (3,9) and
  // this one gives (3,4), (3,9), (2,5). Equal levels keep their order only because the sort is
  // stable.
  std::stable_sort(ranks.begin(), ranks.end(), [](const CTokusei* a, const CTokusei* b) {
    return a->GetByte302() > b->GetByte302();
  });
  // std::stable_sort needs random-access iterators, so the sorting is done on a vector copy and
  // the result is written back to the caller's list.
  out.assign(ranks.begin(), ranks.end());
}

// Trust, pending requests and eligibility are not tested again here; the caller must have taken
// the tab and the rank from the state and list functions.
bool ExecuteChoutei(CSeiryoku* clan, ChouteiTab tab, const ChouteiOrderParams& params) {
  if (clan == nullptr) return false;
  switch (tab) {
    case ChouteiTab::kDiplomacy:
      GetSimPresentation().RefreshHud();
      ExecuteChouteiEnvoy(clan, params);
      return true;
    case ChouteiTab::kRequest:
    case ChouteiTab::kNomination: {
      // The clan that gets the rank and the clan that pays can differ: in a nomination the pending
      // request goes on the nominated clan while the trust comes from the clan passed in.
      CSeiryoku* asking = tab == ChouteiTab::kRequest ? clan : params.nominatedClan;
      if (params.rank == nullptr || !IsValidRecord(asking)) return false;
      GetSimPresentation().RefreshHud();
      asking->SetCourtRecord(0, params.rank);
      asking->SetCourtValue(0, 0, params.travelDays);
      PayCourtTrust(clan, GetChouteiTrustCost(tab));
      SetKaniAvailability(ChouteiGameState(), params.rank->GetIndex(), 0);
      return true;
    }
  }
  return false;
}

void ConfirmChoutei(ChouteiTab tab, const ChouteiOrderParams& params) {
  CSeiryoku* player = GetPlayerSeiryoku();
  const CBushou* lord = player != nullptr ? player->GetDaimyou() : nullptr;
  // The string outlives the c_str() pointers handed to the messages below.
  const std::string rankName = params.rank != nullptr ? params.rank->GetName() : "";
  switch (tab) {
    case ChouteiTab::kDiplomacy: {
      CBushou* chosen = params.newAgent;
      CBushou* current = params.currentAgent;
      if (chosen == current) break;
      // Since chosen and current differ here, at least one is set and the speaker is never null.
      // From none to A, A speaks as appointed; from A to none, A speaks as relieved; from A to B,
      // B speaks as the replacement.
      CBushou* speaker = chosen != nullptr ? chosen : current;
      const std::int32_t msgId = current == nullptr  ? kChouteiMsgAppointed
                                 : chosen == nullptr ? kChouteiMsgRelieved
                                                     : kChouteiMsgReplaced;
      SpeakBushou(speaker, OrderMsg(msgId, {MsgArg::Of(speaker), MsgArg::Of(lord)}));
      break;
    }
    case ChouteiTab::kRequest:
      if (params.rank == nullptr) break;
      GetSimPresentation().ShowMessageList(
          OrderMsg(kChouteiMsgRequestBox, {MsgArg::Text(rankName.c_str())}).c_str(),
          kChouteiBoxStyle);
      PostActionLog(kChouteiLogCategory, kChouteiLogFlag,
                    OrderMsg(kChouteiMsgRequestLog, {MsgArg::Text(rankName.c_str())}).c_str(),
                    player);
      break;
    case ChouteiTab::kNomination: {
      if (params.rank == nullptr || params.nominatedClan == nullptr) break;
      const MsgArg clanArg = MsgArg::Of(params.nominatedClan);
      GetSimPresentation().ShowMessageList(
          OrderMsg(kChouteiMsgNominationBox, {clanArg, MsgArg::Text(rankName.c_str())}).c_str(),
          kChouteiBoxStyle);
      PostActionLog(
          kChouteiLogCategory, kChouteiLogFlag,
          OrderMsg(kChouteiMsgNominationLog, {clanArg, MsgArg::Text(rankName.c_str())}).c_str(),
          player);
      break;
    }
  }
  // The breaks above skip only the message. Execution still runs and makes its own checks: an
  // unchanged envoy alters nothing, and a missing rank returns false.
  ExecuteChoutei(player, tab, params);
}
