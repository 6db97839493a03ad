// The district expansion's use page.
#include "game/screens/command/panels/domestic/kakuchou_pages.h"

#include <algorithm>

#include "game/command/domestic/henkou_command.h"
#include "game/resource/text_format.h"
#include "game/resource/text_tables.h"
#include "game/save/system_config.h"
#include "game/screens/command/panels/confirm_sheet.h"
#include "game/screens/command/panels/domestic/henkou_pages.h"
#include "game/screens/command/panels/domestic/kakuchou_cmd_ctrl.h"
#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"

namespace kkpg = kakuchou_pages;
namespace cs = confirm_sheet;

namespace {

// Shows the three uses a new district can have and passes the chosen one to the expansion panel.
// Initialize builds the sheet and buttons once, then RefreshInfo writes the base's maxima and the
// district's aptitude grades into the labels. A click records the use and calls the panel's
// SetDistrictKind. The use number 0 to 2 ties everything together: it picks the button, the label
// indices and the maximum that is read.
constexpr dialog_part kKakuchouUseParts[] = {
    cs::Band({224, 106, 412, 72}),   cs::Band({224, 190, 412, 72}),
    cs::Band({224, 274, 412, 72}),   cs::Divider({228, 137, 404, 2}),
    cs::Divider({228, 221, 404, 2}), cs::Divider({228, 305, 404, 2}),
};
// NowLabel, AfterLabel and GradeLabel compute positions in this table, so its order must not
// change. Use 1 has its maxima at 5 and 6 and its grade at 13; entries 0 to 2 and 9 to 11 are
// captions.
constexpr PanelValueLabel kKakuchouUseLabels[] = {
    cs::Caption("Max Crops", {228, 147, 80, 20}),
    cs::Caption("Max Crafts", {228, 231, 80, 20}),
    cs::Caption("Max Conscripts", {228, 315, 80, 20}),
    cs::Now({376, 147, 40, 20}),
    cs::After({504, 147, 40, 20}),
    cs::Now({376, 231, 40, 20}),
    cs::After({504, 231, 40, 20}),
    cs::Now({376, 315, 40, 20}),
    cs::After({504, 315, 40, 20}),
    cs::Caption("Agriculture Aptitude", {228, 117, 80, 20}),
    cs::Caption("Crafts Aptitude", {228, 201, 80, 20}),
    cs::Caption("Conscripts Aptitude", {228, 285, 80, 20}),
    cs::After({438, 117, 20, 20}),
    cs::After({438, 201, 20, 20}),
    cs::After({438, 285, 20, 20}),
};
constexpr AnimatedPictureLayout kKakuchouUseArrows[] = {
    cs::Arrow({439, 147, 42, 20}), cs::Arrow({439, 231, 42, 20}), cs::Arrow({439, 315, 42, 20})};
constexpr PanelPageLayout kKakuchouUseSheet{kKakuchouUseParts, kKakuchouUseArrows,
                                            kKakuchouUseLabels};
// Ordered by use number, from the top band to the bottom one.
constexpr layout_rect kKakuchouUseButtons[] = {
    {107, 130, 110, 27}, {107, 214, 110, 27}, {107, 298, 110, 27}};
constexpr std::int32_t kKakuchouRightClickBackOption = 43;

}  // namespace

std::int32_t kakuchou_pages::KakuchouMaxOf(const CKyoten& base, std::int32_t use) {
  switch (use) {
    case 0:
      return base.GetKokudakaMax();
    case 1:
      return base.GetShougyouMax();
    // Any use other than 0 or 1 is read as conscripts, so callers must keep to 0 to 2.
    default:
      return base.GetHeishitsuMax();
  }
}

CKakuchouSelNaiseiWidget::CKakuchouSelNaiseiWidget(widget* parent, CStrategyKakuchouCmdCtrl* panel)
    : CStrategyWizardPage(parent, strategy_wizard_page::CentredPageX(),
                          strategy_wizard_page::CentredPageY(strategy_wizard_page::kHeight),
                          strategy_wizard_page::kWidth, strategy_wizard_page::kHeight),
      panel_(panel) {}

void CKakuchouSelNaiseiWidget::Initialize() {
  SetHidden(false);
  SetPassEventsToParent(false);
  // A second Initialize finds the labels in place and skips the building, so no widget is made
  // twice. The base call and the refresh below still run.
  if (values_.empty()) {
    BuildPanelParts(this, kKakuchouUseSheet.parts);
    BuildPanelArrows(this, kKakuchouUseSheet.arrows);
    for (const PanelValueLabel& label : kKakuchouUseSheet.values)
      values_.push_back(BuildPanelValue(this, label));
    for (std::int32_t use = 0; use < 3; ++use) {
      const button_record record{henkou_pages::kUseButtonNormal,  henkou_pages::kUseButtonDisabled,
                                 henkou_pages::kUseButtonHovered, henkou_pages::kUseButtonLit,
                                 henkou_pages::kUseButtonLit,     kakuchou_panel::kUseNames[use]};
      image_button* button =
          HitWholeButton(CreateImageButton3(this, record, kKakuchouUseButtons[use]));
      // OnButtonClick plays the click sound itself, so the button's own is set to -1.
      button->click_sound = -1;
      button->user_value = use;
      // The use is captured by value, so each button keeps its own number after the loop has
      // ended.
      button->sig_click.Connect([this, use](widget*) { OnButtonClick(use); });
      buttons_[std::size_t(use)] = button;
    }
  }
  CStrategyWizardPage::Initialize();
  // Must follow the building above, since RefreshInfo indexes values_ without a size check.
  RefreshInfo();
}

void CKakuchouSelNaiseiWidget::RefreshInfo() {
  const CKyoten* base = panel_->GetTargetBase();
  const CKukaku* district = panel_->GetTargetDistrict();
  for (std::int32_t use = 0; use < 3; ++use) {
    // Without a base or a district the use's three labels are blanked, so no figures of an earlier
    // target stay on show.
    if (base == nullptr || district == nullptr) {
      for (const std::size_t i :
           {kkpg::NowLabel(use), kkpg::AfterLabel(use), kkpg::GradeLabel(use)})
        values_[i]->SetText("");
      continue;
    }
    const std::int32_t now = kkpg::KakuchouMaxOf(*base, use);
    const std::int32_t after = now + CalcDistrictMaxValue(*district, use);
    // Clamping is for display and comes after the sum: 9800 now with 400 more shows 9800 and 9999,
    // not 10200.
    values_[kkpg::NowLabel(use)]->SetText(NumToText(std::clamp(now, 0, kkpg::kMaxShown)));
    values_[kkpg::AfterLabel(use)]->SetText(NumToText(std::clamp(after, 0, kkpg::kMaxShown)));
    values_[kkpg::GradeLabel(use)]->SetText(GetAptitudeGradeName(district->GetYieldGrade(use)));
  }
}

const char* CKakuchouSelNaiseiWidget::ValueText(std::size_t i) const {
  // An index past the end, or a call before Initialize, gives an empty string.
  return i < values_.size() ? PanelLabelText(values_[i]) : "";
}

void CKakuchouSelNaiseiWidget::Update() {
  const bool enabled = panel_->IsStepOpen();
  // The entries are null until Initialize has built the buttons.
  for (image_button* button : buttons_)
    if (button != nullptr) button->SetEnabled(enabled);
  CStrategyWizardPage::Update();
}

void CKakuchouSelNaiseiWidget::OnRButtonUp(const input_event& event) {
  // With the option at 0 the release ends here, before the base handler and the step back.
  if (CSystemConfig::GetInstance().GetOptions().Get(kKakuchouRightClickBackOption) == 0) return;
  widget::OnRButtonUp(event);
  panel_->OnBack();
}

void CKakuchouSelNaiseiWidget::OnButtonClick(std::int32_t use) {
  if (use < 0 || use >= 3) return;
  GetUiHost().PlaySe(henkou_pages::kClickSound, 0, panel_wizard::kSoundMode);
  // Stored before the panel is told, so Selected() already gives the new use while SetDistrictKind
  // runs.
  selected_ = use;
  panel_->SetDistrictKind(use);
}
