/*
 * Carries a district work order from its set-up to its end, with the expansion as a concrete kind.
 * CreateKakuchouOrder registers an order and calls Setup, which charges the corps and fixes the
 * base, target district and leader. Step then acts at hour 8: Validate may end the order,
 * otherwise the days left decide between Complete followed by Release and another day of shown
 * progress. The days needed are worked out anew from the officers at each call, so the stored end
 * date is a forecast that Step keeps rewriting. A kind plugs in through Numbers, WorkDays,
 * ShowProgress and Complete.
 */
#include "game/command/domestic/kakuchou_order.h"

#include "game/command/domestic/work_rates.h"
#include "game/core/param_table.h"
#include "game/save/archive.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kukaku_bonuses.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_cells.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/game_rules.h"
#include "game/world/map/map_conversions.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::int32_t kKukakuWorkSe = 96;
constexpr std::int32_t kKukakuWorkSeMode = 3;
constexpr std::int32_t kKukakuDoneJingle = 12;
constexpr std::int32_t kKakuchouDoneSe = 97;
constexpr std::int32_t kKakuchouDoneEffect = 4;
constexpr std::int32_t kKakuchouDoneMsg = 19129;
constexpr std::int32_t kKakuchouFeatureMsg = 17665;
constexpr std::int32_t kKakuchouSeichouKind = 4;

bool IsKakuchouFeatureKind(std::int32_t kind) {
  return kind >= CShisetsu::kFirstResourceKind && kind <= CShisetsu::kLastResourceKind;
}

}  // namespace

void SortBushouBySeiji(GameList<CBushou*>& officers) {
  if (officers.size() < 2) return;
  std::vector<CBushou*> sorted(officers.begin(), officers.end());
  // A null officer counts as politics 0. With politics 70, 85 and 70 the result is 85 and then the
  // two 70s in their old order.
  std::stable_sort(sorted.begin(), sorted.end(), [](const CBushou* a, const CBushou* b) {
    return (b != nullptr ? b->GetSeiji() : 0) < (a != nullptr ? a->GetSeiji() : 0);
  });
  officers.assign(sorted.begin(), sorted.end());
}

// ---- the shared frame ------------------------------------------------------------------------

bool CMeireiKukakuWork::Setup(const KukakuWorkArgs& args) {
  if (args.officers == nullptr || args.officers->empty() || args.officers->front() == nullptr)
    return false;
  // The refusals all come before the cost is paid, so a false return leaves nothing to refund.
  CBushou* first = args.officers->front();
  CKyoten* base = AsKyoten(first->GetLocationObject());
  if (base == nullptr) return false;
  const KindNumbers& numbers = Numbers();
  SetKyoten(base);
  SetGundan(base->GetGundan());
  // The workers are counted for the officer the panel listed first.
  AddOfficer(first);
  // The cost is paid while the first listed officer is on the order; the sort below may put
  // another in charge. With politics 60 and 90 listed in that order, the first is on it for the
  // payment and the second does the work.
  PayOrderCost(*this, GetGundan(), numbers.command, GetParam(numbers.cost), kOrderCostCategory);
  developmentKind_ = args.developmentKind;
  SetOrigin(base->GetPosition());
  if (CKukaku* district = GetKukaku(base, args.district); district != nullptr) {
    CEntityRef site;
    site.SetKukaku(district);
    AddTarget(site);
  }
  SetValue2(0);
  SetStarted(false);
  SortBushouBySeiji(*args.officers);
  ClearOfficers();
  // Only the head of the sorted list joins the order. This has to precede GetTotalWorkDays below,
  // because the end date depends on the officer who leads.
  AddOfficer(args.officers->front());
  const CGameDate& today = GetTodayDate();
  SetStartDate(today);
  CGameDate finish;
  finish.FromDays(today.ToDays() + GetTotalWorkDays());
  SetEndDate(finish);
  if (IGameRules* rules = GetGameRules()) rules->AttachMeirei(this);
  return true;
}

std::int32_t CMeireiKukakuWork::GetTargetKukakuIndex() const {
  const CEntityRef* site = GetFirstTarget();
  if (site == nullptr) return -1;
  const auto* district = site->GetRaw<CKukaku>(EntityKind::Kukaku);
  CKyoten* owner = nullptr;
  std::int32_t index = -1;
  if (district == nullptr || !FindDistrictOwner(district, &owner, &index)) return -1;
  return index;
}

std::int32_t CMeireiKukakuWork::GetTotalWorkDays() const {
  // The 0 stands for a missing district and not for finished work, so Step tests the index before
  // it reads the days left as a sign of completion.
  return GetTargetKukakuIndex() >= 0 ? WorkDays(Officers()) : 0;
}

std::int32_t CMeireiKukakuWork::GetRemainingDays() const {
  return GetTotalWorkDays() - GetElapsedDays();
}

void CMeireiKukakuWork::PlayWorkSound() const {
  const std::int32_t index = GetTargetKukakuIndex();
  if (index < 0) {
    PlayOrderWorkSound(kKukakuWorkSe, nullptr);
    return;
  }
  const MapPoint centre = GetKukakuCentre(GetKyoten(), index);
  PlayOrderWorkSound(kKukakuWorkSe, &centre);
}

std::int32_t CMeireiKukakuWork::Step() {
  if (GetTodayDate().hour != 8) return 1;
  // When Validate says true it has already cancelled the order, so Step leaves at once without
  // using it further.
  if (Validate()) return 0;
  if (!IsStarted()) SetStarted(true);
  const std::int32_t index = GetTargetKukakuIndex();
  if (index >= 0) {
    // Work of 10 days with 9 elapsed has 1 left and completes this morning. With 8 elapsed 2 are
    // left, so progress is shown and the end date becomes two days from today. Complete runs
    // before Release because it still needs the leader.
    if (GetTotalWorkDays() - GetElapsedDays() <= 1) {
      Complete(*GetKyoten(), index);
      Release();
      return 0;
    }
    ShowProgress(index);
    PlayWorkSound();
  }
  CGameDate finish;
  finish.FromDays(GetTodayDays() + GetRemainingDays());
  SetEndDate(finish);
  return 1;
}

bool CMeireiKukakuWork::Validate() {
  if (IsCancelled()) {
    Cancel();
    return true;
  }
  // An order without its district (only a damaged save makes one) cannot finish; it ends
  // here rather than holding its leader and the base's expansion slot for ever.
  if (CanOrderWorkAtBase(*this) && GetTargetKukakuIndex() >= 0) return false;
  // Reported before Cancel, while the officers are still on the order. An order that was cancelled
  // on purpose ends above without this report.
  if (IsPlayerLordCorps()) ReportOrderStop(*this, Numbers().stopTexts, nullptr);
  Cancel();
  return true;
}

CMeirei* CMeireiKukakuWork::Cancel() {
  if (Officers().empty()) return nullptr;
  if (GetElapsedDays() == 0) {
    RefundOrderCost(GetGundan(), GetParam(Numbers().cost), kOrderCostCategory);
  }
  return Release();
}

bool CMeireiKukakuWork::Serialize(CArchive& archive) {
  CMeireiTask::Serialize(archive);
  // The development kind follows the base class's data, and saves depend on that order. It is left
  // alone once the archive has counted an error.
  if (archive.GetErrorCount() == 0) archive.Transfer(developmentKind_);
  return archive.IsHealthy();
}

// ---- expansion -------------------------------------------------------------------------------

const CMeireiKukakuWork::KindNumbers& CMeireiKakuchou::Numbers() const {
  static const KindNumbers numbers{kCommand, ParamId::KAKUCHOU_COMMAND_COST,
                                   OrderStopTexts{19141, 19256, 19257, 19142}};
  return numbers;
}

std::int32_t CMeireiKakuchou::WorkDays(const GameList<CBushou*>& officers) const {
  return CalcKakuchouDays(officers);
}

void CMeireiKakuchou::ShowProgress(std::int32_t index) const {
  const std::int32_t days = GetTotalWorkDays();
  // Keeps the division below from dividing by zero when there is no district. The percentage is
  // cut to a whole number: 3 of 12 days show 25, 1 of 12 shows 8.
  if (days <= 0) return;
  SetDistrictProgress(GetKyoten(), index, GetDevelopmentKind(), GetElapsedDays() * 100 / days);
}

void CMeireiKakuchou::Complete(CKyoten& base, std::int32_t index) {
  const MapPoint centre = GetKukakuCentre(&base, index);
  CKukaku& district = base.District(index);
  // Must be read before MarkDistrictBuilt, so that the feature notice below appears only when this
  // completion brought the feature to light.
  const bool shownBefore = district.specialShown != 0;
  MarkDistrictBuilt(&base, index, GetDevelopmentKind());
  RecomputeKukakuBonuses(&base);
  RecomputeDistrictCapacities(&base);
  CBushou* leader = GetLeader();
  const bool player = IsPlayerLordCorps();
  if (player) {
    GetSimPresentation().PlaySe(kKukakuDoneJingle, 0, kKukakuWorkSeMode);
    const CSeiryoku* clan = leader != nullptr ? leader->GetSeiryoku() : nullptr;
    const std::string text = OrderMsg(kKakuchouDoneMsg, {MsgArg::Of(leader)});
    PostActionLog(0, 0, text.c_str(), clan);
    if (!shownBefore && district.specialShown != 0 && IsKakuchouFeatureKind(district.specialKind)) {
      const CShisetsu* feature = ::GetShisetsu(district.specialKind);
      const std::string notice = OrderMsg(
          kKakuchouFeatureMsg, {MsgArg::Of(leader), MsgArg::Text(base.GetName()),
                                MsgArg::Text(feature != nullptr ? feature->GetName() : "")});
      const MapPoint fine{district.specialX, district.specialY};
      MapPoint point;
      FineToPoint(&fine, &point);
      PostActionLogNoticeDetail(&point, 0, 0, notice.c_str(), clan, leader, notice.c_str());
    }
  }
  // The leader's experience is not limited to the player's corps; the last argument only passes on
  // whether it is the player's.
  if (IGameRules* rules = GetGameRules()) {
    rules->GiveSeichouExpReported(leader, GetParam(ParamId::SEICHOU_EXP_KAKUCHOU),
                                  kKakuchouSeichouKind, IsPlayerLordCorps());
  }
  ISimMapView& view = GetSimMapView();
  const WorldPoint at = view.MapPointToWorld(centre);
  if (player) view.PlayPositionalSound(kKakuchouDoneSe, at);
  view.PlayEffect(kKakuchouDoneEffect, at, nullptr, 1.0f);
}

CMeireiKakuchou* CreateKakuchouOrder(const KukakuWorkArgs& args) {
  auto* order = static_cast<CMeireiKakuchou*>(CreateAndRegisterMeirei(CMeireiKakuchou::kKind));
  if (order == nullptr) return nullptr;
  if (!order->Setup(args)) {
    // The order is already registered here, so a failed set-up is closed with Finish and not just
    // dropped.
    order->Finish();
    return nullptr;
  }
  return order;
}

CMeireiKakuchou* CreateKakuchouOrder(KakuchouRequest& request) {
  KukakuWorkArgs args;
  // The request's base is not handed on: Setup takes the base from where the first officer is.
  args.district = request.district;
  args.developmentKind = request.districtKind;
  args.officers = &request.officers;
  return CreateKakuchouOrder(args);
}
