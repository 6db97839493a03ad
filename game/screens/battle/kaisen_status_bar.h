// CKaisenStatusBar: the field battle's status bar at the top of the screen. Both sides face
// each other with their commanders' names and strength numbers, a strength gauge whose
// length compares the sides' full strengths, a baton gauge of ten segments and, for the side
// that attacks the battle's target, a progress gauge; a picture in the middle shows the
// battle's phase. Four buttons at the top right open the unit list, the quests, the battle
// help and ask to leave the battle. The bar reads the battle's unit manager every frame and
// keeps nothing of the battle but the gauge lengths it set; the HUD creates it, slides it in
// and out and calls Start and Refresh.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/ui/controls/transition_widget.h"

class CButai;
class framed_text_widget;
class image_button;
class picture_widget;
class ratio_bar_widget;

namespace kaisen_status_bar {
inline constexpr std::int32_t kTypeId = 34;
inline constexpr std::int32_t kWidth = 656;
inline constexpr std::int32_t kHeight = 86;
inline constexpr std::int32_t kTop = 20;
// The HUD's slides of the bar.
inline constexpr std::int32_t kShowMs = 300;
inline constexpr std::int32_t kHideMs = 225;
inline constexpr std::int32_t kTextColour = 35;

inline constexpr std::int32_t kGaugeLength = 280;
inline constexpr std::int32_t kGaugeHeight = 10;
// Side 0's strength gauge ends here, side 1's starts at kGaugeX[1].
inline constexpr std::int32_t kMiddleX = 284;
inline constexpr std::int32_t kGaugeX[2] = {4, 372};
inline constexpr std::int32_t kStrengthY = 55;
inline constexpr std::int32_t kBatonY = 67;
inline constexpr std::int32_t kBatonHeight = 8;
inline constexpr std::int32_t kSegments = 10;
inline constexpr std::int32_t kSegmentWidth = 28;
inline constexpr std::int32_t kSegmentValue = 500;
inline constexpr std::int32_t kProgressX[2] = {24, 372};
inline constexpr std::int32_t kProgressY = 81;
inline constexpr std::int32_t kProgressLength = 260;
inline constexpr std::int32_t kMarkerX[2] = {4, 636};
inline constexpr std::int32_t kMarkerY = 75;

// The three images of each gauge layer, frame first.
using GaugeImages = std::array<std::array<std::int32_t, 3>, 3>;
inline constexpr GaugeImages kStrengthImages = {
    {{32092, 32093, 32094}, {32073, 32074, 32075}, {32076, 32077, 32078}}};
inline constexpr std::array<std::array<std::int32_t, 3>, 4> kSegmentImages = {
    {{32092, 32093, 32094}, {32066, 32066, 32066}, {32067, 32068, 32069}, {32076, 32077, 32078}}};
inline constexpr std::int32_t kSeparatorImage = 32065;
inline constexpr std::int32_t kMarkerImage = 32258;
// The phase picture by phase 0..6.
inline constexpr std::array<std::int32_t, 7> kPhaseImages = {32219, 32215, 32217, 32218,
                                                             32216, 32215, 32216};
inline constexpr std::int32_t kPhaseX = 294;
inline constexpr std::int32_t kPhaseY = 3;

// The four buttons at (screen width - 161 + 36 i, 18): their first image, their hover help
// (a label, or a message when the label is null).
inline constexpr std::int32_t kButtons = 4;
inline constexpr std::int32_t kButtonWidth = 36;
inline constexpr std::int32_t kButtonHeight = 28;
inline constexpr std::int32_t kButtonRightInset = 161;
inline constexpr std::int32_t kButtonTop = 18;
struct ButtonRow {
  std::int32_t firstImage;
  const char* label;
  std::int32_t message;
};
inline constexpr std::array<ButtonRow, kButtons> kButtonRows = {{
    {31788, "Unit List", 0},
    {31784, "Quests", 0},
    {31780, nullptr, 19026},
    {31776, nullptr, 18999},
}};
inline constexpr std::int32_t kUnitListButton = 0;
inline constexpr std::int32_t kQuestButton = 1;
inline constexpr std::int32_t kHelpButton = 2;
inline constexpr std::int32_t kExitButton = 3;
// The most units the unit list shows.
inline constexpr std::size_t kListedUnits = 18;

// The exit request the battle's question takes up: asked during the tutorial, during a
// script's own battle, or in any other battle.
inline constexpr std::int32_t kExitRequest = 1;
inline constexpr std::int32_t kTutorialExitRequest = 2;
inline constexpr std::int32_t kScriptedExitRequest = 3;
std::int32_t ExitRequestFor(bool tutorial, bool scriptedBattle);

// The gauge values, in pixels and fills 0..1; a zero denominator gives 0.
std::int32_t StrengthLength(std::int32_t full, std::int32_t otherFull);
float StrengthFill(std::int32_t now, std::int32_t base, std::int32_t full);
// Segment k's fill (0..1) for a layer value in segments.
float SegmentFill(float layer, std::int32_t segment);
// The three layer values in segments for a baton value and the preview amount.
std::array<float, 3> BatonLayers(std::int32_t baton, std::int32_t preview);
float ProgressFill(std::int32_t progress, std::int32_t requiredBuildPoints);
}  // namespace kaisen_status_bar

// What the bar's first three buttons open: the program's answer runs the category data list
// over the battle's units, the quest information and the battle help selection.
class IKaisenStatusBarActions {
 public:
  virtual void OpenUnitList(const std::vector<CButai*>& units) = 0;
  virtual void OpenQuests() = 0;
  virtual void OpenBattleHelp() = 0;

 protected:
  ~IKaisenStatusBarActions() = default;
};
// Installs the answers (null: the program's); returns the previous ones (null for the
// program's).
IKaisenStatusBarActions* SetKaisenStatusBarActions(IKaisenStatusBarActions* actions);

class CKaisenStatusBar final : public transition_widget {
 public:
  explicit CKaisenStatusBar(widget* parent);

  std::int32_t GetTypeId() const override { return kaisen_status_bar::kTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == kaisen_status_bar::kTypeId || transition_widget::IsKindOf(id);
  }
  void Initialize() override;

  // At ((screen width - 656) / 2, 20), the buttons at their screen places.
  void Layout();
  // Both sides' lengths, names and numbers; the progress gauges only for the attacking side
  // of a battle with a target; then RefreshBattle.
  void Start();
  // The gauges, texts, progress and phase from the battle's records.
  void RefreshBattle();
  // Shown with its slide in from above, hidden with its slide out upwards.
  void Show();
  void Hide();
  // The bar's buttons: what a click does.
  void PressButton(std::int32_t index);

  // The baton preview of side 0 (the amount a command would spend).
  void SetPreviewAmount(std::int32_t amount) { preview_ = amount; }

  const char* SideName(std::int32_t side) const;
  const char* SideNumber(std::int32_t side) const;
  ratio_bar_widget* StrengthGauge(std::int32_t side) const;
  ratio_bar_widget* Segment(std::int32_t side, std::int32_t k) const;
  ratio_bar_widget* ProgressGauge(std::int32_t side) const;
  picture_widget* ProgressMarker(std::int32_t side) const;
  picture_widget* PhasePicture() const { return phase_; }
  std::int32_t PhaseImage() const { return phaseImage_; }
  image_button* Button(std::int32_t index) const;

 private:
  struct Side {
    framed_text_widget* name = nullptr;
    framed_text_widget* number = nullptr;
    ratio_bar_widget* strength = nullptr;
    std::array<ratio_bar_widget*, kaisen_status_bar::kSegments> segments{};
    ratio_bar_widget* progress = nullptr;
    picture_widget* marker = nullptr;
  };
  void BuildSide(std::int32_t side);
  void ReadSide(std::int32_t side);
  void OnEnter(widget* w);

  std::array<Side, 2> sides_{};
  picture_widget* phase_ = nullptr;
  std::int32_t phaseImage_ = kaisen_status_bar::kPhaseImages[0];
  widget* animation_ = nullptr;
  std::array<image_button*, kaisen_status_bar::kButtons> buttons_{};
  std::int32_t preview_ = 0;
};
