// The district highlight: outlines, fills, markers, the pulse ring and the link bars as
// figures of the map's figure list.
#include "game/map/overlay/district_highlight.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/gfx/texture.h"
#include "game/core/param_table.h"
#include "game/map/geometry/map_queries.h"
#include "game/map/geometry/stage_access.h"
#include "game/map/overlay/map_figure_list.h"
#include "game/map/overlay/overlay_device.h"
#include "game/map/view/map_projection.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_cell.h"
#include "game/world/bases/shisetsu.h"
#include "platform/os/clock.h"

namespace {

// Translates a district's state and a requested style into figures added to the map's figure list;
// nothing is drawn here. The Show methods choose colours, blending and marker frames, then go
// through the helpers for areas, markers, pulses and link bars. District centres come from the
// figure list, so the parts of one highlight share an anchor. Markers and pulses share one
// texture, loaded on first need, and one matrix that lays their planes flat. The pulse takes its
// size and opacity from the clock when it is added, so it animates only if added anew.
constexpr float kHighlightQuarterTurn = std::numbers::pi_v<float> / 2.0f;
// Categories 0 to 2 are real classes; the value 3 itself stands for "no class".
constexpr std::int32_t kHighlightCellClasses = 3;
constexpr std::int32_t kHighlightSiteFrameOffset = 5;
// Frames 5 to 7 are classes 0 to 2 plus the site offset of 5. Frame 8, a site without a class,
// stays at normal width.
constexpr std::int32_t kHighlightFirstWideFrame = 5;
constexpr std::int32_t kHighlightLastWideFrame = 7;
constexpr float kHighlightMarkerLift = 1.0f;
constexpr float kHighlightMarkerSize = 3.0f;
constexpr float kHighlightWideShift = 1.5f;
// The pulse: a one-second cycle, growing fast to 0.8 of its size, then fading while it grows
// to full size.
constexpr std::uint32_t kPulsePeriodMs = 1000;
constexpr float kPulseFadeStart = 0.8f;
constexpr float kPulseSmallest = 0.1f;
constexpr float kPulseSize = 3.5f;
// Slightly less than the marker lift of 1.0, so on level ground the pulse lies 0.05 below the
// marker.
constexpr float kPulseLift = 0.95f;
constexpr std::int32_t kPulseShiftDivisor = 30;
// The link bars: 0.9 of the distance long, the bar 0.25 wide with two 0.1 edges beside it.
constexpr float kLinkLengthShare = 0.9f;
constexpr float kLinkBarWidth = 0.25f;
constexpr float kLinkEdgeWidth = 0.1f;
constexpr float kLinkEdgeOffset = 0.1775f;
constexpr Vector4 kLinkBarShift{-0.35f, 1.0f, -0.5f, 0.0f};

constexpr Vector4 kHighlightUnitScale{1.0f, 1.0f, 1.0f, 1.0f};

// Extracts the byte at the given bit position and scales it to 0..1, so 255 gives 1.0.
float GammaChannel(std::uint32_t word, std::uint32_t shift) {
  return static_cast<float>((word >> shift) & 0xFFu) / 255.0f;
}

}  // namespace

// The channels pass through gamma decoding as one packed word, then are unpacked from bits 16, 8
// and 0. Alpha is set to 1 and not taken from the word.
Vector4 DistrictHighlightColours::Yellow() {
  const std::uint32_t word = DecodeGamma22(236, 236, 0);
  return {GammaChannel(word, 16), GammaChannel(word, 8), GammaChannel(word, 0), 1.0f};
}

// The result is within 0..3: a missing cell or a category outside 0..2 gives 3. Callers can
// therefore add a frame offset without checking for a negative class.
std::int32_t DistrictCellClass(const CKyotenCell* cell) {
  if (cell == nullptr || cell->category < 0 || cell->category >= kHighlightCellClasses)
    return kHighlightCellClasses;
  return cell->category;
}

bool IsShownResourceSite(const CKukaku& district) {
  return district.specialKind >= CShisetsu::kFirstResourceKind &&
         district.specialKind <= CShisetsu::kLastResourceKind && district.specialShown != 0;
}

// Class 1 gives frame 1, or 6 on a shown resource site; no class gives 3 or 8. Callers pass the
// result through IsShownDistrictFrame before using it.
std::int32_t DistrictMarkerFrame(const CKukaku& district, std::int32_t cellClass) {
  return cellClass + (IsShownResourceSite(district) ? kHighlightSiteFrameOffset : 0);
}

CDistrictHighlight::CDistrictHighlight(obgl::CDX9GraphicsDevice* device)
    : CDistrictHighlight(device, CMapFigureList::Instance()) {}

CDistrictHighlight::CDistrictHighlight(obgl::CDX9GraphicsDevice* device, CMapFigureList& figures)
    : device_(device), figures_(figures) {
  // The quarter turn about x brings an upright plane down to the ground. It is computed once and
  // reused for markers, pulses and, with a further turn, the link bars.
  MatrixRotationX(&flat_, -kHighlightQuarterTurn);
}

CDistrictHighlight::~CDistrictHighlight() { DropOverlayObject(texture_); }

// A loaded texture is kept until the destructor drops it. After a failed load the pointer stays
// null, so the next marker or pulse tries again.
bool CDistrictHighlight::LoadTexture() {
  if (texture_ == nullptr) texture_ = LoadOverlayTexture(device_, kHighlightTextureFile);
  return texture_ != nullptr;
}

void CDistrictHighlight::SetDownLight() { figures_.SetLight(0.0f, -1.0f, 0.0f, 1.0f, 1.0f); }

// Both figures get the same centre and unit scale, so the fill's border and the band's inner edge
// coincide.
void CDistrictHighlight::AddOutlineAndFill(const CKukaku& district, const Vector4& outline,
                                           const Vector4& fill) {
  const Vector4 centre = figures_.GetDistrictCentre(district);
  figures_.AddDistrictOutline(centre, kHighlightUnitScale, outline, MapFigureBlink::kNone,
                              MapFigureBlend::kNormal, &district);
  figures_.AddDistrictFill(centre, kHighlightUnitScale, fill, MapFigureBlink::kNone,
                           MapFigureBlend::kNormal, &district);
}

void CDistrictHighlight::AddUnbuiltMarker(const CKukaku& district) {
  AddMarker(district,
            IsShownResourceSite(district) ? kHighlightUnbuiltSiteFrame : kHighlightUnbuiltFrame);
}

// A built district gets a class marker, but only with a cell: a null cell would otherwise count as
// class 3 and yield frame 3 or 8. An unbuilt one gets a multiplied shadow fill, and a marker only
// if it is a shown resource site.
void CDistrictHighlight::ShowForBuild(const CKukaku& district, const CKyotenCell* cell) {
  const Vector4 centre = figures_.GetDistrictCentre(district);
  figures_.AddDistrictOutline(centre, kHighlightUnitScale, DistrictHighlightColours::Black(),
                              MapFigureBlink::kNone, MapFigureBlend::kNormal, &district);
  if (district.IsBuilt()) {
    if (cell != nullptr) {
      const std::int32_t frame = DistrictMarkerFrame(district, DistrictCellClass(cell));
      if (IsShownDistrictFrame(frame)) AddMarker(district, frame);
    }
  } else {
    figures_.AddDistrictFill(centre, kHighlightUnitScale, DistrictHighlightColours::Shadow(),
                             MapFigureBlink::kNone, MapFigureBlend::kMultiply, &district);
    if (IsShownResourceSite(district)) AddMarker(district, kHighlightUnbuiltSiteFrame);
  }
  SetDownLight();
}

// Styles 0 to 3 choose the area and pulse; another value adds neither, but the marker and the
// light are still handled.
void CDistrictHighlight::ShowForCommand(const CKukaku& district, const CKyotenCell* cell,
                                        std::int32_t style) {
  const std::int32_t cellClass = DistrictCellClass(cell);
  const Vector4 white = DistrictHighlightColours::White();
  const Vector4 yellow = DistrictHighlightColours::Yellow();
  switch (style) {
    case 0:
      // A district without a valid cell class stands out by a yellow outline around the white
      // fill.
      AddOutlineAndFill(district, cellClass < kHighlightCellClasses ? white : yellow, white);
      break;
    case 1:
      AddOutlineAndFill(district, yellow, yellow);
      break;
    case 2: {
      const Vector4 centre = figures_.GetDistrictCentre(district);
      // Outline and fill use the same blink mode here, so the area changes as a whole; the pulse
      // and marker are added without blinking.
      figures_.AddDistrictOutline(centre, kHighlightUnitScale, yellow, MapFigureBlink::kGlobal,
                                  MapFigureBlend::kNormal, &district);
      figures_.AddDistrictFill(centre, kHighlightUnitScale, white, MapFigureBlink::kGlobal,
                               MapFigureBlend::kNormal, &district);
      AddPulse(district);
      break;
    }
    case 3:
      AddOutlineAndFill(district, yellow, yellow);
      AddPulse(district);
      break;
    default:
      break;
  }
  const std::int32_t frame = DistrictMarkerFrame(district, cellClass);
  if (IsShownDistrictFrame(frame)) AddMarker(district, frame);
  SetDownLight();
}

// Styles other than 0 and 1 add no area, yet an unbuilt district still receives its marker.
void CDistrictHighlight::ShowForTarget(const CKukaku& district, std::int32_t style) {
  if (style == 0) {
    AddOutlineAndFill(district, DistrictHighlightColours::White(),
                      DistrictHighlightColours::White());
  } else if (style == 1) {
    AddOutlineAndFill(district, DistrictHighlightColours::Yellow(),
                      DistrictHighlightColours::Yellow());
  }
  if (!district.IsBuilt()) AddUnbuiltMarker(district);
  SetDownLight();
}

// Only x and z enter the length, and the bar lies level at the mean height of both ends plus 1.
// From (0, 0, 0) to (0, 0, 10) the length is 9, side is 0, the middle is (-0.35, 1, 4.5) and the
// edges sit 0.1775 either way along x.
void CDistrictHighlight::AddLinkBars(const Vector4& from, const Vector4& to) {
  const float dx = to.x - from.x;
  const float dz = to.z - from.z;
  const float length = std::sqrt(dx * dx + dz * dz) * kLinkLengthShare;
  // The direction across the bar, a quarter turn from its course. Coinciding ends are harmless:
  // atan2(0, 0) is 0 and the length is 0.
  const float side = std::atan2(dz, dx) - kHighlightQuarterTurn;
  Matrix44 turn;
  // This turn must match the (cos side, sin side) offset of the edges below, or they would not run
  // beside the bar.
  MatrixThenRotationY(&turn, flat_, -side);
  const Vector4 middle{(from.x + to.x) * 0.5f + kLinkBarShift.x,
                       (from.y + to.y) * 0.5f + kLinkBarShift.y,
                       (from.z + to.z) * 0.5f + kLinkBarShift.z, 1.0f};
  figures_.AddPlane(MapFigureKind::kConnectionBar, middle, {kLinkBarWidth, length, 1.0f, 1.0f},
                    DistrictHighlightColours::LinkBar(), MapFigureBlink::kNone,
                    MapFigureBlend::kNormal, nullptr, 0, turn);
  for (const float sign : {1.0f, -1.0f}) {
    const Vector4 edge{middle.x + sign * kLinkEdgeOffset * std::cos(side), middle.y,
                       middle.z + sign * kLinkEdgeOffset * std::sin(side), 1.0f};
    figures_.AddPlane(MapFigureKind::kConnectionBar, edge, {kLinkEdgeWidth, length, 1.0f, 1.0f},
                      DistrictHighlightColours::LinkEdge(), MapFigureBlink::kNone,
                      MapFigureBlend::kNormal, nullptr, 0, turn);
  }
}

void CDistrictHighlight::ShowLinks(const CKukaku& district, const CKyoten& base) {
  const Vector4 from = figures_.GetDistrictCentre(district);
  for (std::int32_t i = 0; i < CKyoten::kDistrictCount; ++i) {
    // Bit i stands for district i: a mask of 5 links districts 0 and 2. The shift binds tighter
    // than the &.
    if ((district.adjacentDistricts >> i & 1u) == 0) continue;
    const CKukaku* other = GetKukaku(&base, i);
    if (other == nullptr || !other->IsValid()) continue;
    AddLinkBars(from, figures_.GetDistrictCentre(*other));
    if (!other->IsBuilt()) AddUnbuiltMarker(*other);
  }
  if (!district.IsBuilt()) AddUnbuiltMarker(district);
}

void CDistrictHighlight::AddPulse(const CKukaku& district) {
  LoadTexture();
  const Vector4 centre = figures_.GetDistrictCentre(district);
  // Units per map cell, and a divisor below, so it is kept at 1 or more.
  const std::int32_t square = std::max(GetParam(ParamId::szSQUARE), 1);
  const MapPoint point = WorldToUnitPoint(centre);
  // An integer division: 300 units a cell shift the ring by 10 units on both axes, and fewer than
  // 30 do not shift it.
  const MapPoint moved{point.x - square / kPulseShiftDivisor,
                       point.y - square / kPulseShiftDivisor};
  const float x = static_cast<float>(moved.x) * kMapCellSize / static_cast<float>(square);
  const float z = static_cast<float>(moved.y) * kMapCellSize / static_cast<float>(square);
  const CTerrainHeightField* terrain = TerrainDataInstance();
  // The height is taken at the shifted position, not at the centre, which serves only when there
  // is no terrain.
  const float ground = terrain != nullptr ? TerrainPointAt(*terrain, x, z).y : centre.y;

  const float f = static_cast<float>(plat::os::GetTickCount() % kPulsePeriodMs) /
                  static_cast<float>(kPulsePeriodMs);
  // The branches meet at 0.8, so the size does not jump. At f = 0 the share is 0.1, at 0.4 it is
  // 0.45 (size 1.575), and at 0.9 it is 0.9 with alpha 0.5 (size 3.15).
  const float s = f < kPulseFadeStart
                      ? f * (kPulseFadeStart - kPulseSmallest) / kPulseFadeStart + kPulseSmallest
                      : f;
  const float alpha = f < kPulseFadeStart ? 1.0f : (1.0f - f) / (1.0f - kPulseFadeStart);
  const float size = kPulseSize * s;
  figures_.AddPlane(MapFigureKind::kHighlightPlane, {x, ground + kPulseLift, z, 1.0f},
                    {size, size, size, 1.0f}, {1.0f, 1.0f, 1.0f, alpha}, MapFigureBlink::kNone,
                    MapFigureBlend::kNormal, texture_, kHighlightPulseFrame, flat_);
}

void CDistrictHighlight::AddMarker(const CKukaku& district, std::int32_t frame) {
  LoadTexture();
  Vector4 position = figures_.GetDistrictCentre(district);
  position.y += kHighlightMarkerLift;
  Vector4 scale{kHighlightMarkerSize, kHighlightMarkerSize, kHighlightMarkerSize, 1.0f};
  // Doubling the width to 6 and moving the middle by 1.5 keeps the low-x edge where a normal
  // marker has it, 1.5 from the centre, so the extra width extends towards +x only.
  if (frame >= kHighlightFirstWideFrame && frame <= kHighlightLastWideFrame) {
    scale.x *= 2.0f;
    position.x += kHighlightWideShift;
  }
  figures_.AddPlane(MapFigureKind::kHighlightPlane, position, scale,
                    DistrictHighlightColours::White(), MapFigureBlink::kNone,
                    MapFigureBlend::kNormal, texture_, frame, flat_);
}
