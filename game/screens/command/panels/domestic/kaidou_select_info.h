// CKaidouSelectInfo (toolkit type 34, 310 x 266): the small panel at the lower left of the
// screen that lists what a path-building command has picked on the map. In road mode (road
// building) it lists the selected roads with their level change, in post mode (the camp
// command) the selected posts with their stage change. It has four rows: the first four
// entries show there, the count of the others as "+n" beside the column header.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "game/ui/controls/layout_records.h"
#include "game/ui/core/widget.h"

class CKaidou;
class CRoadSelection;
class framed_text_widget;
class picture_widget;

namespace kaidou_select_info {
inline constexpr std::int32_t kTypeId = 34;
inline constexpr std::int32_t kWidth = 310;
inline constexpr std::int32_t kHeight = 266;
// Its place: 52 px from the left, 366 px above the screen's bottom.
inline constexpr std::int32_t kLeft = 52;
inline constexpr std::int32_t kBottomOffset = 366;
inline constexpr std::int32_t kFrameImage = 30168;
inline constexpr std::int32_t kCellImage = 29065;
inline constexpr std::int32_t kRoadModeImage = 29244;
inline constexpr std::int32_t kPostModeImage = 29245;
inline constexpr std::size_t kRows = 4;
// The glyph bytes between a road's two ends and between a level now and after.
inline constexpr char kRangeGlyph = '\xC7';
inline constexpr char kArrowGlyph = '\xD0';
enum class Mode : std::uint8_t { kRoad, kPost };
}  // namespace kaidou_select_info

// The widget's place on a screen of that height.
layout_rect GetKaidouInfoRect(std::int32_t screenHeight);

// One row: the entry's name and its level (or stage) now and after.
struct KaidouInfoRow {
  std::string name;
  std::int32_t now = 0;
  std::int32_t after = 0;
};

class CKaidouSelectInfo final : public widget {
 public:
  CKaidouSelectInfo(widget* parent, std::int32_t x, std::int32_t y);

  int32_t GetTypeId() const override { return kaidou_select_info::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kaidou_select_info::kTypeId || widget::IsKindOf(id);
  }
  void Initialize() override;

  // The mode's picture and column headers; the widget moves to its place on the screen.
  void SetMode(kaidou_select_info::Mode mode);
  kaidou_select_info::Mode GetMode() const { return mode_; }
  // Every value label empty.
  void ClearLabels();
  // The road selection: the total level steps, then one row a distinct road, in entry order.
  void ShowRoads(const CRoadSelection& selection);
  // The total and the rows; only the first four rows show, the rest count in "+n".
  void ShowRows(std::int32_t total, std::span<const KaidouInfoRow> rows);

  const char* TotalText() const;
  const char* NameText(std::size_t row) const;
  const char* LevelText(std::size_t row) const;
  const char* MoreText() const;
  bool IsRowShown(std::size_t row) const;

 private:
  kaidou_select_info::Mode mode_ = kaidou_select_info::Mode::kRoad;
  picture_widget* modePicture_ = nullptr;
  framed_text_widget* firstHeader_ = nullptr;
  framed_text_widget* secondHeader_ = nullptr;
  framed_text_widget* total_ = nullptr;
  framed_text_widget* more_ = nullptr;
  std::array<framed_text_widget*, kaidou_select_info::kRows> names_{};
  std::array<framed_text_widget*, kaidou_select_info::kRows> levels_{};
};
