// The map display mode's per-frame application.
#include "game/screens/hud/map_display_mode_apply.h"

#include <algorithm>

#include "game/map/overlay/base_icon_batch.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/map/overlay/route_arrow_batch.h"
#include "game/map/overlay/world_march_trails.h"
#include "game/map/stage/stage_root.h"
#include "game/save/system_config.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/view/game_view_screen.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace md = map_display;

namespace {

// The host's mode-driven flag: set, cleared, or set while the overlay is off.
enum class DisplayModeFlag : std::uint8_t { kSet, kClear, kSetWhileOverlayOff };

// How selectors 3..8 follow the zoom (the farthest zoom gives the far preset to every band
// but kFlat, which is 0 at every zoom).
enum class DisplayBand : std::uint8_t { kP1, kP1a, kP1b, kP7, kP8, kPF, kFlat };

// What a mode does with the base markers.
enum class DisplayMarkers : std::uint8_t {
  kCommit,             // CommitMarkers with the overlay switch
  kCommitUnlessPanel,  // the same, but off while a command panel is open
  kOff,                // off: the layer cleared and its switches off
  kSwitchesOffBuilt,   // switches off, the layer kept, counted as built
  kSwitchesOff,        // switches off, the layer kept
  kAfterArrows,        // built after the arrows; switches and built word untouched
  kUntouched,
};

// The lines a mode draws over the map. The march routes (mode 11's route arrows) are the trail
// layer's, which every mode shows (BuildRouteArrows).
enum DisplayLines : std::uint8_t {
  // Bit values, so a row can ask for both sets at once: modes 18 and 19 combine them as 1 | 2 = 3,
  // and BuildDisplayLines tests each bit on its own.
  kNoDisplayLines = 0,
  kRelationDisplayLines = 1,
  kCorpsDisplayLines = 2
};

// What Apply needs to know about one mode. Selector numbers in these comments count from 1, while
// CInfoPanelHost::SetMode counts from 0, so selector 1 is written as SetMode(0, ...).
struct DisplayModeRow {
  DisplayModeFlag flag;
  std::int8_t layout;       // selector 1
  std::int8_t layoutZoom4;  // selector 1 at zoom 4
  std::int8_t selector2;
  DisplayBand band;
  // True where the style is the first of a run with one entry per zoom level; false where a single
  // style serves every zoom.
  bool styleAddsZoom;
  std::int8_t style;        // with a player clan (and the only one where the next is -1)
  std::int8_t styleNoClan;  // without one; -1: the same as with
  DisplayMarkers markers;
  std::uint8_t lines;
};

// Indexed directly by mode_, so the order of the rows is the mode number and a new mode's row must
// stand at its own index. A row left out at the end would not fail to compile: it would be
// zero-filled, which reads as kSet, kP1 and kCommit.
constexpr DisplayModeRow kDisplayModeRows[CMapDisplayMode::kModeCount] = {
    {DisplayModeFlag::kSetWhileOverlayOff, 0, 0, 0, DisplayBand::kPF, true, 0, -1,
     DisplayMarkers::kCommit, kNoDisplayLines},
    {DisplayModeFlag::kSetWhileOverlayOff, 0, 0, 0, DisplayBand::kPF, true, 24, -1,
     DisplayMarkers::kCommit, kNoDisplayLines},
    {DisplayModeFlag::kSet, 3, 4, 0, DisplayBand::kPF, true, 12, 18,
     DisplayMarkers::kCommitUnlessPanel, kRelationDisplayLines},
    {DisplayModeFlag::kSet, 3, 3, 0, DisplayBand::kPF, true, 30, 24, DisplayMarkers::kCommit,
     kRelationDisplayLines},
    {DisplayModeFlag::kSet, 5, 5, 0, DisplayBand::kP1, true, 6, -1, DisplayMarkers::kOff,
     kNoDisplayLines},
    {DisplayModeFlag::kSet, 5, 5, 0, DisplayBand::kP1a, true, 60, -1,
     DisplayMarkers::kSwitchesOffBuilt, kNoDisplayLines},
    {DisplayModeFlag::kClear, 5, 5, 0, DisplayBand::kP1b, true, 54, -1,
     DisplayMarkers::kSwitchesOffBuilt, kNoDisplayLines},
    {DisplayModeFlag::kClear, 5, 5, 2, DisplayBand::kP7, true, 48, -1, DisplayMarkers::kOff,
     kNoDisplayLines},
    {DisplayModeFlag::kClear, 5, 5, 2, DisplayBand::kP8, true, 48, -1, DisplayMarkers::kOff,
     kNoDisplayLines},
    {DisplayModeFlag::kSet, 0, 0, 0, DisplayBand::kP1, true, 42, -1, DisplayMarkers::kOff,
     kNoDisplayLines},
    {DisplayModeFlag::kSet, 0, 0, 0, DisplayBand::kP1, true, 36, -1, DisplayMarkers::kOff,
     kNoDisplayLines},
    {DisplayModeFlag::kClear, 0, 0, 0, DisplayBand::kFlat, true, 66, -1,
     DisplayMarkers::kAfterArrows, kNoDisplayLines},
    {DisplayModeFlag::kClear, 0, 0, 0, DisplayBand::kFlat, false, 71, -1,
     DisplayMarkers::kSwitchesOff, kNoDisplayLines},
    {DisplayModeFlag::kSet, 8, 8, 0, DisplayBand::kFlat, false, 5, -1, DisplayMarkers::kUntouched,
     kNoDisplayLines},
    {DisplayModeFlag::kClear, 0, 0, 0, DisplayBand::kFlat, false, 71, -1,
     DisplayMarkers::kUntouched, kNoDisplayLines},
    {DisplayModeFlag::kSet, 9, 9, 0, DisplayBand::kFlat, false, 5, -1, DisplayMarkers::kUntouched,
     kNoDisplayLines},
    {DisplayModeFlag::kSet, 10, 10, 0, DisplayBand::kPF, true, 72, -1, DisplayMarkers::kCommit,
     kCorpsDisplayLines},
    {DisplayModeFlag::kSet, 10, 10, 0, DisplayBand::kPF, true, 78, -1, DisplayMarkers::kCommit,
     kCorpsDisplayLines},
    {DisplayModeFlag::kSet, 11, 11, 0, DisplayBand::kPF, true, 84, 24, DisplayMarkers::kCommit,
     kRelationDisplayLines | kCorpsDisplayLines},
    {DisplayModeFlag::kSet, 13, 13, 0, DisplayBand::kPF, true, 90, 24, DisplayMarkers::kCommit,
     kRelationDisplayLines | kCorpsDisplayLines},
    {DisplayModeFlag::kSet, 12, 12, 0, DisplayBand::kP1, true, 72, -1, DisplayMarkers::kCommit,
     kCorpsDisplayLines},
    {DisplayModeFlag::kSet, 0, 0, 0, DisplayBand::kP1, true, 72, -1, DisplayMarkers::kCommit,
     kCorpsDisplayLines},
    {DisplayModeFlag::kSet, 14, 14, 0, DisplayBand::kP1, true, 6, -1, DisplayMarkers::kOff,
     kNoDisplayLines},
    {DisplayModeFlag::kSet, 15, 15, 0, DisplayBand::kP1, true, 96, -1, DisplayMarkers::kOff,
     kNoDisplayLines},
    {DisplayModeFlag::kSet, 5, 5, 0, DisplayBand::kP1a, true, 60, -1,
     DisplayMarkers::kSwitchesOffBuilt, kNoDisplayLines},
};

// Selectors 3..8 of a band at the near (zoom 0..1), middle (2..3) and zoom-4 rows. The
// fixed band's rows are all 0; PF's middle selectors 4 and 5 come from the overlay.
using DisplayBandRow = std::array<std::int8_t, 6>;
// The six values of each row go to SetMode indexes 2 to 7 in order.
struct DisplayBandRows {
  DisplayBandRow near;
  DisplayBandRow middle;
  DisplayBandRow zoom4;
};
constexpr DisplayBandRow kDisplayBandZero = {0, 0, 0, 0, 0, 0};
constexpr DisplayBandRow kDisplayBandFull = {1, 2, 2, 1, 1, 1};
constexpr DisplayBandRow kDisplayBandThin = {1, 0, 0, 0, 1, 1};
constexpr DisplayBandRow kDisplayBandOnlySeventh = {0, 0, 0, 0, 1, 0};
// Indexed by the numeric value of DisplayBand, so the rows must keep the enum's order. The overlay
// variant of kPF stands outside this table because it has no enum value of its own.
constexpr DisplayBandRows kDisplayBandRows[] = {
    {kDisplayBandFull, kDisplayBandThin, kDisplayBandZero},      // P1
    {{1, 1, 2, 1, 1, 1}, {1, 1, 0, 0, 1, 1}, kDisplayBandZero},  // P1a
    {{1, 2, 1, 1, 1, 1}, {1, 0, 1, 0, 1, 1}, kDisplayBandZero},  // P1b
    {kDisplayBandFull, kDisplayBandThin,
     kDisplayBandOnlySeventh},  // P7 (zoom 2 takes the near row)
    {kDisplayBandThin, kDisplayBandThin, kDisplayBandOnlySeventh},  // P8
    {{1, 2, 2, 1, 1, 1}, {1, 0, 0, 0, 1, 1}, kDisplayBandZero},     // PF with the overlay off
    {kDisplayBandZero, kDisplayBandZero, kDisplayBandZero},         // flat
};
// PF with the overlay on.
constexpr DisplayBandRows kOverlayDisplayBandRows = {
    {1, 1, 1, 1, 1, 1}, {1, 1, 1, 0, 1, 1}, kDisplayBandZero};

// Picks the row by zoom; only the upper end of the near range differs between bands. At zoom 2,
// kP7 still takes its near row while kP1 already takes its middle one; kP8 keeps the near row up
// to zoom 3. The farthest zoom is handled before this call for every band but kFlat, whose rows
// are all zero anyway.
DisplayBandRow DisplayBandAt(DisplayBand band, std::int32_t zoom, bool overlayOn) {
  const DisplayBandRows& rows = band == DisplayBand::kPF && overlayOn
                                    ? kOverlayDisplayBandRows
                                    : kDisplayBandRows[std::size_t(band)];
  const std::int32_t nearTop = band == DisplayBand::kP7 ? 2 : band == DisplayBand::kP8 ? 3 : 1;
  if (zoom <= nearTop) return rows.near;
  if (zoom < md::kMarkerZoom) return rows.middle;
  return rows.zoom4;
}

// Both paths write the whole set of selectors, so nothing chosen by the previous mode or zoom
// stays behind in the host.
void WriteDisplaySelectors(CInfoPanelHost& host, const DisplayModeRow& row, std::int32_t zoom,
                           bool overlayOn) {
  // kFlat is exempt: its modes keep their own layout and selector 2 at the farthest zoom instead
  // of falling back to the far preset.
  if (row.band != DisplayBand::kFlat && zoom >= md::kFarthestZoom) {
    host.SetMode(0, md::kFarPresetLayout);
    for (std::int32_t s = 1; s < info_host::kModeCount; ++s) host.SetMode(s, 0);
    return;
  }
  // The two layouts differ only in mode 2, which shows layout 3 at the other zooms below the
  // farthest and 4 at the marker zoom.
  host.SetMode(0, zoom == md::kMarkerZoom ? row.layoutZoom4 : row.layout);
  host.SetMode(1, row.selector2);
  const DisplayBandRow band = DisplayBandAt(row.band, zoom, overlayOn);
  for (std::size_t s = 0; s < band.size(); ++s) host.SetMode(std::int32_t(s) + 2, band[s]);
}

// Example: mode 2 at zoom 3 gives 12 + 3 = 15 with a player clan and 18 + 3 = 21 without one. Mode
// 12 gives 71 at every zoom. The zoom is added as it comes, without a clamp.
std::int32_t DisplayStyleOf(const DisplayModeRow& row, std::int32_t zoom) {
  // The -1 test comes first, so modes with a single style never depend on whether there is a
  // player clan.
  const bool noClan = row.styleNoClan >= 0 && GetPlayerSeiryoku() == nullptr;
  const std::int32_t base = noClan ? row.styleNoClan : row.style;
  return row.styleAddsZoom ? base + zoom : base;
}

bool IsDisplayTutorialRunning(const CWorld* world) {
  return world != nullptr && world->GetTutorial().IsActive();
}

// Read from the configuration on every call rather than cached, so a changed option takes effect
// the next time the mode is applied.
bool IsShowBordersOptionOn() {
  return CSystemConfig::GetInstance().GetOptions().Get(md::kShowBordersOption) != 0;
}

// Switch A of the marker layer: a change clears the layer and sets switch B alike.
void SetMarkerLayerSwitch(const MapDisplayFrame& frame, bool on) {
  // Returning when nothing changes keeps the icons from being cleared on every frame. It also
  // leaves nodeMarkersShown as it was, so callers that need a certain value there set it
  // separately.
  if (frame.overlay == nullptr || frame.overlay->nodeMarkersOn == on) return;
  if (frame.icons != nullptr) frame.icons->Clear();
  frame.overlay->nodeMarkersOn = on;
  frame.overlay->nodeMarkersShown = on;
}

// Changes visibility only; the icons and nodeMarkersOn stay, so the layer can be hidden and shown
// again without a rebuild.
void SetMarkerShowSwitch(const MapDisplayFrame& frame, bool on) {
  if (frame.overlay != nullptr) frame.overlay->nodeMarkersShown = on;
}

// Clears the icons itself because SetMarkerLayerSwitch does nothing when the layer is already off,
// and sets the show switch for the same reason. markersBuilt_ is left to the caller.
void TakeMarkersDown(const MapDisplayFrame& frame) {
  if (frame.icons != nullptr) frame.icons->Clear();
  SetMarkerLayerSwitch(frame, false);
  SetMarkerShowSwitch(frame, false);
}

// Writes the fields directly, since going through SetMarkerLayerSwitch would clear the icons on
// the change from on to off. They are cleared later, when CommitMarkers switches the layer on
// again.
void MarkerSwitchesOff(const MapDisplayFrame& frame) {
  if (frame.overlay == nullptr) return;
  frame.overlay->nodeMarkersOn = false;
  frame.overlay->nodeMarkersShown = false;
}

// Turns an invalid record into null, so that callers have a single case to test.
CSeiryoku* ValidLineClan(CSeiryoku* clan) { return IsValidRecord(clan) ? clan : nullptr; }

// The selected object of the view when it is a lord's residence: a map object that is no
// unit, the location of its valid clan's lord.
CMapObject* SelectedLordSeat(const MapDisplayFrame& frame, CSeiryoku** clan) {
  if (frame.view == nullptr) return nullptr;
  CMapObject* object = frame.view->Tracker().Hovered().GetMapObjectDirect();
  // The order matters: IsButai is asked only of an object that has passed IsActiveMapObject.
  if (!IsActiveMapObject(object) || object->IsButai()) return nullptr;
  CSeiryoku* owner = ValidLineClan(object->GetSeiryoku());
  // The caller's clan pointer is written only after this last test; on a null return it keeps its
  // earlier value.
  if (owner == nullptr || owner->GetDaimyouLocation() != object) return nullptr;
  *clan = owner;
  return object;
}

// Both ends are excluded: no lines at zoom 0 nor from the farthest zoom on.
bool DrawsLinesAtZoom(std::int32_t zoom) { return zoom > 0 && zoom < md::kFarthestZoom; }

// Needs frame.arrows to be set and its Begin to have run; BuildDisplayLines sees to both. A null
// target is skipped, so callers can pass the result of a lookup straight in.
void AddDisplayLine(const MapDisplayFrame& frame, const CMapObject& from, const CMapObject* to,
                    std::uint32_t lineClass) {
  if (to == nullptr) return;
  frame.arrows->AddArrowBetween(from, *to, lineClass, RouteArrowEnds::kAtEnd,
                                RouteArrowShift::kNone, frame.zoom);
}

// Draws a star of lines from the seat under the cursor to the lord's place of each other valid
// clan that has a tie with it. Without such a seat there are no lines.
void BuildRelationLines(const MapDisplayFrame& frame) {
  if (!DrawsLinesAtZoom(frame.zoom) || frame.world == nullptr) return;
  CSeiryoku* clan = nullptr;
  const CMapObject* seat = SelectedLordSeat(frame, &clan);
  if (seat == nullptr) return;
  for (CSeiryoku* other : frame.world->GetSeiryokuList()) {
    if (other == clan || !IsValidRecord(other)) continue;
    const std::int32_t lineClass = RelationLineClass(*clan, *other);
    // The sign test must come before the call, because the parameter is unsigned and -1 would turn
    // into a huge line class.
    if (lineClass >= 0) AddDisplayLine(frame, *seat, other->GetDaimyouLocation(), lineClass);
  }
}

std::int32_t CountActiveCorpsOf(const CSeiryoku& clan) {
  return std::int32_t(std::count_if(clan.GetGundanList().begin(), clan.GetGundanList().end(),
                                    [](const CGundan* corps) { return corps->IsActive(); }));
}

// Where a linked corps' line ends: its commander's place, or for a commander who is his
// clan's lord, that clan's lord's place.
const CMapObject* LinkedCorpsPlace(const CGundan* linked) {
  if (!IsValidRecord(linked)) return nullptr;
  const CBushou* commander = linked->GetCommander();
  if (commander == nullptr) return nullptr;
  const CSeiryoku* clan = ValidLineClan(linked->GetSeiryoku());
  // A lord's place is asked of his clan, the same source SelectedLordSeat uses, and not of the
  // officer's own location.
  if (clan != nullptr && clan->GetDaimyou() == commander) return clan->GetDaimyouLocation();
  return commander->GetLocationObject();
}

// Lines start only from a base that is the headquarters of its own active corps. The minimum
// number of corps is counted for the player's clan, while the base under the cursor is not tested
// for its owner.
void BuildCorpsLines(const MapDisplayFrame& frame) {
  if (!DrawsLinesAtZoom(frame.zoom) || frame.view == nullptr) return;
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (player == nullptr || CountActiveCorpsOf(*player) < md::kCorpsLinesMinimumCorps) return;
  CMapObject* object = frame.view->Tracker().Hovered().GetMapObjectDirect();
  if (!IsActiveMapObject(object) || !object->IsKyoten()) return;
  const CGundan* corps = object->GetGundan();
  if (!IsValidRecord(corps) || !corps->IsActive() || corps->GetHeadquarters() != object) return;
  // Up to two lines leave the headquarters, one to the rival corps and one to the cooperating
  // corps, each with its own line class. A missing link simply draws nothing.
  AddDisplayLine(frame, *object, LinkedCorpsPlace(corps->GetRivalCorps()), md::kFirstLinkLine);
  AddDisplayLine(frame, *object, LinkedCorpsPlace(corps->GetCooperatingCorps()),
                 md::kSecondLinkLine);
}

// The world's running march routes as the trail layer's bands (outline, then colour; the
// start disc, the legs between distinct points, the arrowhead), rebuilt in every mode but at
// the farthest zoom or in the view's restricted state, which clear them (the layer keeps
// what it was given until the next rebuild).
void BuildRouteArrows(const MapDisplayFrame& frame) {
  if (frame.trails == nullptr) return;
  // Without overlay state the view counts as unrestricted, so only the zoom can hide the trails
  // then.
  const bool hidden = frame.zoom >= md::kFarthestZoom ||
                      (frame.overlay != nullptr && frame.overlay->restrictedView);
  if (hidden || frame.world == nullptr)
    frame.trails->ClearTrails();
  else
    BuildWorldMarchTrails(*frame.trails, *frame.world);
}

void BuildDisplayLines(const MapDisplayFrame& frame, std::uint8_t lines) {
  // A mode without lines leaves the arrow batch alone: neither Begin nor End is called.
  if ((lines & (kRelationDisplayLines | kCorpsDisplayLines)) == 0 || frame.arrows == nullptr)
    return;
  // One Begin and End pair encloses both builders, so modes 18 and 19 collect their relation and
  // corps lines in the same batch.
  frame.arrows->Begin();
  if ((lines & kRelationDisplayLines) != 0) BuildRelationLines(frame);
  if ((lines & kCorpsDisplayLines) != 0) BuildCorpsLines(frame);
  frame.arrows->End();
}

}  // namespace

// The first match wins, so the order of the tests is the priority: a clan tied by both marriage
// and agreement gets the marriage line. The suzerain is checked in both directions, since either
// side may be the vassal; the other ties are asked from the first clan's side.
std::int32_t RelationLineClass(const CSeiryoku& clan, const CSeiryoku& other) {
  if (clan.HasMarriageTieWith(&other)) return std::int32_t(md::kMarriageLine);
  if (clan.GetDoumeiMonths(&other) > 0) return std::int32_t(md::kAgreementLine);
  if (clan.GetSuzerain() == &other || other.GetSuzerain() == &clan)
    return std::int32_t(md::kSuzerainLine);
  if (clan.GetTeisenMonths(&other) > 0) return std::int32_t(md::kSecondAgreementLine);
  return -1;
}

// Linear in the number of soldiers: kMarkerSmallSoldiers gives kMarkerSmallest, and half of
// kMarkerSoldierSpan more adds half of kMarkerGrowth. Smaller bases stay at the smallest size, and
// no marker exceeds 1.0.
float BaseMarkerScale(std::int32_t soldiers) {
  const float s =
      (float(soldiers) - md::kMarkerSmallSoldiers) / md::kMarkerSoldierSpan * md::kMarkerGrowth +
      md::kMarkerSmallest;
  return std::clamp(s, md::kMarkerSmallest, 1.0f);
}

MapDisplayFrame MakeMapDisplayFrame(CGameViewScreen& view) {
  MapDisplayFrame frame;
  frame.zoom = view.GetActiveCamera().GetZoomLevel();
  frame.view = &view;
  frame.overlay = &view.OverlayState();
  // The three drawing targets are set together or not at all; otherwise they keep the frame's
  // defaults. The functions that draw test them for null before use.
  if (CMapOverlaySet* set = GetMapOverlaySet(); set != nullptr && GetStageRoot() != nullptr) {
    frame.icons = &set->Icons();
    frame.arrows = &set->Arrows();
    frame.trails = set;
  }
  frame.world = GetWorld();
  return frame;
}

// Rebuilds or clears the icons only. The switches and markersBuilt_ belong to the callers, which
// is why mode 11 can call it on its own.
void CMapDisplayMode::BuildBaseMarkers(const MapDisplayFrame& frame) const {
  if (frame.icons == nullptr) return;
  CBaseIconBatch& icons = *frame.icons;
  if (frame.zoom != md::kMarkerZoom || mode_ == md::kPanelHidesMarkersMode ||
      frame.world == nullptr) {
    icons.Clear();
    return;
  }
  const CSeiryoku* player = GetPlayerSeiryoku();
  const bool shrink = mode_ >= md::kFirstShrinkMode && mode_ <= md::kLastShrinkMode;
  // Past the early return the zoom equals kMarkerZoom, so its entry in the table is the factor
  // used.
  const float zoomFactor =
      shrink ? md::kShrinkByZoom[std::size_t(std::clamp(frame.zoom, 0, md::kFarthestZoom))] : 1.0f;
  // Expects a non-null owner, which the validity test in the loop guarantees by running first. The
  // player's own clan is recognised before hostility is asked; without a player clan, all the
  // remaining owners fall into kOtherGroup.
  const auto groupOf = [player](const CSeiryoku* owner) {
    if (owner->IsPlayer()) return md::kOwnGroup;
    return player != nullptr && CheckSeiryokuHostility(player, owner, false, nullptr)
               ? md::kEnemyGroup
               : md::kOtherGroup;
  };
  icons.Begin();
  // One pass over the bases per group keeps each group's icons together behind its MarkGroup call.
  // groupOf gives a base exactly one group, so no base is added twice.
  for (const std::uint32_t group : {md::kEnemyGroup, md::kOtherGroup, md::kOwnGroup}) {
    icons.MarkGroup(group);
    for (const CKyoten* base : frame.world->GetKyotenList()) {
      if (!IsActiveMapObject(base)) continue;
      const CSeiryoku* owner = base->GetSeiryoku();
      if (!IsValidRecord(owner) || groupOf(owner) != group) continue;
      icons.AddIcon(*base, BaseMarkerScale(base->GetSoldiers()) * zoomFactor, group, false);
    }
  }
  icons.End();
}

// The built word follows the switch: 0 after taking the markers down, 1 after a build.
void CMapDisplayMode::CommitMarkers(const MapDisplayFrame& frame, bool on) {
  if (!on) {
    TakeMarkersDown(frame);
    markersBuilt_ = 0;
    return;
  }
  // The layer switch clears the layer when it changes, so it goes on before the build.
  SetMarkerLayerSwitch(frame, true);
  BuildBaseMarkers(frame);
  SetMarkerShowSwitch(frame, !IsDisplayTutorialRunning(frame.world) && IsShowBordersOptionOn());
  // Means that the build has run, not that there are icons: at zoom 2, for example,
  // BuildBaseMarkers has only cleared the batch.
  markersBuilt_ = 1;
}

void CMapDisplayMode::Apply(const MapDisplayFrame& frame) {
  const std::int32_t z = frame.zoom;
  // Stands before the range test, so the trails are kept up to date even when mode_ has no row.
  BuildRouteArrows(frame);
  if (mode_ >= 0 && mode_ < kModeCount) {
    const DisplayModeRow& row = kDisplayModeRows[std::size_t(mode_)];
    const bool overlayOn = overlayOn_ != 0;
    if (frame.view != nullptr) {
      CInfoPanelHost& host = frame.view->Host();
      // Modes 0 and 1 are the only ones whose flag depends on the overlay: set while it is off,
      // cleared while it is on.
      host.SetModeDriven(row.flag == DisplayModeFlag::kSet ||
                         (row.flag == DisplayModeFlag::kSetWhileOverlayOff && !overlayOn));
      WriteDisplaySelectors(host, row, z, overlayOn);
    }
    if (frame.overlay != nullptr) frame.overlay->overlayStyle = DisplayStyleOf(row, z);
    switch (row.markers) {
      case DisplayMarkers::kCommit:
        CommitMarkers(frame, overlayOn);
        break;
      case DisplayMarkers::kCommitUnlessPanel:
        // An open panel takes the markers down without touching markersBuilt_, unlike
        // CommitMarkers with the overlay off, which resets it to 0.
        if (HasActivePanelInCurrentScene(false))
          TakeMarkersDown(frame);
        else
          CommitMarkers(frame, overlayOn);
        break;
      case DisplayMarkers::kOff:
        TakeMarkersDown(frame);
        break;
      case DisplayMarkers::kSwitchesOffBuilt:
        MarkerSwitchesOff(frame);
        markersBuilt_ = 1;
        break;
      case DisplayMarkers::kSwitchesOff:
        MarkerSwitchesOff(frame);
        break;
      case DisplayMarkers::kAfterArrows:
        BuildBaseMarkers(frame);
        break;
      case DisplayMarkers::kUntouched:
        break;
    }
    BuildDisplayLines(frame, row.lines);
  }
  const bool hideShow =
      std::find(std::begin(md::kNoShowSwitchModes), std::end(md::kNoShowSwitchModes), mode_) !=
      std::end(md::kNoShowSwitchModes);
  // Runs after the marker case, so it has the last word on nodeMarkersShown for the frame,
  // including for modes that leave the markers untouched and for a mode_ out of range.
  SetMarkerShowSwitch(frame, IsShowBordersOptionOn() && !hideShow);
}
