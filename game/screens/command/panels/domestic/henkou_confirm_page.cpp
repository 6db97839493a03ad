// The district change's confirmation page.
#include "game/screens/command/panels/domestic/henkou_confirm_page.h"

#include <algorithm>
#include <string>

#include "game/command/command_workers.h"
#include "game/command/domestic/henkou_command.h"
#include "game/command/order_frame.h"
#include "game/core/param_table.h"
#include "game/resource/text_format.h"
#include "game/resource/text_tables.h"
#include "game/screens/command/panels/confirm_sheet.h"
#include "game/screens/command/panels/domestic/district_use_page.h"
#include "game/screens/command/panels/domestic/henkou_cmd_ctrl.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"

namespace hg = henkou_pages;
namespace cs = confirm_sheet;

namespace {

using cs::After;
using cs::Arrow;
using cs::Band;
using cs::Caption;
using cs::Divider;
using cs::Now;
using cs::Picture;

// The uses by their products.
constexpr const char* kProductNames[] = {"Crops", "Crafts", "Conscripts"};

// The layout, its base line of 10 included.
constexpr dialog_part kConfirmParts[] = {
    Band({178, 80, 412, 56}),
    Band({178, 144, 412, 52}),
    Band({178, 204, 412, 56}),
    Band({178, 266, 412, 118}),
    Divider({182, 102, 404, 2}),
    Divider({182, 166, 404, 2}),
    Divider({182, 226, 404, 2}),
    Divider({182, 288, 404, 2}),
    Picture(panel_values::kWorkerIcon, {286, 113, 20, 20}),
    Picture(panel_values::kGoldIcon, {236, 172, 20, 20}),
};
// The use names: captions right-aligned.
constexpr PanelValueLabel UseName(layout_rect rect) {
  // The look is mixed from two others, the flags of a "now" value and the style of a caption. The
  // text starts empty because Fill writes the product name.
  return {rect, {"", panel_values::kNowLook.flags, panel_values::kCaptionLook.style}};
}
// The position in this array is the label's index. The four captions take 0 to 3, so the first
// value is 4, which is kWorkersNow, and the last is 14, kNewUseAfter. The two use names come
// before the four use values, as 9 and 10. An entry added or moved here needs the same change in
// ConfirmLabel.
constexpr PanelValueLabel kConfirmLabels[] = {
    Caption("Labor", {182, 82, 40, 20}),
    Caption("Gold", {182, 146, 40, 20}),
    Caption("Term", {182, 206, 40, 20}),
    Caption("Max", {182, 268, 40, 20}),
    Now({310, 111, 30, 20}),
    After({428, 111, 30, 20}),
    Now({260, 172, 80, 20}),
    After({428, 172, 80, 20}),
    Now({359, 235, 50, 20}),
    UseName({202, 300, 80, 20}),
    UseName({202, 344, 80, 20}),
    Now({300, 300, 50, 20}),
    After({428, 300, 50, 20}),
    Now({300, 344, 50, 20}),
    After({428, 344, 50, 20}),
};
// One arrow for each pair of before and after values. The term has a single value and so no arrow.
constexpr AnimatedPictureLayout kConfirmArrows[] = {
    Arrow({363, 112, 42, 20}), Arrow({363, 173, 42, 20}), Arrow({363, 300, 42, 20}),
    Arrow({363, 344, 42, 20})};
constexpr PanelPageLayout kConfirmSheet{kConfirmParts, kConfirmArrows, kConfirmLabels};

// Keeps a number within 0 to limit before it becomes text. With a limit of 9999, 12000 shows as
// 9999 and -5 as 0.
const char* ShownNumber(std::int32_t n, std::int32_t limit) {
  return NumToText(std::clamp(n, 0, limit));
}

}  // namespace

// ---- CHenkouConfirmPage --------------------------------------------------------------------

CHenkouConfirmPage::CHenkouConfirmPage(widget* parent, CStrategyHenkouCmdCtrl* panel)
    : CStrategyPanelConfirmPage(parent, panel, kConfirmSheet), panel_(panel) {}

// Writes every value label on each call, with zeros or blanks where data is missing, so a second
// call leaves no old text behind. Nothing is deducted here, the "after" values are only a preview.
void CHenkouConfirmPage::Fill() {
  const CGundan* corps = panel_->GetCommandGundan();
  const HenkouRequest& request = panel_->Request();
  std::int32_t workers = 0, workersAfter = 0, gold = 0, goldAfter = 0, term = 0;
  if (corps != nullptr) {
    workers = corps->GetFreeWorkers();
    workersAfter = workers - GetCommandWorkerCount(henkou::kCommand, nullptr, 0);
    gold = corps->GetGold();
    goldAfter = gold - GetParam(ParamId::HENKOU_COMMAND_COST);
    // Without officers the term stays 0, and GetHenkouTerm is not called. A term of 0 also leaves
    // the advice below without a message.
    term = request.officers.empty()
               ? 0
               : std::clamp(GetHenkouTerm(request), 0, panel_values::kMaxShownDays);
  }
  SetValue(hg::kWorkersNow, NumToText(ShownWorkers(workers)));
  SetValue(hg::kWorkersAfter, NumToText(ShownWorkers(workersAfter)));
  SetValue(hg::kGoldNow, NumToText(ShownGold(gold)));
  SetValue(hg::kGoldAfter, NumToText(ShownGold(goldAfter)));
  SetValue(hg::kTerm, PanelDaysText(term));

  const CKyoten* base = request.base;
  const CKukaku* district = panel_->GetTargetDistrict();
  // -1 stands for "no use" here and in next, and fails the range test of rows.
  const std::int32_t current = district != nullptr ? district->GetUse() : -1;
  const std::int32_t next = base != nullptr ? request.use : -1;
  // A next of 0 or more implies that base is not null, so the branch below can dereference both
  // base and district. The upper bound keeps the indices inside kProductNames.
  const bool rows = district != nullptr && current >= 0 && current <= 2 && next >= 0 && next <= 2;
  if (rows) {
    // Both figures belong to the whole base, and the district's share is worked out for each use
    // separately. If Crops stand at 500 with a share of 120, and Crafts at 300 with a share of 80,
    // the rows read 500 to 380 and 300 to 380.
    const std::int32_t oldNow = district_use::BaseMaxOf(*base, current);
    const std::int32_t newNow = district_use::BaseMaxOf(*base, next);
    SetValue(hg::kOldUseName, kProductNames[current]);
    SetValue(hg::kOldUseNow, ShownNumber(oldNow, district_use::kMaxShown));
    SetValue(hg::kOldUseAfter, ShownNumber(oldNow - CalcDistrictMaxValue(*district, current),
                                           district_use::kMaxShown));
    SetValue(hg::kNewUseName, kProductNames[next]);
    SetValue(hg::kNewUseNow, ShownNumber(newNow, district_use::kMaxShown));
    SetValue(hg::kNewUseAfter,
             ShownNumber(newNow + CalcDistrictMaxValue(*district, next), district_use::kMaxShown));
  } else {
    // Blanks labels 9 to 14 in one run, which relies on the six use labels having consecutive
    // values.
    for (std::size_t i = hg::kOldUseName; i <= hg::kNewUseAfter; ++i) SetValue(i, "");
  }

  if (corps == nullptr) return;
  // Message 0 means no advice and is passed on as -1. Only the short-term message takes a text
  // argument: 30 days gives it with "Change", 31 days the middle one, 61 the long one.
  const std::int32_t msg = hg::TermAdviceMsg(term);
  if (msg == hg::kShortTermMsg)
    Advise(msg, {MsgArg::Text("Change")});
  else
    Advise(msg != 0 ? msg : -1);
}
