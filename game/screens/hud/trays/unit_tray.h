// CMainInfoTrayUnit: the tray of a selected army unit on the map: crest, leader's portrait and
// deputies, soldiers with their gauge, provisions, the three ratings with pips for how far
// effects move them, affiliation and target, state and indicator icons, and a button opening
// the unit's category data list. Another clan's concealed unit shows only estimates.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/hud/trays/main_info_tray_base.h"
#include "game/ui/controls/element_widgets.h"

class CButai;
class IconTextLabel;
class gauge_widget;
class image_button;
class text_element;

namespace unit_tray {
inline constexpr std::int32_t kWidth = 212;
inline constexpr std::int32_t kHeight = 472;
inline constexpr std::int32_t kTextCount = 7;
inline constexpr std::int32_t kIndicatorCount = 5;
inline constexpr std::int32_t kDeputyCount = 2;
inline constexpr std::int32_t kCrestPart = 1;
inline constexpr std::int32_t kPortraitPart = 2;
// Parts 13 to 16: the cavalry and guns state icons, then officers with traits 74 and 75.
inline constexpr std::int32_t kCavalryPart = 13;
inline constexpr std::int32_t kGunsPart = 14;
inline constexpr std::int32_t kTrait74Part = 15;
inline constexpr std::int32_t kTrait75Part = 16;
// The value texts by role.
inline constexpr std::int32_t kNameText = 0;
inline constexpr std::int32_t kSoldiersText = 1;
inline constexpr std::int32_t kProvisionsText = 2;
inline constexpr std::int32_t kFirstRatingText = 3;
inline constexpr std::int32_t kAffiliationText = 6;
// Text styles: a rating the unit falls short of now, an estimate of a concealed unit.
inline constexpr std::int32_t kShortRatingStyle = 6;
inline constexpr std::int32_t kEstimateStyle = 10;
inline constexpr std::int32_t kListMode = 2;
}  // namespace unit_tray

// An indicator picture of the unit tray: it answers the pointer (the tray shows its hint)
// and changes its picture with the unit.
class CUnitTrayIndicator final : public hover_picture_widget {
 public:
  CUnitTrayIndicator(widget* parent, std::int32_t number, CPoint at, std::int32_t imageId);
  void SetImage(std::int32_t imageId);
  std::int32_t GetImageId() const;
  std::int32_t Number() const { return number_; }

 private:
  std::int32_t number_;
};

class CMainInfoTrayUnit final : public CMainInfoTrayBase {
 public:
  explicit CMainInfoTrayUnit(widget* parent);

  void Initialize() override;
  // An active unit fills the tray; any other disables it.
  void SetSubject(CButai* unit);
  bool RefreshSubject() override;
  CWorldRecord* GetSubjectRecord() const override;
  bool IsSubject(const CEntityRef& ref) const override;

  CButai* Subject() const { return subject_; }
  part_widget* Parts() const { return parts_; }
  text_element* Value(std::int32_t index) const;
  // The text style each value text has now.
  std::int32_t ValueStyle(std::int32_t index) const;
  // The picture the crest or portrait part shows: -1 while it is hidden.
  std::int32_t ShownPicture(std::int32_t part) const;
  gauge_widget* Gauge() const { return gauge_; }
  IconTextLabel* Deputy(std::int32_t index) const;
  IconTextLabel* Target() const { return target_; }
  CUnitTrayIndicator* Indicator(std::int32_t index) const;
  image_button* Button() const { return button_[0]; }
  // The message of an indicator's hint by its number and the picture it shows; -1 for a
  // number without one.
  static std::int32_t IndicatorHintMessage(std::int32_t number, std::int32_t imageId);

 private:
  void OnButtonClicked(widget* button);
  void OnIndicatorHover(widget* indicator);
  void SetValueStyle(std::int32_t index, std::int32_t style);
  void ShowPicture(std::int32_t part, std::int32_t image);
  void FillTexts(CButai& unit, bool concealed);
  void FillGauge(const CButai& unit, bool concealed);
  void FillRows(const CButai& unit, bool concealed);
  void FillIndicators(const CButai& unit);

  part_widget* parts_ = nullptr;
  std::array<text_element*, unit_tray::kTextCount> values_{};
  std::array<std::int32_t, unit_tray::kTextCount> styles_{};
  std::array<std::int32_t, unit_tray::kPortraitPart + 1> shownPictures_{};
  gauge_widget* gauge_ = nullptr;
  std::array<IconTextLabel*, unit_tray::kDeputyCount> deputies_{};
  IconTextLabel* target_ = nullptr;
  std::array<CUnitTrayIndicator*, unit_tray::kIndicatorCount> indicators_{};
  std::array<image_button*, 1> button_{};
  CButai* subject_ = nullptr;
};
