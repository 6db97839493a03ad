// The district commands' use page.
#include "game/screens/command/panels/domestic/district_use_page.h"

#include <algorithm>

#include "game/command/domestic/henkou_command.h"
#include "game/resource/text_format.h"
#include "game/resource/text_tables.h"
#include "game/save/system_config.h"
#include "game/screens/command/panels/confirm_sheet.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"

namespace du = district_use;
namespace cs = confirm_sheet;

namespace {

// Each use gets a band 72 px high, and the bands repeat every 84 px. The divider 31 px below a
// band's top splits the grade row from the maxima row: the band at 106 has its grade at 117, its
// divider at 137 and its maxima at 147. Moving a band means moving its labels, arrow and button
// too.
constexpr dialog_part kUseParts[] = {
    cs::Band({224, 106, 412, 72}),   cs::Band({224, 190, 412, 72}),
    cs::Band({224, 274, 412, 72}),   cs::Divider({228, 137, 404, 2}),
    cs::Divider({228, 221, 404, 2}), cs::Divider({228, 305, 404, 2}),
};

// The labels of a form whose "now" column starts at x and "after" column 128 px further; the
// captions and the grades stand alike in both forms.
struct UseLabels {
  std::array<PanelValueLabel, 15> labels;
};
// The order of the entries is fixed by NowLabel, AfterLabel and GradeLabel, which index the built
// labels by position. Use 1 reads entries 5 and 6 for its maxima (the row at 231) and 13 for its
// grade (the row at 201). A label put in the middle would shift every index after it.
constexpr UseLabels MakeUseLabels(std::int32_t nowX) {
  const std::int32_t afterX = nowX + 128;
  return {{
      cs::Caption("Max Crops", {228, 147, 80, 20}),
      cs::Caption("Max Crafts", {228, 231, 80, 20}),
      cs::Caption("Max Conscripts", {228, 315, 80, 20}),
      cs::Now({nowX, 147, 40, 20}),
      cs::After({afterX, 147, 40, 20}),
      cs::Now({nowX, 231, 40, 20}),
      cs::After({afterX, 231, 40, 20}),
      cs::Now({nowX, 315, 40, 20}),
      cs::After({afterX, 315, 40, 20}),
      cs::Caption("Agriculture Aptitude", {228, 117, 80, 20}),
      cs::Caption("Crafts Aptitude", {228, 201, 80, 20}),
      cs::Caption("Conscripts Aptitude", {228, 285, 80, 20}),
      cs::After({438, 117, 20, 20}),
      cs::After({438, 201, 20, 20}),
      cs::After({438, 285, 20, 20}),
  }};
}
constexpr UseLabels kChangeLabels = MakeUseLabels(386);
constexpr UseLabels kExpansionLabels = MakeUseLabels(376);
// The arrows must follow the nowX given to MakeUseLabels. With 386 the "now" label ends at 426,
// the arrow runs from 449 to 491 and "after" starts at 514, so 23 px stay free on both sides; the
// expansion's columns and arrows all stand 10 px further left.
constexpr AnimatedPictureLayout kChangeArrows[] = {
    cs::Arrow({449, 147, 42, 20}), cs::Arrow({449, 231, 42, 20}), cs::Arrow({449, 315, 42, 20})};
constexpr AnimatedPictureLayout kExpansionArrows[] = {
    cs::Arrow({439, 147, 42, 20}), cs::Arrow({439, 231, 42, 20}), cs::Arrow({439, 315, 42, 20})};

// A form's sheet and its three buttons.
struct UseForm {
  PanelPageLayout sheet;
  // Indexed by the use number, in the order of the bands.
  std::array<layout_rect, 3> buttons;
};
// The buttons of both forms end at x 217 (77 + 140 and 107 + 110), 7 px before the bands; only
// their left edge and width differ.
constexpr UseForm kChangeForm{{kUseParts, kChangeArrows, kChangeLabels.labels},
                              {{{77, 130, 140, 27}, {77, 214, 140, 27}, {77, 298, 140, 27}}}};
constexpr UseForm kExpansionForm{{kUseParts, kExpansionArrows, kExpansionLabels.labels},
                                 {{{107, 130, 110, 27}, {107, 214, 110, 27}, {107, 298, 110, 27}}}};

constexpr const char* kUseNames[] = {"Agriculture", "Crafts", "Conscripts"};
constexpr std::int32_t kRightClickBackOption = 43;

// A negative maximum shows as 0 and one of 12000 as 9999; only the text is limited, not the value
// behind it.
const char* ShownMax(std::int32_t n) { return NumToText(std::clamp(n, 0, du::kMaxShown)); }

}  // namespace

// Anything other than 0 or 1 reads the conscripts' maximum, so a caller has to keep the use within
// 0 to 2 itself.
std::int32_t district_use::BaseMaxOf(const CKyoten& base, std::int32_t use) {
  switch (use) {
    case 0:
      return base.GetKokudakaMax();
    case 1:
      return base.GetShougyouMax();
    default:
      return base.GetHeishitsuMax();
  }
}

// The panel is kept as a plain pointer and asked anew on each refresh and update, so it must
// outlive the page.
CDistrictUsePage::CDistrictUsePage(widget* parent, IDistrictUsePanel* panel, du::Form form)
    : CStrategyWizardPage(parent, strategy_wizard_page::CentredPageX(),
                          strategy_wizard_page::CentredPageY(strategy_wizard_page::kHeight),
                          strategy_wizard_page::kWidth, strategy_wizard_page::kHeight),
      panel_(panel),
      form_(form) {}

void CDistrictUsePage::Initialize() {
  SetHidden(false);
  SetPassEventsToParent(false);
  // Filled labels mark the page as built: a second Initialize makes no second set of widgets and
  // only shows the page again and refreshes it.
  if (values_.empty()) {
    const UseForm& layout = form_ == du::Form::kChange ? kChangeForm : kExpansionForm;
    BuildPanelParts(this, layout.sheet.parts);
    BuildPanelArrows(this, layout.sheet.arrows);
    for (const PanelValueLabel& label : layout.sheet.values)
      values_.push_back(BuildPanelValue(this, label));
    for (std::int32_t use = 0; use < 3; ++use) {
      const button_record record{du::kButtonNormal, du::kButtonDisabled, du::kButtonHovered,
                                 du::kButtonLit,    du::kButtonLit,      kUseNames[use]};
      image_button* button =
          HitWholeButton(CreateImageButton3(this, record, layout.buttons[std::size_t(use)]));
      // The button carries no click sound of its own, because OnButtonClick plays one.
      button->click_sound = -1;
      button->user_value = use;
      // The use is captured by value, so each button reports its own number after the loop has
      // ended.
      button->sig_click.Connect([this, use](widget*) { OnButtonClick(use); });
      buttons_[std::size_t(use)] = button;
    }
  }
  CStrategyWizardPage::Initialize();
  // The refresh has to follow the building: SetValue drops texts for labels that do not exist yet,
  // and the change form's branches use the buttons without a null test.
  RefreshInfo();
}

void CDistrictUsePage::RefreshInfo() {
  const CKyoten* base = panel_->GetTargetBase();
  const CKukaku* district = panel_->GetTargetDistrict();
  const bool change = form_ == du::Form::kChange;
  // Without a base or a district the nine value labels go blank, so no figures of an earlier
  // target stay on the page.
  if (base == nullptr || district == nullptr) {
    for (std::int32_t use = 0; use < 3; ++use)
      for (const std::size_t i : {du::NowLabel(use), du::AfterLabel(use), du::GradeLabel(use)})
        SetValue(i, "");
    if (change)
      for (image_button* button : buttons_) button->SetEnabled(false);
    return;
  }
  // The use the district gives up; none for a new district.
  const std::int32_t current = change ? district->GetUse() : -1;
  for (std::int32_t use = 0; use < 3; ++use) {
    const std::int32_t now = du::BaseMaxOf(*base, use);
    const std::int32_t share = CalcDistrictMaxValue(*district, use);
    SetValue(du::NowLabel(use), ShownMax(now));
    // If the district now serves use 0 with a share of 120, a crops maximum of 500 shows 380 after
    // the change, while a crafts maximum of 300 with a share of 90 shows 390. With current at -1
    // no use matches and all three rows grow.
    SetValue(du::AfterLabel(use), ShownMax(use == current ? now - share : now + share));
    SetValue(du::GradeLabel(use), GetAptitudeGradeName(district->GetYieldGrade(use)));
    if (change) {
      image_button* button = buttons_[std::size_t(use)];
      button->SetText(kUseNames[use]);
      // This state lasts between refreshes because Update only hides or shows the change form's
      // buttons and leaves their enabled state alone.
      button->SetEnabled(use != current);
    }
  }
}

const char* CDistrictUsePage::ValueText(std::size_t i) const {
  return i < values_.size() ? PanelLabelText(values_[i]) : "";
}

// An index past the labels is ignored, which also covers calls made before Initialize has built
// them.
void CDistrictUsePage::SetValue(std::size_t i, const char* text) {
  if (i < values_.size()) values_[i]->SetText(text);
}

void CDistrictUsePage::Update() {
  const bool live = panel_->TakesUseInput();
  for (image_button* button : buttons_) {
    // The buttons are null until Initialize has run.
    if (button == nullptr) continue;
    if (form_ == du::Form::kChange)
      button->SetHidden(!live);
    else
      button->SetEnabled(live);
  }
  CStrategyWizardPage::Update();
}

void CDistrictUsePage::OnRButtonUp(const input_event& event) {
  // With the option at 0 the release ends here, before the base class's handler as well.
  if (CSystemConfig::GetInstance().GetOptions().Get(kRightClickBackOption) == 0) return;
  widget::OnRButtonUp(event);
  panel_->StepBackFromUses();
}

void CDistrictUsePage::OnButtonClick(std::int32_t use) {
  if (use < 0 || use >= 3) return;
  // Stored before the panel is told, so LastClicked already gives the new use while ChooseUse
  // runs.
  lastClicked_ = use;
  GetUiHost().PlaySe(du::kClickSound, 0, panel_wizard::kSoundMode);
  panel_->ChooseUse(use);
  // The change's Update shows them again once the panel can act.
  if (form_ == du::Form::kChange)
    for (image_button* button : buttons_) button->SetHidden(true);
}
