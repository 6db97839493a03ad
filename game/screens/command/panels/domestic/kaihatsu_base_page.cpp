// The development panel's base page.
#include "game/screens/command/panels/domestic/kaihatsu_base_page.h"

#include "game/ai/plan/development_planner.h"
#include "game/command/command_workers.h"
#include "game/command/domestic/development_command.h"
#include "game/command/order_frame.h"
#include "game/resource/text_format.h"
#include "game/save/first_time_help.h"
#include "game/screens/command/panels/confirm_sheet.h"
#include "game/screens/command/panels/domestic/kaihatsu_cmd_ctrl.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/elements/frame_element.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/officers/bushou.h"

namespace kaipg = kaihatsu_page;
namespace kaics = confirm_sheet;

namespace {

struct KaihatsuButtonRow {
  layout_rect rect;
  // Normal, hovered, pressed (lit), disabled.
  std::array<std::int32_t, 4> images;
  const char* label;
};
// In the order of kaihatsu_page::Button.
constexpr KaihatsuButtonRow kKaihatsuButtons[] = {
    {{5, 37, 80, 28}, {31052, 31064, 31076, 31088}, "Change"},
    {{5, 67, 80, 28}, {31052, 31064, 31076, 31088}, "Relieve"},
    {{6, 102, 70, 42}, {29546, 29547, 29548, 29549}, nullptr},
    {{6, 149, 70, 42}, {29554, 29555, 29556, 29557}, nullptr},
    {{6, 196, 70, 42}, {29526, 29527, 29528, 29529}, nullptr},
    {{172, 251, 104, 48}, {31035, 31036, 31037, 31038}, nullptr},
    {{280, 251, 104, 48}, {31023, 31024, 31025, 31026}, nullptr},
};

constexpr dialog_part kKaihatsuPageParts[] = {
    kaics::Divider({4, 32, 544, 2}),
    kaics::Divider({4, 243, 544, 2}),
    kaics::Picture(panel_values::kWorkerIcon, {455, 8, 20, 20}),
    kaics::Picture(panel_values::kGoldIcon, {497, 8, 20, 20}),
};
// In the order of kaihatsu_page::Value, then the captions.
constexpr PanelValueLabel kKaihatsuPageLabels[] = {
    kaics::After({24, 8, 100, 20}),
    kaics::Now({477, 8, 10, 20}),
    kaics::Now({507, 8, 40, 20}),
    kaics::After({149, 41, 149, 20}),
    kaics::After({404, 41, 46, 20}),
    kaics::Now({210, 104, 40, 20}),
    kaics::Now({210, 151, 40, 20}),
    kaics::Now({210, 198, 40, 20}),
    kaics::After({286, 104, 40, 20}),
    kaics::After({286, 151, 40, 20}),
    kaics::After({286, 198, 40, 20}),
    kaics::Caption("Cost:", {410, 8, 80, 20}),
    kaics::Caption("Officer", {91, 41, 58, 20}),
    kaics::Caption("POL", {340, 41, 64, 20}),
    kaics::Caption("Agriculture", {78, 104, 124, 20}),
    kaics::Caption("Crafts", {78, 151, 124, 20}),
    kaics::Caption("Conscripts", {78, 198, 124, 20}),
};

const CGundan* KaihatsuPageCorps(const CKyoten* base) {
  return base != nullptr ? base->GetGundan() : nullptr;
}

void SetKaihatsuButtonLit(image_button* button, bool on) {
  if (button->IsChecked() != on) ToggleChecked(button);
}

}  // namespace

CSelectKaihatsuWidget::CSelectKaihatsuWidget(widget* parent, CStrategyKaihatsuCmdCtrl* panel,
                                             CKyoten* base, std::int32_t x, std::int32_t y)
    : CStrategyWizardPage(parent, x, y, kaipg::kWidth, kaipg::kHeight),
      panel_(panel),
      opened_(CaptureKaihatsuPage(base)) {
  hoverMsgs_.fill(-1);
  SetPassEventsToParent(false);
  widget::SetHidden(true);
}

void CSelectKaihatsuWidget::Initialize() {
  widget::SetHidden(false);
  if (values_.empty()) {
    const CPoint origin(0, 0);
    Frame()->AddPart(new frame_element(kaipg::kFrameImage, kaipg::kWidth, kaipg::kHeight, false),
                     &origin, true, true);
    BuildPanelParts(this, kKaihatsuPageParts);
    for (const PanelValueLabel& label : kKaihatsuPageLabels)
      values_.push_back(BuildPanelValue(this, label));
    for (std::int32_t kind = 0; kind < 3; ++kind)
      gainArrows_[std::size_t(kind)] =
          CreatePictureWidgetById(this, kaipg::kGainArrowImage, {258, 104 + 47 * kind, 20, 20});
    for (std::int32_t i = 0; i < kaipg::kButtonCount; ++i) {
      const KaihatsuButtonRow& row = kKaihatsuButtons[std::size_t(i)];
      const button_record record{row.images[0], row.images[3], row.images[1],
                                 row.images[2], row.images[2], row.label};
      image_button* button = HitWholeButton(CreateImageButton3(this, record, row.rect));
      button->click_sound = i == kaipg::kCancel ? kaipg::kCancelSound : kButtonClickSound;
      button->user_value = i;
      button->sig_click.Connect([this, i](widget*) { Press(i); });
      button->sig_enter.Connect([this, i](widget*) { Hover(i, true); });
      button->sig_leave.Connect([this, i](widget*) { Hover(i, false); });
      buttons_[std::size_t(i)] = button;
    }
  }
  // No guide line and no background of its own: the frame is the page.
  transition_widget::Initialize();
  RefreshButtons();
  RefreshInfo();
}

void CSelectKaihatsuWidget::OnRButtonUp(const input_event& event) {
  static_cast<void>(event);
  panel_->OnMapRightClick();
}

void CSelectKaihatsuWidget::Press(std::int32_t button) {
  CKyoten* base = opened_.base;
  if (base == nullptr || !panel_->IsStepOpen()) return;
  switch (button) {
    case kaipg::kChange:
      panel_->OpenOfficerPage();
      return;
    case kaipg::kRelieve:
      panel_->SetKaihatsuOfficer(nullptr);
      return;
    case kaipg::kOk:
    case kaipg::kCancel:
      panel_->CloseBasePage(button == kaipg::kCancel);
      return;
    default:
      break;
  }
  const std::int32_t kind = kaipg::KindOfButton(button);
  if (kind < 0) return;
  if (kind == 2) ShowFirstTimeHelp(kaipg::kConscriptsHelpPage);
  ToggleBaseDevelopment(base, kind, nullptr, nullptr, nullptr);
  RefreshButtons();
  RefreshInfo();
  panel_->RefreshBarFigures();
}

std::int32_t CSelectKaihatsuWidget::HoverMsg(std::int32_t button) const {
  if (button < 0 || button >= kaipg::kButtonCount) return -1;
  const image_button* shown = buttons_[std::size_t(button)];
  const bool enabled = shown != nullptr && shown->IsEnabled();
  return hoverMsgs_[std::size_t(button + (enabled ? kaipg::kButtonCount : 0))];
}

void CSelectKaihatsuWidget::Hover(std::int32_t button, bool on) {
  if (button > kaipg::kConscripts) return;
  const std::int32_t msg = on ? HoverMsg(button) : -1;
  panel_->ShowGuide(msg >= 0 ? msg : kaihatsu_panel::kCaption);
}

void CSelectKaihatsuWidget::RefreshButtons() {
  CKyoten* base = opened_.base;
  if (base == nullptr || values_.empty()) return;
  const CGundan* corps = KaihatsuPageCorps(base);
  for (std::int32_t kind = 0; kind < 3; ++kind) {
    const std::int32_t button = kaipg::kAgriculture + kind;
    // The check holds the tutorial's refusal too; the tutorial refuses without text.
    const CommandRefusal refusal = CheckKaihatsuKind(corps, base, kind);
    hoverMsgs_[std::size_t(button)] = refusal.msgId > 0 ? refusal.msgId : -1;
    image_button* shown = buttons_[std::size_t(button)];
    shown->SetEnabled(refusal.IsAvailable());
    SetKaihatsuButtonLit(shown, base->TestKaihatsuFlag(kind));
  }
  GameList<CBushou*> present;
  CollectObjectsAt(base, &present, 0);
  buttons_[kaipg::kChange]->SetEnabled(!present.empty());
  buttons_[kaipg::kRelieve]->SetEnabled(base->GetKaihatsuBushou() != nullptr);
  hoverMsgs_[kaipg::kChange] = kaipg::kChangeDisabledHover;
  hoverMsgs_[kaipg::kButtonCount + kaipg::kChange] = kaipg::kChangeHover;
  hoverMsgs_[kaipg::kRelieve] = kaipg::kRelieveDisabledHover;
  hoverMsgs_[kaipg::kButtonCount + kaipg::kRelieve] = kaipg::kRelieveHover;
  buttons_[kaipg::kOk]->SetEnabled(HasKaihatsuPageChanged(opened_));
}

void CSelectKaihatsuWidget::RefreshInfo() {
  const CKyoten* base = opened_.base;
  if (base == nullptr || values_.empty()) return;
  const CBushou* officer = base->GetKaihatsuBushou();
  values_[kaipg::kBaseName]->SetText(base->GetName());
  values_[kaipg::kWorkers]->SetText(
      NumToText(GetCommandWorkerCount(kaihatsu_panel::kCommand, nullptr, 0)));
  values_[kaipg::kCost]->SetText(NumToText(CalcDevelopmentCost(base)));
  values_[kaipg::kOfficerName]->SetText(officer != nullptr ? officer->GetName() : "-");
  values_[kaipg::kOfficerPolitics]->SetText(officer != nullptr ? NumToText(officer->GetSeiji())
                                                               : "");
  for (std::int32_t kind = 0; kind < 3; ++kind) {
    values_[kaipg::kAgricultureLevel + std::size_t(kind)]->SetText(
        NumToText(base->GetDevelopment(kind)));
    // A month's gain under the development officer, cut to the room below the cap.
    const std::int32_t gain = CalcKaihatsuGain(base, officer, kind, nullptr);
    values_[kaipg::kAgricultureProjected + std::size_t(kind)]->SetText(
        gain != 0 ? NumToText(base->GetDevelopment(kind) + gain) : "");
    gainArrows_[std::size_t(kind)]->SetHidden(gain == 0);
  }
}

bool CSelectKaihatsuWidget::IsGainShown(std::int32_t kind) const {
  const picture_widget* arrow = kind >= 0 && kind < 3 ? gainArrows_[std::size_t(kind)] : nullptr;
  return arrow != nullptr && !arrow->HasState(widget_state::kHidden);
}

const char* CSelectKaihatsuWidget::ValueText(std::size_t i) const {
  return i < values_.size() ? PanelLabelText(values_[i]) : "";
}
