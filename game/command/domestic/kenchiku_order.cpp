/*
 * Carries a facility construction from payment to its end. InitFromRequest checks the request,
 * charges the corps, prepares the district's slot and dates the order; Step then adds a day's work
 * at 8:00 until the build amount is reached, and Complete installs the facility. While the order
 * runs, the slot's previousKind names the kind being built and its kind the one to fall back on, a
 * pairing Cancel needs to undo the work. Complete also ends through Cancel, after marking the slot
 * built so that nothing is undone.
 */
#include "game/command/domestic/kenchiku_order.h"

#include "game/command/domestic/work_rates.h"
#include "game/command/order_frame.h"
#include "game/core/param_table.h"
#include "game/save/achievement_record.h"
#include "game/save/archive.h"
#include "game/save/system_config.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kukaku_bonuses.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_cells.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/corps/gundan.h"
#include "game/world/game_rules.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_transfer.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/world_accessors.h"

#include <algorithm>

#include <string>

namespace {

constexpr std::int32_t kKenchikuSeMode = 3;
constexpr std::int32_t kKenchikuDoneSe = 87;
constexpr std::int32_t kKenchikuDoneJingle = 12;
constexpr std::int32_t kKenchikuDoneMsg = 19082;
constexpr std::int32_t kKenchikuStopTitleMsg = 19126;
constexpr std::int32_t kKenchikuStopEngagedMsg = 19248;
constexpr std::int32_t kKenchikuStopBusyMsg = 19249;
constexpr std::int32_t kKenchikuWorkSe = 68;
constexpr std::int32_t kKenchikuStopNoWorkMsg = 19127;
constexpr std::int32_t kKenchikuDoneAchievement = 1;
constexpr std::int32_t kKenchikuDoneSeichouKind = 1;
constexpr std::int32_t kKenchikuKuniFlag1Bit = 0x200;
constexpr std::int32_t kKenchikuKuniFlag2Bit = 0x400;

// A finished facility raises the province's first facility flag (flag word bit 0x200) or,
// once that is set, its second (bit 0x400).
void RaiseKenchikuKuniFlags(CKuni* kuni, const CShisetsu* kind) {
  if (kuni == nullptr || kind == nullptr) return;
  if (kuni->GetEventFlagA() == 0) {
    // One call raises at most one flag: a kind with both bits (0x600) raises A on one completion
    // and B on a later one, while a kind with 0x400 alone changes nothing until A is set.
    if ((kind->Param10 & kKenchikuKuniFlag1Bit) != 0) kuni->SetEventFlagA(1);
  } else if (kuni->GetEventFlagB() == 0 && (kind->Param10 & kKenchikuKuniFlag2Bit) != 0) {
    kuni->SetEventFlagB(1);
  }
}
constexpr std::uint8_t kKukakuStateSetUp = 0;
constexpr std::uint8_t kKukakuStateWorking = 1;
constexpr std::uint8_t kKukakuStateBuilt = 2;

// Tells a real facility from an empty slot. InitFromRequest uses it to choose between replacing
// and building on free ground, Step to find which slot field names the building.
bool IsKenchikuFacilityKind(std::int32_t kind) {
  return kind >= CShisetsu::kFirstFacilityKind && kind <= CShisetsu::kLastFacilityKind;
}

}  // namespace

std::int32_t GetShisetsuGoldCost(const CShisetsu* shisetsu) {
  return shisetsu != nullptr ? shisetsu->Param8 : 0;
}

std::int32_t CalcKenchikuDays(const CShisetsu* shisetsu, const GameList<CBushou*>& officers) {
  const std::int32_t w = CalcKukakuWorkPoints(officers, false);
  // Without daily work the answer is 0, which also keeps a zero divisor out of the next line.
  if (w <= 0) return 0;
  // Integer rounding up: an amount of 100 at 30 a day is (100 + 29) / 30 = 4 days.
  return (CShisetsu::GetBuildAmount(shisetsu) + w - 1) / w;
}

bool CMeireiKenchiku::InitFromRequest(const KenchikuRequest& request) {
  // The refusals all come before the first change, so a false answer leaves order, gold and
  // district untouched.
  if (request.district < 0 || request.district >= CKyoten::kDistrictCount) return false;
  if (request.officers.empty() || request.officers.front() == nullptr) return false;
  CBushou* leader = request.officers.front();
  CKyoten* base = AsKyoten(leader->GetLocationObject());
  if (base == nullptr) return false;
  shisetsu_ = request.facility;
  SetOrigin(base->GetPosition());
  CEntityRef site;
  site.SetKukaku(GetKukaku(base, request.district));
  AddTarget(site);
  AddOfficer(leader);
  SetKyoten(base);
  SetGundan(base->GetGundan());
  // The price comes from shisetsu_ and the payer from the corps, so both must be set before this
  // call.
  PayOrderCost(*this, GetGundan(), kCommand, GoldCost(), kOrderCostCategory);
  if (IsValidRecord(shisetsu_) && IsActiveMapObject(base)) {
    CKukakuShisetsu& slot = base->District(request.district).facility;
    const std::int32_t newKind = shisetsu_->GetIndex();
    // A standing facility keeps its kind in the slot so that Cancel can put it back; on free
    // ground the new kind is entered at once.
    if (IsKenchikuFacilityKind(slot.kind)) {
      slot.value = 0;
      slot.state = kKukakuStateSetUp;
    } else {
      SetDistrictFacility(base, request.district, newKind, kKukakuStateSetUp, 0);
    }
    // From here previousKind names the kind under construction. Replacing 12 by 20 leaves kind 12
    // and previousKind 20; on free ground both are 20, which tells Cancel there is nothing to
    // restore.
    slot.previousKind = static_cast<std::uint8_t>(newKind);
  }
  const CGameDate& today = GetTodayDate();
  SetStartDate(today);
  CGameDate finish;
  // The end date is a forecast from today's officers. Step completes the order by the progress in
  // the slot, not by this date.
  finish.FromDays(today.ToDays() + CalcKenchikuDays(shisetsu_, Officers()));
  SetEndDate(finish);
  SetValue2(0);
  SetStarted(false);
  if (IGameRules* rules = GetGameRules()) rules->AttachMeirei(this);
  stopping_ = false;
  return true;
}

// The order keeps no index of its own: it is looked up from the target district through that
// district's owner, and a missing target or owner gives -1.
std::int32_t CMeireiKenchiku::GetTargetKukakuIndex() const {
  const CEntityRef* site = GetFirstTarget();
  if (site == nullptr) return -1;
  const auto* district = site->GetRaw<CKukaku>(EntityKind::Kukaku);
  CKyoten* owner = nullptr;
  std::int32_t index = -1;
  if (district == nullptr || !FindDistrictOwner(district, &owner, &index)) return -1;
  return index;
}

// Null when the target or the base is gone, so callers have to test the result before using the
// slot.
CKukaku* CMeireiKenchiku::SiteDistrict() const {
  const std::int32_t index = GetTargetKukakuIndex();
  return index >= 0 ? GetKukaku(GetKyoten(), index) : nullptr;
}

std::int32_t CMeireiKenchiku::GetInnovationChange() const {
  const CKukaku* district = SiteDistrict();
  const CShisetsu* held = district != nullptr ? district->facility.GetKindRecord() : nullptr;
  return CShisetsu::GetInnovation(shisetsu_) - CShisetsu::GetInnovation(held);
}

std::int32_t CMeireiKenchiku::GoldCost() const { return GetShisetsuGoldCost(shisetsu_); }

std::int32_t CMeireiKenchiku::GetPlannedDays() const {
  return CalcKenchikuDays(shisetsu_, Officers());
}

std::int32_t CMeireiKenchiku::GetRemainingDays() const {
  if (GetKyoten() == nullptr || shisetsu_ == nullptr) return 0;
  const std::int32_t w = CalcKukakuWorkPoints(Officers(), false);
  if (w <= 0) return 0;
  const CKukaku* district = SiteDistrict();
  const std::int32_t progress = district != nullptr ? district->facility.value : 0;
  // Rounds up what is left: with 100 to build, 60 done and 30 a day, (100 - 60 - 1 + 30) / 30 = 2
  // days.
  return (CShisetsu::GetBuildAmount(shisetsu_) - progress - 1 + w) / w;
}

std::int32_t CMeireiKenchiku::Step() {
  // An answer of 1 keeps the order running, 0 says it has ended. Hours other than 8 pass without
  // work or checks.
  if (GetTodayDate().hour != 8) return 1;
  // When Validate answers true it has already cancelled the order, so nothing below may run.
  if (Validate()) return 0;
  CKukaku* district = SiteDistrict();
  if (!IsValidRecord(shisetsu_) || !IsActiveMapObject(GetKyoten()) || district == nullptr) {
    // A paid order without a usable site (only a damaged save makes one) gives its cost
    // back once and ends, rather than refunding again every day.
    if (IsValidRecord(shisetsu_)) RefundOrderCost(GetGundan(), GoldCost(), kOrderCostCategory);
    // This ending bypasses Cancel, having refunded by itself. The flag makes a Cancel that arrives
    // during Release return at once instead of refunding again.
    stopping_ = true;
    Release();
    stopping_ = false;
    return 0;
  }
  const std::int32_t index = GetTargetKukakuIndex();
  CKukakuShisetsu& slot = district->facility;
  // The first working day moves the slot out of the set-up state, and with that the gold is spent:
  // Cancel refunds a set-up slot but not a working one.
  if (!IsStarted()) {
    SetStarted(true);
    slot.state = kKukakuStateWorking;
    RefreshFacilityModel(GetKyoten(), index);
  }
  const std::int32_t w = CalcKukakuWorkPoints(Officers(), false);
  const MapPoint site = GetKukakuCentre(GetKyoten(), index);
  PlayOrderWorkSound(kKenchikuWorkSe, &site);
  const CShisetsu* building = IsKenchikuFacilityKind(slot.previousKind)
                                  ? ::GetShisetsu(slot.previousKind)
                                  : ::GetShisetsu(slot.kind);
  const std::int32_t cap = CShisetsu::GetBuildAmount(building);
  // The sum is limited as a 32-bit number before it is narrowed to the slot's 16 bits, and
  // max(cap, 0) keeps the upper bound from falling below the lower one, which std::clamp requires.
  slot.value = static_cast<std::int16_t>(std::clamp(slot.value + w, 0, std::max(cap, 0)));
  // With 100 to build and 30 a day the slot reads 30, 60, 90, 100, so the fourth working day
  // completes, as CalcKenchikuDays forecast.
  if (slot.value < CShisetsu::GetBuildAmount(shisetsu_)) return 1;
  Complete(*district, index);
  return 0;
}

// Message and experience need the leader and the base, so they are handled before the closing
// Cancel releases the officers. Sounds, log entry and achievement depend on the player's own lord
// corps; the facility record takes a base of the player's clan under whichever corps.
void CMeireiKenchiku::Complete(CKukaku& district, std::int32_t index) {
  CKyoten* base = GetKyoten();
  CBushou* leader = GetLeader();
  const bool player = IsPlayerLordCorps();
  if (player && IsValidRecord(leader)) {
    ISimPresentation& presentation = GetSimPresentation();
    ISimMapView& view = GetSimMapView();
    view.PlayPositionalSound(kKenchikuDoneSe, view.MapPointToWorld(GetKukakuCentre(base, index)));
    presentation.PlaySe(kKenchikuDoneJingle, 0, kKenchikuSeMode);
    const std::string text = OrderMsg(kKenchikuDoneMsg, {MsgArg::Text(shisetsu_->GetName())});
    PostActionLog(0, 0, text.c_str(), GetClan());
  }
  const std::int32_t newKind = shisetsu_->GetIndex();
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  // The record counts kinds from 0, so facility kinds 9..50 become entries 0..41.
  if (base->GetSeiryoku() != nullptr && base->GetSeiryoku() == GetPlayerSeiryoku() &&
      CanUpdateRecords() && newKind - 9 >= 0 && newKind - 9 <= 41) {
    record.MarkFacilityBuilt(newKind - 9, true);
  }
  if (CanUpdateRecords() && player) {
    record.Unlock(kKenchikuDoneAchievement);
    record.UnlockCompletion();
  }
  record.CheckFacilityCollection(true, false);
  CKukakuShisetsu& slot = district.facility;
  // The built state has to be in place before Cancel runs below; with set-up or working still
  // there, Cancel would remove the new facility.
  slot.state = kKukakuStateBuilt;
  slot.kind = static_cast<std::uint8_t>(newKind);
  slot.previousKind = CKukakuShisetsu::kNoKind;
  ClearDistrictFacility(base, index);
  SetDistrictFacility(base, index, newKind, kKukakuStateBuilt, 0);
  // The new facility changes the bonuses, these feed the capacities, and the cells are cut to the
  // capacities last; another order would work with old figures.
  RecomputeKukakuBonuses(base);
  RecomputeDistrictCapacities(base);
  ClampCellsToCapacity(base);
  RaiseKenchikuKuniFlags(base->GetKuni(), shisetsu_);
  RequestStrategyScreenRefresh();
  if (IGameRules* rules = GetGameRules()) {
    rules->GiveSeichouExpReported(leader, GetParam(ParamId::SEICHOU_EXP_KENSETSU),
                                  kKenchikuDoneSeichouKind, IsPlayerLordCorps());
  }
  // Since the slot is now built, this neither undoes nor refunds anything and just releases the
  // order.
  Cancel();
}

bool CMeireiKenchiku::Validate() {
  CKyoten* base = GetKyoten();
  CBushou* leader = GetLeader();
  // The leader must still serve the paying corps and be at this very base; a transfer, a departure
  // or a base that can no longer develop ends the order.
  const bool canGoOn = base != nullptr && leader != nullptr && leader->GetGundan() == GetGundan() &&
                       AsKyoten(leader->GetLocationObject()) == base && IsActiveMapObject(base) &&
                       KyotenCanDevelop(base);
  if (canGoOn) return false;
  // The report reads the order, so it has to come before Cancel lets the officers go.
  if (IsPlayerLordCorps() && leader != nullptr && shisetsu_ != nullptr && base != nullptr) {
    ReportInterruption();
  }
  Cancel();
  return true;
}

void CMeireiKenchiku::ReportInterruption() const {
  static constexpr OrderStopTexts kTexts{kKenchikuStopTitleMsg, kKenchikuStopEngagedMsg,
                                         kKenchikuStopBusyMsg, kKenchikuStopNoWorkMsg};
  ReportOrderStop(*this, kTexts, shisetsu_->GetName());
}

CMeirei* CMeireiKenchiku::Cancel() {
  // A stop while one runs, or after the officers were released, has nothing left to undo
  // (and must not refund a second time).
  if (stopping_ || Officers().empty()) return nullptr;
  stopping_ = true;
  CKyoten* base = GetKyoten();
  CKukaku* district = SiteDistrict();
  // Without a usable site the undo and its refund are both skipped and the order is merely
  // released.
  if (IsValidRecord(shisetsu_) && IsActiveMapObject(base) && district != nullptr) {
    const std::int32_t index = GetTargetKukakuIndex();
    CKukakuShisetsu& slot = district->facility;
    const std::uint8_t state = slot.state;
    if (state == kKukakuStateSetUp || state == kKukakuStateWorking) {
      // Equal kinds mean the district was free before, so clearing it is the whole undo.
      if (slot.previousKind == slot.kind) {
        ClearDistrictFacility(base, index);
        slot.previousKind = CKukakuShisetsu::kNoKind;
      } else {
        // The old kind is copied first because clearing the district wipes the slot. For 12 being
        // replaced by 20, facility 12 comes back as built with no progress.
        const std::int32_t oldKind = slot.kind;
        ClearDistrictFacility(base, index);
        slot.previousKind = CKukakuShisetsu::kNoKind;
        SetDistrictFacility(base, index, oldKind, kKukakuStateBuilt, 0);
      }
      // Tested on the state saved above, since the slot has been rewritten by now.
      if (state == kKukakuStateSetUp) {
        RefundOrderCost(GetGundan(), GoldCost(), kOrderCostCategory);
      }
    } else if (state != kKukakuStateBuilt) {
      RefundOrderCost(GetGundan(), GoldCost(), kOrderCostCategory);
    }
  }
  Release();
  stopping_ = false;
  return nullptr;
}

bool CMeireiKenchiku::Serialize(CArchive& archive) {
  CMeireiTask::Serialize(archive);
  // The facility reference follows the base class data, and this order is the save layout. Work
  // progress is not written here, as it lives in the district's slot.
  if (archive.GetErrorCount() == 0) TransferRecordRef(archive, shisetsu_);
  return archive.IsHealthy();
}
