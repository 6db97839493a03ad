// The two mini maps' layouts: their places on the screen, their pictures, the north button,
// the field-battle mini map's marker pictures, blink channels and ping slots.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/controls/image_button.h"
#include "lib/owinsys/types/geometry.h"

namespace mini_map_layout {

// Both mini maps answer the toolkit's type test with this id.
inline constexpr std::int32_t kTypeId = 399;

// A picture child: its place and size in the mini map and its image; the mini map takes its
// events.
struct PictureRow {
  CPoint at;
  CSize size;
  std::int32_t image;
};

// The strategy mini map: at (W - 232, 46) under the top bar, 212 x 104.
inline constexpr std::int32_t kStrategyRightInset = 232;
inline constexpr std::int32_t kStrategyTop = 46;
inline constexpr CSize kStrategySize{212, 104};
// The frame, and the map picture drawn over it: the frame is a panel's ground, which over the
// picture would hide the map.
inline constexpr std::int32_t kStrategyFrame = 30168;
inline constexpr std::int32_t kStrategyMapPicture = 30325;
inline constexpr std::array kStrategyPictures = {
    PictureRow{{0, 0}, kStrategySize, kStrategyFrame},
    PictureRow{{0, 0}, kStrategySize, kStrategyMapPicture},
};
// The map squares it covers: the whole strategy map.
inline constexpr std::int32_t kStrategyBounds[4] = {0, 0, 1536, 768};

// The field-battle mini map: 180 x 180, 200 px from the right and bottom edges.
inline constexpr std::int32_t kBattleInset = 200;
inline constexpr CSize kBattleSize{180, 180};
inline constexpr std::int32_t kBattleMapPicture = 32175;
inline constexpr std::array kBattlePictures = {
    PictureRow{{0, 0}, kBattleSize, kBattleMapPicture},
};

// The north button of both.
struct ButtonRow {
  CPoint at;
  CSize size;
  state_image_ids images;
  std::int32_t clickSound;
  std::int32_t tooltip;  // message id
};
inline constexpr ButtonRow kNorthButton{
    {4, 4}, {20, 20}, {30242, 30243, 30244, 30245, 30245, -1}, 61, 17628};
// The north button's turn back to yaw 0.
inline constexpr std::int32_t kNorthTurnMs = 500;

// Slide in from the right and out to the right.
inline constexpr std::int32_t kSlideMs = 500;
inline constexpr std::int32_t kSlideInDistance = 160;
inline constexpr std::int32_t kSlideOutDistance = 240;

// The battle mini map's nine marker pictures: 0..3 the units by side, 4..8 the map objects'
// kinds and the pings.
inline constexpr std::array<std::int32_t, 9> kMarkerImages = {30249, 30247, 30246, 30248, 32181,
                                                              32179, 32178, 32177, 32176};
inline constexpr std::int32_t kObjectMarkerBase = 4;
// The pings the battle raises by the side of the officer's unit (0, 1, any other).
inline constexpr std::int32_t kPingMarkerBase = 6;

// Four blink channels of 300 ms, a quarter period apart, all rising at the start.
inline constexpr std::int32_t kBlinkChannels = 4;
inline constexpr std::int16_t kBlinkPeriod = 300;
inline constexpr std::array<std::int16_t, kBlinkChannels> kBlinkPhases = {0, 75, 150, 225};
// A frame's time step is capped there.
inline constexpr std::int32_t kMaxFrameStepMs = 32767;

// Pings: 32 slots; a ping grows from 0.1 to 0.8 of its picture over 300 ms, fades out by
// 450 ms and frees its slot from 451 ms on.
inline constexpr std::int32_t kPingSlots = 32;
inline constexpr std::int32_t kPingGrowMs = 300;
inline constexpr std::int32_t kPingFadeMs = 150;
inline constexpr std::int32_t kPingLifeMs = 451;

// Soldier groups are drawn at a fifth of their marker's size.
inline constexpr float kGroupScale = 0.2f;

}  // namespace mini_map_layout
