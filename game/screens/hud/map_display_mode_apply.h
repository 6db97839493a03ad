// The map display mode applied to the strategy map each frame: for the mode (0..24) of the
// display mode record and the camera's zoom level (0 nearest .. 5 farthest), which
// information panels the game view's host shows (its eight selectors and its mode-driven
// flag), which overlay style the map takes, whether the base markers stand (the marker
// layer's two switches and the base icons) and which lines are drawn: the ties of the
// selected lord's clan and the links of the selected corps as arrows, the march routes as
// trails. Everything it builds lives for one frame (the batches' draws empty them), so
// whoever wants it visible builds it again in the next frame; nothing here allocates.
#pragma once

#include <array>
#include <cstdint>

#include "game/world/turn/map_display_mode.h"

class CBaseIconBatch;
class CSeiryoku;
class CGameViewScreen;
class CMarchTrailLayer;
class CRouteArrowBatch;
class CWorld;
struct GameViewOverlayState;

namespace map_display {
inline constexpr std::int32_t kFarthestZoom = 5;
// The only zoom level at which the base markers stand.
inline constexpr std::int32_t kMarkerZoom = 4;
// The mode whose markers wait while a command panel is open.
inline constexpr std::int32_t kPanelHidesMarkersMode = 2;
// The selector preset of the farthest zoom: layout 7, every other selector 0.
inline constexpr std::int32_t kFarPresetLayout = 7;
// The marker layer's show switch follows this system option outside the modes below.
inline constexpr std::int32_t kShowBordersOption = 62;
inline constexpr std::int32_t kNoShowSwitchModes[] = {7, 8, 13, 24};
// A base's marker scale: soldiers at and below kMarkerSmallSoldiers give kMarkerSmallest,
// kMarkerSmallSoldiers + kMarkerSoldierSpan and above 1.
inline constexpr float kMarkerSmallSoldiers = 1500.0f;
inline constexpr float kMarkerSoldierSpan = 8500.0f;
inline constexpr float kMarkerSmallest = 0.55f;
inline constexpr float kMarkerGrowth = 0.45f;
// Modes 16..20 shrink the markers by the zoom level's factor (levels 1..4).
inline constexpr std::int32_t kFirstShrinkMode = 16;
inline constexpr std::int32_t kLastShrinkMode = 20;
inline constexpr std::array<float, 6> kShrinkByZoom = {1.0f, 0.2f, 0.2f, 0.7f, 1.0f, 1.0f};
// The marker groups, drawn in this order, each with its atlas cell.
inline constexpr std::uint32_t kEnemyGroup = 0;
inline constexpr std::uint32_t kOtherGroup = 1;
inline constexpr std::uint32_t kOwnGroup = 2;
// The relation line classes (marriage, first agreement, suzerainty, second agreement) and the
// corps link classes (first and second linked corps); each class is its arrow's colour row.
inline constexpr std::uint32_t kAgreementLine = 0;
inline constexpr std::uint32_t kMarriageLine = 1;
inline constexpr std::uint32_t kSuzerainLine = 2;
inline constexpr std::uint32_t kSecondAgreementLine = 3;
inline constexpr std::uint32_t kFirstLinkLine = 6;
inline constexpr std::uint32_t kSecondLinkLine = 7;
// Corps lines only while the player's clan has at least this many active corps.
inline constexpr std::int32_t kCorpsLinesMinimumCorps = 2;
}  // namespace map_display

// What one application reads and writes. A null member is left out: without a view no
// selector, flag or selection is read or written (the style and the switches still are);
// without a batch nothing is built into it.
struct MapDisplayFrame {
  std::int32_t zoom = 0;
  CGameViewScreen* view = nullptr;
  GameViewOverlayState* overlay = nullptr;
  CBaseIconBatch* icons = nullptr;
  CRouteArrowBatch* arrows = nullptr;
  CMarchTrailLayer* trails = nullptr;
  CWorld* world = nullptr;
};

// The game view's frame: its camera's zoom level, its host and overlay state, the map overlay
// set's base icons, arrows and trails (while the set exists), the world.
MapDisplayFrame MakeMapDisplayFrame(CGameViewScreen& view);

// A base's marker scale for its soldiers (clamped to 0.55..1).
float BaseMarkerScale(std::int32_t soldiers);

// The class of the relation line from the selected clan to another one, read from the
// selected clan's side: marriage, else the first agreement's months, else suzerainty either
// way, else the second agreement's months; -1 for no line.
std::int32_t RelationLineClass(const CSeiryoku& clan, const CSeiryoku& other);
