/*
 * Carries one renovation from payment to the installed design. Setup charges the corps, marks the
 * design as pending at the base and fixes the dates; Step then adds the daily work and calls
 * Complete once the amount is reached. The progress is stored at the base and not in the order,
 * which lets a later order with the same design continue it. Step returns 1 while the order goes
 * on and 0 once it has ended, whether through completion or through a failed Validate, which
 * cancels the order itself.
 */
#include "game/command/domestic/kaishuu_order.h"

#include "game/command/domestic/kaishuu_candidates.h"
#include "game/command/domestic/work_rates.h"
#include "game/command/order_frame.h"
#include "game/core/param_table.h"
#include "game/resource/text_tables.h"
#include "game/save/achievement_record.h"
#include "game/save/archive.h"
#include "game/save/system_config.h"
#include "game/world/bases/building_work.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/game_rules.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_transfer.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/world_accessors.h"

#include <string>

namespace {

constexpr std::int32_t kKaishuuWorkSe = 68;
constexpr std::int32_t kKaishuuDoneSe = 87;
constexpr std::int32_t kKaishuuDoneSe2 = 97;
constexpr std::int32_t kKaishuuEffect = 0;
constexpr std::int32_t kKaishuuDoneMsg = 19370;
constexpr std::int32_t kKaishuuSeichouKind = 1;
constexpr std::int32_t kKaishuuReportMsg = 16556;
constexpr std::int32_t kKaishuuReportPriority = 2;

// A completed design raises the province's facility flags its flag bits 0 and 1 name.
void RaiseKaishuuKuniFlags(CKuni* kuni, const CKaishuuDesign* design) {
  // The flags are only raised here, and one that is already nonzero keeps its value.
  if (kuni == nullptr || design == nullptr) return;
  if (design->HasFlag(0) && kuni->GetEventFlagA() == 0) kuni->SetEventFlagA(1);
  if (design->HasFlag(1) && kuni->GetEventFlagB() == 0) kuni->SetEventFlagB(1);
}
constexpr OrderStopTexts kKaishuuStopTexts{19366, 19367, 19368, 19369};

// Maps anything outside the slot range to 0, for example -1 to 0, so the result can index the
// base's design slots.
std::int32_t KaishuuPartOf(std::int32_t part) {
  return part >= 0 && part < CKyoten::kDesignSlots ? part : 0;
}

}  // namespace

// The base is taken from the leader's location, not from the arguments. Both refusals come before
// any member is changed or gold is paid.
bool CMeireiKaishuu::Setup(const KaishuuArgs& args) {
  if (args.officers.empty() || args.officers.front() == nullptr) return false;
  CBushou* leader = args.officers.front();
  CKyoten* base = AsKyoten(leader->GetLocationObject());
  if (base == nullptr) return false;
  // The design, part, officer and corps have to be in place before the steps below: the payment
  // reads the corps, and the planned days read the officers and the design.
  design_ = args.design;
  part_ = args.part;
  SetOrigin(base->GetPosition());
  CEntityRef site;
  site.SetKyoten(base);
  AddTarget(site);
  AddOfficer(leader);
  SetKyoten(base);
  SetGundan(base->GetGundan());
  PayOrderCost(*this, GetGundan(), kCommand, design_ != nullptr ? design_->GetGoldCost() : 0,
               kOrderCostCategory);
  if (IsValidRecord(design_) && IsActiveMapObject(base)) {
    const std::int32_t part = GetPart();
    // The same design goes on from the progress a stopped renovation left.
    if (base->GetPlannedDesign(part) != design_) base->SetPlannedDesign(part, design_, 0);
  }
  SetValue2(0);
  SetStarted(false);
  const CGameDate& today = GetTodayDate();
  SetStartDate(today);
  CGameDate finish;
  // The planned days are asked for after the pending design is written, because a change of design
  // resets the progress they subtract. With 100 work at 15 a day, a fresh start takes 7 days, and
  // one with 40 already done takes 4.
  finish.FromDays(today.ToDays() + GetPlannedDays());
  SetEndDate(finish);
  if (IGameRules* rules = GetGameRules()) rules->AttachMeirei(this);
  return true;
}

std::int32_t CMeireiKaishuu::GetPart() const { return KaishuuPartOf(part_); }

std::int32_t CMeireiKaishuu::GetPlannedDays() const { return CalcKaishuuDays(Officers(), design_); }

std::int32_t CMeireiKaishuu::GetRemainingDays() const {
  const CKyoten* base = GetKyoten();
  if (base == nullptr || design_ == nullptr) return 0;
  const std::int32_t w = CalcKukakuWorkPoints(Officers(), false);
  // Without daily work there is no meaningful estimate, and the division below would fail on zero.
  if (w <= 0) return 0;
  // Rounds up in integers: 100 work, 40 done and 25 a day give (100 + 25 - 40 - 1) / 25 = 3. With
  // the work exactly done the result is 0.
  return (design_->GetWorkAmount() + w - base->GetDesignProgress(GetPart()) - 1) / w;
}

void CMeireiKaishuu::PlayWorkSound() const {
  const CKyoten* base = GetKyoten();
  const CShisetsuObj* building = base != nullptr ? base->GetMainBuilding() : nullptr;
  // Without a main building the sound is still requested, but with no map position.
  if (building == nullptr) {
    PlayOrderWorkSound(kKaishuuWorkSe, nullptr);
    return;
  }
  const MapPoint point = building->GetMapPosition();
  PlayOrderWorkSound(kKaishuuWorkSe, &point);
}

std::int32_t CMeireiKaishuu::Step() {
  // At other hours nothing happens, not even the validity check, so a lost base or leader stops
  // the order through Step only at the next 8:00.
  if (GetTodayDate().hour != 8) return 1;
  // True means that Validate has already cancelled the order, so nothing of it may be used after
  // this.
  if (Validate()) return 0;
  CKyoten* base = GetKyoten();
  const std::int32_t part = GetPart();
  CShisetsuObj* building = base->GetMainBuilding();
  // The started flag makes the opening effect play on the first working day only.
  if (!IsStarted()) {
    SetStarted(true);
    if (building != nullptr) {
      building->GetDisplayModel();
      building->PlayEffect(kKaishuuEffect);
    }
  }
  const std::int32_t w = CalcKukakuWorkPoints(Officers(), false);
  PlayWorkSound();
  // Writes the same pending design back with the raised progress. The sum may pass the amount,
  // such as 90 + 25 of 100; the surplus is lost when Complete clears the slot.
  base->SetPlannedDesign(part, base->GetPlannedDesign(part), base->GetDesignProgress(part) + w);
  const std::int32_t amount = design_ != nullptr ? design_->GetWorkAmount() : 0;
  // Reaching the amount exactly completes the work on the same day.
  if (amount - base->GetDesignProgress(part) >= 1) return 1;
  // Complete reads the leader, the clan and the corps from the order, so it has to run before
  // Release.
  Complete(*base, part);
  Release();
  return 0;
}

void CMeireiKaishuu::Complete(CKyoten& base, std::int32_t part) {
  CBushou* leader = GetLeader();
  const bool player = IsPlayerLordCorps();
  CShisetsuObj* building = base.GetMainBuilding();
  if (player && IsValidRecord(leader)) {
    ISimMapView& view = GetSimMapView();
    const WorldPoint at = view.MapPointToWorld(base.GetPosition());
    view.PlayPositionalSound(kKaishuuDoneSe, at);
    view.PlayPositionalSound(kKaishuuDoneSe2, at);
    if (building != nullptr) building->PlayEffect(kKaishuuEffect);
    const std::string text =
        OrderMsg(kKaishuuDoneMsg, {MsgArg::Of(leader), MsgArg::Text(GetKaishuuPartName(part))});
    PostActionLog(0, 0, text.c_str(), GetClan());
  }
  ApplyKaishuuDesign(&base, part, design_);
  // Clearing the pending design and its progress after installation makes the next renovation of
  // this part start from 0.
  base.SetPlannedDesign(part, nullptr, 0);
  if (building != nullptr) building->GetDisplayModel();
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  // The null test keeps a base without a clan from matching when there is no player clan either.
  if (base.GetSeiryoku() != nullptr && base.GetSeiryoku() == GetPlayerSeiryoku()) {
    // The permission test guards only the marking of the design; the collection check runs for any
    // base of the player's clan.
    if (CanUpdateRecords() && design_ != nullptr) record.MarkDesignBuilt(design_->GetIndex(), true);
    record.CheckDesignCollection(true, false);
  }
  RaiseKaishuuKuniFlags(base.GetKuni(), design_);
  RequestStrategyScreenRefresh();
  if (IGameRules* rules = GetGameRules()) {
    rules->GiveSeichouExpReported(leader, GetParam(ParamId::SEICHOU_EXP_KENSETSU),
                                  kKaishuuSeichouKind, IsPlayerLordCorps());
  }
  if (leader != nullptr)
    PostOrderGundanReport(leader->GetGundan(), kKaishuuReportMsg, kKaishuuReportPriority, &base);
}

// The answer is reversed from what the name suggests: false lets the order go on, true means it
// has been stopped and cancelled here.
bool CMeireiKaishuu::Validate() {
  // An order already marked as cancelled ends silently, without the stop report used below.
  if (IsCancelled()) {
    Cancel();
    return true;
  }
  const CBushou* leader = GetLeader();
  // The progress and the design under renovation belong to the castle the order was set up
  // at: an order re-homed to a retreat base, its own base lost, may not work on another castle.
  const CEntityRef* site = GetFirstTarget();
  const bool atSite = site != nullptr && site->GetKyotenRaw() == GetKyoten();
  // The leader must still be a general and of the order's clan, so a change of allegiance stops
  // the work even when the base is unharmed.
  if (atSite && CanOrderWorkAtBase(*this) && leader->IsGeneral() &&
      leader->GetSeiryoku() == GetClan())
    return false;
  // Reported before Cancel, while the order still holds its officers.
  if (IsPlayerLordCorps()) ReportOrderStop(*this, kKaishuuStopTexts, nullptr);
  Cancel();
  return true;
}

CMeirei* CMeireiKaishuu::Cancel() {
  // An order without officers is left alone, with neither a refund nor a release.
  if (Officers().empty()) return nullptr;
  // Only a stop on day 0 returns the gold. The pending design and its progress at the base are not
  // touched.
  if (IsValidRecord(design_) && IsActiveMapObject(GetKyoten()) && GetElapsedDays() == 0) {
    RefundOrderCost(GetGundan(), design_->GetGoldCost(), kOrderCostCategory);
  }
  return Release();
}

bool CMeireiKaishuu::Serialize(CArchive& archive) {
  CMeireiTask::Serialize(archive);
  // The fields follow the base class data in a fixed order that saved games depend on, and they
  // are skipped once the archive has reported an error.
  if (archive.GetErrorCount() == 0) {
    TransferRecordRef(archive, design_);
    archive.Transfer(part_);
  }
  return archive.IsHealthy();
}
