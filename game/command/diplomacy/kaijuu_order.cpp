// The winning-over order.
#include "game/command/diplomacy/kaijuu_order.h"

#include "game/command/order_frame.h"
#include "game/save/archive.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/game_rules.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/action_log.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/tribes/kokujin_support.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/world_accessors.h"

#include <string>

namespace {

// Keeps an officer at a base while a tribe is being won over, and ends the order once a condition
// for staying fails. CreateKaijuuOrder registers the order, sets it up and charges the corps; from
// then on Step looks once a day and Validate decides. Every end found there goes through Cancel,
// which refunds the cost. The order holds no progress of its own: the tribe's rate and owner are
// read afresh at each check.
constexpr std::int32_t kKaijuuOrderLogCategory = 4;
constexpr std::int32_t kKaijuuTitleMsg = 17128;
constexpr std::int32_t kKaijuuNoSupportMsg = 17124;
constexpr std::int32_t kKaijuuWonMsg = 17125;
constexpr std::int32_t kKaijuuLostMsg = 17126;

}  // namespace

// Tests both pointers and the base before writing anything, so a false return leaves the order
// without origin, officer or target.
bool CMeireiKaijuu::Setup(const KaijuuRequest& args) {
  if (args.officer == nullptr || args.tribe == nullptr) return false;
  CKyoten* base = AsKyoten(args.officer->GetLocationObject());
  if (base == nullptr) return false;
  SetOrigin(base->GetPosition());
  SetKyoten(base);
  SetGundan(base->GetGundan());
  ClearOfficers();
  AddOfficer(args.officer);
  CEntityRef tribe;
  tribe.SetKokujin(args.tribe);
  AddTarget(tribe);
  if (IGameRules* rules = GetGameRules()) rules->AttachMeirei(this);
  return true;
}

CKokujin* CMeireiKaijuu::GetTribe() const {
  const CEntityRef* target = GetFirstTarget();
  return target != nullptr ? target->GetKokujinRaw() : nullptr;
}

std::int32_t CMeireiKaijuu::Step() {
  // At any hour but 8 nothing is checked, so a base lost at hour 9 is noticed at the next step
  // taken at hour 8. A result of 0 means Validate ended the order.
  if (GetTodayDate().hour != 8) return 1;
  return Validate() ? 0 : 1;
}

bool CMeireiKaijuu::Validate() {
  const CSeiryoku* clan = GetClan();
  // Without an officer or a valid clan nobody is left to report for, so the order ends silently
  // here.
  if (Officers().empty() || !IsValidRecord(clan)) {
    Cancel();
    return true;
  }
  const CKyoten* base = GetKyoten();
  const CKokujin* tribe = GetTribe();
  // The null test on the tribe must come before its rate and owner are read. Any valid owner stops
  // the work, even the order's own clan; ReportEnd then tells success from failure.
  bool goOn = !IsCancelled() && tribe != nullptr && IsActiveMapObject(base) &&
              base->GetSeiryoku() == clan && tribe->GetRate(clan) > 0 &&
              !IsValidRecord(tribe->GetOwner());
  for (const CBushou* officer : Officers()) {
    if (!goOn) break;
    // An invalid officer record is skipped and does not end the order by itself.
    if (!IsValidRecord(officer)) continue;
    goOn = officer->GetGundan() == GetGundan() && officer->IsGeneral() &&
           officer->GetLocationObject() == base;
  }
  if (goOn) return false;
  // The report comes first because it reads the leader, whom Cancel releases.
  if (IsPlayerClan()) ReportEnd();
  Cancel();
  return true;
}

void CMeireiKaijuu::ReportEnd() const {
  const CKokujin* tribe = GetTribe();
  if (tribe == nullptr) return;
  CSeiryoku* clan = GetClan();
  const CSeiryoku* owner = tribe->GetOwner();
  std::int32_t msgId = kKaijuuLostMsg;
  // Missing support is tested before the owner, so a rate of 0 gives that message even if the
  // tribe has joined someone. Whatever is left, such as an officer who moved away, gets the lost
  // message.
  if (tribe->GetRate(clan) <= 0)
    msgId = kKaijuuNoSupportMsg;
  else if (owner != nullptr && owner == GetPlayerSeiryoku())
    msgId = kKaijuuWonMsg;
  const std::string title = OrderMsg(kKaijuuTitleMsg, {MsgArg::Of(tribe)});
  const std::string text = OrderMsg(msgId, {MsgArg::Of(GetLeader()), MsgArg::Of(tribe)});
  const MapPoint point = tribe->GetPosition();
  PostActionLogNotice(&point, kKaijuuOrderLogCategory, 0, text.c_str(), clan, title.c_str());
}

CMeirei* CMeireiKaijuu::Cancel() {
  // The cost comes back whatever the outcome; the player's lord corps books the refund.
  RefundOrderCost(GetGundan(), GetWinOverCommandCost(), kCostCategory);
  return Release();
}

bool CMeireiKaijuu::Serialize(CArchive& archive) {
  CMeireiMove::Serialize(archive);
  if (archive.GetErrorCount() == 0) extraRef_.Serialize(archive);
  return archive.IsHealthy();
}

CMeirei* CreateKaijuuOrder(const KaijuuRequest& args, bool byPanel) {
  auto* order = static_cast<CMeireiKaijuu*>(CreateAndRegisterMeirei(CMeireiKaijuu::kKind));
  if (order == nullptr) return nullptr;
  if (!order->Setup(args)) {
    // Nothing has been paid at this point, so the order is closed with Finish; Cancel would refund
    // a cost that was never taken.
    order->Finish();
    return nullptr;
  }
  order->SetAnnounce(byPanel);
  CGundan* corps = args.officer->GetGundan();
  const std::int32_t cost = GetWinOverCommandCost();
  SubGundanKin(corps, cost);
  // The corps has already paid above in either case; this condition only decides whether the cost
  // is entered in the ledger.
  if (byPanel && corps != nullptr && corps->IsPlayerLordCorps())
    GetKinLedger().AddCategory(CMeireiKaijuu::kCostCategory, cost, false);
  return order;
}
