// The event presentation's layout.
#include "game/screens/event/event_layout.h"

namespace {

// The product with the screen height is cut to a whole pixel, not rounded: at 1080 high the share
// gives 88.56 and the bar is 88.
constexpr double kEventBarShare = 0.082;
constexpr CSize kEventWindowSize{966, 506};
// The stage's design size (its aspect, 16:9).
constexpr double kStageWidth = 1280.0;
constexpr double kStageHeight = 720.0;

// The windowed mode's design rectangles, in the 966 x 506 window.
struct WindowedLayout {
  // Each pair holds the left side at index 0 and the right at 1, the order WindowedSide returns.
  layout_rect bar, topBar, stage, textFrame, text, cursor, ornament;
  layout_rect portrait[2], plate[2], name[2];
};
// The coordinates may lie outside the 966 x 506 window: the stage and the top bar start 70 px
// above it, and the text frame ends at 556. The two bars cover the stage's first and last 24 rows
// (-70 to -46 and 306 to 330), so a change to the stage must move them too.
constexpr WindowedLayout kWindowed{
    .bar = {123, 306, 720, 24},
    .topBar = {123, -70, 720, 24},
    .stage = {123, -70, 720, 400},
    .textFrame = {145, 320, 672, 236},
    .text = {243, 338, 480, 200},
    .cursor = {727, 518, 20, 20},
    .ornament = {683, 218, 160, 88},
    .portrait = {{0, 89, 240, 240}, {726, 89, 240, 240}},
    .plate = {{21, 335, 176, 30}, {747, 335, 176, 30}},
    .name = {{38, 338, 144, 48}, {764, 338, 144, 48}},
};

// The cinematic layout's sizes and distances.
constexpr CSize kCinematicOrnamentSize{360, 160};
// y counts from the bottom bar's top: the frame ends at -157 + 142 = -15, which leaves 15 px above
// the bar.
constexpr layout_rect kTextFrameFromBar{-517, -157, 1034, 142};  // x from the centre
constexpr layout_rect kTextInFrame{96, 18, 840, 106};
// Measured from the text's top left corner. 840 is the text's width, so the cursor starts just
// right of it, and its lower edge (-157 + 18 + 118 + 20 = -1) stays 1 px above the bar.
constexpr CPoint kCursorFromText{840, 118};
constexpr CSize kCursorSize{20, 20};
// With pictures 422 wide, the left one spans -536 to -114, the right one mirrors it at 114 to 536,
// and the third is centred at -211 to 211.
constexpr std::int32_t kPortraitX[3] = {-536, 114, -211};  // from the centre, by side
constexpr CSize kPortraitSize{422, 600};
constexpr layout_rect kPlateInFrame{48, 12, 416, 0};
// The negative y lifts the name above the plate's top edge: 12 - 15 puts it 3 px above the text
// frame.
constexpr layout_rect kNameOnPlate{40, -15, 336, 28};
// Offset and size together leave a margin of 20 px to the right and the bottom edge (-98 + 78 and
// -44 + 24).
constexpr layout_rect kFrameOrnamentFromCorner{-98, -44, 78, 24};
constexpr CSize kButtonSize{32, 22};
constexpr std::int32_t kButtonStep = 40;
constexpr std::int32_t kCinematicButtonX = -126;  // from the right edge
constexpr std::int32_t kCinematicButtonY = 12;    // below the bottom bar's top
constexpr std::int32_t kWindowedButtonX = -94;
constexpr std::int32_t kWindowedButtonY = -42;  // from the bottom edge

// Only the origin moves and the size is kept, so the windowed layout doesn't scale with the
// screen. At 1920 x 1080 the bar's (123, 306) becomes (600, 593).
layout_rect InEventWindow(const layout_rect& design, CSize screen) {
  const CPoint at = OffsetToEventWindow(CPoint(design.x, design.y), screen);
  return {at.x, at.y, design.width, design.height};
}

std::size_t WindowedSide(std::int32_t side) { return side == kEventSideRight ? 1 : 0; }

}  // namespace

// On a screen smaller than the window the shift turns negative, and parts near the window's edges
// can fall off the screen.
CPoint OffsetToEventWindow(CPoint point, CSize screen) {
  return CPoint(point.x + screen.cx / 2 - kEventWindowSize.cx / 2,
                point.y + screen.cy / 2 - kEventWindowSize.cy / 2);
}

std::int32_t EventBarHeight(CSize screen) {
  return static_cast<std::int32_t>(screen.cy * kEventBarShare);
}

// The cinematic ornament, text frame, portraits and buttons are placed from this rectangle's top,
// so changing the bar's height moves them all.
layout_rect GetEventBarRect(std::int32_t mode, CSize screen) {
  if (mode == kEventModeWindowed) return InEventWindow(kWindowed.bar, screen);
  const std::int32_t bar = EventBarHeight(screen);
  return {0, screen.cy - bar, screen.cx, bar};
}

layout_rect GetEventTopBarRect(std::int32_t mode, CSize screen) {
  if (mode == kEventModeWindowed) return InEventWindow(kWindowed.topBar, screen);
  return {0, 0, screen.cx, EventBarHeight(screen)};
}

layout_rect GetEventOrnamentRect(std::int32_t mode, CSize screen) {
  if (mode == kEventModeWindowed) return InEventWindow(kWindowed.ornament, screen);
  const layout_rect bar = GetEventBarRect(mode, screen);
  return {screen.cx - kCinematicOrnamentSize.cx, bar.y - kCinematicOrnamentSize.cy,
          kCinematicOrnamentSize.cx, kCinematicOrnamentSize.cy};
}

// Comparing the two scales tells which direction limits the 16:9 area; the larger scale wins, so
// no gap stays between the bars. Windowed mode needs no such choice.
layout_rect GetEventStageRect(std::int32_t mode, CSize screen) {
  if (mode == kEventModeWindowed) return InEventWindow(kWindowed.stage, screen);
  const std::int32_t bar = EventBarHeight(screen);
  const std::int32_t between = screen.cy - 2 * bar;
  if (double(screen.cx) / kStageWidth > double(between) / kStageHeight) {
    // At 1920 x 1080 the bars are 88 and the space between them is 904. The scales are 1.5 and
    // about 1.26, so the width decides: h = 1080 and y = 0, and the stage runs under both bars.
    const auto h = std::int32_t(double(screen.cx) / kStageWidth * kStageHeight);
    return {0, screen.cy / 2 - h / 2, screen.cx, h};
  }
  // At 1024 x 768 the bars are 62 and the space is 644. The scales are 0.8 and about 0.89, so the
  // height decides: w = 1144 and x = -60, and both sides are cut off.
  const auto w = std::int32_t(double(between) / kStageHeight * kStageWidth);
  return {screen.cx / 2 - w / 2, bar, w, between};
}

layout_rect GetEventTextFrameRect(std::int32_t mode, CSize screen) {
  if (mode == kEventModeWindowed) return InEventWindow(kWindowed.textFrame, screen);
  const layout_rect bar = GetEventBarRect(mode, screen);
  return {screen.cx / 2 + kTextFrameFromBar.x, bar.y + kTextFrameFromBar.y, kTextFrameFromBar.width,
          kTextFrameFromBar.height};
}

// In cinematic mode the positions form a chain, bar to frame to text to cursor, so moving one link
// carries the later ones along. At 1920 x 1080 their tops are 992, 835, 853 and 971.
layout_rect GetEventTextRect(std::int32_t mode, CSize screen) {
  if (mode == kEventModeWindowed) return InEventWindow(kWindowed.text, screen);
  const layout_rect frame = GetEventTextFrameRect(mode, screen);
  return {frame.x + kTextInFrame.x, frame.y + kTextInFrame.y, kTextInFrame.width,
          kTextInFrame.height};
}

layout_rect GetEventCursorRect(std::int32_t mode, CSize screen) {
  if (mode == kEventModeWindowed) return InEventWindow(kWindowed.cursor, screen);
  const layout_rect text = GetEventTextRect(mode, screen);
  return {text.x + kCursorFromText.x, text.y + kCursorFromText.y, kCursorSize.cx, kCursorSize.cy};
}

layout_rect GetEventPortraitRect(std::int32_t mode, CSize screen, std::int32_t side) {
  if (mode == kEventModeWindowed)
    return InEventWindow(kWindowed.portrait[WindowedSide(side)], screen);
  // A side that is neither left nor right takes the centred column here, while WindowedSide sends
  // it to the left.
  const std::int32_t column = side == kEventSideLeft ? 0 : side == kEventSideRight ? 1 : 2;
  const layout_rect bar = GetEventBarRect(mode, screen);
  return {screen.cx / 2 + kPortraitX[column], bar.y - kPortraitSize.cy, kPortraitSize.cx,
          kPortraitSize.cy};
}

// The cinematic plate ignores the side: every speaker shares the one at the text frame's upper
// left. Its height is 0, so only its position and width carry information.
layout_rect GetEventNamePlateRect(std::int32_t mode, CSize screen, std::int32_t side) {
  if (mode == kEventModeWindowed) return InEventWindow(kWindowed.plate[WindowedSide(side)], screen);
  const layout_rect frame = GetEventTextFrameRect(mode, screen);
  return {frame.x + kPlateInFrame.x, frame.y + kPlateInFrame.y, kPlateInFrame.width,
          kPlateInFrame.height};
}

layout_rect GetEventNameRect(std::int32_t mode, CSize screen, std::int32_t side) {
  if (mode == kEventModeWindowed) return InEventWindow(kWindowed.name[WindowedSide(side)], screen);
  const layout_rect plate = GetEventNamePlateRect(mode, screen, side);
  return {plate.x + kNameOnPlate.x, plate.y + kNameOnPlate.y, kNameOnPlate.width,
          kNameOnPlate.height};
}

layout_rect GetEventFrameOrnamentRect(std::int32_t, CSize screen) {
  return {screen.cx + kFrameOrnamentFromCorner.x, screen.cy + kFrameOrnamentFromCorner.y,
          kFrameOrnamentFromCorner.width, kFrameOrnamentFromCorner.height};
}

// Both modes measure x from the screen's right edge, so windowed buttons don't follow the centred
// window. There they lie on the corner ornament: the two span -94 to -22 inside its -98 to -20.
layout_rect GetEventButtonRect(std::int32_t mode, CSize screen, std::int32_t index) {
  if (mode == kEventModeWindowed)
    return {screen.cx + kWindowedButtonX + kButtonStep * index, screen.cy + kWindowedButtonY,
            kButtonSize.cx, kButtonSize.cy};
  const layout_rect bar = GetEventBarRect(mode, screen);
  return {screen.cx + kCinematicButtonX + kButtonStep * index, bar.y + kCinematicButtonY,
          kButtonSize.cx, kButtonSize.cy};
}
