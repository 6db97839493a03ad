// CKenchikuSelDesignWidget (toolkit type 279): step 2 of the construction command. For the
// chosen district it shows the facility kinds of the district's type as a tree of buttons in
// three tiers joined by connector lines, a header with the district's aptitude, resource and
// neighbours, and a detail area for the facility under the pointer. A kind the district
// cannot take is a disabled button whose hover tells why; a kind hidden for the district's
// region is left out with its lines; a click on an enabled button chooses the facility.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/screens/command/wizard/strategy_wizard_page.h"
#include "game/ui/controls/layout_records.h"

class CKukaku;
class CShisetsu;
class CStrategyKenchikuCmdCtrl;
class framed_text_widget;
class image_button;
class picture_widget;

namespace kenchiku_design {
inline constexpr std::int32_t kTypeId = 279;
inline constexpr std::int32_t kSlots = 15;
inline constexpr std::int32_t kLines = 22;
inline constexpr std::int32_t kNoKind = -1;
inline constexpr std::int32_t kNoLine = -1;
inline constexpr std::int32_t kDistrictTypes = 3;

// A slot of the tree: its facility kind, tier (row) and column (-1 for none).
struct DesignSlot {
  std::int32_t kind;
  std::int32_t tier;
  std::int32_t column;
  // The connector lines that go with the slot's button (hidden with it).
  std::array<std::int32_t, 3> lines;
};
using DesignRow = std::array<DesignSlot, kSlots>;

inline constexpr std::array<std::int32_t, 7> kColumnX = {34, 138, 242, 346, 450, 554, 658};
inline constexpr std::array<std::int32_t, 3> kTierY = {42, 114, 186};
inline constexpr std::int32_t kButtonWidth = 98;
inline constexpr std::int32_t kButtonHeight = 38;
inline constexpr std::int32_t kRootColumn = 3;

inline constexpr DesignSlot kEmptySlot = {kNoKind, -1, -1, {kNoLine, kNoLine, kNoLine}};

// The facility trees of agriculture (0), commerce (1) and military (2) districts.
inline constexpr std::array<DesignRow, kDistrictTypes> kDesignTable = {{
    {{{9, 0, kRootColumn, {12, -1, -1}},
      {46, 1, 0, {18, 20, -1}},
      {10, 1, 1, {1, 11, -1}},
      {13, 1, 2, {2, -1, -1}},
      {15, 1, 3, {0, -1, -1}},
      {47, 1, 4, {19, -1, -1}},
      {18, 1, 5, {3, 13, 14}},
      {20, 1, 6, {4, 15, -1}},
      {11, 2, 0, {5, 16, -1}},
      {12, 2, 1, {6, -1, -1}},
      {14, 2, 2, {7, -1, -1}},
      {16, 2, 3, {8, -1, -1}},
      {17, 2, 4, {9, 17, -1}},
      {19, 2, 5, {10, -1, -1}},
      kEmptySlot}},
    {{{21, 0, kRootColumn, {13, 14, -1}},
      {48, 1, 0, {19, 21, -1}},
      {22, 1, 1, {1, 11, 12}},
      {50, 1, 2, {20, -1, -1}},
      {26, 1, 3, {0, -1, -1}},
      {29, 1, 5, {2, -1, -1}},
      {31, 1, 6, {3, 15, -1}},
      {23, 2, 0, {4, 16, -1}},
      {24, 2, 1, {5, -1, -1}},
      {25, 2, 2, {6, 17, -1}},
      {27, 2, 3, {7, -1, -1}},
      {28, 2, 4, {8, 18, -1}},
      {30, 2, 5, {9, -1, -1}},
      {32, 2, 6, {10, -1, -1}},
      kEmptySlot}},
    {{{33, 0, kRootColumn, {14, -1, -1}},
      {34, 1, 0, {1, 12, -1}},
      {36, 1, 1, {2, 13, -1}},
      {38, 1, 2, {3, -1, -1}},
      {40, 1, 3, {0, -1, -1}},
      {41, 1, 4, {4, 15, -1}},
      {43, 1, 5, {5, 16, -1}},
      {45, 1, 6, {6, 17, -1}},
      {35, 2, 0, {7, -1, -1}},
      {37, 2, 1, {8, -1, -1}},
      {39, 2, 2, {9, -1, -1}},
      {49, 2, 3, {18, -1, -1}},
      {42, 2, 4, {10, -1, -1}},
      {44, 2, 5, {11, -1, -1}},
      kEmptySlot}},
}};

// The connector lines of each tree (width 0: none); the picture follows the shape.
inline constexpr std::array<std::array<layout_rect, kLines>, kDistrictTypes> kLineRects = {{
    {{{392, 78, 4, 36},  {184, 98, 4, 16},   {288, 98, 4, 16},  {600, 98, 4, 16},
      {704, 98, 4, 16},  {80, 170, 4, 16},   {184, 150, 4, 36}, {288, 150, 4, 36},
      {392, 150, 4, 36}, {496, 170, 4, 16},  {600, 150, 4, 36}, {184, 94, 104, 4},
      {288, 94, 104, 4}, {396, 94, 104, 4},  {500, 94, 104, 4}, {604, 94, 104, 4},
      {80, 166, 104, 4}, {396, 166, 104, 4}, {80, 98, 4, 16},   {496, 98, 4, 16},
      {80, 94, 104, 4},  {0, 0, 0, 0}}},
    {{{392, 78, 4, 36},  {184, 98, 4, 16},   {600, 98, 4, 16},   {704, 98, 4, 16},
      {80, 170, 4, 16},  {184, 150, 4, 36},  {288, 170, 4, 16},  {392, 150, 4, 36},
      {496, 170, 4, 16}, {600, 150, 4, 36},  {704, 150, 4, 36},  {184, 94, 104, 4},
      {288, 94, 104, 4}, {396, 94, 104, 4},  {500, 94, 104, 4},  {604, 94, 104, 4},
      {80, 166, 104, 4}, {188, 166, 104, 4}, {396, 166, 104, 4}, {80, 98, 4, 16},
      {288, 98, 4, 16},  {80, 94, 104, 4}}},
    {{{392, 78, 4, 36},  {80, 98, 4, 16},   {184, 98, 4, 16},  {288, 98, 4, 16},  {496, 98, 4, 16},
      {600, 98, 4, 16},  {704, 98, 4, 16},  {80, 150, 4, 36},  {184, 150, 4, 36}, {288, 150, 4, 36},
      {496, 150, 4, 36}, {600, 150, 4, 36}, {80, 94, 104, 4},  {184, 94, 104, 4}, {288, 94, 104, 4},
      {396, 94, 104, 4}, {500, 94, 104, 4}, {604, 94, 104, 4}, {392, 150, 4, 36}, {0, 0, 0, 0},
      {0, 0, 0, 0},      {0, 0, 0, 0}}},
}};
inline constexpr std::int32_t kLongLineImage = 29569;
inline constexpr std::int32_t kShortLineImage = 29570;
inline constexpr std::int32_t kLevelLineImage = 29574;
constexpr std::int32_t LineImage(const layout_rect& r) {
  return r.width > r.height ? kLevelLineImage : r.height >= 36 ? kLongLineImage : kShortLineImage;
}
// Agriculture: the line over slots 1 and 2 goes when both are hidden.
inline constexpr std::int32_t kSharedAgricultureLine = 12;

// The button's rectangle in the page; width 0 for an empty slot.
constexpr layout_rect SlotRect(const DesignSlot& slot) {
  if (slot.tier < 0 || slot.column < 0) return {0, 0, 0, 0};
  return {kColumnX[static_cast<std::size_t>(slot.column)],
          kTierY[static_cast<std::size_t>(slot.tier)], kButtonWidth, kButtonHeight};
}
// The tree of a district type; other types use the agriculture tree.
constexpr const DesignRow& RowOfType(std::int32_t type) {
  return kDesignTable[static_cast<std::size_t>(type >= 0 && type < kDistrictTypes ? type : 0)];
}

// The design buttons' images (normal, disabled, hovered, lit) and the label colour of the
// district's current facility.
inline constexpr button_record kDesignButton = {29538, 29539, 29540, 29541, 29541, ""};
inline constexpr std::int32_t kCurrentKindColour = 20;
inline constexpr std::int32_t kDefaultLabelColour = 1;
// The region marker over a button restricted to a region.
inline constexpr std::int32_t kRegionMarkerImage = 29566;
inline constexpr std::int32_t kRegionMarkerDx = 84;
inline constexpr std::int32_t kRegionMarkerDy = -6;
inline constexpr std::int32_t kRegionMarkerWidth = 18;
inline constexpr std::int32_t kRegionMarkerHeight = 20;
inline constexpr std::int32_t kClickSound = 35;
// Guide texts: the page's own, a buildable facility.
inline constexpr std::int32_t kGuideMsg = 19102;
inline constexpr std::int32_t kBuildableMsg = 19242;
// The page's frames.
inline constexpr std::int32_t kFrameImage = 30168;
inline constexpr std::int32_t kSeparatorImage = 30127;
inline constexpr std::array<std::int32_t, 3> kTypeIcons = {30575, 30576, 30574};
inline constexpr std::int32_t kBonusColour = 35;
inline constexpr std::int32_t kNoBonusColour = 3;
// The neighbour counts' text styles: a type the kind has a bonus for, and any other.
inline constexpr std::int32_t kBonusCountStyle = 0;
inline constexpr std::int32_t kNoBonusCountStyle = 18;
// The policies that can unlock a facility.
inline constexpr std::int32_t kFirstUnlockPolicy = 48;
inline constexpr std::int32_t kLastUnlockPolicy = 84;
// The description's wrap width.
inline constexpr std::int32_t kDescriptionWidth = 500;

// The detail and header labels in the page's value list.
enum DesignLabel : std::size_t {
  kDescription1,
  kDescription2,
  kDescription3,
  kFacilityName,
  kBullet,
  kCostCaption,
  kCostValue,
  kResourceCaption,
  kResourceValue,
  kAptitudeCaption,
  kNeighbourCaption,
  kHeaderResourceCaption,
  kAptitudeRank,
  kResourceName,
  kNeighbourCount0,
  kNeighbourCount1,
  kNeighbourCount2,
  kImprovementCaption,
  kImprovementValue,
  kDesignLabelCount,
};

// The rank letter of an aptitude grade: F, E, D, C, B, A, S, " - " above 18.
const char* AptitudeRankName(std::int32_t grade);
// The resource name of resource ids 66..74, else "OFF".
const char* ResourceName(std::int32_t resource);
}  // namespace kenchiku_design

class CKenchikuSelDesignWidget final : public CStrategyWizardPage {
 public:
  // The kinds 9..50 that exist and those the district cannot take now (the panel's lists).
  CKenchikuSelDesignWidget(widget* parent, CStrategyKenchikuCmdCtrl* panel,
                           std::vector<std::int32_t> allKinds,
                           std::vector<std::int32_t> refusedKinds);

  int32_t GetTypeId() const override { return kenchiku_design::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kenchiku_design::kTypeId || CStrategyWizardPage::IsKindOf(id);
  }
  void Initialize() override;
  // The first guide after the slide-in; the buttons take input while the step is open.
  void Update() override;
  // With option 43 the panel steps back.
  void OnRButtonUp(const input_event& event) override;

  // The kind of a slot for the panel's district (-1 none).
  std::int32_t GetKindAtSlot(std::int32_t slot) const;
  // The three button handlers (the tests call them directly).
  void OnDesignClicked(std::int32_t slot);
  void OnDesignHover(std::int32_t slot);
  void OnDesignLeave();
  void ShowFacilityDetails(const CShisetsu* facility);
  void ShowDistrictHeader();

  image_button* GetButton(std::int32_t slot) const;
  picture_widget* GetLine(std::int32_t line) const;
  picture_widget* GetRegionMarker(std::int32_t slot) const;
  std::int32_t GetDistrictType() const { return type_; }
  const std::string& GetGuide() const { return guide_; }
  // What label i of kenchiku_design::DesignLabel shows.
  const char* LabelText(std::size_t i) const;
  bool IsLabelShown(std::size_t i) const;
  // The text style of label i (-1 without the label).
  std::int32_t LabelStyle(std::size_t i) const;
  const std::vector<std::int32_t>& GetAllKinds() const { return allKinds_; }
  const std::vector<std::int32_t>& GetRefusedKinds() const { return refusedKinds_; }

 private:
  void SetGuide(const std::string& text);
  void SetLabel(std::size_t i, const char* text);
  void ShowLabel(std::size_t i, bool shown);

  CStrategyKenchikuCmdCtrl* panel_;
  std::vector<std::int32_t> allKinds_;
  std::vector<std::int32_t> refusedKinds_;
  std::int32_t type_ = 0;
  std::array<image_button*, kenchiku_design::kSlots> buttons_{};
  std::array<picture_widget*, kenchiku_design::kLines> lines_{};
  std::array<picture_widget*, kenchiku_design::kSlots> markers_{};
  std::array<framed_text_widget*, kenchiku_design::kDesignLabelCount> labels_{};
  std::array<picture_widget*, 3> typeIcons_{};
  picture_widget* picture_ = nullptr;
  std::string guide_;
  bool firstGuide_ = false;
};
