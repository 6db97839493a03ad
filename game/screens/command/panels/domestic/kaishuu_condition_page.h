// CKaishuuConditionPage: step 1 of the castle renovation, the chosen castle's condition: its
// picture over its ground, its cost points in twenty cells, its grades against blockade and
// storm, its durability and one CKaishuuConditionWidget per part category with the installed
// design, the design under renovation (glowing) and its progress. Hovering a part's button
// explains whether it can be renovated; a click on an enabled one chooses the category.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/screens/command/panels/domestic/kaishuu_pulse.h"
#include "game/screens/command/wizard/strategy_wizard_page.h"

class CKyoten;
class CStrategyKaishuuCmdCtrl;
class image_button;
class picture_widget;
class text_widget;

namespace kaishuu_condition {
inline constexpr std::int32_t kTypeId = 19352;
inline constexpr std::int32_t kPartTypeId = 19374;
struct Box {
  std::int32_t x, y, width, height;
};
inline constexpr std::int32_t kFrameImage = 30168;
inline constexpr std::array<Box, 3> kFrames = {
    {{264, 43, 260, 260}, {542, 43, 212, 84}, {264, 307, 261, 84}}};
// The captions and values of the castle's figures.
struct Caption {
  const char* text;
  Box rect;
};
inline constexpr std::array<Caption, 4> kCaptions = {{{"Space", {542, 13, 60, 20}},
                                                      {"Vs. Blockade", {552, 46, 60, 20}},
                                                      {"Vs. Storm", {552, 68, 60, 20}},
                                                      {"HP", {552, 104, 40, 20}}}};
inline constexpr Box kBlockadeValue = {725, 46, 20, 20};
inline constexpr Box kStormValue = {725, 68, 20, 20};
inline constexpr Box kHpValue = {652, 104, 110, 20};
inline constexpr Box kCastleArea = {274, 53, 240, 240};
// The capacity cells: 20 of 8 x 20 at y 13 from x 594 in groups of five.
inline constexpr std::int32_t kCapacityCells = 20;
inline constexpr std::int32_t kCapacityX = 594;
inline constexpr std::int32_t kCapacityY = 13;
inline constexpr std::int32_t kCellWidth = 8;
inline constexpr std::int32_t kCellHeight = 20;
inline constexpr std::int32_t kInstalledCell = 29562;
inline constexpr std::int32_t kFreeCell = 29563;
inline constexpr std::int32_t kCommittedCell = 29564;
inline constexpr std::int32_t kHiddenCell = -1;
// The part widgets' places by category; category 5 is built first.
inline constexpr std::array<std::array<std::int32_t, 2>, 7> kPartPlaces = {
    {{34, 43}, {34, 131}, {34, 219}, {34, 307}, {542, 131}, {542, 219}, {542, 307}}};
inline constexpr std::array<std::int32_t, 7> kPartBuildOrder = {5, 0, 1, 2, 3, 4, 6};
// A part widget: its button, name labels, five cost cells and progress line.
inline constexpr std::int32_t kPartWidth = 200;
inline constexpr std::int32_t kPartHeight = 100;
inline constexpr Box kPartButton = {8, 5, 146, 26};
inline constexpr std::array<std::int32_t, 6> kPartButtonImages = {29530, 29533, 29531,
                                                                  29532, 29532, 29532};
inline constexpr Box kPartName = {8, 40, 200, 20};
inline constexpr Box kPartNewName = {42, 40, 200, 20};
inline constexpr Box kPartProgress = {8, 62, 190, 20};
inline constexpr std::int32_t kPartCellX = 164;
inline constexpr std::int32_t kPartCellY = 8;
inline constexpr std::int32_t kPartCells = 5;
inline constexpr std::int32_t kPointsPerCell = 10;
inline constexpr const char* kNoDesignName = "Now";
// The glow over a part under renovation.
inline constexpr std::int32_t kGlowImage = 29565;
// Part descriptions: messages 19374 + category.
inline constexpr std::int32_t kFirstDescriptionMsg = 19374;
// The hovered part's preview over the castle: its faint layer's alpha, and its name and
// description below the castle.
inline constexpr std::int32_t kFaintLayerAlpha = 25;
inline constexpr Box kPreviewName = {274, 310, 80, 20};
inline constexpr Box kPreviewDescription = {274, 340, 240, 44};

// The picture of capacity cell i (1-based, 10 i points, up to 200): installed, committed, free
// or hidden.
constexpr std::int32_t CapacityCellImage(std::int32_t cell, std::int32_t installed,
                                         std::int32_t committed, std::int32_t maximum) {
  const std::int32_t v = kPointsPerCell * cell;
  if (v <= installed) return kInstalledCell;
  if (v <= committed) return kCommittedCell;
  if (v <= maximum) return kFreeCell;
  return kHiddenCell;
}
// The picture of a part's cost cell n (1..5): the installed design's points (1 without one)
// reaching 10 n, else the design under renovation's, else hidden.
constexpr std::int32_t PartCellImage(std::int32_t cell, std::int32_t installedPoints,
                                     std::int32_t renovationPoints) {
  if (installedPoints >= kPointsPerCell * cell) return kInstalledCell;
  if (renovationPoints >= kPointsPerCell * cell) return kCommittedCell;
  return kHiddenCell;
}
}  // namespace kaishuu_condition

class CKaishuuConditionWidget final : public widget {
 public:
  CKaishuuConditionWidget(widget* page, CStrategyKaishuuCmdCtrl* panel, std::int32_t x,
                          std::int32_t y, std::int32_t category, CKyoten* base);

  int32_t GetTypeId() const override { return kaishuu_condition::kPartTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kaishuu_condition::kPartTypeId || widget::IsKindOf(id);
  }
  void Initialize() override;
  // Shown while the panel's step is open; the glow pulses.
  void Update() override;

  // The button's hover, leave and click (the tests call them directly).
  void OnButtonEnter();
  void OnButtonLeave();
  void OnButtonClick();
  void HidePreview();

  std::int32_t GetCategory() const { return category_; }
  const image_button* GetButton() const { return button_; }
  bool IsButtonEnabled() const;
  const std::string& GetShownName() const { return shownName_; }
  bool IsGlowShown() const;
  // The preview over the castle while the button is hovered: its two layers' pictures (-1
  // while hidden).
  std::int32_t GetPreviewPicture(std::int32_t layer) const;
  std::int32_t GetGlowAlpha() const { return glowAlpha_; }
  std::int32_t GetCellImage(std::int32_t cell) const;
  std::int32_t GetProgress() const { return progress_; }
  std::int32_t GetProgressMax() const { return progressMax_; }
  const KaishuuPulse& GetPulse() const { return pulse_; }

 private:
  std::int32_t category_;
  CStrategyKaishuuCmdCtrl* panel_;
  CKyoten* base_;
  image_button* button_ = nullptr;
  text_widget* name_ = nullptr;
  text_widget* newName_ = nullptr;
  text_widget* progressText_ = nullptr;
  picture_widget* glow_ = nullptr;
  std::array<picture_widget*, 2> preview_{};
  std::array<std::int32_t, 2> previewPictures_ = {-1, -1};
  text_widget* previewName_ = nullptr;
  text_widget* previewDescription_ = nullptr;
  std::array<std::int32_t, kaishuu_condition::kPartCells> cellImages_{};
  std::string shownName_;
  std::int32_t progress_ = 0;
  std::int32_t progressMax_ = 1;
  KaishuuPulse pulse_;
  std::int32_t glowAlpha_ = 0;
};

class CKaishuuConditionPage final : public CStrategyWizardPage {
 public:
  CKaishuuConditionPage(widget* parent, CStrategyKaishuuCmdCtrl* panel, CKyoten* base);

  int32_t GetTypeId() const override { return kaishuu_condition::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kaishuu_condition::kTypeId || CStrategyWizardPage::IsKindOf(id);
  }
  void Initialize() override;
  // With option 43 the parts' previews go and the panel steps back.
  void OnRButtonUp(const input_event& event) override;

  CKaishuuConditionWidget* GetPart(std::int32_t category) const;
  std::int32_t GetCapacityImage(std::int32_t cell) const;
  std::int32_t GetCastlePicture() const;
  const std::string& GetHpText() const { return hpText_; }

 private:
  CStrategyKaishuuCmdCtrl* panel_;
  CKyoten* base_;
  std::array<CKaishuuConditionWidget*, 7> parts_{};
  std::array<std::int32_t, kaishuu_condition::kCapacityCells> capacityImages_{};
  std::int32_t castlePicture_ = -1;
  std::string hpText_;
};
