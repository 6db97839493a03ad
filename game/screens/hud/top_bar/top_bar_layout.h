// The top bar's tables: where each of its widgets stands, what it shows and which phase label
// and speed picture a state gives. The bar is never scaled: every position is in pixels of
// its part (the whole bar stands at (20, 20) on the screen for every screen width).
#pragma once

#include <array>
#include <cstdint>

#include "lib/owinsys/types/geometry.h"

namespace top_bar {

// ---- the bar
inline constexpr std::int32_t kTypeId = 207;
inline constexpr std::int32_t kX = 20;
inline constexpr std::int32_t kY = 20;
inline constexpr std::int32_t kWidth = 840;
inline constexpr std::int32_t kHeight = 82;
inline constexpr std::int32_t kNormalMode = 0;
inline constexpr std::int32_t kBattleMode = 1;
inline constexpr std::int32_t kLockedMode = 3;
// The lock mask's bits: the speed lock and the locked mode.
inline constexpr std::int32_t kSpeedLockBit = 4;
inline constexpr std::int32_t kLockedModeBit = 8;
// The bar's own transitions: the show's reset (no animation) and the hide's wait.
inline constexpr std::int32_t kHideWaitMs = 510;
inline constexpr std::int32_t kSlideMs = 500;
inline constexpr std::int32_t kPlateSlideDistance = 140;
inline constexpr std::int32_t kStripSlideDistance = 194;
inline constexpr std::int32_t kSlideOutDistance = 240;
// The clan plate's crest (variant 1) and the lord's portrait (size 1).
inline constexpr std::int32_t kPlateCrestVariant = 1;
inline constexpr std::int32_t kPlatePortraitSize = 1;

// ---- the clan plate
inline constexpr std::int32_t kPlateTypeId = 9;
inline constexpr std::int32_t kPlateWidth = 155;

struct PictureRow {
  CPoint at;
  CSize size;
  std::int32_t image;
};

enum PlatePart : std::int32_t {
  kPlateBackground,
  kPlateCrest,
  kPlateScroll,
  kPlatePortrait,
  kPlateLabel
};
inline constexpr std::array<PictureRow, 5> kPlateParts = {{
    {{5, 0}, {150, 82}, 30068},
    {{79, 5}, {72, 72}, 28532},
    {{5, 0}, {150, 82}, 30902},
    {{5, 0}, {96, 82}, 14224},
    {{81, 26}, {72, 36}, 30116},
}};

// The phase label: the first row whose mode or scene matches (-1 matches nothing); any other
// scene shows no label (code 5).
struct PhaseRow {
  std::int32_t mode;
  std::int32_t scene;
  std::int32_t code;
  std::int32_t image;
  bool plateInput;
  bool scrolls;
};
inline constexpr std::int32_t kNoPhase = 5;
inline constexpr std::array<PhaseRow, 5> kPhases = {{
    {kBattleMode, -1, 3, 30115, false, false},
    {kLockedMode, -1, 4, 30118, false, false},
    {-1, 6, 1, 30117, true, false},
    {-1, 8, 0, 30116, false, false},
    {-1, 10, 2, 30120, false, true},
}};

// The scroll overlay's period by game speed (any other speed: the last row's).
struct ScrollPeriodRow {
  std::int32_t speed;
  std::uint32_t periodMs;
};
inline constexpr std::array<ScrollPeriodRow, 3> kScrollPeriods = {
    {{2, 4000}, {3, 1000}, {0, 7000}}};
inline constexpr float kScrollHalf = 0.5f;

// ---- the speed control
inline constexpr std::int32_t kSpeedTypeId = 207;
inline constexpr std::int32_t kSpeedWidth = 155;
inline constexpr std::int32_t kFieldBattleScreenType = 217;
inline constexpr CPoint kRingAt{10, 9};
inline constexpr std::int32_t kRingImage = 30083;
inline constexpr std::int32_t kGaugeImage = 30901;
inline constexpr std::int32_t kGaugeMask = 30922;
// The speed states: speed 1 (and any speed but 2 and 3), 2, 3, stopped.
inline constexpr std::int32_t kStateSpeed1 = 3;
inline constexpr std::int32_t kStateSpeed2 = 4;
inline constexpr std::int32_t kStateSpeed3 = 5;
inline constexpr std::int32_t kStateStopped = 6;
// Buttons 0..2 select speeds 1..3 (in sliding holders), 3..6 are the centre buttons of
// states 3..6.
inline constexpr std::int32_t kSideButtons = 3;
inline constexpr std::int32_t kSpeedButtons = 7;
struct SpeedButtonRow {
  CPoint at;
  CSize size;
  std::array<std::int32_t, 4> images;  // normal, disabled, hovered, lit
};
inline constexpr std::array<SpeedButtonRow, kSpeedButtons> kSpeedButtonRows = {{
    {{0, 31}, {22, 22}, {30101, 30102, 30103, 30104}},
    {{64, 31}, {22, 22}, {30105, 30106, 30107, 30108}},
    {{64, 31}, {22, 22}, {30109, 30110, 30111, 30112}},
    {{21, 20}, {44, 44}, {30088, 30089, 30090, 30091}},
    {{21, 20}, {44, 44}, {30084, 30085, 30086, 30087}},
    {{21, 20}, {44, 44}, {30096, 30097, 30098, 30099}},
    {{21, 20}, {44, 44}, {30092, 30093, 30094, 30095}},
}};
inline constexpr CPoint kLeftSlot{0, 31};
inline constexpr CPoint kRightSlot{64, 31};
inline constexpr std::int32_t kSideClickSound = 61;
inline constexpr std::int32_t kSideSlideMs = 200;
inline constexpr std::int32_t kSideSlideDistance = 10;
// The pop picture and its picture by state 3..6.
inline constexpr CPoint kPopAt{28, 32};
inline constexpr CSize kPopSize{28, 18};
inline constexpr std::array<std::int32_t, 4> kPopImages = {30080, 30079, 30082, 30081};
inline constexpr float kPopScale = 4.0f;
inline constexpr float kPopFade = 2.0f;
inline constexpr std::int32_t kPopStartAlpha = 25;
inline constexpr std::int32_t kPopStopMs = 250;
inline constexpr std::int32_t kPopStateMs = 375;
// The month gauge: 720 hours a month fill 255 levels, at most 254 of them.
inline constexpr std::int32_t kGaugeLevels = 255;
inline constexpr std::int32_t kGaugeMaxLevel = 254;
inline constexpr std::int32_t kMonthHours = 720;
// The gauge's pulse while time runs: a one-second sine between 0.3 and 1.0 of its colour;
// a frame's step is at most 67 ms.
inline constexpr std::uint32_t kPulseCycleMs = 1000;
inline constexpr std::int32_t kPulseMaxStepMs = 67;
inline constexpr float kPulseFloor = 0.3f;
inline constexpr float kPulseSpan = 0.7f;
inline constexpr std::int32_t kPulseRed = 111;
inline constexpr std::int32_t kPulseGreen = 117;
inline constexpr std::uint32_t kPulseBaseColour = 0x80000077u;  // alpha and blue
inline constexpr std::uint32_t kGaugeStillColour = 0x8077756Fu;

// ---- the information strip
inline constexpr std::int32_t kInfoTypeId = 208;
inline constexpr PictureRow kInfoBackground = {{159, 0}, {606, 50}, 30069};
inline constexpr PictureRow kInfoDivider = {{163, 25}, {598, 2}, 30127};
inline constexpr std::int32_t kInfoIcons = 7;
// Icon 0 the crest (image 28783 until a clan shows), 1..6 the figures' icons.
inline constexpr std::array<PictureRow, kInfoIcons> kInfoIconRows = {{
    {{291, 3}, {20, 20}, 28783},
    {{171, 28}, {20, 20}, 30121},
    {{291, 28}, {20, 20}, 30122},
    {{411, 28}, {20, 20}, 30126},
    {{526, 28}, {20, 20}, 30113},
    {{632, 28}, {20, 20}, 31204},
    {{701, 28}, {20, 20}, 31199},
}};
inline constexpr std::int32_t kInfoCrestVariant = 0;
// The icons' tooltips ("Daimy" and the game's long o).
inline constexpr std::array<const char*, kInfoIcons> kInfoTooltips = {
    "Daimy\xAA", "Gold", "Supplies", "Horses", "Muskets", "Innovation", "Labor"};
// Below an icon that has no room above it, the tooltip stands this far under its bottom.
inline constexpr std::int32_t kTooltipBelowGap = 24;

struct LabelRow {
  CPoint at;
  CSize size;
  bool right;
  std::int32_t style;
};
enum InfoLabel : std::int32_t {
  kNameLabel,
  kGoldLabel,
  kSuppliesLabel,
  kHorsesLabel,
  kMusketsLabel,
  kInnovationLabel,
  kLaborLabel,
  kYearLabel,
  kMonthLabel,
  kTutorialLabel,
  kInfoLabels,
};
inline constexpr std::int32_t kFigures = 6;
inline constexpr std::array<LabelRow, kInfoLabels> kInfoLabelRows = {{
    {{318, 3}, {120, 20}, false, 133},
    {{195, 29}, {80, 20}, false, 133},
    {{315, 29}, {80, 20}, false, 133},
    {{435, 29}, {80, 20}, false, 133},
    {{550, 29}, {80, 20}, false, 133},
    {{656, 29}, {40, 20}, false, 133},
    {{725, 29}, {30, 20}, false, 133},
    {{171, 3}, {40, 20}, true, 133},
    {{237, 3}, {20, 20}, true, 133},
    {{236, 57}, {400, 20}, false, 20},
}};
// The tutorial line wraps unless 620 px and a 242 px reserve fit right of it.
inline constexpr std::int32_t kTutorialFullWidth = 620;
inline constexpr std::int32_t kTutorialReserve = 242;
inline constexpr std::int32_t kTutorialFontSize = 18;

// ---- the command strip
inline constexpr std::int32_t kCommandTypeId = -1;
inline constexpr PictureRow kCouncilButton = {{157, 51}, {50, 31}, 30070};
inline constexpr std::array<std::int32_t, 6> kCouncilImages = {30070, 30071, 30072,
                                                               30073, 30071, 30073};
inline constexpr PictureRow kCouncilLamp = {{157, 51}, {50, 31}, 30074};
inline constexpr std::int32_t kCouncilClickSound = 61;
inline constexpr const char* kCouncilTooltip = "Auto Council";
// The tutorial's action id of every control it never allows.
inline constexpr std::int32_t kCouncilTutorialAction = 20;

}  // namespace top_bar
