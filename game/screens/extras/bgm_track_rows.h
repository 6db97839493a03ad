// The eight track rows the music room's list and the track selection's list share: a scroll
// bar at the right edge and, per row, a frame, a title, a toggle play button, a fixed icon
// and a badge for the track's picture. One builder makes them from the layout table.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

class framed_text_widget;
class frame_widget;
class image_button;
class picture_widget;
class scrollbar;
class widget;

namespace bgm_rows {
inline constexpr std::int32_t kRows = 8;
inline constexpr std::int32_t kRowHeight = 36;
// The range is the rows' full height less this.
inline constexpr std::int32_t kRangeTrim = 13;
}  // namespace bgm_rows

struct BgmTrackRows {
  scrollbar* scrollBar = nullptr;
  std::array<image_button*, bgm_rows::kRows> playButtons{};
  std::array<frame_widget*, bgm_rows::kRows> frames{};
  std::array<framed_text_widget*, bgm_rows::kRows> titles{};
  std::array<picture_widget*, bgm_rows::kRows> icons{};
  std::array<picture_widget*, bgm_rows::kRows> badges{};
  // The picture each badge was given (-1: none), also one the catalogue does not hold.
  std::array<std::int32_t, bgm_rows::kRows> badgeImages{};
};

// What a row's play button and the scroll bar report to their list.
struct BgmTrackRowHandlers {
  std::function<void(std::int32_t row)> play;  // clicked while off
  std::function<void(std::int32_t row)> stop;  // clicked while on
  std::function<void()> scrolled;
};

// The scroll range of `tracks` rows of the row height.
constexpr std::int32_t BgmScrollRange(std::int32_t tracks, std::int32_t rowHeight) {
  return tracks * rowHeight - bgm_rows::kRangeTrim;
}

// Builds the scroll bar (at (w - 18, 0), the list's height long, a line a row) and the eight
// rows into the list.
BgmTrackRows BuildBgmTrackRows(widget& list, std::int32_t rowHeight, std::int32_t range,
                               const BgmTrackRowHandlers& handlers);
// The bar's range again: 0..range with a page of the list's height.
void SetBgmRowsRange(const BgmTrackRows& rows, const widget& list, std::int32_t range);
// Row i's badge shows the picture at its own size, or nothing for -1.
void ShowBgmRowBadge(BgmTrackRows& rows, std::int32_t row, std::int32_t image);
// Row `lit`'s play button on, every other one off (-1: all off).
void LightBgmPlayButton(const BgmTrackRows& rows, std::int32_t lit);
// Every play button but row `except`'s off.
void ClearOtherBgmPlayButtons(const BgmTrackRows& rows, std::int32_t except);
