/*
 * Holds the steps that orders share while they run: charging and refunding their cost, testing
 * whether work can go on at the base, and telling the player about stops and results. Payment
 * takes workers and gold from the corps, whereas a refund gives back gold only; both touch the
 * ledger just for the player lord's corps. How a refund is booked depends on the current scene
 * type, which comes from a replaceable function held in shared static state, so a source has to be
 * installed before refunds can recognise the command phase. Message texts are built through
 * OrderMsg.
 */
#include "game/command/order_frame.h"

#include "game/command/command_workers.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/corps/gundan_remarks.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/action_log.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/world_contract.h"
#include "lib/owinsys/system/random.h"

namespace {

constexpr std::int32_t kOrderStopSe = 17;
constexpr std::int32_t kOrderSeMode = 3;
// Busy states from this value on refuse domestic work.
constexpr std::int32_t kOrderBusyState = 16;
constexpr std::int32_t kOrderAmbientChance = 35;

// Stands in until a source is installed, so GetCurrentSceneType can call the pointer without a
// null test.
std::int32_t NoSceneType() { return -1; }

SceneTypeSource& CurrentSceneTypeSource() {
  // Being local to the function, the pointer is initialised on first use and does not depend on
  // the start-up order of other globals. It is returned by reference so that SetSceneTypeSource
  // can replace it.
  static SceneTypeSource source = &NoSceneType;
  return source;
}

}  // namespace

void PayOrderCost(const CMeirei& order, CGundan* corps, std::int32_t command, std::int32_t gold,
                  std::int32_t category) {
  // The worker number is derived from the command, the leader and the order's id, so the order
  // must have these set before it is paid for.
  SubGundanWorkers(corps, GetCommandWorkerCount(command, order.GetLeader(), order.GetId()));
  SubGundanKin(corps, gold);
  if (corps != nullptr && corps->IsPlayerLordCorps()) {
    GetKinLedger().AddCategory(category, gold, false);
  }
}

void RefundOrderCost(CGundan* corps, std::int32_t gold, std::int32_t category) {
  AddGundanKin(corps, gold);
  if (corps == nullptr || !corps->IsPlayerLordCorps()) return;
  // In the command phase the entry made by PayOrderCost is cancelled: 200 booked as (200, false)
  // is answered by (-200, false) in the same category. In another scene the payment entry is left
  // alone and the gold is booked as (200, true).
  if (GetCurrentSceneType() == kCommandPhaseScene) {
    GetKinLedger().AddCategory(category, -gold, false);
  } else {
    GetKinLedger().AddCategory(category, gold, true);
  }
}

bool CanOrderWorkAtBase(const CMeirei& order) {
  CKyoten* base = order.GetKyoten();
  const CBushou* leader = order.GetLeader();
  // The null tests must stay in front, as the later terms use both pointers. The leader has to
  // belong still to the order's corps and stand at this very base; a change of corps or a move
  // elsewhere ends the work.
  return base != nullptr && leader != nullptr && leader->GetGundan() == order.GetGundan() &&
         AsKyoten(leader->GetLocationObject()) == base && IsActiveMapObject(base) &&
         KyotenCanDevelop(base);
}

std::string OrderMsg(std::int32_t msgId, std::initializer_list<MsgArg> args) {
  const char* text =
      GetSimPresentation().GetMsg(msgId, args.begin(), static_cast<std::int32_t>(args.size()));
  // Building a std::string from a null pointer is undefined, so a missing message becomes an empty
  // text.
  return text != nullptr ? text : "";
}

void ReportOrderStop(const CMeirei& order, const OrderStopTexts& texts, const char* extra) {
  CKyoten* base = order.GetKyoten();
  const CBushou* leader = order.GetLeader();
  if (base == nullptr || leader == nullptr) return;
  GetSimPresentation().PlaySe(kOrderStopSe, 0, kOrderSeMode);
  const std::string title = OrderMsg(texts.title, {MsgArg::Of(leader), MsgArg::Of(base)});
  IWorldContract* contract = GetWorldContract();
  std::string reason;
  // The order of the tests ranks the reasons: an engaged base gets the engaged text even if its
  // busy state is also 16 or more. Otherwise state 16 gives the busy text and 15 the noWork text.
  // Without a world contract the engaged test is skipped.
  if (contract != nullptr && contract->IsInKaisen(base)) {
    reason = extra != nullptr ? OrderMsg(texts.engaged, {MsgArg::Of(leader), MsgArg::Text(extra)})
                              : OrderMsg(texts.engaged, {MsgArg::Of(leader)});
  } else if (base->GetBusyState() >= kOrderBusyState) {
    reason = extra != nullptr ? OrderMsg(texts.busy, {MsgArg::Of(leader), MsgArg::Text(extra)})
                              : OrderMsg(texts.busy, {MsgArg::Of(leader)});
  } else {
    // Unlike the other two texts, this one also takes the base, so extra is its third argument and
    // not its second.
    reason =
        extra != nullptr
            ? OrderMsg(texts.noWork, {MsgArg::Of(leader), MsgArg::Of(base), MsgArg::Text(extra)})
            : OrderMsg(texts.noWork, {MsgArg::Of(leader), MsgArg::Of(base)});
  }
  const MapPoint point = base->GetPosition();
  PostActionLogNotice(&point, 0, 0, reason.c_str(), order.GetClan(), title.c_str());
}

void PlayOrderWorkSound(std::int32_t se, const MapPoint* site) {
  const std::int32_t day = GetTodayDate().day;
  if (day != 5 && day != 15 && day != 25) return;
  // For draws of zero or more, remainders 0 to 35 pass, which is 36 in 100. The draw comes before
  // the view and site are tested, so the random sequence moves on equally whether or not a sound
  // can be played; moving it below would tie the sequence to the view.
  if (RandomNext() % 100 > kOrderAmbientChance) return;
  ISimMapView& view = GetSimMapView();
  if (!view.CanPlayAmbientSounds() || site == nullptr) return;
  view.PlayPositionalSound(se, view.MapPointToWorld(*site));
}

MapPoint GetKukakuCentre(const CKyoten* base, std::int32_t d) {
  const CKukaku* district = GetKukaku(base, d);
  if (district == nullptr) return base != nullptr ? base->GetPosition() : MapPoint{};
  const std::int32_t n = district->outlineCount;
  // A count of zero would divide by zero below, and one above kOutlinePoints would go past the
  // outline's limit; both fall back to the base's position.
  if (n <= 0 || n > CKukaku::kOutlinePoints) return base->GetPosition();
  // The result is the mean of the outline's corners, not its centre of area: (0,0), (10,0),
  // (10,10), (0,10) give (5,5). The sums are 64-bit so that adding 32-bit coordinates cannot
  // overflow, and the division cuts towards zero.
  std::int64_t x = 0;
  std::int64_t y = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    x += district->outline[i].x;
    y += district->outline[i].y;
  }
  return MapPoint{static_cast<std::int32_t>(x / n), static_cast<std::int32_t>(y / n)};
}

std::int32_t GetCurrentSceneType() { return CurrentSceneTypeSource()(); }

SceneTypeSource SetSceneTypeSource(SceneTypeSource source) {
  SceneTypeSource previous = CurrentSceneTypeSource();
  // Null restores the default, so the stored pointer is never null. The previous source is
  // returned so that a caller can put it back afterwards.
  CurrentSceneTypeSource() = source != nullptr ? source : &NoSceneType;
  return previous;
}

void PostOrderGundanReport(CGundan* corps, std::int32_t msgId, std::int32_t priority,
                           const CMapObject* object) {
  if (!IsValidRecord(corps) || !corps->IsActive()) return;
  // The argument order is commander, lord, then object, and the message texts rely on it; without
  // an object the message gets only two arguments.
  const std::string text =
      object != nullptr
          ? OrderMsg(msgId, {MsgArg::Of(corps->GetCommander()), MsgArg::Of(corps->GetDaimyou()),
                             MsgArg::Of(object)})
          : OrderMsg(msgId, {MsgArg::Of(corps->GetCommander()), MsgArg::Of(corps->GetDaimyou())});
  PostGundanRemark(corps, text.c_str(), kOrderReportKind, priority);
}

void RequestStrategyScreenRefresh() {
  GetSimPresentation().RequestView(ISimPresentation::ViewRequest::kRefreshStrategyScreen, nullptr,
                                   0);
}
