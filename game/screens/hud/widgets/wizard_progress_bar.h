// CWizardProgressBar (toolkit type 211): the bar under the top bar of the strategy screen while
// a multi-step command is open. It shows the command's icon, up to four step buttons naming
// what the player chose in each step, a cursor on the current step, up to seven information
// fields (labor and gold the command needs, the clan's labor and gold, income, monthly cost,
// a count), an "Auto" button and a guide line right below it. The wizard that owns it
// configures it from a WizardBarDesc when its command opens, reports each chosen item into the
// step slots, and gets the bar's clicks back (GoToStep, OnAuto...). The HUD makes one, hidden;
// dialogs may make their own.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/controls/transition_widget.h"

class CEntityRef;
class CGuideMessageBar;
class CStrategyBaseWizardCmdCtrl;
class anim_picture;
class framed_text_widget;
class image_button;
class image_element;
class labelled_button;
class part_widget;
class text_element;

namespace wizard_progress_bar {
inline constexpr std::int32_t kTypeId = 211;
inline constexpr std::int32_t kWidth = 788;
inline constexpr std::int32_t kHeight = 104;
inline constexpr std::int32_t kSingleStepHeight = 76;
inline constexpr std::int32_t kStepCount = 4;
inline constexpr std::int32_t kFieldCount = 7;
// Step texts hold at most 28 characters.
inline constexpr std::size_t kStepTextSize = 29;

inline constexpr std::int32_t kFrameImage = 30168;
inline constexpr std::int32_t kSeparatorImage = 30127;
inline constexpr std::int32_t kSeparatorX = 14;
inline constexpr std::int32_t kSeparatorY = 39;
inline constexpr std::int32_t kSeparatorWidth = 760;
inline constexpr std::int32_t kIconX = 14;
inline constexpr std::int32_t kIconY = 8;
inline constexpr std::int32_t kIconPlaceholder = 29225;
inline constexpr std::int32_t kStepPitch = 190;
inline constexpr std::int32_t kStepX = 16;
inline constexpr std::int32_t kStepY = 49;
inline constexpr std::int32_t kStepWidth = 194;
inline constexpr std::int32_t kStepHeight = 50;
inline constexpr std::int32_t kMarkerImage = 30876;
inline constexpr std::int32_t kMarkerHighlightImage = 30877;
inline constexpr std::int32_t kStepTextX = 53;
inline constexpr std::int32_t kStepTextY = 60;
inline constexpr std::int32_t kStepTextWidth = 120;
inline constexpr std::int32_t kStepTextHeight = 20;
inline constexpr std::uint32_t kStepTextFlags = 0x80001;
inline constexpr std::int32_t kTextColour = 35;
// States 0..3, state 4 repeats state 1, no state 5.
inline constexpr std::array<std::int32_t, 5> kStepButtonImages = {30878, 30879, 30880, 30881, -1};
inline constexpr std::int32_t kEmptyStepIcon = 30898;
inline constexpr std::int32_t kBalloonX = 62;
inline constexpr std::int32_t kBalloonY = 80;
inline constexpr std::int32_t kBalloonWidth = 168;
inline constexpr std::int32_t kBalloonHeight = 20;
inline constexpr std::uint32_t kBalloonFlags = 0x8000C;
inline constexpr std::int32_t kCursorImage = 30882;
inline constexpr std::int32_t kCursorWidth = 193;
inline constexpr std::int32_t kCursorHeight = 40;
inline constexpr std::int32_t kCursorLift = 4;
inline constexpr std::int32_t kAutoX = 138;
inline constexpr std::int32_t kAutoY = 15;
inline constexpr std::int32_t kAutoWidth = 48;
inline constexpr std::int32_t kAutoHeight = 24;
inline constexpr std::array<std::int32_t, 6> kAutoImages = {30872, 30873, 30874, 30875, 30873, -1};
inline constexpr const char* kAutoTooltip = "Auto";
// The guide line: 14 px right of the bar, 110 px below its top (47 in single-step mode).
inline constexpr std::int32_t kGuideX = 14;
inline constexpr std::int32_t kGuideY = 110;
inline constexpr std::int32_t kSingleStepGuideY = 47;
inline constexpr std::int32_t kGuideStyle = 25;
inline constexpr std::int32_t kSingleStepGuideStyle = 22;
// The transitions.
inline constexpr std::int32_t kSlideMs = 500;
inline constexpr std::int32_t kSlideDistance = 20;
inline constexpr std::int32_t kStepChangeMs = 300;

// The information fields: right-aligned from x 778 with a 2-px gap, 22 px high at y 15.
inline constexpr std::int32_t kFieldsRight = 778;
inline constexpr std::int32_t kFieldGap = 2;
inline constexpr std::int32_t kFieldY = 15;
inline constexpr std::int32_t kFieldHeight = 22;
inline constexpr std::int32_t kFieldFrameImage = 31368;
inline constexpr std::int32_t kCaptionStyle = 19;
inline constexpr std::uint32_t kCaptionFlags = 1;
inline constexpr std::int32_t kValueStyle = 0;
inline constexpr std::uint32_t kValueFlags = 2;
struct Box {
  std::int32_t x, y, width, height;
};
struct FieldRow {
  std::int32_t width;
  std::int32_t icon;  // -1 none
  CPoint iconAt;
  const char* caption;
  Box captionBox;
  Box valueBox;
};
// Field 6's caption is the code page 932 text for "number selected".
inline constexpr std::array<FieldRow, kFieldCount> kFields = {{
    {57, 31199, {1, 1}, "", {43, 1, 42, 20}, {21, 1, 33, 20}},
    {161, 30121, {41, 1}, "Cost:", {5, 1, 80, 20}, {63, 1, 95, 20}},
    {111, 31199, {1, 1}, "Labor", {21, 1, 54, 20}, {75, 1, 33, 20}},
    {155, 30121, {1, 1}, "Gold", {21, 1, 43, 20}, {64, 1, 88, 20}},
    {172, -1, {0, 0}, "Income", {1, 1, 80, 20}, {91, 1, 80, 20}},
    {224, -1, {0, 0}, "Total Cost", {1, 1, 97, 20}, {98, 1, 123, 20}},
    {130, -1, {0, 0}, "\x91\x49\x91\xF0\x90\x94", {0, 0, 40, 22}, {40, 0, 80, 22}},
}};
inline constexpr const char* kPerMonth = "/month";

// The x of each shown field for a mask (hidden fields -1).
std::array<std::int32_t, kFieldCount> FieldPositions(std::uint32_t mask);
// The bar's home on a screen.
CPoint HomePosition();
}  // namespace wizard_progress_bar

// What configures the bar when a command opens; the bar copies what it keeps, so the caption
// texts need only live during Setup.
struct WizardBarDesc {
  std::array<const char*, wizard_progress_bar::kStepCount> captions{};
  std::array<std::uint32_t, wizard_progress_bar::kStepCount> dependencies{};
  std::int32_t pageCount = 0;
  std::int32_t icon = -1;
  bool singleStep = false;
  CStrategyBaseWizardCmdCtrl* owner = nullptr;
  std::uint32_t fieldMask = 0;
  bool autoShown = false;
};

class CWizardProgressBar final : public transition_widget {
 public:
  // At its home on the screen, 788 x 104, visible.
  explicit CWizardProgressBar(widget* parent);
  ~CWizardProgressBar() override;

  int32_t GetTypeId() const override { return wizard_progress_bar::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == wizard_progress_bar::kTypeId || transition_widget::IsKindOf(id);
  }
  void Initialize() override;
  // The step buttons show while the owner's step is open; the guide line goes with the bar.
  void Update() override;

  void MoveToHome();
  void SlideIn();
  void SlideOut();

  // ---- configuration
  // Nothing before Initialize.
  void Setup(const WizardBarDesc& desc);

  // ---- steps
  // A text of 29 characters or more is not stored.
  void SetStepText(std::int32_t step, const char* text, std::int32_t icon);
  void SetStepTarget(std::int32_t step, const CEntityRef& target);
  void SetCaption(const char* text, std::int32_t step);
  // Moving back blanks every step from the new current one to the last but one (ClearStep).
  void SetCurrentStep(std::int32_t step);
  // The step's label and caption empty: the step shows the placeholder icon, no caption.
  void ClearStep(std::int32_t step);
  void HighlightStep(std::int32_t step, bool on);
  void FocusCurrentStep(bool on);
  void SetLocked(bool on);
  void ResetSteps();
  void UpdateCompleteness();
  void ReplayStepButtons();
  void AnimateStepChange();
  void MoveCursorToStep(std::int32_t step);

  // ---- information fields
  void SetNumber1(std::int32_t n);
  void SetNumber2(std::int32_t n);
  void SetCostText(const char* text);
  // -1: the labor of the player clan's lord corps.
  void SetWorkerText(std::int32_t n);
  // -1: the gold of the player clan's lord corps; then the value's text style.
  void SetGoldText(std::int32_t n, std::int32_t style);
  // 0: the player corps' income.
  void SetIncomeText(std::int32_t n);
  void SetIncomeNumber(std::int32_t n);
  void SetMonthlyCostText(std::int32_t n);

  // ---- "Auto" and the guide line
  void SetAutoButtonEnabled(bool on);
  bool IsAutoButtonEnabled() const;
  void ShowGuideText(const char* text);

  // ---- state
  std::int32_t GetCurrentStep() const { return current_; }
  std::int32_t GetPreviousStep() const { return previous_; }
  std::int32_t GetPageCount() const { return pageCount_; }
  bool IsLocked() const { return locked_ != 0; }
  bool IsComplete() const { return complete_ != 0; }
  bool IsSingleStep() const { return singleStep_ != 0; }
  std::int32_t GetFinalState() const { return finalState_; }
  // The owner reached its last page (1); the bar turns it into 2 when it consumes it.
  void SetFinalState(std::int32_t state) { finalState_ = state; }
  std::uint32_t GetFilledMask() const { return filledMask_; }
  std::int32_t GetHighlightedStep() const { return highlighted_; }
  CStrategyBaseWizardCmdCtrl* GetOwner() const { return owner_; }
  // The owner is destroyed (with its screen, at the end of a phase): the bar, which the HUD
  // carries on to the next screen, forgets it.
  void ReleaseOwner(const CStrategyBaseWizardCmdCtrl* owner) {
    if (owner_ == owner) owner_ = nullptr;
  }
  const char* GetStoredStepText(std::int32_t step) const;
  labelled_button* GetStepButton(std::int32_t step) const;
  bool IsStepFilled(std::int32_t step) const;
  bool HasAttention(std::int32_t step) const;
  bool IsStepShown(std::int32_t step) const;
  framed_text_widget* GetBalloon(std::int32_t step) const;
  part_widget* GetField(std::int32_t field) const;
  const char* GetFieldValue(std::int32_t field) const;
  anim_picture* GetCursor() const { return cursor_; }
  image_button* GetAutoButton() const { return autoButton_; }
  CGuideMessageBar* GetGuideBar() const { return guideBar_; }
  CPoint GuidePosition() const;

 private:
  CPoint StepRect(std::int32_t step) const;
  bool IsStepIndex(std::int32_t step) const;
  std::int32_t ShownStepCount() const;
  void SetFieldValue(std::int32_t field, const char* text);
  void SetFieldNumber(std::int32_t field, std::int32_t n);
  void ClearAttention(std::int32_t step);
  void SetAttention(std::int32_t step);
  void RefreshStepLabel(std::int32_t step);
  void SetMarkerAndTextShown(std::int32_t step, bool shown);
  void ResetBalloon(std::int32_t step);
  void OnStepClicked(std::int32_t step);
  void OnStepEnter(std::int32_t step);
  void OnStepLeave(std::int32_t step);

  widget* background_ = nullptr;
  part_widget* track_ = nullptr;
  std::array<labelled_button*, wizard_progress_bar::kStepCount> stepButtons_{};
  std::array<framed_text_widget*, wizard_progress_bar::kStepCount> balloons_{};
  image_button* autoButton_ = nullptr;
  std::array<std::array<char, wizard_progress_bar::kStepTextSize>, wizard_progress_bar::kStepCount>
      stepText_{};
  std::array<std::uint32_t, wizard_progress_bar::kStepCount> stepDeps_{};
  std::array<std::int32_t, wizard_progress_bar::kStepCount> stepIcons_{-1, -1, -1, -1};
  std::array<bool, wizard_progress_bar::kStepCount> stepFilled_{};
  std::array<bool, wizard_progress_bar::kStepCount> stepAttention_{};
  std::int32_t singleStep_ = 0;
  std::uint32_t filledMask_ = 0;
  std::int32_t pageCount_ = 0;
  std::int32_t current_ = 0;
  std::int32_t previous_ = -1;
  std::int32_t locked_ = 0;
  std::int32_t finalState_ = 0;
  std::int32_t highlighted_ = -1;
  std::int32_t complete_ = 1;
  CStrategyBaseWizardCmdCtrl* owner_ = nullptr;
  anim_picture* cursor_ = nullptr;
  CGuideMessageBar* guideBar_ = nullptr;
  std::array<part_widget*, wizard_progress_bar::kFieldCount> fields_{};
  std::array<text_element*, wizard_progress_bar::kFieldCount> fieldValues_{};
  std::uint32_t fieldMask_ = 0;
  std::int32_t autoShown_ = 0;
};
