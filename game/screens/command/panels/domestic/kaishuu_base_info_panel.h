// CKaishuuBaseInfoPanel: the panel beside the map while the renovation command picks a base:
// the hovered base of the player's clan with its crops, crafts and conscripts and up to eight
// castle facility designs it could take, each with its three requirements. It stands at the
// bottom of the screen on the half away from the cursor.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/ui/core/widget.h"

class CKaishuuDesign;
class CKyoten;
class text_widget;

namespace kaishuu_base_info {
inline constexpr std::int32_t kWidth = 402;
inline constexpr std::int32_t kHeight = 296;
inline constexpr std::int32_t kMargin = 50;
inline constexpr std::int32_t kBottomOffset = 350;
inline constexpr std::int32_t kFrameImage = 30168;
inline constexpr std::int32_t kTitleImage = 29185;
inline constexpr std::int32_t kValueFrameImage = 31368;
inline constexpr std::array<std::int32_t, 3> kColumnIcons = {30581, 30582, 30580};
inline constexpr std::array<std::int32_t, 3> kColumnIconX = {239, 295, 351};
inline constexpr std::array<std::int32_t, 3> kCaptionX = {15, 118, 231};
inline constexpr std::array<std::int32_t, 3> kValueX = {69, 182, 345};
inline constexpr std::int32_t kRows = 8;
inline constexpr std::int32_t kFirstRowY = 93;
inline constexpr std::int32_t kRowPitch = 24;
inline constexpr std::int32_t kRowNameX = 28;
inline constexpr std::array<std::int32_t, 3> kRowNumberX = {229, 285, 341};
// The facility designs it weighs, in index order.
inline constexpr std::int32_t kFirstFacilityDesign = 49;
inline constexpr std::int32_t kLastFacilityDesign = 58;
// The rows' text styles: the installed facility design, a requirement the base falls short
// of, otherwise.
inline constexpr std::int32_t kInstalledStyle = 20;
inline constexpr std::int32_t kShortStyle = 18;
inline constexpr std::int32_t kPlainStyle = 0;

// The panel's place for the cursor's x: the left place while the cursor is in the right half.
constexpr std::array<std::int32_t, 2> PlaceFor(std::int32_t cursorX, std::int32_t screenWidth,
                                               std::int32_t screenHeight) {
  const std::int32_t y = screenHeight - kBottomOffset;
  return cursorX >= screenWidth / 2
             ? std::array<std::int32_t, 2>{kMargin, y}
             : std::array<std::int32_t, 2>{screenWidth - kMargin - kWidth, y};
}

// A facility design row: the design and its text style.
struct FacilityRow {
  const CKaishuuDesign* design;
  std::int32_t style;
};
// The facility designs the panel lists for the base (at most eight).
std::vector<FacilityRow> ListKaishuuFacilityRows(const CKyoten* base);
}  // namespace kaishuu_base_info

class CKaishuuBaseInfoPanel final : public widget {
 public:
  CKaishuuBaseInfoPanel(widget* parent, std::int32_t x, std::int32_t y);

  void Initialize() override;
  // Shown for a base of the player's clan (moved to the half away from the cursor), else
  // hidden with its rows emptied.
  void Fill(const CKyoten* base);

  const CKyoten* GetBase() const { return base_; }
  const std::vector<kaishuu_base_info::FacilityRow>& GetRows() const { return rows_; }

 private:
  const CKyoten* base_ = nullptr;
  text_widget* name_ = nullptr;
  std::array<text_widget*, 3> values_{};
  std::array<std::array<text_widget*, 4>, kaishuu_base_info::kRows> rowTexts_{};
  std::vector<kaishuu_base_info::FacilityRow> rows_;
};
