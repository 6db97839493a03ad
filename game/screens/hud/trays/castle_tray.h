// CMainInfoTrayCastle: the tray of a selected base: crest, lord's portrait, relation, castle
// class and coalition icons, twelve value texts (name, clan, lord, officers, overseer,
// population, durability, popularity, soldiers, crops, crafts, conscripts), four captions,
// four gauges and three buttons (the base's category lists in modes 1 and 0, and adding the
// base to the map jump list).
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/hud/trays/main_info_tray_base.h"

class CKyoten;
class gauge_widget;
class image_button;
class text_element;

namespace castle_tray {
inline constexpr std::int32_t kWidth = 212;
inline constexpr std::int32_t kHeight = 460;
inline constexpr std::int32_t kTextCount = 12;
inline constexpr std::int32_t kGaugeCount = 4;
inline constexpr std::int32_t kButtonCount = 3;
// Part numbers of the part widget.
inline constexpr std::int32_t kCrestPart = 3;
inline constexpr std::int32_t kPortraitPart = 4;
inline constexpr std::int32_t kRelationPart = 5;
inline constexpr std::int32_t kClassPart = 6;
inline constexpr std::int32_t kCoalitionPart = 7;
// The value texts by role.
inline constexpr std::int32_t kOfficersText = 3;
inline constexpr std::int32_t kPopularityText = 7;
inline constexpr std::int32_t kSoldiersText = 8;
// Text styles: a popularity below 40, one at its limit, an estimated soldier figure.
inline constexpr std::int32_t kLowPopularityStyle = 2;
inline constexpr std::int32_t kPopularityAtLimitStyle = 14;
inline constexpr std::int32_t kEstimateStyle = 10;
inline constexpr std::int32_t kLowPopularity = 40;
// The relation icons.
inline constexpr std::int32_t kVassalIcon = 29351;
inline constexpr std::int32_t kMarriageIcon = 29352;
inline constexpr std::int32_t kAllianceIcon = 29349;
inline constexpr std::int32_t kCeasefireIcon = 29357;
inline constexpr std::int32_t kMainCastleIcon = 30583;
inline constexpr std::int32_t kBranchCastleIcon = 30584;
// The buttons' commands.
inline constexpr std::int32_t kListMode1Button = 0;
inline constexpr std::int32_t kListMode0Button = 1;
inline constexpr std::int32_t kJumpListButton = 2;
}  // namespace castle_tray

class CMainInfoTrayCastle final : public CMainInfoTrayBase {
 public:
  explicit CMainInfoTrayCastle(widget* parent);

  void Initialize() override;
  // An active base with a valid clan fills the tray; any other disables it.
  void SetSubject(CKyoten* base);
  bool RefreshSubject() override;
  // Button 2 follows whether the jump list takes another entry.
  void UpdateButtons() override;
  CWorldRecord* GetSubjectRecord() const override;
  bool IsSubject(const CEntityRef& ref) const override;

  CKyoten* Subject() const { return subject_; }
  part_widget* Parts() const { return parts_; }
  text_element* Value(std::int32_t index) const;
  gauge_widget* Gauge(std::int32_t index) const;
  image_button* Button(std::int32_t index) const;
  // The text style each value text has now.
  std::int32_t ValueStyle(std::int32_t index) const;
  // The picture a picture part (3 to 7) shows: -1 while it is hidden.
  std::int32_t ShownPicture(std::int32_t part) const;

 private:
  void OnButtonClicked(widget* button);
  void SetValueStyle(std::int32_t index, std::int32_t style);
  // Shows the part with the picture (hidden for a negative id) and remembers it.
  void ShowPicture(std::int32_t part, std::int32_t image);
  void FillPictures(const CKyoten& base);
  void FillTexts(CKyoten& base);
  void FillGauges(CKyoten& base);

  part_widget* parts_ = nullptr;
  std::array<text_element*, castle_tray::kTextCount> values_{};
  std::array<std::int32_t, castle_tray::kTextCount> styles_{};
  std::array<std::int32_t, castle_tray::kCoalitionPart + 1> shownPictures_{};
  std::array<gauge_widget*, castle_tray::kGaugeCount> gauges_{};
  std::array<image_button*, castle_tray::kButtonCount> buttons_{};
  CKyoten* subject_ = nullptr;
};
