// CKaishuuSelDesignWidget: step 2 of the castle renovation, the designs of the chosen part
// category in the slot view's upgrade tree. Hovering a slot explains why its design can or
// cannot be chosen and previews its gold and its cost points on the two gauges; a click on an
// enabled slot chooses the design.
//
// CKaishuuSlotView: the seventeen slot buttons of a category's tree (slots 0..5 the trees of
// categories 0..5, slots 6..16 the castle facilities), each enabled when the base may take its
// design now.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/screens/command/panels/domestic/kaishuu_cost_gauge.h"
#include "game/screens/command/wizard/strategy_wizard_page.h"

class CKaishuuDesign;
class CKyoten;
class CStrategyKaishuuCmdCtrl;
class image_button;
class text_widget;

namespace kaishuu_design_page {
inline constexpr std::int32_t kTypeId = 19358;
inline constexpr std::int32_t kSlotViewTypeId = 19363;
inline constexpr std::int32_t kSlots = 17;
inline constexpr std::int32_t kGuideMsg = 19358;
struct Point {
  std::int32_t x, y;
};
inline constexpr Point kNoSlot = {-1, -1};
// Slots 0..5 of categories 0..5.
inline constexpr std::array<std::array<Point, 6>, 6> kTreeSlotPlaces = {{
    {{{326, 40}, {326, 84}, {222, 140}, {430, 140}, {118, 196}, {326, 196}}},
    {{{326, 45}, {326, 117}, {182, 189}, {326, 189}, {470, 189}, kNoSlot}},
    {{{326, 45}, {326, 117}, {326, 189}, kNoSlot, kNoSlot, kNoSlot}},
    {{{666, 41}, {326, 45}, {222, 117}, {430, 117}, {222, 189}, kNoSlot}},
    {{{666, 41}, {326, 45}, {326, 117}, {222, 189}, {430, 189}, kNoSlot}},
    {{{666, 41}, {326, 45}, {326, 117}, kNoSlot, kNoSlot, kNoSlot}},
}};
inline constexpr std::int32_t kSlotWidth = 138;
inline constexpr std::int32_t kSlotHeight = 38;
inline constexpr std::array<std::int32_t, 6> kSlotImages = {29534, 29537, 29535,
                                                            29536, 29536, 29536};
// The dismantling buttons (slot 0 of categories 3..5, slot 6 of the facilities).
inline constexpr std::int32_t kDismantleWidth = 104;
inline constexpr std::int32_t kDismantleHeight = 32;
inline constexpr std::array<std::int32_t, 6> kDismantleImages = {29558, 29561, 29559,
                                                                 29560, 29560, 29560};
inline constexpr const char* kDismantleLabel = "Dismantle";
inline constexpr Point kFacilityDismantle = {666, 9};
inline constexpr std::array<std::int32_t, 5> kFacilityColumns = {18, 172, 326, 480, 634};
inline constexpr std::int32_t kFacilityRow1 = 45;
inline constexpr std::int32_t kFacilityRow2 = 89;
inline constexpr std::int32_t kFacilityWidth = 148;
inline constexpr std::int32_t kSlotSound = 57;
// The gauges: the base's and the design's, with cells of 8 x 20.
inline constexpr Point kBaseGauge = {494, 13};
inline constexpr Point kDesignGauge = {472, 257};
inline constexpr Point kFacilityDesignGauge = {429, 155};
inline constexpr std::int32_t kGaugeCellWidth = 8;
inline constexpr std::int32_t kGaugeCellHeight = 20;
// The detail area's labels.
inline constexpr Point kNameLabel = {52, 252};
inline constexpr Point kCostLabel = {52, 276};
inline constexpr Point kDescriptionLabel = {52, 300};
inline constexpr std::int32_t kDescriptionWidth = 520;

// The castle facilities' extras: the base's districts of kinds 9..50 (at most ten rows, a
// count each) and the design's requirements.
inline constexpr std::int32_t kFirstDistrictKind = 9;
inline constexpr std::int32_t kLastDistrictKind = 50;
inline constexpr std::int32_t kDistrictRows = 10;
inline constexpr Point kFirstDistrictRow = {58, 181};
inline constexpr std::int32_t kDistrictColumnPitch = 156;
inline constexpr std::int32_t kDistrictRowPitch = 24;
inline constexpr Point kFirstRequirement = {440, 189};
inline constexpr std::int32_t kRequirementPitch = 24;
inline constexpr const char* kNoRequirement = "OFF";
struct DistrictRow {
  std::int32_t kind;
  std::int32_t count;
};

// Where slot n of the category's view stands and how large it is; width 0 for none.
struct SlotPlace {
  std::int32_t x, y, width, height;
  bool dismantle;
};
SlotPlace GetSlotPlace(std::int32_t category, std::int32_t slot);

// The base gauge's thresholds: with the preview of the design, the installed design of its
// category replaced by it (a design already under renovation there counted once); without, the
// base's own points.
kaishuu_cost_gauge::Thresholds KaishuuBaseGaugeThresholds(const CKyoten* base,
                                                          std::int32_t category,
                                                          const CKaishuuDesign* design,
                                                          bool preview);
}  // namespace kaishuu_design_page

class CKaishuuSlotView final : public widget {
 public:
  CKaishuuSlotView(widget* parent, std::int32_t x, std::int32_t y, CKyoten* base,
                   std::int32_t category);

  int32_t GetTypeId() const override { return kaishuu_design_page::kSlotViewTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kaishuu_design_page::kSlotViewTypeId || widget::IsKindOf(id);
  }
  void Initialize() override;
  // The buttons' designs, labels and enabled states from the base's candidates.
  void Fill();

  image_button* GetButton(std::int32_t slot) const;
  // The button that shows the design; null when none.
  image_button* FindButton(const CKaishuuDesign* design) const;
  // The design of slot n (null for none).
  CKaishuuDesign* GetSlotDesign(std::int32_t slot) const;
  bool IsSlotShown(std::int32_t slot) const;
  bool IsSlotEnabled(std::int32_t slot) const;

 private:
  CKyoten* base_;
  std::int32_t category_;
  std::array<image_button*, kaishuu_design_page::kSlots> buttons_{};
};

class CKaishuuSelDesignWidget final : public CStrategyWizardPage {
 public:
  CKaishuuSelDesignWidget(widget* parent, CStrategyKaishuuCmdCtrl* panel, CKyoten* base,
                          std::int32_t category);

  int32_t GetTypeId() const override { return kaishuu_design_page::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kaishuu_design_page::kTypeId || CStrategyWizardPage::IsKindOf(id);
  }
  void Initialize() override;
  // Shown while the panel's step is open.
  void Update() override;
  // With option 43 the panel steps back.
  void OnRButtonUp(const input_event& event) override;

  // A slot's hover, leave and click (the tests call them directly).
  void OnSlotEnter(std::int32_t slot);
  void OnSlotLeave();
  void OnSlotClick(std::int32_t slot);

  CKaishuuSlotView* GetSlotView() const { return slotView_; }
  CKaishuuCostGauge* GetBaseGauge() const { return baseGauge_; }
  CKaishuuCostGauge* GetDesignGauge() const { return designGauge_; }
  const std::string& GetGuide() const { return guide_; }
  // The facilities' extras (empty for the other categories): the district rows, and the
  // shown design's facility and its crops, crafts and conscripts requirements.
  const std::vector<kaishuu_design_page::DistrictRow>& GetDistrictRows() const {
    return districtRows_;
  }
  const std::array<std::string, 4>& GetRequirementTexts() const { return requirementTexts_; }

 private:
  void ShowDetails(const CKaishuuDesign* design, bool preview);

  CStrategyKaishuuCmdCtrl* panel_;
  CKyoten* base_;
  std::int32_t category_;
  CKaishuuSlotView* slotView_ = nullptr;
  CKaishuuCostGauge* baseGauge_ = nullptr;
  CKaishuuCostGauge* designGauge_ = nullptr;
  text_widget* name_ = nullptr;
  text_widget* cost_ = nullptr;
  text_widget* description_ = nullptr;
  std::string guide_;
  std::vector<kaishuu_design_page::DistrictRow> districtRows_;
  std::array<text_widget*, 4> requirements_{};
  std::array<std::string, 4> requirementTexts_;
};
