// The end of secret talks and the month-start stratagem pass.
#include "game/world/stratagems/keiryaku_month.h"

#include "game/army/butai_services.h"
#include "game/command/diplomacy/keiryaku_orders.h"
#include "game/core/param_table.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/entity_ref.h"
#include "game/world/game_rules.h"
#include "game/world/map/map_object.h"
#include "game/world/map_contract.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/stratagems/keiryaku_pass_services.h"
#include "game/world/stratagems/report_msg.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// Decides when running secret talks end, settles them, and runs the month-start pass.
// GetMitsudanOutcome only reads state and yields a code; EndMitsudan turns that code into a
// reward, a report and the order's abort. EndMitsudanOrders and RefreshStratagemOrders feed it
// orders from a list collected beforehand. KeiryakuMonthPass works in four steps: the targets
// gathered in the first keep their officers out of the decay and the poaching notices of the later
// ones. It compares current loyalty with the stage stored on the officer, so it has to run before
// that stage is refreshed.
constexpr std::int32_t kMonthSceneStrategy = 6;
constexpr std::int32_t kMonthSceneMonthTurn = 9;
// The growth experience kind of secret talks.
constexpr std::int32_t kMonthMitsudanExpKind = 20;
// The expense ledger's category of stratagem costs.
constexpr std::int32_t kMonthKeiryakuLedger = 5;
// Played when talks were cancelled. kMonthSoundFailed goes with the other reported endings, except
// a target turned loyal, which plays nothing.
constexpr std::int32_t kMonthSoundEnd = 12;
constexpr std::int32_t kMonthSoundFailed = 17;

// Gives -1 without the unit services. That matches no scene constant, so callers then behave as in
// an ordinary scene: refund halved, report undated, sound played.
std::int32_t MonthSceneKind() {
  IButaiServices* services = GetButaiServices();
  return services != nullptr ? services->GetCurrentSceneKind() : -1;
}

// Day 0 stands for a missing world or game state and counts as early in the month for the reward.
std::int32_t MonthDay() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  return state != nullptr ? state->GetCurrentDate().day : 0;
}

// Null when the order is null or has no first target, so callers have to test the result.
CBushou* OrderTarget(const CMeirei* order) {
  const CEntityRef* ref = order != nullptr ? order->GetFirstTarget() : nullptr;
  return ref != nullptr ? ref->GetBushou() : nullptr;
}

// Loyalty at or above this value counts as loyal, both for a single order's outcome and in the
// month pass.
std::int32_t BlueBorderOfMonth() { return GetParam(ParamId::CHUUSEI_H07ZV_BLUE_BORDER); }

// An invalid corps record is turned into null, so the month pass needs only a null test.
CGundan* MonthPlayerGundan() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  CGundan* corps = state != nullptr ? state->GetPlayerGundan() : nullptr;
  return IsValidRecord(corps) ? corps : nullptr;
}

// The executor's experience (late in the month or in the month-start turn) or the refund of
// the command cost (early in the month; halved outside the strategy scene).
void RewardMitsudanExecutor(const CMeirei* order) {
  CBushou* executor = order->GetLeader();
  const std::int32_t scene = MonthSceneKind();
  const std::int32_t day = MonthDay();
  // Day 15 already counts as late: day 14 in an ordinary scene leads to the refund, day 15 to
  // experience. The month-turn scene gives experience on any day. A missing executor or missing
  // rules mean no reward at all, not a refund instead.
  if (day >= 15 || scene == kMonthSceneMonthTurn) {
    if (IGameRules* rules = GetGameRules(); rules != nullptr && executor != nullptr)
      rules->GiveSeichouExp(executor, GetParam(ParamId::SEICHOU_H07ZV_EXP_MITSUDAN),
                            kMonthMitsudanExpKind);
    return;
  }
  CGundan* corps = order->GetGundan();
  if (corps == nullptr) return;
  std::int32_t refund = GetParam(ParamId::KEIRYAKU_H07ZV_MITSUDAN_COMMAND_COST);
  // Integer division rounds down: a cost of 25 gives back 25 in the strategy scene and 12
  // elsewhere.
  if (scene != kMonthSceneStrategy) refund /= 2;
  AddGundanKin(corps, refund);
  // The corps gets its refund whoever owns it, but only the player's lord corps has it entered in
  // the ledger, with the same halved or full amount.
  if (corps->IsPlayerLordCorps()) GetKinLedger().AddCategory(kMonthKeiryakuLedger, refund, true);
}

void ReportMitsudanEnd(const CMeirei* order, std::int32_t code) {
  const CGundan* corps = order->GetGundan();
  // Talks run by other clans, or by an order without a corps, end without any notice.
  if (corps == nullptr || !corps->IsPlayerClan()) return;
  CBushou* executor = order->GetLeader();
  CBushou* target = OrderTarget(order);
  // The array behind the list lives as long as this variable, so the messages below may share it,
  // but it must not be kept beyond this method.
  const std::initializer_list<ReportArg> args = {ReportArg::B(target), ReportArg::B(executor)};
  const std::int32_t scene = MonthSceneKind();
  const bool quiet = scene == kMonthSceneStrategy || scene == kMonthSceneMonthTurn;
  CGameDate date;
  // The date is filled only for the month turn, the one case in which post reads it.
  if (scene == kMonthSceneMonthTurn) GetYesterdayDate(date);
  // Picks the dated or undated log entry in one place, so the branches below differ only in text,
  // title and sound.
  const auto post = [&](const char* text, const char* title) {
    if (scene == kMonthSceneMonthTurn)
      PostActionLogDated(date, 0, 0, text, corps->GetSeiryoku(), target, title);
    else
      PostActionLogClanDetail(0, 0, text, corps->GetSeiryoku(), target, title);
  };
  std::int32_t sound = kMonthSoundFailed;
  if (code == mitsudan::kCancelled) {
    post(std::string(GetReportMsg(17246, args)).c_str(), "");
    sound = kMonthSoundEnd;
  } else if (code == mitsudan::kTargetLoyal) {
    const std::string title = GetReportMsg(17245, args);
    post(std::string(GetReportMsg(15722, args)).c_str(), title.c_str());
    sound = -1;
  } else {
    // Indexed by the outcome code: kNoLongerHostile, 6, gives 17258. The two -1 entries belong to
    // codes 4 and 5, which the branches above take. kGoesOn (-1) and kSilent (7) lie outside the
    // array, so EndMitsudan must filter them out before calling.
    static constexpr std::array<std::int32_t, 7> kTexts = {17254, 17255, 17256, 17257,
                                                           -1,    -1,    17258};
    const std::int32_t text = kTexts[static_cast<std::size_t>(code)];
    const std::string title = GetReportMsg(17245, args);
    post(std::string(GetReportMsg(text, args)).c_str(), title.c_str());
  }
  // No sound is played during the strategy scene or the month turn, though the log entry is still
  // posted there.
  if (sound >= 0 && !quiet) GetSimPresentation().PlaySe(sound, 0, 0);
}

// With a map contract and keepOrder false, the map's abort does the whole job. Otherwise the order
// is cancelled here, and finished only if it need not be kept; keepOrder therefore never reaches
// the map.
void AbortMitsudanOrder(CMeirei* order, bool keepOrder) {
  if (IMapContract* map = GetMapContract(); map != nullptr && !keepOrder) {
    map->AbortMeirei(order);
    return;
  }
  order->Cancel();
  if (!keepOrder) order->Finish();
}

// Returns a copy of the pointers so that callers end orders after the registry walk, not during
// it. Finished orders are left out, and a missing world or registry gives an empty list.
std::vector<CMeirei*> RunningMitsudanOrders() {
  std::vector<CMeirei*> orders;
  const CWorld* world = GetWorld();
  if (world == nullptr || world->GetMeireiRegistry() == nullptr) return orders;
  world->GetMeireiRegistry()->ForEach([&](CMeirei* order) {
    if (order != nullptr && !order->IsFinished() && order->IsKind(kKeiryakuOrderKind))
      orders.push_back(order);
  });
  return orders;
}

// Officers of the clans other than the player's who are not their clan's lord.
std::vector<CBushou*> OtherClansOfficers(const CSeiryoku* player) {
  // Masterless officers are left out along with the player's. With a null player no clan is
  // excluded.
  std::vector<CBushou*> officers;
  const CWorld* world = GetWorld();
  if (world == nullptr) return officers;
  for (CBushou* officer : world->GetBushouList()) {
    if (!IsValidRecord(officer) || !officer->IsGeneral() || officer->IsDaimyou()) continue;
    const CSeiryoku* clan = officer->GetSeiryoku();
    if (clan == nullptr || clan == player) continue;
    officers.push_back(officer);
  }
  return officers;
}

bool Contains(const GameList<CBushou*>& list, const CBushou* officer) {
  return std::find(list.begin(), list.end(), officer) != list.end();
}

}  // namespace

// The first matching test wins, so the order of the tests decides which reason is reported. A
// cancellation outranks all but a null order, even if the executor or target is gone too.
std::int32_t GetMitsudanOutcome(const CMeirei* order, bool cancelled) {
  if (order == nullptr) return mitsudan::kExecutorGone;
  if (cancelled) return mitsudan::kCancelled;
  const CBushou* executor = order->GetLeader();
  const CGundan* corps = order->GetGundan();
  // The executor must still be a serving general in the very corps that holds the order; a
  // transfer to another corps of the same clan ends the talks as well.
  if (executor == nullptr || !executor->IsGeneral() || executor->GetGundan() != corps)
    return mitsudan::kExecutorGone;
  const CMapObject* at = executor->GetLocationObject();
  // Standing at an active map object held by another corps also counts as gone. A missing or
  // inactive location does not.
  if (IsActiveMapObject(at) && at->GetGundan() != corps) return mitsudan::kExecutorGone;
  // The clans the order recorded; without the order's services they are unknown and the
  // tests of a clan change are left out.
  IKeiryakuPassServices* services = GetKeiryakuPassServices();
  const CBushou* target = OrderTarget(order);
  const CSeiryoku* targetClan = target != nullptr ? target->GetSeiryoku() : nullptr;
  if (services != nullptr) {
    const CSeiryoku* recorded = services->GetMitsudanTargetClan(order);
    // This runs before the target's own validity tests. With the services present, a target who is
    // missing or has no clan gives kSilent, not kTargetGone or kTargetNotServing, because his null
    // clan cannot match a valid recorded one.
    if (!IsValidRecord(recorded) || targetClan != recorded) return mitsudan::kSilent;
  }
  if (!IsValidRecord(target)) return mitsudan::kTargetGone;
  if (!target->IsGeneral() || target->IsDaimyou() || targetClan == nullptr)
    return mitsudan::kTargetNotServing;
  // The target's clan already equals the first recorded clan here, so this fires only when the
  // second recorded id names a different one.
  if (services != nullptr && targetClan->GetIndex() != services->GetMitsudanSecondClanId(order))
    return mitsudan::kTargetMoved;
  // A loyalty exactly on the border already ends the talks.
  if (GetEffectiveLoyalty(target) >= BlueBorderOfMonth()) return mitsudan::kTargetLoyal;
  if (!CheckSeiryokuHostility(targetClan, order->GetClan(), false, nullptr))
    return mitsudan::kNoLongerHostile;
  return mitsudan::kGoesOn;
}

// Returns 0 only for a null order or talks that go on, and changes nothing in either case.
std::int32_t EndMitsudan(CMeirei* order, bool cancelled, bool keepOrder) {
  if (order == nullptr) return 0;
  const CBushou* target = OrderTarget(order);
  // Two cases end the order without outcome test, reward or report: no valid player clan while the
  // target has no stratagem slot, or a target whose hanshin has reached 100. Such an order is
  // aborted and 1 returned even if its talks could have gone on.
  const bool skip = (!IsValidRecord(GetPlayerSeiryoku()) && GetKeiryakuSlot(target) == nullptr) ||
                    (target != nullptr && target->hanshin >= 100);
  if (!skip) {
    const std::int32_t code = GetMitsudanOutcome(order, cancelled);
    if (code == mitsudan::kGoesOn) return 0;
    // kSilent skips both reward and report; it would also index past the end of the report's text
    // table.
    if (code != mitsudan::kSilent) {
      RewardMitsudanExecutor(order);
      ReportMitsudanEnd(order, code);
    }
  }
  // The abort comes last because the reward and the report still read leader, corps and target
  // from the order.
  AbortMitsudanOrder(order, keepOrder);
  return 1;
}

void EndMitsudanOrders(const CBushou* target) {
  std::vector<CMeirei*> orders = RunningMitsudanOrders();
  if (target != nullptr)
    std::erase_if(orders, [&](const CMeirei* order) { return OrderTarget(order) != target; });
  // Each order still passes through GetMitsudanOutcome, so one whose talks go on stays running.
  for (CMeirei* order : orders) EndMitsudan(order, false, false);
}

void RefreshStratagemOrders(const CSeiryoku* clan) {
  std::vector<CMeirei*> orders = RunningMitsudanOrders();
  if (clan != nullptr) {
    std::erase_if(orders, [&](const CMeirei* order) {
      // With a clan given, an order without a corps is dropped from the check; with null it is
      // checked like the others.
      return order->GetGundan() == nullptr || order->GetGundan()->GetSeiryoku() != clan;
    });
  }
  for (CMeirei* order : orders) EndMitsudan(order, false, false);
}

// The steps depend on their order: step 1 fills currentTargets, step 2 builds the test that uses
// it, and steps 3 and 4 rely on both. Without a player corps the pass stops after clearing hanshin
// in step 3.
void KeiryakuMonthPass() {
  const CSeiryoku* player = GetPlayerSeiryoku();
  const std::int32_t blue = BlueBorderOfMonth();
  const std::int32_t red = GetParam(ParamId::CHUUSEI_H07ZV_RED_BORDER);

  // 1. Running secret talks.
  GameList<CBushou*> currentTargets;
  std::vector<CMeirei*> loyalEnded;
  for (CMeirei* order : RunningMitsudanOrders()) {
    CBushou* executor = order->GetLeader();
    // Executors of every clan gain experience here; everything below in this loop concerns the
    // player's talks only.
    if (IGameRules* rules = GetGameRules(); rules != nullptr && executor != nullptr)
      rules->GiveSeichouExp(executor, GetParam(ParamId::SEICHOU_H07ZV_EXP_MITSUDAN),
                            kMonthMitsudanExpKind);
    if (executor == nullptr || !IsValidRecord(player) || executor->GetSeiryoku() != player)
      continue;
    CBushou* target = OrderTarget(order);
    if (target == nullptr) continue;
    const bool serving = IsValidRecord(target) && target->IsGeneral();
    if (serving) currentTargets.push_back(target);
    // Stage 0 means he already counted as loyal when the stage was last stored, so there is no
    // change to report.
    if (GetLoyaltyStage(target) == 0) continue;
    // A target no longer serving is given the blue border as loyalty. That sends him to
    // loyalEnded, where EndMitsudan works out the real reason.
    const std::int32_t loyalty = serving ? GetEffectiveLoyalty(target) : blue;
    if (loyalty >= blue) {
      loyalEnded.push_back(order);
      continue;
    }
    const std::initializer_list<ReportArg> args = {ReportArg::B(target), ReportArg::B(executor)};
    const std::int32_t stage = GetLoyaltyStage(target);
    std::int32_t text = -1;
    std::int32_t title = -1;
    // A notice needs the stored stage and the current loyalty to disagree. With borders of, say,
    // 40 and 70, stage 2 and loyalty 55 report a rise, stage 1 and loyalty 40 a fall, while stage
    // 1 and 55 leave text at -1 and post nothing.
    if (stage == 2 && loyalty > red) {
      text = 15723;
      title = 17250;
    } else if (stage == 1 && loyalty <= red) {
      text = 15724;
      title = 17251;
    }
    if (text >= 0) {
      const std::string titleText = GetReportMsg(title, args);
      PostActionLogClanDetail(0, 0, std::string(GetReportMsg(text, args)).c_str(), player, target,
                              titleText.c_str());
    }
  }
  for (CMeirei* order : loyalEnded) EndMitsudan(order, false, false);

  // 2. Preparation.
  CGundan* playerCorps = MonthPlayerGundan();
  CBushou* best = playerCorps != nullptr ? PickBestOfficer(playerCorps, nullptr) : nullptr;
  const bool executorAvailable = playerCorps != nullptr && CountAvailableOfficers(playerCorps) > 0;
  GameList<CSeiryoku*> nearby;
  // The list stays empty if no clan is in range, and step 4 reads an empty list as no restriction.
  if (playerCorps != nullptr) CollectClansInRange(nearby, player);
  const CBushou* playerLord = IsValidRecord(player) ? player->GetDaimyou() : nullptr;
  // Captures by reference, so it sees the finished currentTargets. It is called only where
  // playerCorps is known to be non-null.
  const auto mitsudanFree = [&](const CBushou* officer) {
    return CheckMitsudanTarget(playerCorps, officer, currentTargets, executorAvailable, false,
                               &nearby) == keiryaku::kEligible;
  };

  // 3. Decay.
  const std::vector<CBushou*> officers = OtherClansOfficers(player);
  const std::int32_t neglectMonths = GetParam(ParamId::KEIRYAKU_H07ZV_HANSHIN_NEGLECT_MONTH);
  std::vector<CBushou*> decayedToZero;
  for (CBushou* officer : officers) {
    if (playerCorps == nullptr) {
      // Without a player corps nobody works on these officers, so their hanshin drops to zero at
      // once and the counter returns to idle.
      if (officer->hanshin > 0) {
        officer->SetHanshin(0);
        SetNeglectCounter(officer, keiryaku::kNeglectIdle);
      }
      continue;
    }
    if (officer->hanshin <= 0) continue;
    const CKeiryakuSlot* slot = GetKeiryakuSlot(officer);
    // A slot plotted by the player shields the officer from decay, as running talks do.
    const bool heldByPlayer = slot != nullptr && slot->target != -1 && IsValidRecord(player) &&
                              slot->plottingClan == player->GetIndex();
    if (heldByPlayer || Contains(currentTargets, officer)) continue;
    const std::int32_t counter = GetNeglectCounter(officer);
    if (counter == keiryaku::kNeglectIdle) continue;
    // The counter is a grace period. Armed at 3 in one pass, it falls to 2, 1 and 0 in the next
    // three; reaching 0 costs the neglect decrease, and each later pass at 0 costs the natural
    // decrease.
    if (counter == 0) {
      ReduceHanshin(officer, GetParam(ParamId::KEIRYAKU_H07ZV_HANSHIN_NATURAL_DECREASE));
    } else {
      SetNeglectCounter(officer, counter - 1);
      if (counter - 1 == 0) {
        ReduceHanshin(officer, GetParam(ParamId::KEIRYAKU_H07ZV_HANSHIN_NEGLECT_DECREASE));
        // Tested after the reduction, so the notice appears only if the officer is still below the
        // blue border and could be approached again.
        if (GetEffectiveLoyalty(officer) < blue && mitsudanFree(officer)) {
          const std::string months = std::to_string(neglectMonths);
          const std::initializer_list<ReportArg> args = {
              ReportArg::B(best), ReportArg::L(playerLord), ReportArg::B(officer),
              ReportArg::T(months.c_str())};
          CGameDate date;
          const std::string title = GetReportMsg(17252, args);
          PostActionLogDated(GetYesterdayDate(date), 0, 0,
                             std::string(GetReportMsg(15725, args)).c_str(), player, officer,
                             title.c_str());
        }
      }
    }
    if (officer->hanshin <= 0) decayedToZero.push_back(officer);
  }
  if (playerCorps == nullptr) return;
  // A separate loop after the decay, so a counter armed now is not already lowered in the same
  // pass. Officers who just fell to zero or are in talks are not armed.
  for (CBushou* officer : officers) {
    if (Contains(currentTargets, officer) ||
        std::find(decayedToZero.begin(), decayedToZero.end(), officer) != decayedToZero.end())
      continue;
    if (GetNeglectCounter(officer) == keiryaku::kNeglectIdle && officer->hanshin > 0)
      SetNeglectCounter(officer, neglectMonths);
  }

  // 4. Poaching candidates.
  const std::int32_t statusBorder = GetParam(ParamId::KEIRYAKU_H07ZV_HIKINUKI_STATUS_BORDER);
  for (CBushou* officer : officers) {
    if (Contains(currentTargets, officer)) continue;
    CSeiryoku* clan = officer->GetSeiryoku();
    if (!nearby.empty() && std::find(nearby.begin(), nearby.end(), clan) == nearby.end()) continue;
    // A stored stage of 2 means he was already known as disloyal, so the notice comes only while
    // his fall below the red border is new.
    if (GetLoyaltyStage(officer) == 2 || GetEffectiveLoyalty(officer) >= red) continue;
    // One outstanding ability is enough: 40, 85, 30 and 50 pass a border of 80 on the 85 alone.
    const std::int32_t top = std::max(
        {officer->GetTousotsu(), officer->GetBuyuu(), officer->GetChiryaku(), officer->GetSeiji()});
    if (top < statusBorder) continue;
    const CKeiryakuSlot* slot = GetKeiryakuSlot(officer);
    // A slot in use for another kind of stratagem rules him out; one used for secret talks does
    // not.
    if (slot != nullptr && slot->target != -1 && slot->kind != keiryaku::kKindMitsudan) continue;
    if (!mitsudanFree(officer)) continue;
    if (!CheckSeiryokuHostility(player, clan, false, nullptr)) continue;
    const std::initializer_list<ReportArg> args = {ReportArg::B(best), ReportArg::L(playerLord),
                                                   ReportArg::B(officer)};
    const std::string title = GetReportMsg(17259, args);
    PostActionLogClanDetail(0, 0, std::string(GetReportMsg(15729, args)).c_str(), player, officer,
                            title.c_str());
  }
}
