// The development panel's base page.
#include "game/screens/command/panels/domestic/kaihatsu_base_page.h"

#include <algorithm>

#include "game/ai/plan/development_planner.h"
#include "game/command/command_workers.h"
#include "game/command/domestic/development_command.h"
#include "game/command/order_frame.h"
#include "game/resource/text_format.h"
#include "game/save/first_time_help.h"
#include "game/screens/command/panels/confirm_sheet.h"
#include "game/screens/command/panels/domestic/kaihatsu_cmd_ctrl.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/elements/frame_element.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/seiryoku_column_values.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_services.h"
#include "game/world/officers/bushou.h"

namespace kaipg = kaihatsu_page;
namespace kaics = confirm_sheet;

namespace {

// Shows one base's development and lets the player switch its three kinds on or off and change or
// relieve its officer. The constructor captures the base's state in opened_, Initialize builds the
// child widgets once, and the two refresh methods then read everything again from the base. A kind
// button changes the base at once, not a copy; the captured state serves to tell whether there is
// anything to confirm. Officer changes, closing, guide texts and the bar figures go through the
// owning panel. The projection functions at the top supply the expected levels and yields.
struct KaihatsuButtonRow {
  layout_rect rect;
  // Normal, hovered, pressed (lit), disabled.
  std::array<std::int32_t, 4> images;
  // Null for the buttons that carry no caption and show only their pictures.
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
    kaics::After({24, 8, 100, 20}),   kaics::Now({477, 8, 10, 20}),
    kaics::Now({507, 8, 40, 20}),     kaics::Now({210, 104, 40, 20}),
    kaics::Now({210, 151, 40, 20}),   kaics::Now({210, 198, 40, 20}),
    kaics::After({286, 104, 40, 20}), kaics::After({286, 151, 40, 20}),
    kaics::After({286, 198, 40, 20}), kaics::Caption("Cost:", {410, 8, 80, 20}),
};
// The development officer's name and politics, and a row under each kind's levels.
constexpr info_row_layout kKaihatsuOfficerRows[] = {
    {91, 37, 94, "Officer", 149, 0, 1, 0},
    {340, 37, 64, "POL", 46, 0, 1, 0},
};
constexpr info_row_layout kKaihatsuKindRows[] = {
    {78, 102, 124, "Agriculture", 132, 0, 1, 0},
    {78, 149, 124, "Crafts", 132, 0, 1, 0},
    {78, 196, 124, "Conscripts", 132, 0, 1, 0},
};

// The rice, gold and soldier projections beside the kinds, in kind order.
constexpr info_row_layout kKaihatsuProjectionRows[] = {
    {340, 101, 90, "Rice", 117, kaipg::kIdleStyle, 1, 0},
    {340, 148, 90, "Gold", 117, kaipg::kIdleStyle, 1, 0},
    {340, 195, 90, "Soldiers", 117, kaipg::kIdleStyle, 1, 0},
};
constexpr layout_rect kKaihatsuCrestRect{4, 8, 20, 20};
// The kinds' gauges: x, the first y, the step, width and height.
constexpr layout_rect kKaihatsuFirstGauge{78, 129, 256, 12};
// The same 47 px step is written out in the button, label and row tables (102, 149, 196), so a new
// spacing has to be made there too. The gauges come out at 129, 176 and 223.
constexpr std::int32_t kKaihatsuRowStep = 47;
// The rice the projection counts is the autumn harvest's.
constexpr std::int32_t kKaihatsuHarvestSeason = 2;

// The sums run in 64 bits and are cut to the 32-bit range here: 3,000,000,000 becomes
// 2,147,483,647 instead of wrapping to a negative figure.
std::int32_t SaturateKaihatsuSum(std::int64_t sum) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

const CGundan* KaihatsuPageCorps(const CKyoten* base) {
  return base != nullptr ? base->GetGundan() : nullptr;
}

// ToggleChecked only flips the state, so it is called just when the state differs. Without the
// test, each refresh would switch a lit button off again.
void SetKaihatsuButtonLit(image_button* button, bool on) {
  if (button->IsChecked() != on) ToggleChecked(button);
}

}  // namespace

// Returns the levels in kind order: agriculture, crafts, conscripts. Without a base all three are
// 0.
std::array<std::int32_t, 3> kaihatsu_page::ProjectKaihatsuLevels(const CKyoten* base) {
  std::array<std::int32_t, 3> levels{};
  if (base == nullptr) return levels;
  const CBushou* officer = base->GetKaihatsuBushou();
  for (std::int32_t kind = 0; kind < 3; ++kind) {
    // A negative gain counts as 0, so a projection never lies below the present level: 300 with a
    // gain of 12 gives 312, and with a gain of -5 it stays 300.
    const std::int32_t gain = std::max(CalcKaihatsuGain(base, officer, kind, nullptr), 0);
    levels[std::size_t(kind)] = base->GetDevelopment(kind) + gain;
  }
  return levels;
}

// Rice and gold are summed over the bases of the whole corps, while the soldiers are those of this
// base alone. Without a corps or a valid clan the default yield is returned.
kaihatsu_page::KaihatsuYield kaihatsu_page::ProjectKaihatsuYield(const CKyoten* base) {
  KaihatsuYield yield;
  const CGundan* corps = KaihatsuPageCorps(base);
  const CSeiryoku* clan = GetKyotenValidClan(base);
  if (corps == nullptr || clan == nullptr) return yield;
  // Worked out once for the clan and handed to every member base's rice calculation.
  const std::int32_t growth = ClanHarvestGrowthFigure(clan);
  std::int64_t rice = 0;
  std::int64_t gold = 0;
  for (const CKyoten* member : corps->MemberBases()) {
    // Bases that cannot be developed add nothing to the corps figures, not even their present
    // income.
    if (member == nullptr || !KyotenCanDevelop(member)) continue;
    const std::array<std::int32_t, 3> levels = ProjectKaihatsuLevels(member);
    // Each income uses the projected level of its own kind, 0 for rice and 1 for gold, so the
    // figures already include the expected gain.
    rice += CalcRiceIncomeOfBaseAt(member, levels[0], kKaihatsuHarvestSeason, &growth);
    gold += CalcGoldIncome(member, levels[1], true, nullptr);
  }
  // Relation income belongs to the clan and not to a base, so it is added once after the loop, and
  // only for the corps of the player's lord.
  if (IGundanServices* services = GetGundanServices();
      services != nullptr && corps->IsPlayerLordCorps() && clan->IsPlayer())
    gold += services->SumRelationIncome(clan, 1);
  yield.rice = SaturateKaihatsuSum(rice);
  yield.gold = SaturateKaihatsuSum(gold);
  // The base cannot be null here, since a null base has no corps and has already returned above.
  yield.soldiers = CalcMaxSoldiersWith(base, ProjectKaihatsuLevels(base)[2]);
  return yield;
}

CSelectKaihatsuWidget::CSelectKaihatsuWidget(widget* parent, CStrategyKaihatsuCmdCtrl* panel,
                                             CKyoten* base, std::int32_t x, std::int32_t y)
    : CStrategyWizardPage(parent, x, y, kaipg::kWidth, kaipg::kHeight),
      panel_(panel),
      opened_(CaptureKaihatsuPage(base)) {
  // -1 stands for no message. The array has two halves: slot i holds the text of a disabled
  // button, slot i + kButtonCount that of an enabled one.
  hoverMsgs_.fill(-1);
  SetPassEventsToParent(false);
  // The page stays hidden until Initialize shows it.
  widget::SetHidden(true);
}

// May run more than once: the children are built the first time only, while the refresh at the end
// happens on every run.
void CSelectKaihatsuWidget::Initialize() {
  widget::SetHidden(false);
  // An empty values_ means the children do not exist yet. RefreshButtons and RefreshInfo use the
  // same test before they touch any widget.
  if (values_.empty()) {
    const CPoint origin(0, 0);
    Frame()->AddPart(new frame_element(kaipg::kFrameImage, kaipg::kWidth, kaipg::kHeight, false),
                     &origin, true, true);
    BuildPanelParts(this, kKaihatsuPageParts);
    // The rows first: the levels and arrows stand on the kind rows' value bars.
    for (std::size_t i = 0; i < officerRows_.size(); ++i) {
      officerRows_[i] = new CInfoRowWidget(this, kKaihatsuOfficerRows[i]);
      officerRows_[i]->Initialize();
    }
    for (const info_row_layout& row : kKaihatsuKindRows)
      (new CInfoRowWidget(this, row))->Initialize();
    // values_ is indexed by kaihatsu_page::Value, so the labels must be added in table order. The
    // captions come last and do not shift the indices.
    for (const PanelValueLabel& label : kKaihatsuPageLabels)
      values_.push_back(BuildPanelValue(this, label));
    // Starts without a picture; RefreshInfo sets the clan's crest or hides the widget.
    crest_ = CreatePictureWidgetById(this, -1, kKaihatsuCrestRect);
    for (std::int32_t kind = 0; kind < 3; ++kind) {
      const auto k = std::size_t(kind);
      gainArrows_[k] = CreatePictureWidgetById(this, kaipg::kGainArrowImage,
                                               {258, 104 + kKaihatsuRowStep * kind, 20, 20});
      projections_[k] = new CInfoRowWidget(this, kKaihatsuProjectionRows[k]);
      projections_[k]->Initialize();
      layout_rect gauge = kKaihatsuFirstGauge;
      gauge.y += kKaihatsuRowStep * kind;
      gauges_[k] = new gauge_widget(this, gauge, 0, 1, 0);
      gauges_[k]->Initialize();
    }
    for (std::int32_t i = 0; i < kaipg::kButtonCount; ++i) {
      const KaihatsuButtonRow& row = kKaihatsuButtons[std::size_t(i)];
      // The record takes the pictures in another order than the table: normal, disabled, hovered,
      // then the pressed one twice. A lit kind button therefore looks like a pressed one.
      const button_record record{row.images[0], row.images[3], row.images[1],
                                 row.images[2], row.images[2], row.label};
      image_button* button = HitWholeButton(CreateImageButton3(this, record, row.rect));
      button->click_sound = i == kaipg::kCancel ? kaipg::kCancelSound : kButtonClickSound;
      button->user_value = i;
      // The index is captured by value because the handlers run long after the loop variable is
      // gone.
      button->sig_click.Connect([this, i](widget*) { Press(i); });
      button->sig_enter.Connect([this, i](widget*) { Hover(i, true); });
      button->sig_leave.Connect([this, i](widget*) { Hover(i, false); });
      buttons_[std::size_t(i)] = button;
    }
  }
  // No guide line and no background of its own: the frame is the page.
  transition_widget::Initialize();
  // Outside the build block, so that reopening the page shows the base as it is now.
  RefreshButtons();
  RefreshInfo();
}

// The page does not pass its events to the parent, so a right click on it is handed on here and
// acts like one on the map.
void CSelectKaihatsuWidget::OnRButtonUp(const input_event& event) {
  static_cast<void>(event);
  panel_->OnMapRightClick();
}

// Officer changes and closing are left to the panel and return early. Only the kind buttons go on
// to change the base and refresh the page here.
void CSelectKaihatsuWidget::Press(std::int32_t button) {
  CKyoten* base = opened_.base;
  if (base == nullptr || !panel_->IsStepOpen()) return;
  switch (button) {
    case kaipg::kChange:
      panel_->OpenOfficerPage();
      return;
    case kaipg::kRelieve:
      // A null officer relieves the present one.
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
  // A negative kind marks a button that stands for no development kind.
  if (kind < 0) return;
  if (kind == 2) ShowFirstTimeHelp(kaipg::kConscriptsHelpPage);
  // Switches the kind on the base itself, so all that depends on it must be refreshed next: the
  // lit buttons and OK, the page's figures, and the figures on the panel's bar.
  ToggleBaseDevelopment(base, kind, nullptr, nullptr, nullptr);
  RefreshButtons();
  RefreshInfo();
  panel_->RefreshBarFigures();
}

// Relieve, at index 1, reads slot 1 while disabled and slot 1 + kButtonCount while enabled. A
// button that is not built yet counts as disabled.
std::int32_t CSelectKaihatsuWidget::HoverMsg(std::int32_t button) const {
  if (button < 0 || button >= kaipg::kButtonCount) return -1;
  const image_button* shown = buttons_[std::size_t(button)];
  const bool enabled = shown != nullptr && shown->IsEnabled();
  return hoverMsgs_[std::size_t(button + (enabled ? kaipg::kButtonCount : 0))];
}

void CSelectKaihatsuWidget::Hover(std::int32_t button, bool on) {
  // OK and Cancel come after Conscripts in the button order and leave the guide text alone.
  if (button > kaipg::kConscripts) return;
  const std::int32_t msg = on ? HoverMsg(button) : -1;
  // Leaving a button, or entering one without a message, brings back the panel's caption.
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
    // Only the disabled half is written for the kinds, so an enabled kind button keeps -1 and
    // shows the caption. A refusal without text does the same.
    hoverMsgs_[std::size_t(button)] = refusal.msgId > 0 ? refusal.msgId : -1;
    image_button* shown = buttons_[std::size_t(button)];
    shown->SetEnabled(refusal.IsAvailable());
    // The light follows the base's flag and not the availability, so a running kind stays lit even
    // when its button is disabled.
    SetKaihatsuButtonLit(shown, base->TestKaihatsuFlag(kind));
  }
  GameList<CBushou*> present;
  CollectObjectsAt(base, &present, 0);
  // Change needs at least one officer found at the base.
  buttons_[kaipg::kChange]->SetEnabled(!present.empty());
  buttons_[kaipg::kRelieve]->SetEnabled(base->GetKaihatsuBushou() != nullptr);
  hoverMsgs_[kaipg::kChange] = kaipg::kChangeDisabledHover;
  hoverMsgs_[kaipg::kButtonCount + kaipg::kChange] = kaipg::kChangeHover;
  hoverMsgs_[kaipg::kRelieve] = kaipg::kRelieveDisabledHover;
  hoverMsgs_[kaipg::kButtonCount + kaipg::kRelieve] = kaipg::kRelieveHover;
  // OK is open only while the base differs from the state captured when the page was created,
  // which is why each change has to refresh the buttons.
  buttons_[kaipg::kOk]->SetEnabled(HasKaihatsuPageChanged(opened_));
}

// Only reads the base and writes to the widgets, so it can be repeated after any change.
void CSelectKaihatsuWidget::RefreshInfo() {
  const CKyoten* base = opened_.base;
  if (base == nullptr || values_.empty()) return;
  const CBushou* officer = base->GetKaihatsuBushou();
  values_[kaipg::kBaseName]->SetText(base->GetName());
  values_[kaipg::kWorkers]->SetText(
      NumToText(GetCommandWorkerCount(kaihatsu_panel::kCommand, nullptr, 0)));
  values_[kaipg::kCost]->SetText(NumToText(CalcDevelopmentCost(base)));
  officerRows_[0]->SetValueText(officer != nullptr ? officer->GetName() : "-");
  officerRows_[1]->SetValueText(officer != nullptr ? NumToText(officer->GetSeiji()) : "");
  const CSeiryoku* clan = GetKyotenValidClan(base);
  // Without a valid clan the crest has no picture and is hidden.
  crest_->SetImage(clan != nullptr ? clan->GetKamonPictureId(0) : -1);
  crest_->SetHidden(clan == nullptr);
  const std::array<std::int32_t, 3> projected = kaipg::ProjectKaihatsuLevels(base);
  const bool conscriptsFree = HasClanFlag21(base);
  for (std::int32_t kind = 0; kind < 3; ++kind) {
    const auto k = std::size_t(kind);
    const std::int32_t level = base->GetDevelopment(kind);
    values_[kaipg::kAgricultureLevel + k]->SetText(NumToText(level));
    // A month's gain under the development officer, cut to the room below the cap.
    const bool gains = projected[k] != level;
    framed_text_widget* shown = values_[kaipg::kAgricultureProjected + k];
    shown->SetText(gains ? NumToText(projected[k]) : "");
    // Conscripts take the capped style when their projection has met that of agriculture and the
    // clan flag is not set: 400 against 400 is capped, 380 against 400 is not.
    shown->SetTextStyle(kind == 2 && !conscriptsFree && projected[2] == projected[0]
                            ? kaipg::kCappedConscriptsStyle
                            : kaipg::kRunningStyle);
    gainArrows_[k]->SetHidden(!gains);
    // Against the kind's maximum; the cap shows where it lies below it (conscription held
    // to the agriculture level).
    gauge_widget& gauge = *gauges_[k];
    // Conscripts have their own source for the maximum. The lower bound of 1 keeps a maximum of 0
    // from giving the gauge an empty range.
    gauge.range = std::max(kind == 2 ? base->GetHeishitsuMax() : base->GetDevelopmentMax(kind), 1);
    gauge.value4 = level;
    gauge.value3 = projected[k];
    gauge.value0 = base->GetKaihatsuCap(kind);
    // Comes after the assignments so that the bar is laid out from the new values.
    gauge.Layout();
  }
  // Rice and gold cover the whole corps, so switching a kind at this base moves totals that other
  // bases share in.
  const kaipg::KaihatsuYield yield = kaipg::ProjectKaihatsuYield(base);
  const std::array<std::int32_t, 3> figures = {yield.rice, yield.gold, yield.soldiers};
  for (std::int32_t kind = 0; kind < 3; ++kind) {
    CInfoRowWidget& row = *projections_[std::size_t(kind)];
    row.SetValueNumber(figures[std::size_t(kind)]);
    // The figure is shown whether or not the kind is running; only its style tells the two apart.
    row.SetValueStyle(base->TestKaihatsuFlag(kind) ? kaipg::kRunningStyle : kaipg::kIdleStyle);
  }
}

// Gives -1 for an index out of range, which before the first Initialize is every index.
std::int32_t CSelectKaihatsuWidget::ValueStyle(std::size_t i) const {
  return i < values_.size() ? values_[i]->GetTextStyle() : -1;
}

// The arrow's hidden state is the record of the gain, so the answer is that of the last
// RefreshInfo.
bool CSelectKaihatsuWidget::IsGainShown(std::int32_t kind) const {
  const picture_widget* arrow = kind >= 0 && kind < 3 ? gainArrows_[std::size_t(kind)] : nullptr;
  return arrow != nullptr && !arrow->HasState(widget_state::kHidden);
}

const char* CSelectKaihatsuWidget::ValueText(std::size_t i) const {
  return i < values_.size() ? PanelLabelText(values_[i]) : "";
}
