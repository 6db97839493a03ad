// The music lists' shared rows.
#include "game/screens/extras/bgm_track_rows.h"

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/lists/scrollbar.h"

namespace {

// One row's parts, at their place in row 0; row i is 36 i lower.
constexpr layout_rect kBgmRowFrame{0, 0, 416, 24};
constexpr std::int32_t kBgmRowFrameImage = 29074;
constexpr layout_rect kBgmRowTitle{6, 2, 360, 20};
constexpr std::int32_t kBgmRowTitleStyle = 1;
constexpr layout_rect kBgmRowPlay{420, 0, 52, 24};
constexpr state_image_ids kBgmRowPlayImages = {31052, 31064, 31076, 31088, 31112, 31112};
constexpr std::int32_t kBgmRowPlaySound = 35;
constexpr std::int32_t kBgmRowEnterSound = 57;
constexpr CPoint kBgmRowLabelOffset{0, -2};
constexpr layout_rect kBgmRowIcon{436, 2, 20, 20};
constexpr std::int32_t kBgmRowIconImage = 31469;
constexpr layout_rect kBgmRowBadge{372, 2, 40, 20};

// Only y changes with the row: at a row height of 36, row 3's play button lands at y 0 + 36 * 3 =
// 108 and its badge at 2 + 108 = 110.
layout_rect InBgmRow(const layout_rect& rect, std::int32_t row, std::int32_t rowHeight) {
  return {rect.x, rect.y + rowHeight * row, rect.width, rect.height};
}

// The early return leaves the checked bit known to differ from the wanted one, so the XOR below
// sets or clears it correctly. Writing the bit emits no click signal itself, so the play and stop
// handlers are not run from here.
void SetPlayButtonLit(image_button* button, bool on) {
  if (button == nullptr || button->IsChecked() == on) return;
  button->state ^= widget_state::kChecked;
  button->state |= widget_state::kLayoutPending;
}

}  // namespace

BgmTrackRows BuildBgmTrackRows(widget& list, std::int32_t rowHeight, std::int32_t range,
                               const BgmTrackRowHandlers& handlers) {
  BgmTrackRows rows;
  rows.scrollBar = new scrollbar(&list, list.width - kScrollbarWidth, 0);
  rows.scrollBar->Create(list.height, 0, 0, range);
  // The handlers are captured by value, so the caller's struct may go out of scope, but whatever
  // its functions refer to must live as long as these widgets. An empty std::function throws when
  // called, hence the test.
  rows.scrollBar->sig_changed.Connect([handlers](widget*) {
    if (handlers.scrolled) handlers.scrolled();
  });
  rows.scrollBar->line_step = rowHeight;
  SetBgmRowsRange(rows, list, range);
  rows.scrollBar->SetPassEventsToParent(true);
  for (std::int32_t i = 0; i < bgm_rows::kRows; ++i) {
    const std::size_t r = std::size_t(i);
    const layout_rect frame = InBgmRow(kBgmRowFrame, i, rowHeight);
    rows.frames[r] =
        new frame_widget(&list, kBgmRowFrameImage, frame.x, frame.y, frame.width, frame.height);
    rows.frames[r]->SetPassEventsToParent(true);
    rows.titles[r] =
        CreateTextLabel(&list, {"", 0, kBgmRowTitleStyle}, InBgmRow(kBgmRowTitle, i, rowHeight));
    const layout_rect play = InBgmRow(kBgmRowPlay, i, rowHeight);
    auto* button =
        new image_button(&list, "", play.x, play.y, play.width, play.height,
                         image_button_kind::kBar, kBgmRowPlayImages, button_kind::kToggle, i);
    button->state |= widget_state::kRectangleHit;
    button->SetTextOffset(kBgmRowLabelOffset);
    button->click_sound = kBgmRowPlaySound;
    button->enter_sound = kBgmRowEnterSound;
    button->SetPassEventsToParent(true);
    // The capture holds the row, not a track: after scrolling the same button stands for another
    // track, so the list must look up what the row holds at the time of the click.
    button->sig_click.Connect([handlers, i](widget*) {
      if (handlers.play) handlers.play(i);
    });
    button->sig_click_checked.Connect([handlers, i](widget*) {
      if (handlers.stop) handlers.stop(i);
    });
    rows.playButtons[r] = button;
    // Made after the button because the icon (x 436 to 456) lies within it (x 420 to 472) and must
    // be drawn over it.
    rows.icons[r] = CreatePictureWidgetInRect(&list, InBgmRow(kBgmRowIcon, i, rowHeight), 0, true,
                                              kBgmRowIconImage);
    const layout_rect badge = InBgmRow(kBgmRowBadge, i, rowHeight);
    rows.badges[r] =
        new picture_widget(&list, -1, badge.x, badge.y, badge.width, badge.height, nullptr);
    rows.badges[r]->SetPassEventsToParent(true);
    // The array starts out as zeros, and 0 would not read as the no-picture mark.
    rows.badgeImages[r] = -1;
  }
  return rows;
}

void SetBgmRowsRange(const BgmTrackRows& rows, const widget& list, std::int32_t range) {
  if (rows.scrollBar != nullptr) rows.scrollBar->SetRange(0, range, list.height, -1);
}

// Needs rows from BuildBgmTrackRows and a row of 0 to 7, as the badge pointer is used without a
// test.
void ShowBgmRowBadge(BgmTrackRows& rows, std::int32_t row, std::int32_t image) {
  picture_widget& badge = *rows.badges[std::size_t(row)];
  badge.SetImage(image);
  if (image != -1) badge.FitToImage();
  rows.badgeImages[std::size_t(row)] = image;
}

void LightBgmPlayButton(const BgmTrackRows& rows, std::int32_t lit) {
  for (std::int32_t i = 0; i < bgm_rows::kRows; ++i)
    SetPlayButtonLit(rows.playButtons[std::size_t(i)], i == lit);
}

// Row `except` keeps whatever state it has, whereas LightBgmPlayButton also turns its row on.
void ClearOtherBgmPlayButtons(const BgmTrackRows& rows, std::int32_t except) {
  for (std::int32_t i = 0; i < bgm_rows::kRows; ++i)
    if (i != except) SetPlayButtonLit(rows.playButtons[std::size_t(i)], false);
}
