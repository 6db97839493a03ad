// The scenery pool's frame: the decorations strewn near the strategy-map camera, the visible
// cells, the detail levels, the battle's tree sway, the submission of the drawable elements
// and the drawing of the pool's queue.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/gfx/graphics_device.h"
#include "engine/math/fast_trig.h"
#include "game/map/geometry/clip_tests.h"
#include "game/map/render/map_scenery_pool.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/stage/render_options.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/save/system_config.h"

namespace {

// ---- Detail distances by "ItemLOD" 0..4, and the percent of thinnable kinds a field battle
// hides.
struct SceneryDetailRow {
  // Distances are in world units from the eye and are squared by SelectDetail before use. Below
  // nearDistance an element takes the near model, from there up to farDistance the far one, and
  // from farDistance on it is not drawn.
  float nearDistance;
  float farDistance;
  // Percent of thinnable elements hidden in a field battle. It is read from the row of the
  // player's option, while the two distances of a battle come from row 3.
  std::int32_t battleThinning;
};
// The index is the clamped option value, so the rows must stay in option order and
// kSceneryLastDetailRow must name the last of them.
constexpr SceneryDetailRow kSceneryDetailRows[] = {
    {10.0f, 100.0f, 70},  {20.0f, 200.0f, 50},  {50.0f, 500.0f, 30},
    {100.0f, 1000.0f, 0}, {200.0f, 1500.0f, 0},
};
constexpr std::int32_t kSceneryLastDetailRow = 4;
// The row a field battle draws with, whatever the option says.
constexpr std::size_t kSceneryBattleDetailRow = 3;
// The detail pass's camera sees one degree wider than the stage camera.
constexpr float kSceneryFrameViewWidening = 0.0174533f;
// An element whose box is at most this wide along x and z is tested by its position alone.
constexpr float kSceneryPointCullWidth = 2.5f;

// ---- The scatter
constexpr float kSceneryScatterCentreWeight = 0.75f;
// The radius grows linearly from this value at camera distance 20 to twice this value at 75.
constexpr float kSceneryScatterBaseRadius = 12.5f;
// Beyond this camera distance nothing is strewn; nearer than the first, the radius stays.
constexpr float kSceneryScatterNearest = 20.0f;
constexpr float kSceneryScatterFarthest = 75.0f;
constexpr float kSceneryScatterLeastDensity = 0.1f;
// Elements a cell takes at density 1: the cap x 15 x 2 / 2,000.
constexpr std::int32_t kSceneryScatterPerCell = 30;
// Rows of the scatter mask (the strategy map's terrain cells along z).
constexpr std::uint32_t kSceneryScatterMaskRows = 768;
// Terrain cell flags: decoration may grow (bit 4), none at all (bit 13), the snow mark that
// selects the second shader variant (bit 14).
constexpr std::uint16_t kSceneryScatterCellFlag = 0x0010;
constexpr std::uint16_t kSceneryNoScatterCellFlag = 0x2000;
constexpr std::uint16_t kScenerySnowCellFlag = 0x4000;
// The fade begins at this share of the distance limit.
constexpr float kSceneryFadeStart = 0.75f;
// Must equal the number of tints that Initialize fills for each shade, since a level below this
// count is used as an index into them.
constexpr std::uint32_t kSceneryFadeLevels = 10;

// ---- Visibility
constexpr float kSceneryCellRange = 300.0f;
constexpr float kSceneryBattleCellRange = 600.0f;
// Cells whose fog state has this value or a higher one are left out of the visible list.
constexpr std::uint8_t kSceneryHiddenFogState = 6;
// The shadow pass draws elements within this horizontal distance of the camera target.
constexpr float kSceneryShadowRadius = 100.0f;
// Both ends of this range of kinds are included: 81, 82, 83 and 84 cast no shadow.
constexpr std::uint16_t kSceneryNoShadowFirst = 81;
constexpr std::uint16_t kSceneryNoShadowLast = 84;
// Colour factors of a shaded element that has no tint of its own. A fading strewn element carries
// a tint from the pool's table instead, whose shaded half uses 0.5.
constexpr std::array<float, 4> kSceneryShadedTint = {0.4f, 0.4f, 0.4f, 1.0f};

// ---- The sway: the tree species and their two variant groups in order, one key step each.
constexpr std::array<std::uint16_t, 18> kScenerySwayKinds = {4, 300, 301, 5, 302, 303, 6, 304, 305,
                                                             7, 306, 307, 8, 308, 309, 9, 310, 311};
// Multiplied by the position in the list above, so each entry draws its own sway speed and lean,
// and draws the same ones again every frame.
constexpr std::uint32_t kScenerySwayKeyStep = 12345;
// Bones 1 and 3 sway by sin(3 phase) and sin(2 phase) times 3 degrees, and the gust leans
// them by 2.1 and 1.05 degrees per unit of strength.
constexpr float kScenerySwayAmplitude = 0.0523599f;
constexpr float kScenerySwayLeanBone1 = 0.0366519f;
constexpr float kScenerySwayLeanBone3 = 0.0183260f;
// Added once per battle frame, not scaled by elapsed time, so the sway runs faster when Update is
// called more often.
constexpr float kScenerySwayClockStep = 0.01f;
constexpr float kSceneryGustStep = 1.0f;
// The wind the trees follow: the settings the battle's grass wind takes, so that trees and
// grass move alike.
constexpr float kSceneryGustPhaseRate = 0.01f;
constexpr float kSceneryGustDirectionBlend = 0.1f;
constexpr float kSceneryGustChance = 0.6f;
constexpr float kSceneryGustStrengthMin = 1.0f;
constexpr float kSceneryGustStrengthMax = 2.0f;
constexpr float kSceneryGustHold = 3.0f;
constexpr float kSceneryWindSpeedMin = 1.0f;
constexpr float kSceneryWindSpeedMax = 5.0f;
constexpr float kSceneryWindAmplitudeMin = 0.5f;
constexpr float kSceneryWindAmplitudeMax = 2.0f;
constexpr float kSceneryWindValues[3] = {10.0f, 1.3f, 0.5f};

// Left squared to spare the root; callers compare it with a squared range or with another squared
// distance.
float HorizontalSquared(float ax, float az, float bx, float bz) {
  const float dx = ax - bx;
  const float dz = az - bz;
  return dx * dx + dz * dz;
}

// Unlike the horizontal measure this one counts height, so a camera that rises straight up also
// moves elements to a lower detail. It serves the detail choice and the distance handed to the
// draw sink.
float EyeSquared(const CMapScenery& element, const Vector4& eye) {
  const float dx = element.position.x - eye.x;
  const float dy = element.position.y - eye.y;
  const float dz = element.position.z - eye.z;
  return dx * dx + dy * dy + dz * dz;
}

// A terrain cell's flag word under a world point, 0 outside the terrain.
std::uint16_t SceneryCellFlags(const CTerrainHeightField* terrain, float x, float z) {
  if (terrain == nullptr) return 0;
  // Truncation goes toward zero: a point less than one cell before the origin still gives index 0,
  // while one further out gives a negative index that becomes a huge unsigned one in the call
  // below.
  const std::int32_t i = SceneryTruncate((x - terrain->GetOriginX()) / terrain->GetCellSizeX());
  const std::int32_t j = SceneryTruncate((z - terrain->GetOriginZ()) / terrain->GetCellSizeZ());
  const TerrainCell* cell = terrain->GetCell(std::uint32_t(i), std::uint32_t(j));
  return cell != nullptr ? cell->flags : 0;
}

// The key a position adds to the scatter's running key: truncate(v x 100,000).
std::uint32_t SceneryPositionKey(float v) { return std::uint32_t(SceneryTruncate(v * 100000.0f)); }

}  // namespace

// ---- Frustum test

bool CMapScenery::IsInFrustum(const obgl::S_CAMERA& camera, const IMapSceneryStage* stage) const {
  const Matrix44& viewProjection = camera.viewProjectionMatrix;
  // The two strewn kinds skip the box test whatever their model's size, which keeps the test cheap
  // for elements that are replanted every frame.
  const bool scattered = kind == kSceneryScatterKindA || kind == kSceneryScatterKindB;
  const SceneryModelBounds* bounds = !scattered && model != nullptr ? model->Bounds() : nullptr;
  if (bounds != nullptr) {
    // The same factor that UpdateMatrix puts into the world matrix; without it the width would not
    // match the size drawn in a battle.
    const float f = SceneryScaleFactor(stage);
    const Vector4& lo = bounds->minimum;
    const Vector4& hi = bounds->maximum;
    // The widths are taken along the model's own axes, before the yaw. A box 2 wide at scale 1.5
    // measures 3, exceeds 2.5 and has its corners tested; at scale 1 it falls through to the point
    // test.
    if ((hi.x - lo.x) * scale.x * f > kSceneryPointCullWidth ||
        (hi.z - lo.z) * scale.z * f > kSceneryPointCullWidth) {
      BoxCorners corners;
      TransformBoxCorners(&corners, Vec3{lo.x, lo.y, lo.z}, Vec3{hi.x, hi.y, hi.z}, world);
      return BoxMayBeVisible(corners, viewProjection);
    }
  }
  const Vec4 clip = TransformPoint(Vec4{position.x, position.y, position.z, 1.0f}, viewProjection);
  // An outcode of zero means that the point lies outside none of the clip planes.
  return obgl::ComputeClipOutcode(clip, clip.w) == 0;
}

// ---- The frame

void CMapSceneryPool::CreateWind() {
  // Both objects live in the pool's own allocator, so they must be released before that allocator
  // is cleared, as Shutdown does.
  gust_.reset(obgl::CGust::Create(&allocator_));
  wind_.reset(obgl::grass::CWind::Create(&allocator_));
  // With either one missing the settings are skipped, and AnimateTrees, which checks both, leaves
  // the trees still.
  if (!gust_ || !wind_) return;
  gust_->SetPhaseSpeed(kSceneryGustPhaseRate);
  gust_->SetTargetDirection(Vector4{1.0f, 0.0f, 1.0f, 0.0f});
  gust_->SetBlendRate(kSceneryGustDirectionBlend);
  gust_->SetStrengthRange(kSceneryGustStrengthMin, kSceneryGustStrengthMax);
  gust_->SetHoldTime(kSceneryGustHold);
  gust_->SetFrequency(kSceneryGustChance);
  wind_->SetFrequencyRange(kSceneryWindSpeedMin, kSceneryWindSpeedMax);
  wind_->SetAmplitudeRange(kSceneryWindAmplitudeMin, kSceneryWindAmplitudeMax);
  wind_->SetAttributeValues(kSceneryWindValues[0], kSceneryWindValues[1], kSceneryWindValues[2]);
}

// The order matters. Strewn elements must be in their cells before the cells are collected, and
// the detail pass walks the list just collected; an element fresh from Init counts as not drawn
// until that pass has given it a level.
void CMapSceneryPool::Update() {
  ScatterNearCamera();
  CollectVisibleCells();
  SelectDetail();
  AnimateTrees();
}

// Takes away the last frame's strewn elements and plants new ones around the view. Every draw is
// keyed by cell and position, so a spot that stays in range grows the same plant each frame
// without anything being stored. In a battle it returns before touching the pool.
void CMapSceneryPool::ScatterNearCamera() {
  if (stage_ == nullptr || stage_->IsBattle()) return;
  // Freed before the camera and distance checks below, so that the plants vanish once the camera
  // moves too far away instead of staying behind.
  for (const std::int32_t index : scatter_)
    if (std::uint32_t(index) < kMapSceneryCapacity) Free((*elements_)[std::size_t(index)]);
  scatter_.clear();

  const obgl::CCamera* camera = stage_->Camera();
  const CTerrainHeightField* terrain = stage_->Terrain();
  if (camera == nullptr || terrain == nullptr) return;
  const Vector4& eye = camera->eye;
  const Vector4& target = camera->target;
  // Three quarters of the way from the eye to the target: eye x 0 and target x 40 give centre x
  // 30.
  const float centreX =
      eye.x * (1.0f - kSceneryScatterCentreWeight) + target.x * kSceneryScatterCentreWeight;
  const float centreZ =
      eye.z * (1.0f - kSceneryScatterCentreWeight) + target.z * kSceneryScatterCentreWeight;
  const float ex = eye.x - target.x, ey = eye.y - target.y;
  const float ez = eye.z - target.z, ew = eye.w - target.w;
  const float d = std::sqrt(ex * ex + ey * ey + ez * ez + ew * ew);
  // Written as a negated comparison so that a NaN distance also ends here.
  if (!(d <= kSceneryScatterFarthest)) return;

  const float clamped = std::clamp(d, kSceneryScatterNearest, kSceneryScatterFarthest);
  // Worked through for d = 47.5: r = 12.5 + 12.5 x 27.5 / 55 = 18.75, density = 156.25 / 351.56 =
  // 0.444, perCell = 13 and limit = 9.375 + 47.5 = 56.875.
  const float r =
      kSceneryScatterBaseRadius + kSceneryScatterBaseRadius * (clamped - kSceneryScatterNearest) /
                                      (kSceneryScatterFarthest - kSceneryScatterNearest);
  // Density falls with the square of the radius, so the number of plants stays roughly level while
  // the area they are spread over grows.
  const float density = std::max(kSceneryScatterBaseRadius * kSceneryScatterBaseRadius / (r * r),
                                 kSceneryScatterLeastDensity);
  const std::int32_t perCell = SceneryTruncate(float(kSceneryScatterPerCell) * density);
  const float limit = r / 2.0f + clamped;

  TerrainRect cells;
  terrain->GetCellRange(Rect2{centreX - r, centreZ - r, centreX + r, centreZ + r}, &cells);
  const std::span<const std::uint32_t> mask = stage_->ScatterMask();
  const float w = terrain->GetCellSizeX();
  const float h = terrain->GetCellSizeZ();
  // Carries the last slot taken from one plant to the next. No slot is freed inside the loops, so
  // the search need not start again from zero.
  std::uint32_t cursor = 0;
  for (std::int32_t iz = cells.top; iz < cells.bottom; ++iz) {
    for (std::int32_t ix = cells.left; ix < cells.right; ++ix) {
      // The mask is laid out column by column, lowest bit first. Cell ix = 2, iz = 5 is bit 2 x
      // 768 + 5 = 1541, which is bit 5 of word 48.
      const std::size_t bit = std::size_t(ix) * kSceneryScatterMaskRows + std::size_t(iz);
      // A cell beyond the end of the mask counts as unset, so an empty mask strews nothing.
      if (bit / 32 >= mask.size() || (mask[bit / 32] >> (bit % 32) & 1u) == 0) continue;
      const TerrainCell* cell = terrain->GetCell(std::uint32_t(ix), std::uint32_t(iz));
      if (cell == nullptr || (cell->flags & kSceneryNoScatterCellFlag) != 0) continue;
      // Without the grow bit every draw of the cell is skipped.
      if ((cell->flags & kSceneryScatterCellFlag) == 0) continue;
      const float cx = float(ix) * w + terrain->GetOriginX();
      const float cz = float(iz) * h + terrain->GetOriginZ();
      const std::uint32_t cellKey = std::uint32_t(iz) * 123456u + std::uint32_t(ix) * 789u;
      // The count varies from cell to cell but is fixed for each cell at a given density: a draw
      // of 20 with perCell 30 gives 70 x 30 / 100 = 21 plants.
      const std::int32_t n = (RandomFromKey(51, cellKey) + 50) * perCell / 100;
      for (std::int32_t i = 0; i < n; ++i) {
        std::uint32_t key =
            (std::uint32_t(iz) * 100u + std::uint32_t(ix)) * 100u + std::uint32_t(i);
        const float px = cx + float(RandomFromKey(100, key)) * w / 100.0f;
        // Mixing the x position in changes the key for the next draw. With the same key the z draw
        // would repeat the x draw, and the plants would line up along the cell's diagonal.
        key += SceneryPositionKey(px);
        const float pz = cz + float(RandomFromKey(100, key)) * h / 100.0f;
        // With both coordinates mixed in, the key now belongs to this spot; ScatterAt takes its
        // scale, yaw and kind from it.
        key += SceneryPositionKey(pz);
        const float ground = terrain->GetHeightAt(px, pz);
        const float gx = px - eye.x, gy = ground - eye.y, gz = pz - eye.z;
        const float e = std::sqrt(gx * gx + gy * gy + gz * gz);
        // Drops points of the square area that lie too far from the eye, where the fade has
        // already reached nothing.
        if (e > limit) continue;
        // A false result means that no further plant fits, so the whole scatter ends here and not
        // just this cell.
        if (!ScatterAt(px, pz, key, e, limit, cursor)) return;
      }
    }
  }
}

// Builds one plant from its key: offsets 0 to 2 give the scales, 3 the yaw and 4 the kind. It
// returns false when no slot is free, and also when this plant, which is still placed, has filled
// the cap.
bool CMapSceneryPool::ScatterAt(float px, float pz, std::uint32_t key, float eyeDistance,
                                float limit, std::uint32_t& cursor) {
  const auto grow = [key](std::uint32_t k) {
    // A draw of 40 gives a scale of 1.2; each axis has its own draw, so plants also differ in
    // proportion.
    return 1.0f + float(RandomFromKey(100, key + k)) * 0.5f / 100.0f;
  };
  SMapSceneryRecord record;
  record.scaleX = grow(0);
  record.scaleY = grow(1);
  record.scaleZ = grow(2);
  // Spreads the draw over a full turn starting at minus pi, so a draw of 50 gives yaw 0.
  record.yaw = float(RandomFromKey(100, key + 3)) * 2.0f * std::numbers::pi_v<float> / 100.0f -
               std::numbers::pi_v<float>;
  record.kind = std::uint16_t(kSceneryScatterKindA + RandomFromKey(2, key + 4));
  record.x = px;
  record.y = stage_->Terrain()->GetHeightAt(px, pz);
  record.z = pz;
  const std::int32_t slot = FirstFree(cursor);
  if (slot < 0) return false;
  cursor = std::uint32_t(slot);
  // Must come before the tint is chosen: Init clears the tint and works out from the terrain
  // whether the element is shaded.
  Place(cursor, record);
  CMapScenery& element = (*elements_)[cursor];
  const float inner = kSceneryFadeStart * limit;
  const float t = (std::clamp(eyeDistance, inner, limit) - inner) / (limit - inner);
  // With limit 40 the fade starts at 30. A distance of 35 gives t = 0.5 and level 5, which is
  // alpha 0.5, and a distance of 40 gives level 0, fully transparent.
  const std::int32_t level = SceneryTruncate((1.0f - t) * float(kSceneryFadeLevels));
  // Up to the start of the fade the level is 10, which has no table entry; the tint then stays
  // null and the plant is drawn without fading.
  if (level >= 0 && level < std::int32_t(kSceneryFadeLevels))
    element.tint = Tint(element.IsShaded() ? 1 : 0, std::uint32_t(level));
  scatter_.push_back(slot);
  return scatter_.size() < kSceneryScatterCap;
}

// Swaps in the last frame's list to tell which cells have left the view, then gathers the cells in
// range and sorts them by distance from the eye.
void CMapSceneryPool::CollectVisibleCells() {
  std::swap(visible_, previousVisible_);
  visible_.clear();
  // Clears just the marks set last time instead of the whole array. The index is the cell's offset
  // within cells_, so the pointers must come from the current grid; BuildGrid empties both lists
  // for that reason.
  for (CMapSceneryCell* cell : previousVisible_) visibleNow_[std::size_t(cell - cells_.data())] = 0;

  const obgl::CCamera* camera = stage_ != nullptr ? stage_->Camera() : nullptr;
  if (camera != nullptr) {
    const float range = stage_->IsBattle() ? kSceneryBattleCellRange : kSceneryCellRange;
    // Fog states share the index of the cells. A cell without a state counts as hidden, so an
    // empty span leaves nothing visible.
    const std::span<const std::uint8_t> fog = stage_->FogStates();
    for (std::size_t index = 0; index < cells_.size(); ++index) {
      CMapSceneryCell& cell = cells_[index];
      if (HorizontalSquared(cell.centreX, cell.centreZ, camera->eye.x, camera->eye.z) >=
              range * range ||
          index >= fog.size() || fog[index] >= kSceneryHiddenFogState)
        continue;
      visible_.push_back(&cell);
      visibleNow_[index] = 1;
    }
  }
  // Cells that left the view look their elements' models up again.
  for (CMapSceneryCell* cell : previousVisible_) {
    // The detail pass refreshes models in visible cells alone, so cells that have just dropped out
    // are handled here. Without a camera that is the whole previous list.
    if (visibleNow_[std::size_t(cell - cells_.data())] != 0) continue;
    for (CMapScenery* element : cell->elements)
      element->model = SceneryModelSlotOf(stage_, element->kind, element->detail);
  }
  if (camera == nullptr) return;
  const float eyeX = camera->eye.x, eyeZ = camera->eye.z;
  // Nearest cells come first, so when the draw sink refuses an entry and ends the submission, the
  // nearest cells have already been served.
  std::sort(visible_.begin(), visible_.end(),
            [eyeX, eyeZ](const CMapSceneryCell* a, const CMapSceneryCell* b) {
              return HorizontalSquared(a->centreX, a->centreZ, eyeX, eyeZ) <
                     HorizontalSquared(b->centreX, b->centreZ, eyeX, eyeZ);
            });
}

void CMapSceneryPool::SelectDetail() {
  const obgl::CCamera* camera = stage_ != nullptr ? stage_->Camera() : nullptr;
  if (camera == nullptr) return;
  // Works on a copy, which leaves the stage camera unchanged. The wider view gives a margin to
  // elements tested by position alone, which would otherwise vanish while part of them is still on
  // screen.
  cullCamera_ = *camera;
  cullCamera_.SetFovY(camera->fovY + kSceneryFrameViewWidening);
  // The frustum test reads the combined matrix, which has to be rebuilt after the change of the
  // view angle.
  cullCamera_.UpdateMatrices(false, false);

  // Clamped because the value indexes the table directly; a setting of 9 uses row 4 and a negative
  // one row 0.
  const std::int32_t itemLod =
      std::clamp(CSystemConfig::GetInstance().GetItemLod(), 0, kSceneryLastDetailRow);
  const bool battle = stage_->IsBattle();
  const SceneryDetailRow& row =
      kSceneryDetailRows[battle ? kSceneryBattleDetailRow : std::size_t(itemLod)];
  // With option 0 a battle still draws out to 1000 units but hides 70 percent of the thinnable
  // kinds; outside battles the share is 0.
  const std::int32_t thinning = battle ? kSceneryDetailRows[itemLod].battleThinning : 0;
  const float nearSquared = row.nearDistance * row.nearDistance;
  const float farSquared = row.farDistance * row.farDistance;
  for (CMapSceneryCell* cell : visible_) {
    for (CMapScenery* element : cell->elements) {
      // Anchors are placed like other elements but get no model level, so no pass draws them.
      if (SceneryKindIsAnchor(element->kind)) {
        element->detail = kSceneryNotDrawn;
        continue;
      }
      // The key comes from the position, so the same elements stay hidden from frame to frame
      // instead of flickering. Position x 12.5, z 30 gives key 1280.
      const bool thinned =
          SceneryKindIsThinnable(element->kind) &&
          ChanceFromKey(thinning, std::uint32_t(SceneryTruncate(element->position.x * 100.0f +
                                                                element->position.z)));
      if (thinned || !element->IsShown()) {
        element->detail = kSceneryNotDrawn;
      } else {
        const float d = EyeSquared(*element, camera->eye);
        // Option 2 outside a battle has limits 50 and 500: distance 60 is 3600 squared, not below
        // 2500 but below 250000, so the far model is chosen.
        std::uint8_t level = d < nearSquared  ? kSceneryNearModel
                             : d < farSquared ? kSceneryFarModel
                                              : kSceneryNotDrawn;
        // Tested last, so the box work is spent on elements that are within drawing distance.
        if (level != kSceneryNotDrawn && !element->IsInFrustum(cullCamera_, stage_))
          level = kSceneryNotDrawn;
        element->detail = level;
      }
      // Done for hidden elements too, so that the model pointer always matches the level just set.
      element->model = SceneryModelSlotOf(stage_, element->kind, element->detail);
    }
  }
}

// Poses the shared model slot of each tree kind once per battle frame. All elements that use a
// slot sway together, and outside a battle the clock stands still.
void CMapSceneryPool::AnimateTrees() {
  if (stage_ == nullptr || !stage_->IsBattle() || !gust_ || !wind_) return;
  // The gust has to move on first, because the wind then takes its values from it.
  gust_->Update(kSceneryGustStep);
  wind_->UpdateFromGust(*gust_);
  const Vector4& direction = wind_->Direction();
  // A level axis at right angles to the wind, so turning about it leans the tree along the wind:
  // wind along x gives an axis along z.
  const gfx9::D3DXVECTOR3 axis{direction.z, 0.0f, -direction.x};
  const float strength = wind_->Strength();
  CMapSceneryModelLibrary* library = stage_->Library();
  for (std::size_t p = 0; p < kScenerySwayKinds.size() && library != nullptr; ++p) {
    const std::uint32_t key = kScenerySwayKeyStep * std::uint32_t(p);
    CSceneryModelSlot* slot = library->Slot(SceneryModelIndex(kScenerySwayKinds[p], 0));
    if (slot == nullptr) continue;
    // The rotation below is multiplied onto the bone in place. Starting from the rest pose each
    // time keeps the turns from adding up frame after frame.
    slot->ResetPose();
    const float f1 = 0.5f + float(RandomFromKey(100, key)) * 1.5f / 100.0f;
    // The lean grows with the wind: a draw of 50 gives 1.25, which at strength 2 becomes 2.5 and
    // leans bone 1 by 2.5 x 2.1 = 5.25 degrees.
    const float f2 = (0.5f + float(RandomFromKey(100, key + 1)) * 1.5f / 100.0f) * strength;
    const float phase = swayClock_ * f1;
    const float angles[2] = {
        FastSin(3.0f * phase) * kScenerySwayAmplitude + f2 * kScenerySwayLeanBone1,
        FastSin(2.0f * phase) * kScenerySwayAmplitude + f2 * kScenerySwayLeanBone3};
    const std::uint32_t bones[2] = {1, 3};
    for (std::size_t b = 0; b < 2; ++b) {
      // A model with too few bones keeps those it has not got out of the sway instead of being
      // indexed past its end.
      if (bones[b] >= slot->BoneCount()) continue;
      Matrix44 rotation{};
      gfx9::D3DXMatrixRotationAxis(&rotation, &axis, angles[b]);
      Matrix44& bone = slot->BoneMatrices()[bones[b]];
      bone = MatrixProduct(bone, rotation);
    }
    slot->SetDrawMatrix(slot->GetDrawMatrix(), -1);
  }
  swayClock_ += kScenerySwayClockStep;
}

// Fills either the caller's queue for shadows or the pool's own queue for the normal pass. Both
// read the visible cells and levels that Update left, so Update has to run before either.
void CMapSceneryPool::Submit(CStageDrawCoordinator* queue, bool shadowPass) {
  const CRenderOptions* options = GetRenderOptions();
  if (shadowPass && (options == nullptr || options->shadow == 0)) return;
  scratchUsed_ = 0;
  CStageDrawCoordinator* target = queue;
  if (!shadowPass) {
    // A new frame: every queue that took the last one's entries has drawn them, the shadow
    // queue at the start of that frame's targets and the pool's own in its instance pass.
    if (nodes_) nodes_->Rewind();
    // No buckets means that the queue has no storage. Begin must succeed before entries go in, and
    // Flush below closes the same round.
    if (queue_.BucketCount() == 0 || !queue_.Begin(nullptr)) return;
    target = &queue_;
  }
  if (target != nullptr) SubmitCells(*target, shadowPass, options);
  // Just the pool's own queue is flushed here; the shadow queue was opened by the caller and is
  // left to it.
  if (!shadowPass) queue_.Flush(nullptr, false, false, false);
}

// Walks the visible cells from near to far and hands each drawable element to the sink with its
// model slot, matrix, distance, shader variant and tint.
void CMapSceneryPool::SubmitCells(CStageDrawCoordinator& queue, bool shadowPass,
                                  const CRenderOptions* options) {
  const obgl::CCamera* camera = stage_ != nullptr ? stage_->Camera() : nullptr;
  CMapSceneryModelLibrary* library = stage_ != nullptr ? stage_->Library() : nullptr;
  if (camera == nullptr || library == nullptr || sink_ == nullptr || !nodes_) return;
  // The shader variant is a sum: the base, this offset for the top graphics setting and, per
  // element, the offset for a snow cell.
  const std::int32_t graphics =
      options != nullptr && options->topOtherGraphics != 0 ? kSceneryVariantTopGraphics : 0;
  const CTerrainHeightField* terrain = stage_->Terrain();
  for (CMapSceneryCell* cell : visible_) {
    for (CMapScenery* element : cell->elements) {
      // Also drops elements marked as not drawn, which relies on that mark ranking above the far
      // level.
      if (element->detail > kSceneryFarModel) continue;
      if (shadowPass &&
          ((element->kind >= kSceneryNoShadowFirst && element->kind <= kSceneryNoShadowLast) ||
           HorizontalSquared(element->position.x, element->position.z, camera->target.x,
                             camera->target.z) > kSceneryShadowRadius * kSceneryShadowRadius))
        continue;
      // Built from kind and level, the same pair that SelectDetail used for the model pointer, so
      // both name the same slot.
      const std::uint32_t slot = SceneryModelIndex(element->kind, element->detail);
      if (!library->CanDraw(slot) || element->model == nullptr) continue;
      // The slot is shared by all elements of this kind and level, so its matrix has to be set
      // anew right before each submission.
      element->model->SetDrawMatrix(&element->world, -1);
      std::int32_t variant = kSceneryShadowVariant;
      const float* tint = nullptr;
      if (!shadowPass) {
        variant = kSceneryVariantBase + graphics;
        if ((SceneryCellFlags(terrain, element->position.x, element->position.z) &
             kScenerySnowCellFlag) != 0)
          variant += kSceneryVariantSnowCell;
        // The element's own tint comes first, as it carries the fade; the fixed shade colour
        // applies when there is none.
        tint = element->tint != nullptr ? element->tint
               : element->IsShaded()    ? kSceneryShadedTint.data()
                                        : nullptr;
      }
      if (!sink_->Submit(queue, *nodes_, slot, element->world, EyeSquared(*element, camera->eye),
                         variant, tint, shadowPass))
        return;
      // Reached only after the sink accepted the entry, so refused ones are not counted.
      library->CountDraw(slot);
    }
  }
}

// Draws what the last normal Submit queued. The device's cached states are dropped first, so that
// a state changed elsewhere is not taken as still set.
void CMapSceneryPool::Render(obgl::CDX9GraphicsDevice* device, obgl::CScene* scene) {
  if (device != nullptr) device->InvalidateCachedStates();
  if (scene != nullptr) queue_.Render(*scene);
}
