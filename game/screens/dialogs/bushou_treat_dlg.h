// CBushouTreatDlg: the dialog in which the player decides the fate of an officer (a captured
// clan lord, an officer a rule offers). It shows the officer's profile (portrait, crest,
// abilities with their growth, tactic, traits, treasure, biography), a guide line and the
// choice buttons of its mode, and returns the chosen button's index; the rename choice runs
// the name entry and stays open.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/ui/dialogs/dialog_base.h"
#include "lib/owinsys/types/geometry.h"

class CBushou;
class CGuideMessageBar;
class IconRowWidget;
class framed_text_widget;
class gauge_widget;
class image_button;
class picture_widget;

// The dialog's modes: chosen by the officer (0 plain, 1 and 2 by id range), 3 set by callers
// for a captured clan lord.
namespace treat_mode {
inline constexpr int32_t kPlain = 0;
inline constexpr int32_t kRange1930 = 1;
inline constexpr int32_t kRange1960 = 2;
inline constexpr int32_t kCaptured = 3;
inline constexpr int32_t kCount = 4;
}  // namespace treat_mode

// The choice buttons' indices: the index is the result, except the rename choice.
inline constexpr int32_t kTreatChoiceRename = 2;
// The result while no choice was made.
inline constexpr int32_t kTreatNoChoice = 3;
// The system option that gives every officer the plain mode.
inline constexpr int32_t kTreatPlainModeOption = 60;

// The mode the dialog takes for an officer: the plain mode under option 60, else by id range.
int32_t TreatModeOf(const CBushou* officer);

// One ability of the profile: the effective value's text, the growth bracket, their text style
// and the gauge's fill.
struct treat_ability_view {
  std::string value;
  std::string bracket;
  int32_t style = 0;
  int32_t gauge = 0;
};
treat_ability_view TreatAbilityView(const CBushou& officer, int32_t ability);

class CBushouTreatDlg final : public dialog_base {
 public:
  static constexpr CSize kBoxSize{804, 582};
  static constexpr int32_t kChoiceCount = 3;
  static constexpr int32_t kAbilityCount = 4;

  explicit CBushouTreatDlg(CBushou* officer);

  void Initialize() override;
  int32_t DoModal() override;
  void SetMode(int32_t mode) { mode_ = mode; }
  int32_t GetMode() const { return mode_; }

  // Index 0 or 1: the result, and the dialog closes; the rename choice runs the name entry.
  virtual void OnChoice(int32_t index);
  // Fills the profile from the officer, then refreshes the children.
  void Refresh() override;

  // The box's place on the screen.
  CPoint GetBoxOrigin() const;
  image_button* GetChoice(int32_t index) const { return choices_[std::size_t(index)]; }
  CGuideMessageBar* GetGuide() const { return guide_; }
  picture_widget* GetTitle() const { return title_; }
  picture_widget* GetCrest() const { return crest_; }
  picture_widget* GetPortrait() const { return portrait_; }
  framed_text_widget* GetNameLabel() const { return name_; }
  framed_text_widget* GetTreasureLabel() const { return treasure_; }
  framed_text_widget* GetAbilityValue(int32_t i) const { return values_[std::size_t(i)]; }
  framed_text_widget* GetAbilityBracket(int32_t i) const { return brackets_[std::size_t(i)]; }
  gauge_widget* GetAbilityGauge(int32_t i) const { return gauges_[std::size_t(i)]; }
  framed_text_widget* GetTacticLabel() const { return tactic_; }
  framed_text_widget* GetTacticTypeLabel() const { return tacticType_; }
  framed_text_widget* GetCommandLabel() const { return command_; }
  IconRowWidget* GetTacticPips() const { return pips_; }
  framed_text_widget* GetEffectLabel() const { return effect_; }
  framed_text_widget* GetBioLabel() const { return bio_; }
  framed_text_widget* GetOverseerLabel() const { return overseer_; }
  // The "Base" row: its caption and the name of the place where the officer is held.
  framed_text_widget* GetBaseCaption() const { return baseCaption_; }
  framed_text_widget* GetBaseLabel() const { return baseName_; }

 private:
  framed_text_widget* Label(int32_t x, int32_t y, int32_t w, int32_t h, const char* text);
  void BuildProfile();

  CBushou* officer_;
  int32_t mode_;
  widget* box_ = nullptr;
  picture_widget* title_ = nullptr;
  CGuideMessageBar* guide_ = nullptr;
  std::array<image_button*, kChoiceCount> choices_{};
  picture_widget* crest_ = nullptr;
  picture_widget* portrait_ = nullptr;
  framed_text_widget* name_ = nullptr;
  framed_text_widget* station_ = nullptr;
  framed_text_widget* tenet_ = nullptr;
  framed_text_widget* ideals_ = nullptr;
  framed_text_widget* age_ = nullptr;
  framed_text_widget* traits_ = nullptr;
  framed_text_widget* treasure_ = nullptr;
  framed_text_widget* bio_ = nullptr;
  framed_text_widget* tactic_ = nullptr;
  framed_text_widget* tacticType_ = nullptr;
  framed_text_widget* command_ = nullptr;
  IconRowWidget* pips_ = nullptr;
  framed_text_widget* effect_ = nullptr;
  framed_text_widget* overseer_ = nullptr;
  framed_text_widget* baseCaption_ = nullptr;
  framed_text_widget* baseName_ = nullptr;
  std::array<framed_text_widget*, kAbilityCount> values_{};
  std::array<framed_text_widget*, kAbilityCount> brackets_{};
  std::array<gauge_widget*, kAbilityCount> gauges_{};
};

// Runs the treatment dialog for the officer in the mode: its result (1 accepts).
int32_t RunBushouTreatDlg(CBushou* officer, int32_t mode);
