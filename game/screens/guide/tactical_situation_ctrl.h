// The tactical situation panel of the command phase's start and its map-check mode. While the
// player's clan fights engagements, the strategy screen opens the panel: the player corps' best
// officer speaks the summary in a modal speech box, above it a frame lists one row per
// situation (the officer's face, his name and the situation's text). "Check Map" closes the
// box, pulls the camera back and lets the player look at the situations' landmarks on the map;
// the back button at the bottom of the screen brings the panel back. Closing the box any other
// way ends the panel.
//
// One control exists while a strategy screen has it (GetInstance); the screen opens it and
// steps it once a frame while it is open:
//
//   -1  made, never opened
//   0   the panel is built and runs modally; then 4, unless "Check Map" chose 1
//   1   the camera stops and moves out to zoom level 4; HUD parts 166 come in; the command
//       menu keeps only the categories a map check allows
//   2   waits for the camera; then 3 and the shade fades out
//   3   map-check mode: the back button can be clicked, the chosen landmark is focused; a
//       return to the panel fades the shade in and goes to 0
//   4   closing: map hover on again, the landmarks hidden, the table emptied; then 5
//   5   done
//
// No state advances while the shade fades or the back button's click effect runs.
#pragma once

#include <cstdint>
#include <vector>

#include "game/command/phase/tactical_situations.h"
#include "game/screens/view/info/situation_landmarks.h"
#include "game/ui/core/widget.h"

class CBushou;
class CGameViewScreen;
class CPhaseOverlay;
class GnrcButton;
class image_button;
class message_box;
class picture_widget;
class scrollbar;
class framed_text_widget;

namespace tactical_situation {
inline constexpr std::int32_t kCtrlTypeId = 34;
inline constexpr std::int32_t kListTypeId = 415;
inline constexpr std::int32_t kRowHeight = 128;
// The panel's frame size: the origin centres it on the screen.
inline constexpr std::int32_t kPanelWidth = 646;
inline constexpr std::int32_t kPanelHeight = 651;
inline constexpr std::int32_t kNoSituationMessage = 17394;
inline constexpr std::uint32_t kMapCheckHudParts = 166;
inline constexpr std::int32_t kMapCheckZoomLevel = 4;
inline constexpr std::int32_t kLeaveMoveMs = 16;
inline constexpr std::uint32_t kBackButtonMask = 8;
// The shade's modes: fading in (the panel comes back) and out (the map is looked at).
inline constexpr std::int32_t kShadeFadeIn = 1;
inline constexpr std::int32_t kShadeFadeOut = 3;
}  // namespace tactical_situation

enum class TacticalPanelState : std::int32_t {
  kNotOpened = -1,
  kShowPanel = 0,
  kLeaveForMap = 1,
  kCameraMoving = 2,
  kMapCheck = 3,
  kClosing = 4,
  kDone = 5,
};

// One row: the officer's face, his name in two lines and the situation's wrapped text.
class CTacticalSituationRow final : public widget {
 public:
  CTacticalSituationRow(widget* parent, std::int32_t y, std::int32_t rowWidth);
  std::int32_t GetTypeId() const override { return tactical_situation::kCtrlTypeId; }
  void Initialize() override;
  // Shows the situation of the table (-1 or an unfilled entry: the row's parts hidden).
  void SetSituation(const CTacticalSituations& table, std::int32_t index);
  std::int32_t SituationIndex() const { return index_; }
  const CBushou* Officer() const { return officer_; }

 private:
  void SetPartsShown(bool shown);

  picture_widget* frame_ = nullptr;
  picture_widget* portrait_ = nullptr;
  framed_text_widget* name_ = nullptr;
  framed_text_widget* text_ = nullptr;
  const CBushou* officer_ = nullptr;
  std::int32_t index_ = -1;
};

// The scrolling list of the rows: the rows shown are those the scroll position reaches.
class CTacticalSituationList final : public widget {
 public:
  CTacticalSituationList(widget* parent, const CTacticalSituations& table, std::int32_t px,
                         std::int32_t py, std::int32_t w, std::int32_t h);
  std::int32_t GetTypeId() const override { return tactical_situation::kListTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == tactical_situation::kListTypeId || widget::IsKindOf(id);
  }
  // The bar over the situations and (height - 2) / 128 + 2 rows.
  void Initialize() override;
  void OnMouseWheel(const input_event& event) override;

  void Layout();
  void OnScroll();
  std::int32_t RowCount() const { return std::int32_t(rows_.size()); }
  CTacticalSituationRow* Row(std::int32_t i) const { return rows_[std::size_t(i)]; }
  std::int32_t FirstShown() const { return first_; }
  scrollbar* Bar() const { return bar_; }

 private:
  const CTacticalSituations& table_;
  std::vector<CTacticalSituationRow*> rows_;
  scrollbar* bar_ = nullptr;
  std::int32_t first_ = 0;
  std::int32_t scroll_ = 0;
};

class CTacticalSituationCtrl final : public widget, public ISituationSource {
 public:
  // Over the whole parent, hit only through its children (the back button).
  explicit CTacticalSituationCtrl(widget* parent);
  ~CTacticalSituationCtrl() override;
  // The control of the current strategy screen, or null.
  static CTacticalSituationCtrl* GetInstance();

  std::int32_t GetTypeId() const override { return tactical_situation::kCtrlTypeId; }
  // The back button (disabled), the situations collected.
  void Initialize() override;
  // In map-check mode the game view has the right button.
  void OnRButtonUp(const input_event& event) override;

  // The table filled afresh from the engagements (and the landmarks' entries with it).
  void CollectSituations();
  // The screen and its shade kept, state 0, map hover off.
  void Open(CGameViewScreen* screen, CPhaseOverlay* shade);
  bool IsOpen() const;
  void Step();
  // "Check Map": landmark 0 focused; JumpToSituation: the situation's landmark.
  void OnCheckMap() { JumpToSituation(0); }
  void JumpToSituation(std::int32_t index);
  // In map-check mode only: the panel comes back, the map check's HUD parts and menu limits go
  // and the command target is released.
  void ReturnToPanel();

  TacticalPanelState GetState() const { return state_; }
  std::int32_t GetSituationCount() const { return situations_.GetCount(); }
  CTacticalSituations& Situations() { return situations_; }
  GnrcButton* BackButton() const { return back_; }
  // The parts of the panel while its box runs; null otherwise.
  image_button* CheckMapButton() const { return checkMap_; }
  CTacticalSituationList* List() const { return list_; }
  widget* NoSituationLabel() const { return noSituation_; }
  message_box* Box() const { return box_; }
  // The panel's origin on a screen of the size.
  static CPoint PanelOrigin(CSize screen);

  // ISituationSource: the landmarks' entries.
  std::int32_t SituationCount() const override;
  const SituationLandmarkEntry* Situation(std::int32_t index) const override;

 private:
  void RunPanel();
  void LeaveForMap();
  void StepMapCheck();
  void Close();
  void SetBackButtonEnabled(bool on);
  bool IsBackButtonAnimating() const;
  void RefillLandmarkEntries();

  CTacticalSituations situations_;
  std::vector<SituationLandmarkEntry> landmarkEntries_;
  GnrcButton* back_ = nullptr;
  image_button* checkMap_ = nullptr;
  CTacticalSituationList* list_ = nullptr;
  widget* noSituation_ = nullptr;
  message_box* box_ = nullptr;
  CPhaseOverlay* shade_ = nullptr;
  CGameViewScreen* owner_ = nullptr;
  std::int32_t focus_ = -1;
  TacticalPanelState state_ = TacticalPanelState::kNotOpened;
  bool reopen_ = false;
};
