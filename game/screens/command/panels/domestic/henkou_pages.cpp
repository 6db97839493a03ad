// The district change's use and confirmation pages.
#include "game/screens/command/panels/domestic/henkou_pages.h"

#include <algorithm>
#include <string>

#include "game/command/command_workers.h"
#include "game/command/domestic/henkou_command.h"
#include "game/command/order_frame.h"
#include "game/core/param_table.h"
#include "game/resource/text_format.h"
#include "game/resource/text_tables.h"
#include "game/save/system_config.h"
#include "game/screens/command/panels/confirm_sheet.h"
#include "game/screens/command/panels/domestic/henkou_cmd_ctrl.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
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

// ---- the use page
constexpr dialog_part kUseParts[] = {
    Band({224, 106, 412, 72}),   Band({224, 190, 412, 72}),   Band({224, 274, 412, 72}),
    Divider({228, 137, 404, 2}), Divider({228, 221, 404, 2}), Divider({228, 305, 404, 2}),
};
// The index helpers of henkou_pages depend on this order: captions at 0 to 2, pairs of now and
// after at 3 to 8, aptitude captions at 9 to 11, grades at 12 to 14. For use 1 that gives NowLabel
// 5, AfterLabel 6 and GradeLabel 13.
constexpr PanelValueLabel kUseLabels[] = {
    Caption("Max Crops", {228, 147, 80, 20}),
    Caption("Max Crafts", {228, 231, 80, 20}),
    Caption("Max Conscripts", {228, 315, 80, 20}),
    Now({386, 147, 40, 20}),
    After({514, 147, 40, 20}),
    Now({386, 231, 40, 20}),
    After({514, 231, 40, 20}),
    Now({386, 315, 40, 20}),
    After({514, 315, 40, 20}),
    Caption("Agriculture Aptitude", {228, 117, 80, 20}),
    Caption("Crafts Aptitude", {228, 201, 80, 20}),
    Caption("Conscripts Aptitude", {228, 285, 80, 20}),
    After({438, 117, 20, 20}),
    After({438, 201, 20, 20}),
    After({438, 285, 20, 20}),
};
constexpr AnimatedPictureLayout kUseArrows[] = {
    Arrow({449, 147, 42, 20}), Arrow({449, 231, 42, 20}), Arrow({449, 315, 42, 20})};
constexpr PanelPageLayout kUseSheet{kUseParts, kUseArrows, kUseLabels};
// Indexed by use, like the two name tables below. The tops are 84 apart, the same step as the
// bands of kUseParts, so each button stays beside its row.
constexpr layout_rect kUseButtons[] = {{77, 130, 140, 27}, {77, 214, 140, 27}, {77, 298, 140, 27}};
constexpr const char* kUseNames[] = {"Agriculture", "Crafts", "Conscripts"};
// Named after what a use yields, for the rows of the confirmation page. The buttons take
// kUseNames, which differs for use 0.
constexpr const char* kProductNames[] = {"Crops", "Crafts", "Conscripts"};

// ---- the confirmation page (its base line of 10 included)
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
  return {rect, {"", panel_values::kNowLook.flags, panel_values::kCaptionLook.style}};
}
// Entry i is the label that ConfirmLabel value i addresses, with the captions at 0 to 3. The names
// of the old and new use sit together at 9 and 10, ahead of their numbers at 11 to 14, so the
// order is not row by row.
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
constexpr AnimatedPictureLayout kConfirmArrows[] = {
    Arrow({363, 112, 42, 20}), Arrow({363, 173, 42, 20}), Arrow({363, 300, 42, 20}),
    Arrow({363, 344, 42, 20})};
constexpr PanelPageLayout kConfirmSheet{kConfirmParts, kConfirmArrows, kConfirmLabels};

constexpr std::int32_t kRightClickBackOption = 43;

// The base's maximum for a use. Anything other than 0 and 1 falls to the conscripts' maximum, so a
// caller must rule out -1 first, as Fill does with its rows test.
std::int32_t HenkouMaxOf(const CKyoten& base, std::int32_t use) {
  switch (use) {
    case 0:
      return base.GetKokudakaMax();
    case 1:
      return base.GetShougyouMax();
    default:
      return base.GetHeishitsuMax();
  }
}

// Clamps to 0 to limit, so a loss larger than the maximum shows 0 and a number too wide for its
// label shows the limit.
const char* ShownNumber(std::int32_t n, std::int32_t limit) {
  return NumToText(std::clamp(n, 0, limit));
}

}  // namespace

// ---- CHenkouSelNaiseiWidget ----------------------------------------------------------------

CHenkouSelNaiseiWidget::CHenkouSelNaiseiWidget(widget* parent, CStrategyHenkouCmdCtrl* panel)
    : CStrategyWizardPage(parent, strategy_wizard_page::CentredPageX(),
                          strategy_wizard_page::CentredPageY(strategy_wizard_page::kHeight),
                          strategy_wizard_page::kWidth, strategy_wizard_page::kHeight),
      panel_(panel) {}

// Builds the children on the first call only, and refreshes the texts on every call.
void CHenkouSelNaiseiWidget::Initialize() {
  SetHidden(false);
  SetPassEventsToParent(false);
  // Filled labels mark the page as built. Without this test a second call would add another set of
  // labels and buttons.
  if (values_.empty()) {
    BuildPanelParts(this, kUseSheet.parts);
    BuildPanelArrows(this, kUseSheet.arrows);
    // The labels are appended in layout order, which makes the position in kUseLabels the index
    // that SetValue and ValueText take.
    for (const PanelValueLabel& label : kUseSheet.values)
      values_.push_back(BuildPanelValue(this, label));
    for (std::int32_t use = 0; use < 3; ++use) {
      const button_record record{hg::kUseButtonNormal,  hg::kUseButtonDisabled,
                                 hg::kUseButtonHovered, hg::kUseButtonLit,
                                 hg::kUseButtonLit,     kUseNames[use]};
      image_button* button = HitWholeButton(CreateImageButton3(this, record, kUseButtons[use]));
      // OnButtonClick plays kClickSound itself, so the button's own sound is set to -1.
      button->click_sound = -1;
      button->user_value = use;
      // The use is captured by value, so each button reports its own index after the loop has
      // moved on.
      button->sig_click.Connect([this, use](widget*) { OnButtonClick(use); });
      buttons_[std::size_t(use)] = button;
    }
  }
  CStrategyWizardPage::Initialize();
  // Comes after the building, since RefreshInfo dereferences all three buttons without a null
  // test.
  RefreshInfo();
}

// Works out each use's maximum before and after the change from the base's total and the
// district's share. Without a base or a district it blanks the values and disables the buttons.
void CHenkouSelNaiseiWidget::RefreshInfo() {
  CKyoten* base = panel_->GetTargetBase();
  const CKukaku* district = panel_->GetTargetDistrict();
  if (base == nullptr || district == nullptr) {
    // Starts past the captions at 0 to 2 and skips those at 9 to 11, so only values and grades are
    // blanked.
    for (std::size_t i = 3; i < values_.size(); ++i)
      if (i < 9 || i >= 12) SetValue(i, "");
    for (image_button* button : buttons_) button->SetEnabled(false);
    return;
  }
  const std::int32_t current = district->GetUse();
  for (std::int32_t use = 0; use < 3; ++use) {
    const std::int32_t now = HenkouMaxOf(*base, use);
    const std::int32_t share = CalcDistrictMaxValue(*district, use);
    // The present use shows what the base would lose, the other two what it would gain. With use 0
    // current, a maximum of 500 and a share of 120 give 380, while use 1 with 300 and 80 also
    // gives 380.
    const std::int32_t after = use == current ? now - share : now + share;
    SetValue(hg::NowLabel(use), ShownNumber(now, hg::kMaxShown));
    SetValue(hg::AfterLabel(use), ShownNumber(after, hg::kMaxShown));
    SetValue(hg::GradeLabel(use), GetAptitudeGradeName(district->GetYieldGrade(use)));
    image_button* button = buttons_[std::size_t(use)];
    button->SetText(kUseNames[use]);
    // The present use can't be chosen, as that would change nothing.
    button->SetEnabled(use != current);
  }
}

const char* CHenkouSelNaiseiWidget::ValueText(std::size_t i) const {
  return i < values_.size() ? PanelLabelText(values_[i]) : "";
}

// An index past the end is ignored, which also covers a call before Initialize, when there are no
// labels yet.
void CHenkouSelNaiseiWidget::SetValue(std::size_t i, const char* text) {
  if (i < values_.size()) values_[i]->SetText(text);
}

// Sets the buttons' visibility anew on each update, so the hiding done by OnButtonClick lasts only
// while CanAct returns 0. The null test covers an update before the buttons are built.
void CHenkouSelNaiseiWidget::Update() {
  const bool shown = panel_->CanAct() != 0;
  for (image_button* button : buttons_)
    if (button != nullptr) button->SetHidden(!shown);
  CStrategyWizardPage::Update();
}

void CHenkouSelNaiseiWidget::OnRButtonUp(const input_event& event) {
  // With the option off, the release ends here and does not reach the base handler either.
  if (CSystemConfig::GetInstance().GetOptions().Get(kRightClickBackOption) == 0) return;
  widget::OnRButtonUp(event);
  panel_->StepBack();
}

// Records the choice, hands it to the panel, then hides all three buttons and plays the sound. A
// use outside 0 to 2 is not recorded or handed on.
void CHenkouSelNaiseiWidget::OnButtonClick(std::int32_t use) {
  if (use >= 0 && use < 3) {
    lastClicked_ = use;
    panel_->SetUse(use);
  }
  for (image_button* button : buttons_) button->SetHidden(true);
  GetUiHost().PlaySe(hg::kClickSound, 0, 3);
}

// ---- CHenkouConfirmPage --------------------------------------------------------------------

CHenkouConfirmPage::CHenkouConfirmPage(widget* parent, CStrategyHenkouCmdCtrl* panel)
    : CStrategyPanelConfirmPage(parent, panel, kConfirmSheet), panel_(panel) {}

// Reads the corps, the request and the district afresh on each call, so values changed in an
// earlier step show up when the page is filled again. A null corps gives zeros in the upper rows.
void CHenkouConfirmPage::Fill() {
  const CGundan* corps = panel_->GetCommandGundan();
  const HenkouRequest& request = panel_->Request();
  std::int32_t workers = 0, workersAfter = 0, gold = 0, goldAfter = 0, term = 0;
  if (corps != nullptr) {
    workers = corps->GetFreeWorkers();
    workersAfter = workers - GetCommandWorkerCount(henkou::kCommand, nullptr, 0);
    gold = corps->GetGold();
    goldAfter = gold - GetParam(ParamId::HENKOU_COMMAND_COST);
    // The term needs at least one officer. The clamp limits the shown days and also the value that
    // picks the advice.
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
  const std::int32_t current = district != nullptr ? district->GetUse() : -1;
  // Tied to the base so that one range test on next also proves base non-null for the dereferences
  // below.
  const std::int32_t next = base != nullptr ? request.use : -1;
  const bool rows = district != nullptr && current >= 0 && current <= 2 && next >= 0 && next <= 2;
  if (rows) {
    // The old use goes down by the district's share for it, the new use goes up by the share for
    // that one. The two shares are separate results and need not be equal.
    const std::int32_t oldNow = HenkouMaxOf(*base, current);
    const std::int32_t newNow = HenkouMaxOf(*base, next);
    SetValue(hg::kOldUseName, kProductNames[current]);
    SetValue(hg::kOldUseNow, ShownNumber(oldNow, hg::kMaxShown));
    SetValue(hg::kOldUseAfter,
             ShownNumber(oldNow - CalcDistrictMaxValue(*district, current), hg::kMaxShown));
    SetValue(hg::kNewUseName, kProductNames[next]);
    SetValue(hg::kNewUseNow, ShownNumber(newNow, hg::kMaxShown));
    SetValue(hg::kNewUseAfter,
             ShownNumber(newNow + CalcDistrictMaxValue(*district, next), hg::kMaxShown));
  } else {
    // Clears names and numbers alike, from label 9 to label 14, so no row stays half filled.
    for (std::size_t i = hg::kOldUseName; i <= hg::kNewUseAfter; ++i) SetValue(i, "");
  }

  // Without a corps the values above are still written, but Advise is not called at all.
  if (corps == nullptr) return;
  const std::int32_t msg = hg::TermAdviceMsg(term);
  // The short-term message is the only one given a text argument. A term of 0 has no message and
  // becomes -1.
  if (msg == hg::kShortTermMsg)
    Advise(msg, {MsgArg::Text("Change")});
  else
    Advise(msg != 0 ? msg : -1);
}
