// CMainInfoTrayShoseiryoku: the tray of a selected tribe: its crest, boss, soldiers, the three
// clans with the largest support and their ratios, then an "Other" or "Independence" row;
// one button opens the tribe's details window.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/hud/trays/main_info_tray_base.h"

class CKokujin;
class gauge_widget;
class image_button;
class text_element;

namespace tribe_tray {
inline constexpr std::int32_t kWidth = 212;
inline constexpr std::int32_t kHeight = 394;
inline constexpr std::int32_t kTextCount = 11;
inline constexpr std::int32_t kSupportRows = 3;
inline constexpr std::int32_t kCrestPart = 2;
inline constexpr std::int32_t kBossPart = 4;
inline constexpr std::int32_t kFirstSupporterCrestPart = 5;
// Texts: 3..5 the supporters' names, 6 the remainder's label, 7..9 their ratios, 10 the
// remainder's ratio.
inline constexpr std::int32_t kFirstSupporterName = 3;
inline constexpr std::int32_t kRemainderLabel = 6;
inline constexpr std::int32_t kFirstSupporterRatio = 7;
inline constexpr std::int32_t kRemainderRatio = 10;
inline constexpr std::int32_t kDetailsPage = 1;
}  // namespace tribe_tray

class CMainInfoTrayShoseiryoku final : public CMainInfoTrayBase {
 public:
  explicit CMainInfoTrayShoseiryoku(widget* parent);

  void Initialize() override;
  // An active tribe fills the tray; any other disables it.
  void SetSubject(CKokujin* tribe);
  bool RefreshSubject() override;
  CWorldRecord* GetSubjectRecord() const override;
  bool IsSubject(const CEntityRef& ref) const override;

  CKokujin* Subject() const { return subject_; }
  part_widget* Parts() const { return parts_; }
  text_element* Value(std::int32_t index) const;
  gauge_widget* Gauge() const { return gauge_; }
  image_button* Button() const { return button_[0]; }

 private:
  void OnButtonClicked(widget* button);
  void FillSupportRows(const CKokujin& tribe);

  part_widget* parts_ = nullptr;
  std::array<text_element*, tribe_tray::kTextCount> values_{};
  gauge_widget* gauge_ = nullptr;
  std::array<image_button*, 1> button_{};
  CKokujin* subject_ = nullptr;
};
