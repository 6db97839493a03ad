// The diplomacy budget command's availability, target test, envoy choice and confirmation.
#include "game/command/diplomacy/gaikou_yosan_command.h"

#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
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
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>

namespace {

// Lets the player appoint, replace or relieve the officer working on relations with another clan,
// and settles the gold when the choice is confirmed. CheckCommandState refills the target list
// that CheckTarget reads, so it has to run before objects are tested. PickTarget then loads the
// running order's officer as both standing and pending, SetPendingOfficer and RevertPending change
// the pending one alone, and Confirm compares the two. Orders and gold are touched only in
// Confirm; Close drops the choice.
constexpr std::int32_t kYosanStateAvailable = 0;
constexpr std::int32_t kYosanStateNoTarget = 1;
constexpr std::int32_t kYosanStateNoOfficer = 2;
constexpr std::int32_t kYosanStateNoGold = 3;
constexpr std::int32_t kYosanMsgNoTarget = 16069;
constexpr std::int32_t kYosanMsgNoOfficer = 16067;
constexpr std::int32_t kYosanMsgNoGold = 16068;
constexpr std::int32_t kYosanMsgAppointed = 16092;
constexpr std::int32_t kYosanMsgRelieved = 16093;
constexpr std::int32_t kYosanMsgReplaced = 16094;
constexpr std::int32_t kYosanSeAppointed = 22;
constexpr std::int32_t kYosanSeRelieved = 18;

std::int32_t YosanMonthlyCost() { return GetParam(ParamId::GAIKOU_H07_WORK_MONEY); }

// The clan's corps at index 0 is the one that pays and is paid back; a missing clan or an invalid
// corps both come out as null.
CGundan* YosanMainCorps(const CSeiryoku* clan) {
  CGundan* corps = clan != nullptr ? clan->GetGundan(0) : nullptr;
  return IsValidRecord(corps) ? corps : nullptr;
}

CSeiryoku* YosanPlayerClan() {
  CSeiryoku* clan = GetPlayerSeiryoku();
  return IsValidRecord(clan) ? clan : nullptr;
}

// No suzerain at all gives false, and so does serving the allowed clan, so vassalage between the
// two clans concerned does not block the command.
bool ServesOtherSuzerain(const CSeiryoku* clan, const CSeiryoku* allowed) {
  const CSeiryoku* suzerain = clan->GetSuzerain();
  return IsValidRecord(suzerain) && suzerain != allowed;
}

bool AnyBudgetOrderRuns() {
  const CMeireiManager* registry = GetMeireiManager();
  if (registry == nullptr) return false;
  const auto& orders = registry->LiveOrders();
  return std::any_of(orders.begin(), orders.end(), [](const CMeirei* order) {
    return order != nullptr && !order->IsFinished() &&
           order->GetKind() == CMeireiGaikouYosan::kKind;
  });
}

}  // namespace

CMeireiGaikouYosan* FindBudgetOrder(const CSeiryoku* clan) {
  const CMeireiManager* registry = GetMeireiManager();
  if (!IsValidRecord(clan) || registry == nullptr) return nullptr;
  for (CMeirei* order : registry->LiveOrders()) {
    if (order == nullptr || order->IsFinished() || order->GetKind() != CMeireiGaikouYosan::kKind)
      continue;
    auto* budget = static_cast<CMeireiGaikouYosan*>(order);
    const CSeiryoku* target = budget->GetTargetClan();
    // Clans are matched by index, not by pointer. The first unfinished match is returned, which
    // relies on a clan having at most one running budget order.
    if (target != nullptr && target->GetIndex() == clan->GetIndex()) return budget;
  }
  return nullptr;
}

CMeireiGaikouYosan* IssueBudgetOrder(const GaikouYosanArgs& args) {
  GetSimPresentation().RefreshHud();
  auto* order = static_cast<CMeireiGaikouYosan*>(
      CastMeirei(CreateAndRegisterMeirei(CMeireiGaikouYosan::kKind), CMeireiGaikouYosan::kKind));
  if (order == nullptr) return nullptr;
  // The release object is built from the officers before Setup and released after it, so the posts
  // are given up only once an order exists and has its arguments. The early return above leaves
  // the posts alone when no order was made.
  const KaihatsuPostRelease posts(args.officers);
  order->Setup(args);
  posts.Release();
  return order;
}

std::int32_t CGaikouYosanCommand::CheckCommandState() {
  targets_.clear();
  CSeiryoku* player = YosanPlayerClan();
  const CGundan* mainCorps = YosanMainCorps(player);
  // A missing player clan ends here too, because YosanMainCorps turns a null clan into a null
  // corps. The target list then stays empty.
  if (mainCorps == nullptr) return kYosanStateNoOfficer;
  CollectGaikouTargetClans(targets_, player, false);
  // A running order can still be relieved or handed over without spare gold or officers, so those
  // tests are skipped. The target list is already filled by now, as CheckTarget needs it.
  if (AnyBudgetOrderRuns()) return kYosanStateAvailable;
  const CWorld* world = GetWorld();
  if (world == nullptr) return kYosanStateNoTarget;
  for (const CKyoten* base : world->GetKyotenList()) {
    const CSeiryoku* owner = base != nullptr ? base->GetSeiryoku() : nullptr;
    if (!IsValidRecord(owner) || owner == player) continue;
    if (std::find(targets_.begin(), targets_.end(), owner) == targets_.end()) continue;
    // The first base owned by a target clan settles the result. Officers and gold depend on the
    // player's main corps and not on the base, so looking at more bases could not change the
    // answer.
    if (!CorpsHasIdleOfficer(mainCorps)) return kYosanStateNoOfficer;
    // Gold equal to the monthly cost is enough.
    return mainCorps->GetGold() < YosanMonthlyCost() ? kYosanStateNoGold : kYosanStateAvailable;
  }
  return kYosanStateNoTarget;
}

CommandRefusal CGaikouYosanCommand::CheckAvailable() {
  const std::int32_t state = CheckCommandState();
  // May be null, as state 2 also stands for a missing clan or main corps.
  const CGundan* mainCorps = YosanMainCorps(YosanPlayerClan());
  switch (state) {
    case kYosanStateNoTarget:
      return RefuseForCorps(mainCorps, kYosanMsgNoTarget);
    case kYosanStateNoOfficer:
      return RefuseForCorps(mainCorps, kYosanMsgNoOfficer);
    case kYosanStateNoGold:
      return RefuseForCorps(mainCorps, kYosanMsgNoGold, {MsgArg::Number(YosanMonthlyCost())});
    default:
      return {};
  }
}

GaikouYosanTarget CGaikouYosanCommand::CheckTarget(const CMapObject* object) const {
  // Starts empty, so the officer search is made afresh for this single test.
  std::optional<bool> playerHasIdleOfficer;
  return CheckTarget(object, playerHasIdleOfficer);
}

GaikouYosanTarget CGaikouYosanCommand::CheckTarget(
    const CMapObject* object, std::optional<bool>& playerHasIdleOfficer) const {
  const CSeiryoku* player = YosanPlayerClan();
  if (object == nullptr || player == nullptr) return GaikouYosanTarget::kNoTarget;
  const CSeiryoku* clan = object->GetSeiryoku();
  // A clan is picked through one object, the place where its lord resides; its other bases count
  // as no target.
  if (!IsValidRecord(clan) || clan == player || clan->GetDaimyouLocation() != object)
    return GaikouYosanTarget::kNoTarget;
  if (std::find(targets_.begin(), targets_.end(), clan) == targets_.end())
    return GaikouYosanTarget::kNotDealtWith;
  if (ServesOtherSuzerain(player, clan)) return GaikouYosanTarget::kPlayerVassal;
  if (ServesOtherSuzerain(clan, player)) return GaikouYosanTarget::kVassalOfOther;
  if (GetAttitudeToPlayer(clan) == GaikouStance::Danzetsu) return GaikouYosanTarget::kSevered;
  if (IsRivalRengou(player, clan) && clan->IsRengouLeader()) return GaikouYosanTarget::kRivalLeader;
  // Placed before the officer and gold tests so that a clan with a running order stays selectable
  // when the player has neither, for instance to relieve the envoy.
  if (FindBudgetOrder(clan) != nullptr) return GaikouYosanTarget::kValid;
  // The cached answer describes the moment of the first need. Reusing it is right only while the
  // officers' duties stay unchanged, so each batch of tests should start with an empty optional.
  if (!playerHasIdleOfficer.has_value()) playerHasIdleOfficer = ClanHasIdleOfficer(player);
  if (!*playerHasIdleOfficer) return GaikouYosanTarget::kNoOfficer;
  const CGundan* mainCorps = YosanMainCorps(player);
  if (mainCorps == nullptr || mainCorps->GetGold() < YosanMonthlyCost())
    return GaikouYosanTarget::kNoGold;
  return GaikouYosanTarget::kValid;
}

bool CGaikouYosanCommand::PickTarget(CMapObject* object) {
  if (CheckTarget(object) != GaikouYosanTarget::kValid) return false;
  // Must be set before the next line, since GetTargetClan reads the clan through target_.
  target_ = object;
  const CMeireiGaikouYosan* order = FindBudgetOrder(GetTargetClan());
  standing_ = order != nullptr ? order->GetLeader() : nullptr;
  // Starting with both equal means that confirming without a change does nothing but close.
  pending_ = standing_;
  return true;
}

bool CGaikouYosanCommand::SetPendingOfficer(CBushou* officer) {
  if (!IsActiveMapObject(target_) || !IsValidRecord(GetTargetClan())) return false;
  if (YosanMainCorps(YosanPlayerClan()) == nullptr) return false;
  // Asked last, so the player is not questioned about an officer when the choice could not be
  // taken anyway.
  if (!AcceptKaihatsuBushouLeaving(officer)) return false;
  pending_ = officer;
  return true;
}

void CGaikouYosanCommand::RevertPending() { pending_ = standing_; }

void CGaikouYosanCommand::Confirm() {
  // Read once, so that stopping, issuing and reporting all concern the same clan.
  CSeiryoku* target = GetTargetClan();
  CSeiryoku* player = YosanPlayerClan();
  if (IsActiveMapObject(target_) && pending_ != standing_) {
    // The month is given back for an order stopped without a successor and charged for a
    // new order that does not replace one.
    bool stopped = false;
    // The old order is finished before a new one is issued, because FindBudgetOrder skips finished
    // orders and returns the first live match.
    if (CMeireiGaikouYosan* running = FindBudgetOrder(target)) {
      running->Cancel();
      running->Finish();
      stopped = true;
    }
    bool issued = false;
    // A null pending officer skips this block, which leaves a pure relief.
    if (IsValidRecord(target) && IsValidRecord(pending_)) {
      GaikouYosanArgs args;
      args.target = target;
      args.officers.push_back(pending_);
      issued = IssueBudgetOrder(args) != nullptr;
    }
    CGundan* mainCorps = YosanMainCorps(player);
    // At a monthly cost of 300, a new envoy takes 300, a relieved one returns 300, and a
    // replacement has both flags set and moves no gold. If the old order stops but no new one is
    // created, the month is returned as well.
    if (issued && !stopped) SubGundanKin(mainCorps, YosanMonthlyCost());
    if (stopped && !issued) AddGundanKin(mainCorps, YosanMonthlyCost());
    if (player != nullptr) {
      // Pending and standing differ in this branch, so at least one of them is set and the speaker
      // is not null.
      CBushou* speaker = pending_ != nullptr ? pending_ : standing_;
      const std::int32_t msgId = standing_ == nullptr  ? kYosanMsgAppointed
                                 : pending_ == nullptr ? kYosanMsgRelieved
                                                       : kYosanMsgReplaced;
      PlayCommandSe(pending_ != nullptr ? kYosanSeAppointed : kYosanSeRelieved);
      SpeakBushou(speaker, OrderMsg(msgId, {MsgArg::Of(speaker), MsgArg::Of(player->GetDaimyou()),
                                            MsgArg::Of(target)}));
    }
  }
  Close();
}

void CGaikouYosanCommand::Close() {
  target_ = nullptr;
  standing_ = nullptr;
  pending_ = nullptr;
}

// Mirrors the charge and refund in Confirm without touching gold; replacing one envoy by another
// yields 0.
std::int32_t CGaikouYosanCommand::GetPendingCost() const {
  if (standing_ == nullptr && pending_ != nullptr) return YosanMonthlyCost();
  if (standing_ != nullptr && pending_ == nullptr) return -YosanMonthlyCost();
  return 0;
}

CSeiryoku* CGaikouYosanCommand::GetTargetClan() const {
  // The clan is looked up at each call instead of being stored, so it follows the current owner of
  // the picked object.
  return target_ != nullptr ? target_->GetSeiryoku() : nullptr;
}
