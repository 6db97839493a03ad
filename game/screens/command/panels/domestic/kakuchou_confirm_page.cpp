// The expansion's confirmation page.
#include "game/screens/command/panels/domestic/kakuchou_confirm_page.h"

#include <algorithm>

#include "game/command/command_workers.h"
#include "game/command/domestic/henkou_command.h"
#include "game/command/domestic/work_rates.h"
#include "game/core/param_table.h"
#include "game/resource/text_format.h"
#include "game/screens/command/panels/confirm_sheet.h"
#include "game/screens/command/panels/domestic/district_use_page.h"
#include "game/screens/command/panels/domestic/henkou_confirm_page.h"
#include "game/screens/command/panels/domestic/kakuchou_cmd_ctrl.h"
#include "game/world/bases/kukaku.h"
#include "game/world/corps/gundan.h"

namespace kkcf = kakuchou_confirm;
namespace cs = confirm_sheet;

namespace {

// Lays out and fills the sheet that sums up a district expansion before it is ordered. The
// constant tables describe bands, arrows and labels, and the constructor hands them to the base
// page as one layout. Fill then reads the corps and the panel's request, works out each figure
// again and writes it to its label by index. It ends with the advisor's remark on the term, so the
// remark follows the same day count as the term label.
constexpr dialog_part kKakuchouConfirmParts[] = {
    cs::Band({178, 83, 412, 56}),
    cs::Band({178, 151, 412, 52}),
    cs::Band({178, 219, 412, 56}),
    cs::Band({178, 287, 412, 56}),
    cs::Divider({182, 105, 404, 2}),
    cs::Divider({182, 173, 404, 2}),
    cs::Divider({182, 241, 404, 2}),
    cs::Divider({182, 309, 404, 2}),
    cs::Picture(panel_values::kWorkerIcon, {286, 114, 20, 20}),
    cs::Picture(panel_values::kGoldIcon, {236, 179, 20, 20}),
};
// The kind name: a caption's colour, right-aligned.
constexpr PanelValueLabel KakuchouKindName(layout_rect rect) {
  return {rect, {"", panel_values::kNowLook.flags, panel_values::kCaptionLook.style}};
}
// The order is fixed by kakuchou_confirm::Value: the captions take 0 to 3, so the first Now label
// is kWorkersNow (4), the details label is kTerm (8) and the kind name is kKindName (9). Inserting
// a label in the middle shifts the texts that Fill writes.
constexpr PanelValueLabel kKakuchouConfirmLabels[] = {
    cs::Caption("Labor", {182, 85, 40, 20}),
    cs::Caption("Gold", {182, 153, 40, 20}),
    cs::Caption("Term", {182, 221, 40, 20}),
    cs::Caption("Max", {182, 289, 40, 20}),
    cs::Now({310, 114, 30, 20}),
    cs::After({428, 114, 30, 20}),
    cs::Now({260, 179, 80, 20}),
    cs::After({428, 179, 80, 20}),
    {{359, 244, 50, 20}, panel_values::kDetailsLook},
    KakuchouKindName({202, 319, 80, 20}),
    cs::Now({300, 319, 50, 20}),
    cs::After({428, 319, 50, 20}),
};
constexpr AnimatedPictureLayout kKakuchouConfirmArrows[] = {
    cs::Arrow({363, 115, 42, 20}), cs::Arrow({363, 180, 42, 20}), cs::Arrow({363, 319, 42, 20})};
constexpr PanelPageLayout kKakuchouConfirmSheet{kKakuchouConfirmParts, kKakuchouConfirmArrows,
                                                kKakuchouConfirmLabels};
// Indexed by the request's districtKind, 0 to 2.
constexpr const char* kKakuchouProductNames[] = {"Crops", "Crafts", "Conscripts"};

}  // namespace

CKakuchouConfirmPage::CKakuchouConfirmPage(widget* parent, CStrategyBaseWizardCmdCtrl* panel)
    : CStrategyPanelConfirmPage(parent, panel, kKakuchouConfirmSheet), panel_(panel) {}

void CKakuchouConfirmPage::Fill() {
  // Null under another kind of panel. Labour and gold are still shown then, but the term stays 0
  // and the maximum row is emptied.
  const auto* panel = dynamic_cast<const CStrategyKakuchouCmdCtrl*>(panel_);
  const CGundan* corps = panel_->GetCommandGundan();
  std::int32_t workers = 0, workersAfter = 0, gold = 0, goldAfter = 0, days = 0;
  if (corps != nullptr) {
    workers = corps->GetFreeWorkers();
    workersAfter = workers - GetCommandWorkerCount(kakuchou_panel::kCommand, nullptr, 0);
    gold = corps->GetGold();
    goldAfter = gold - GetParam(ParamId::KAKUCHOU_COMMAND_COST);
    // With no officers chosen the term stays 0 and CalcKakuchouDays is not called.
    if (panel != nullptr && !panel->Request().officers.empty())
      days =
          std::clamp(CalcKakuchouDays(panel->Request().officers), 0, panel_values::kMaxShownDays);
  }
  SetValue(kkcf::kWorkersNow, NumToText(ShownWorkers(workers)));
  SetValue(kkcf::kWorkersAfter, NumToText(ShownWorkers(workersAfter)));
  SetValue(kkcf::kGoldNow, NumToText(ShownGold(gold)));
  SetValue(kkcf::kGoldAfter, NumToText(ShownGold(goldAfter)));
  SetValue(kkcf::kTerm, PanelDaysText(days));
  const CKyoten* base = panel != nullptr ? panel->GetTargetBase() : nullptr;
  const CKukaku* district = panel != nullptr ? panel->GetTargetDistrict() : nullptr;
  const std::int32_t kind = panel != nullptr ? panel->Request().districtKind : -1;
  // The range check also guards the name table below, as the kind is -1 without an expansion
  // panel.
  if (base != nullptr && district != nullptr && kind >= 0 && kind <= 2) {
    const std::int32_t now = district_use::BaseMaxOf(*base, kind);
    // Added to the unclamped maximum, each label being clamped by itself: 1200 now and 300 from
    // the district show as 1200 and 1500.
    const std::int32_t after = now + CalcDistrictMaxValue(*district, kind);
    SetValue(kkcf::kKindName, kKakuchouProductNames[kind]);
    SetValue(kkcf::kMaxNow, NumToText(std::clamp(now, 0, district_use::kMaxShown)));
    SetValue(kkcf::kMaxAfter, NumToText(std::clamp(after, 0, district_use::kMaxShown)));
  } else {
    // Relies on kKindName, kMaxNow and kMaxAfter being consecutive, and removes texts left by an
    // earlier fill.
    for (std::size_t i = kkcf::kKindName; i <= kkcf::kMaxAfter; ++i) SetValue(i, "");
  }
  if (corps == nullptr) return;
  const std::int32_t msg = henkou_pages::TermAdviceMsg(days);
  // The short term message takes a word for the command as its argument. The others take none, and
  // 0, meaning no message, is passed on as -1.
  if (msg == henkou_pages::kShortTermMsg)
    Advise(msg, {MsgArg::Text("Expand")});
  else
    Advise(msg != 0 ? msg : -1);
}
