// The places, sizes, pictures, sounds and texts of the two jump lists at the bottom left of
// the main map screens and of the jump button both are made of.
#pragma once

#include <cstdint>

#include "game/ui/controls/layout_records.h"
#include "lib/owinsys/types/geometry.h"

namespace jump_layout {

// ---- the jump button: 32 x 32, its four parts (number badge, portrait, castle, blink)
inline constexpr std::int32_t kButtonSize = 32;
// The number badges of buttons 0..9: keys 1..9, then 0.
inline constexpr std::int32_t kBadgeImages[10] = {30036, 30039, 30042, 30045, 30048,
                                                  30051, 30054, 30057, 30060, 30033};
inline constexpr std::int32_t kPortraitPlaceholder = 21271;
// A 30 x 30 portrait style.
inline constexpr std::int32_t kPortraitStyle = 0;
inline constexpr std::int32_t kMainCastleIcon = 30019;
inline constexpr std::int32_t kCastleIcon = 30020;
inline constexpr CPoint kBadgeAt{0, 0};
inline constexpr CPoint kPictureAt{1, 1};
inline constexpr CPoint kBlinkAt{-2, -2};
// The blink overlays of an idle unit (kind 0) and of an engaged one (kind 1).
inline constexpr std::int32_t kBlinkImages[2] = {30067, 30066};
inline constexpr std::int32_t kNoBlink = 2;
// One pulse: up over 600 ms, down over the next 600; the overlay's peak alpha over grey.
inline constexpr std::uint32_t kBlinkHalfMs = 600;
inline constexpr double kBlinkPeakAlpha = 38.4;
inline constexpr std::uint32_t kBlinkGrey = 0x808080;

// ---- the hover marker over either list
inline constexpr std::int32_t kMarkerImage = 30023;
inline constexpr CPoint kMarkerOffset{1, 1};

// ---- both lists slide in from the left and out to it
inline constexpr std::int32_t kSlideMs = 500;
inline constexpr std::int32_t kSlideDistance = 240;
inline constexpr std::int32_t kTypeId = 412;

// ---- sounds: the camera's jump, a slot emptied by a right click
inline constexpr std::int32_t kJumpSound = 39;
inline constexpr std::int32_t kRemoveSound = 37;
inline constexpr std::int32_t kSoundMode = 3;
// The camera's glide to a slot's object; the current distance is kept.
inline constexpr std::int32_t kJumpMs = 500;
inline constexpr float kKeepDistance = -1.0f;
inline constexpr double kJumpMinDistance = 0.01;

// ---- the map jump list: (47, H - 82), 344 x 36, ten buttons 34 px apart
inline constexpr std::int32_t kSlots = 10;
inline constexpr std::int32_t kListX = 47;
inline constexpr std::int32_t kListBottom = 82;
inline constexpr std::int32_t kListWidth = 344;
inline constexpr std::int32_t kListHeight = 36;
inline constexpr CPoint kFirstSlotAt{3, 2};
inline constexpr std::int32_t kSlotPitch = 34;

// ---- the unit jump list: (23, H - 120), 400 x 36, 8 units shown at a time
inline constexpr std::int32_t kShownUnits = 8;
inline constexpr std::int32_t kUnitListX = 23;
inline constexpr std::int32_t kUnitListBottom = 120;
inline constexpr std::int32_t kUnitListWidth = 400;
inline constexpr std::int32_t kUnitListHeight = 36;
inline constexpr CPoint kFirstUnitAt{103, 2};

struct ImageButtonRow {
  layout_rect rect;
  button_record images;
};
// The paging buttons: left (index 0), right (index 1).
inline constexpr ImageButtonRow kPageButtons[2] = {
    {{0, 2, 24, 32}, {30009, 30010, 30011, 30012, -1}},
    {{376, 2, 24, 32}, {30013, 30014, 30015, 30016, -1}},
};
// The command group at (27, 2), 66 x 32, its separator at (70, 0) of it (2 x 32), and its two
// command buttons (rectangles in the list).
inline constexpr layout_rect kCommandGroup{27, 2, 66, 32};
inline constexpr std::int32_t kSeparatorImage = 30128;
inline constexpr layout_rect kSeparator{70, 0, 2, 32};
inline constexpr ImageButtonRow kCommandButtons[2] = {
    {{27, 2, 32, 32}, {30027, 30027, 30026, 30028, -1}},
    {{61, 2, 32, 32}, {30030, 30030, 30029, 30031, -1}},
};
// The command buttons' hints and questions.
inline constexpr std::int32_t kCommandHints[2] = {19015, 19016};
inline constexpr std::int32_t kCommandQuestions[2] = {19017, 19018};

}  // namespace jump_layout
