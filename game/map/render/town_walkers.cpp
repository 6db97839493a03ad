// The town walkers: the focus base, its paths and the walk along them.
#include "game/map/render/town_walkers.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/camera.h"
#include "game/map/geometry/map_queries.h"
#include "game/map/layers/road_layer.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/units/presentation/figure_renderer.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/town_layout.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/sim_presentation.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

namespace {

// Below this a walker is on its point already and takes no step towards it.
constexpr float kWalkerStandStill = 1.1920929e-5f;

// The length of the difference of two four-component points.
float WalkerDistance4(const Vector4& a, float bx, float by, float bz, float bw) {
  const float dx = a.x - bx;
  const float dy = a.y - by;
  const float dz = a.z - bz;
  const float dw = a.w - bw;
  return std::sqrt(dx * dx + dy * dy + dz * dz + dw * dw);
}

// The sum of the three development values of the base, held to what a full town has: a
// record whose values lie outside their ranges must not push the walker count beyond its
// 32..512.
std::int32_t WalkerTownSize(const CKyoten& base) {
  const std::int32_t sum = base.GetShougyou() + base.GetKokudaka() + base.GetHeishitsu();
  return std::clamp(sum, 0, kWalkerFullTown);
}

bool IsWalking(const TownWalker& walker) { return walker.kind == 0 || walker.kind == 1; }

}  // namespace

void CTownWalkers::Reset() {
  for (TownWalker& walker : walkers_) walker.kind = kInactiveWalker;
  focusId_ = -1;
  activeCount_ = kTownWalkersAtStart;
  siegeCounter_ = 0;
  // The focus search waits for this counter to reach 60, so after a reset the first 60 updates
  // with a near camera find no focus and end without anything to draw.
  frameCounter_ = 0;
}

const CKyoten* CTownWalkers::Focus() const { return focusId_ >= 0 ? GetKyoten(focusId_) : nullptr; }

void CTownWalkers::Update(const obgl::S_CAMERA& camera) {
  // Cleared first, so that whichever early return ends the update, Draw shows nothing; only a run
  // through the whole walking loop sets it again.
  drawable_ = false;
  if (links_.random == nullptr) return;
  const Vector4& eye = camera.eye;
  const Vector4& target = camera.target;
  // Written as a negated "nearer than", so that a distance that is not a number ends the update
  // too. An update ended here does not count towards the next focus search.
  if (!(WalkerDistance4(eye, target.x, target.y, target.z, target.w) < kWalkerCameraDistance))
    return;
  if (frameCounter_ < kWalkerFocusPeriod)
    ++frameCounter_;
  else
    EvaluateFocus(camera);
  if (!IsActiveMapObject(Focus())) return;

  // Walkers past the count are neither moved nor drawn but keep kind and route, so they carry on
  // where they stood once the count rises again.
  const std::int32_t count = std::clamp(activeCount_, 0, kTownWalkerCount);
  for (std::int32_t i = 0; i < count; ++i) {
    TownWalker& walker = walkers_[std::size_t(i)];
    if (!IsWalking(walker)) continue;
    // A steady pace of its own, a little varied every update.
    const auto cube = std::uint32_t(i) * std::uint32_t(i) * std::uint32_t(i);
    const float f = float(RandomFromKey(100, cube));
    const float g = float(links_.random->Int(100));
    // The first factor varies around 1 from update to update, the second is the walker's own speed
    // between the slowest and the fastest. With f = 50 and g = 50 it is (0.1 + 0.9) * (0.001 +
    // 0.0005) = 0.0015 world units for this update.
    const float v = (g * 0.2f / 100.0f + 0.9f) *
                    (f * (kWalkerFastest - kWalkerSlowest) / 100.0f + kWalkerSlowest);
    // Walk indexes the paths unchecked, so the route is tested here. It can be out of range after
    // a respawn for a town without lines: PickRoute then returns early and leaves the old indices.
    // Such a walker stays inactive until the next Respawn.
    const bool onPath = walker.path >= 0 && std::size_t(walker.path) < paths_.size() &&
                        walker.current >= 0 &&
                        std::size_t(walker.current) < paths_[std::size_t(walker.path)].size();
    if (!onPath) {
      walker.kind = kInactiveWalker;
      continue;
    }
    Walk(walker, v);
    walker.animationTime += kWalkerAnimationStep;
  }
  drawable_ = true;
}

void CTownWalkers::EvaluateFocus(const obgl::S_CAMERA& camera) {
  const Vector4& target = camera.target;
  const CKyoten* nearest = FindNearestBase({target.x, target.z});
  WorldPoint at;
  // The order matters: the base is checked before it is used, and GetWorldPosition fills the point
  // before the distance reads it. The last test keeps walkers on their routes while the nearest
  // base is still the focus. When the condition fails, the previous focus stays.
  if (IsActiveMapObject(nearest) && nearest->GetDistrictCount() > 0 &&
      nearest->GetWorldPosition(at) &&
      WalkerDistance4(target, at.x, at.y, at.z, at.w) < kWalkerFocusDistance &&
      nearest->GetIndex() != focusId_)
    Respawn(*nearest);
  if (const CKyoten* focus = Focus(); IsActiveMapObject(focus)) {
    // One step per evaluation in either direction, so the street empties and fills gradually
    // instead of at once.
    siegeCounter_ = IsInKaisen(focus) ? std::min(siegeCounter_ + 1, kWalkerSiegeSteps)
                                      : std::max(siegeCounter_ - 1, 0);
    const std::int32_t town = WalkerTownSize(*focus);
    // Integer arithmetic, multiplying before dividing so that small towns do not round to nothing.
    // A town of 0 gives 32 walkers and a full one 32 + 480 = 512; with the siege counter at 25 the
    // full town has 512 * 25 / 50 = 256, and at 50 none.
    activeCount_ =
        (kTownWalkersAtLeast + (kTownWalkerCount - kTownWalkersAtLeast) * town / kWalkerFullTown) *
        (kWalkerSiegeSteps - siegeCounter_) / kWalkerSiegeSteps;
  }
  frameCounter_ = 0;
}

void CTownWalkers::Walk(TownWalker& walker, float v) {
  // Paths are flat: the y of a path point is the world z.
  const Vec2 point = paths_[std::size_t(walker.path)][std::size_t(walker.current)];
  const float dx = point.x - walker.x;
  const float dz = point.y - walker.z;
  const float squared = dx * dx + dz * dz;
  // A step that would pass the point ends exactly on it and the rest of the step is dropped, so a
  // walker cannot overshoot and swing around its point.
  if (v * v > squared) {
    walker.x = point.x;
    walker.z = point.y;
    // The order of start and end gives the direction; PickRoute never makes them equal.
    if (walker.start < walker.end) {
      if (walker.current < walker.end)
        ++walker.current;
      else
        PickRoute(walker);
    } else if (walker.current > walker.end) {
      --walker.current;
    } else {
      // At the end the walker does not turn back from where it stands: PickRoute moves it to the
      // start of a new route, possibly on another path.
      PickRoute(walker);
    }
    return;
  }
  const float distance = std::sqrt(squared);
  // Guards the divisions below against a distance of zero, which gets this far when v is zero as
  // well.
  if (distance < kWalkerStandStill) return;
  walker.x += v * dx / distance;
  walker.z += v * dz / distance;
}

void CTownWalkers::Respawn(const CKyoten& base) {
  // Must come before BuildPaths, which finds the town through Focus().
  focusId_ = base.GetIndex();
  BuildPaths();
  if (links_.random == nullptr) return;
  // All walkers are set up, not just the active ones, because a later evaluation may raise the
  // count without a respawn.
  for (TownWalker& walker : walkers_) {
    walker.kind = std::uint8_t(links_.random->Int(2));
    walker.animationTime = 0;
    PickRoute(walker);
  }
}

void CTownWalkers::BuildPaths() {
  // Cleared before the checks, so a failed build leaves no paths of the previous town.
  paths_.clear();
  const CKyoten* focus = Focus();
  if (!IsActiveMapObject(focus) || links_.lines == nullptr) return;
  const TownBounds bounds = GetTownBoundsOf(focus);
  const Rect2 town{bounds[0], bounds[1], bounds[2], bounds[3]};
  const CRoadLayer& layer = *links_.lines;
  // The lines the map adds (the towns' among them) follow the world's roads in the layer.
  for (std::uint32_t id = layer.DynamicStart(); id < layer.PolylineSlotCount(); ++id) {
    const MapPolyline* line = layer.GetPolyline(id);
    // PickRoute relies on two points or more: it needs a start and a different end.
    if (line == nullptr || line->pointCount < 2) continue;
    const std::span<const MapLayerPoint> points(line->points, line->pointCount);
    // One point inside the town is enough, and the line is then taken whole, including any stretch
    // outside.
    const bool inTown = std::any_of(points.begin(), points.end(), [&town](const MapLayerPoint& p) {
      return PointInRect({p.x, p.y}, town);
    });
    if (!inTown) continue;
    std::vector<Vec2>& path = paths_.emplace_back();
    path.reserve(points.size());
    for (const MapLayerPoint& p : points) path.push_back({p.x, p.y});
  }
}

void CTownWalkers::PickRoute(TownWalker& walker) {
  if (paths_.empty() || links_.random == nullptr) return;
  CRandomStream& random = *links_.random;
  walker.path = random.Int(std::int32_t(paths_.size()));
  const std::vector<Vec2>& path = paths_[std::size_t(walker.path)];
  const auto n = std::int32_t(path.size());
  // Forward with n = 5: start is 0..3, and for start = 1 the end is 2 + Int(3), so 2..4. Backward,
  // start is 1..4 and end lies below it. Either way the two differ and stay on the path.
  if (random.Percent(50)) {
    walker.start = random.Int(n - 1);
    walker.end = walker.start + 1 + random.Int(n - walker.start - 1);
  } else {
    walker.start = random.Int(n - 1) + 1;
    walker.end = random.Int(walker.start);
  }
  // The walker is placed on the start point, so it heads for the neighbour on the side of the end,
  // which is always a valid index.
  walker.current = walker.start < walker.end ? walker.start + 1 : walker.start - 1;
  walker.x = path[std::size_t(walker.start)].x;
  walker.z = path[std::size_t(walker.start)].y;
}

void CTownWalkers::Draw() {
  if (!drawable_ || figures_ == nullptr) return;
  const std::int32_t count = std::clamp(activeCount_, 0, kTownWalkerCount);
  // Both passes below go through this one filter, so each type added after PrepareBatches has been
  // registered before it.
  const auto walking = [this, count](auto&& visit) {
    for (std::int32_t i = 0; i < count; ++i) {
      const TownWalker& walker = walkers_[std::size_t(i)];
      if (IsWalking(walker)) visit(walker, kWalkerFigureType + walker.kind);
    }
  };
  walking([this](const TownWalker&, std::int32_t type) { figures_->RegisterFigure(type); });
  figures_->PrepareBatches();
  walking([this](const TownWalker& walker, std::int32_t type) {
    const float ground =
        links_.terrain != nullptr ? links_.terrain->GetHeightAt(walker.x, walker.z) : 0.0f;
    figures_->AddFigure(type, walker.x, ground + kWalkerFigureLift, walker.z, walker.animationTime);
  });
}
