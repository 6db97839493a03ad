// The field battle's status bar.
#include "game/screens/battle/kaisen_status_bar.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string_view>

#include "game/army/butai.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_scene.h"
#include "game/resource/get_msg.h"
#include "game/screens/battle/kaisen_help_sel_dlg.h"
#include "game/screens/dialogs/category_data_list_dlg.h"
#include "game/screens/hud/menu/common_bar.h"
#include "game/screens/hud/widgets/widget_hint.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/officers/bushou.h"
#include "game/world/tutorial.h"

namespace ksbar = kaisen_status_bar;

// ---- the gauge values ------------------------------------------------------------------------

std::int32_t ksbar::ExitRequestFor(bool tutorial, bool scriptedBattle) {
  if (tutorial) return kTutorialExitRequest;
  return scriptedBattle ? kScriptedExitRequest : kExitRequest;
}

std::int32_t ksbar::StrengthLength(std::int32_t full, std::int32_t otherFull) {
  const std::int32_t most = std::max(full, otherFull);
  if (most <= 0 || full <= 0) return 0;
  return std::int32_t(std::int64_t(full) * kGaugeLength / most);
}

float ksbar::StrengthFill(std::int32_t now, std::int32_t base, std::int32_t full) {
  if (full == base) return 0.0f;
  return std::clamp(float(now - base) / float(full - base), 0.0f, 1.0f);
}

float ksbar::SegmentFill(float layer, std::int32_t segment) {
  return std::clamp(layer - float(segment), 0.0f, 1.0f);
}

std::array<float, 3> ksbar::BatonLayers(std::int32_t baton, std::int32_t preview) {
  const auto segments = [](std::int32_t value) {
    return float(value) / float(CKaisenButaiManager::kGaugeMax) * float(kSegments);
  };
  return {segments(std::max(baton, preview)), segments(baton), segments(std::min(baton, preview))};
}

float ksbar::ProgressFill(std::int32_t progress, std::int32_t requiredBuildPoints) {
  if (requiredBuildPoints <= 0) return 0.0f;
  return std::clamp(float(progress) / (float(requiredBuildPoints) * 100.0f), 0.0f, 1.0f);
}

// ---- the buttons' answers --------------------------------------------------------------------

namespace {

class CProgramStatusBarActions final : public IKaisenStatusBarActions {
 public:
  void OpenUnitList(const std::vector<CButai*>& units) override {
    CCategoryDataListDlg list(data_category::kUnits, std::span<CButai* const>(units));
    list.DoModal();
  }
  void OpenQuests() override { GetCommonBarActions().OpenQuestInfo(); }
  void OpenBattleHelp() override {
    CKaisenHelpSelDlg help;
    help.DoModal();
  }
};

struct StatusBarActionSlot {
  CProgramStatusBarActions program;
  IKaisenStatusBarActions* installed = nullptr;
};

StatusBarActionSlot& StatusBarActions() {
  static StatusBarActionSlot slot;
  return slot;
}

IKaisenStatusBarActions& CurrentStatusBarActions() {
  StatusBarActionSlot& slot = StatusBarActions();
  return slot.installed != nullptr ? *slot.installed : slot.program;
}

// A gauge of layers over the rectangle, the frame layer always full.
ratio_bar_widget* MakeStatusGauge(widget* parent, const layout_rect& rect,
                                  std::span<const std::array<std::int32_t, 3>> layers,
                                  bool fromRight) {
  std::array<bar_part_record, ratio_bar_widget::kPartCount> records{};
  for (std::size_t i = 0; i < layers.size() && i < records.size(); ++i)
    records[i] = {layers[i][0], layers[i][1], layers[i][2], 0, 0, 0, 0, 0};
  auto* gauge = new ratio_bar_widget(parent, rect, records.data());
  gauge->right_aligned = fromRight ? 1 : 0;
  gauge->target_ratio = {1.0f, 0.0f, 0.0f, 0.0f};
  gauge->Initialize();
  return gauge;
}

void SetGaugeLayer(ratio_bar_widget* gauge, std::size_t layer, float fill) {
  if (gauge == nullptr) return;
  gauge->target_ratio[layer] = fill;
}

const CKaisenButaiManager::SideRecord& StatusSideRecord(std::int32_t side) {
  return GetUnitManager().sideRecord[std::size_t(std::clamp(side, 0, 1))];
}

// The progress gauge belongs to the side that attacks the battle's target.
bool ShowsProgress(std::int32_t side) {
  const CKaisenButaiManager::BattleObjective& objective = GetUnitManager().objective;
  return objective.target != nullptr && objective.attackingSide == side;
}

}  // namespace

IKaisenStatusBarActions* SetKaisenStatusBarActions(IKaisenStatusBarActions* actions) {
  StatusBarActionSlot& slot = StatusBarActions();
  IKaisenStatusBarActions* previous = slot.installed;
  slot.installed = actions;
  return previous;
}

// ---- CKaisenStatusBar ------------------------------------------------------------------------

CKaisenStatusBar::CKaisenStatusBar(widget* parent)
    : transition_widget(parent, 0, ksbar::kTop, ksbar::kWidth, ksbar::kHeight, 1) {
  Layout();
}

void CKaisenStatusBar::Initialize() {
  if (phase_ == nullptr) {
    // The backdrop pictures take no pointer input.
    CreatePictureWidget(this, 292, -7, 72, 96, 0, true, 32095)->FitToImage();
    for (std::int32_t side = 0; side < 2; ++side) {
      CreatePictureWidget(this, ksbar::kGaugeX[side], 50, ksbar::kGaugeLength, 2, 1, true, -1);
      CreatePictureWidget(this, side == 0 ? 4 : 636, 26, 16, 24, 0, true, 30572)->FitToImage();
    }
    for (std::int32_t side = 0; side < 2; ++side) BuildSide(side);
    phase_ = CreatePictureWidget(this, ksbar::kPhaseX, ksbar::kPhaseY, 68, 44, 0, true,
                                 ksbar::kPhaseImages[0]);
    phase_->FitToImage();
    animation_ = new widget(this, 0, 0, 180, 24, 0);
    CreatePictureWidget(animation_, 0, 0, 180, 24, 0, true, 32055);
    animation_->SetDisabled(true);
    for (std::int32_t i = 0; i < ksbar::kButtons; ++i) {
      const std::int32_t n = ksbar::kButtonRows[std::size_t(i)].firstImage;
      const button_record_ex record{n, n + 1, n + 2, n + 3, n + 1, -1, ""};
      image_button* button =
          CreateImageButton2(this, record, {0, 0, ksbar::kButtonWidth, ksbar::kButtonHeight});
      button->user_value = i;
      button->sig_click.Connect([this](widget* w) {
        if (w != nullptr) PressButton(static_cast<image_button*>(w)->user_value);
      });
      button->sig_enter.Connect([this](widget* w) { OnEnter(w); });
      button->sig_leave.Connect([](widget*) { HideWidgetHint(); });
      buttons_[std::size_t(i)] = button;
    }
  }
  transition_widget::Initialize();
  Layout();
  Start();
}

void CKaisenStatusBar::BuildSide(std::int32_t s) {
  Side& side = sides_[std::size_t(s)];
  const bool left = s == 0;
  side.name = new framed_text_widget(this, "", left ? 140 : 372, 0, 144, 48, 1, ksbar::kTextColour,
                                     kNoLabelBackground, kNoLabelIcon);
  side.name->SetTextStyle(31);
  side.number = new framed_text_widget(this, "", left ? 24 : 576, 24, 60, 24, 1, ksbar::kTextColour,
                                       kNoLabelBackground, kNoLabelIcon);
  side.number->SetTextStyle(29);
  side.strength = MakeStatusGauge(
      this, {ksbar::kGaugeX[s], ksbar::kStrengthY, ksbar::kGaugeLength, ksbar::kGaugeHeight},
      ksbar::kStrengthImages, left);
  auto* baton = new bar_frame_widget(this, ksbar::kGaugeX[s], ksbar::kBatonY, ksbar::kGaugeLength,
                                     ksbar::kBatonHeight, 32092, 32093, 32094, true);
  // Side 0's segments count from the middle of the bar outwards.
  for (std::int32_t k = 0; k < ksbar::kSegments; ++k) {
    const std::int32_t slot = left ? ksbar::kSegments - 1 - k : k;
    side.segments[std::size_t(k)] = MakeStatusGauge(
        baton, {slot * ksbar::kSegmentWidth, 0, ksbar::kSegmentWidth, ksbar::kGaugeHeight},
        ksbar::kSegmentImages, left);
  }
  for (std::int32_t k = 1; k < ksbar::kSegments; ++k)
    CreatePictureWidget(baton, k * ksbar::kSegmentWidth, 1, 2, ksbar::kBatonHeight, 0, true,
                        ksbar::kSeparatorImage)
        ->FitToImage();
  side.progress = MakeStatusGauge(
      this, {ksbar::kProgressX[s], ksbar::kProgressY, ksbar::kProgressLength, ksbar::kGaugeHeight},
      ksbar::kSegmentImages, left);
  side.marker = CreatePictureWidget(this, ksbar::kMarkerX[s], ksbar::kMarkerY, 16, 16, 0, true,
                                    ksbar::kMarkerImage);
  side.marker->FitToImage();
}

void CKaisenStatusBar::Layout() {
  const std::int32_t screenWidth = GetUiHost().GetScreenSize().cx;
  const std::int32_t left = (screenWidth - ksbar::kWidth) / 2;
  SetPositionAndHome(CPoint(left, ksbar::kTop));
  // The buttons stand at their screen places, whatever the screen's width.
  for (std::int32_t i = 0; i < ksbar::kButtons; ++i)
    if (image_button* button = buttons_[std::size_t(i)])
      button->SetPosition(
          CPoint(screenWidth - ksbar::kButtonRightInset + ksbar::kButtonWidth * i - left,
                 ksbar::kButtonTop - ksbar::kTop));
  state |= widget_state::kLayoutPending;
}

void CKaisenStatusBar::Start() {
  for (std::int32_t s = 0; s < 2; ++s) {
    const Side& side = sides_[std::size_t(s)];
    const bool progress = ShowsProgress(s);
    if (side.progress != nullptr) side.progress->SetDisabled(!progress);
    if (side.marker != nullptr) side.marker->SetDisabled(!progress);
  }
  RefreshBattle();
}

void CKaisenStatusBar::RefreshBattle() {
  if (animation_ != nullptr) animation_->SetDisabled(true);
  for (std::int32_t s = 0; s < 2; ++s) ReadSide(s);
  if (phase_ != nullptr) {
    const std::int32_t phase = std::clamp(GetUnitManager().phase, 0, 6);
    const std::int32_t image = ksbar::kPhaseImages[std::size_t(phase)];
    if (phaseImage_ != image) phase_->SetImage(image);
    phaseImage_ = image;
  }
}

void CKaisenStatusBar::ReadSide(std::int32_t s) {
  Side& side = sides_[std::size_t(s)];
  if (side.strength == nullptr) return;
  const CKaisenButaiManager::SideRecord& record = StatusSideRecord(s);
  const CKaisenButaiManager::SideRecord& other = StatusSideRecord(1 - s);
  // The strength gauges meet in the middle: side 0's ends at x 284.
  const std::int32_t length = ksbar::StrengthLength(record.troopsPeak, other.troopsPeak);
  if (side.strength->width != length ||
      side.strength->HasState(widget_state::kHidden) != (length == 0)) {
    side.strength->SetWidth(length);
    side.strength->SetPosition(
        CPoint(s == 0 ? ksbar::kMiddleX - length : ksbar::kGaugeX[1], ksbar::kStrengthY));
    side.strength->SetDisabled(length == 0);
  }
  SetGaugeLayer(side.strength, 1,
                ksbar::StrengthFill(record.troopsNow, record.thresholdNow, record.troopsPeak));
  side.strength->Relayout(false);

  const std::int32_t preview = s == 0 ? preview_ : 0;
  const std::array<float, 3> layers = ksbar::BatonLayers(record.gauge, preview);
  for (std::int32_t k = 0; k < ksbar::kSegments; ++k) {
    ratio_bar_widget* segment = side.segments[std::size_t(k)];
    for (std::size_t layer = 0; layer < layers.size(); ++layer)
      SetGaugeLayer(segment, layer + 1, ksbar::SegmentFill(layers[layer], k));
    segment->Relayout(false);
  }

  char number[16];
  std::snprintf(number, sizeof number, "%d", record.troopsNow / 100);
  if (std::string_view(side.number->GetText()) != number) side.number->SetText(number);
  const char* name = record.commander != nullptr ? record.commander->GetNameTwoLines() : "";
  if (std::string_view(side.name->GetText()) != name) side.name->SetText(name);

  if (ShowsProgress(s) && side.progress != nullptr) {
    const CKaisenButaiManager::BattleObjective& objective = GetUnitManager().objective;
    SetGaugeLayer(
        side.progress, 1,
        ksbar::ProgressFill(objective.progress, objective.target->GetRequiredBuildPoints()));
    side.progress->Relayout(false);
  }
}

void CKaisenStatusBar::Show() {
  SetDisabled(false);
  StartTransition(transition_kind::kSlideInFromAbove, ksbar::kShowMs, -1);
}

void CKaisenStatusBar::Hide() { StartTransition(transition_kind::kSlideOutUp, ksbar::kHideMs, -1); }

void CKaisenStatusBar::PressButton(std::int32_t index) {
  IKaisenStatusBarActions& actions = CurrentStatusBarActions();
  switch (index) {
    case ksbar::kUnitListButton: {
      std::vector<CButai*> units;
      const CKaisenButaiManager& manager = GetUnitManager();
      for (std::int32_t i = 0; i < kKaisenUnits && units.size() < ksbar::kListedUnits; ++i) {
        const CKaisenButai* unit = manager.GetUnit(i);
        if (unit == nullptr || !unit->IsActive()) continue;
        if (CButai* army = AsButai(unit->armyObject)) units.push_back(army);
      }
      actions.OpenUnitList(units);
      break;
    }
    case ksbar::kQuestButton:
      actions.OpenQuests();
      break;
    case ksbar::kHelpButton:
      actions.OpenBattleHelp();
      break;
    case ksbar::kExitButton:
      CKaisenScene::Get().SetPendingQuestion(
          ksbar::ExitRequestFor(IsTutorialRunning(), GetSetupBlock().specialState == 2));
      break;
    default:
      break;
  }
}

void CKaisenStatusBar::OnEnter(widget* w) {
  const auto* button = static_cast<image_button*>(w);
  if (button == nullptr || button->user_value < 0 || button->user_value >= ksbar::kButtons) return;
  const ksbar::ButtonRow& row = ksbar::kButtonRows[std::size_t(button->user_value)];
  ShowWidgetHint(this, w, row.label != nullptr ? row.label : GetMsg(row.message), 0);
}

const char* CKaisenStatusBar::SideName(std::int32_t side) const {
  return side >= 0 && side < 2 && sides_[std::size_t(side)].name != nullptr
             ? sides_[std::size_t(side)].name->GetText()
             : "";
}

const char* CKaisenStatusBar::SideNumber(std::int32_t side) const {
  return side >= 0 && side < 2 && sides_[std::size_t(side)].number != nullptr
             ? sides_[std::size_t(side)].number->GetText()
             : "";
}

ratio_bar_widget* CKaisenStatusBar::StrengthGauge(std::int32_t side) const {
  return side >= 0 && side < 2 ? sides_[std::size_t(side)].strength : nullptr;
}

ratio_bar_widget* CKaisenStatusBar::Segment(std::int32_t side, std::int32_t k) const {
  if (side < 0 || side > 1 || k < 0 || k >= ksbar::kSegments) return nullptr;
  return sides_[std::size_t(side)].segments[std::size_t(k)];
}

ratio_bar_widget* CKaisenStatusBar::ProgressGauge(std::int32_t side) const {
  return side >= 0 && side < 2 ? sides_[std::size_t(side)].progress : nullptr;
}

picture_widget* CKaisenStatusBar::ProgressMarker(std::int32_t side) const {
  return side >= 0 && side < 2 ? sides_[std::size_t(side)].marker : nullptr;
}

image_button* CKaisenStatusBar::Button(std::int32_t index) const {
  return index >= 0 && index < ksbar::kButtons ? buttons_[std::size_t(index)] : nullptr;
}
