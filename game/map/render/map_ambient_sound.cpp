// The map's ambient sound: file 724's points, the enabled test and the re-evaluation of the
// bed, the two point lists, the open water and the general loop.
#include "game/map/render/map_ambient_sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/scene/camera.h"
#include "game/command/order_frame.h"
#include "game/core/sound/sound_manager.h"
#include "game/map/geometry/map_scales.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/view/map_camera.h"
#include "game/ui/core/widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_setup.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/process_log.h"

namespace {

constexpr std::size_t kAmbientPointBytes = 4;
constexpr std::size_t kAmbientCountBytes = 4;
// The listener sits a tenth of the way from the eye to the target; the hearing point a
// quarter of the way from the target back to the eye.
constexpr float kAmbientListenerTargetShare = 0.1f;
constexpr float kAmbientHearingEyeShare = 0.25f;
// The listener must move this share of the eye-target distance to re-evaluate at once.
constexpr float kAmbientMoveShare = 0.25f;
// The point lists are searched within this many eye-target distances of the hearing point;
// the open-water loop stays while the hearing point keeps within the other.
constexpr float kAmbientSearchRadius = 1.8f;
constexpr float kAmbientOpenWaterKeep = 1.5f;

float AmbientDistance3(const AmbientVector& a, const AmbientVector& b) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Leaves out the root: the point search compares squares only, against the squared radius.
float AmbientDistanceSquared3(const AmbientVector& a, const AmbientVector& b) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return dx * dx + dy * dy + dz * dz;
}

// Callers pass shares that add up to 1, which keeps the result on the line between the two points.
// The fourth component is blended like the others.
AmbientVector AmbientBlend(const AmbientVector& a, float aShare, const AmbientVector& b,
                           float bShare) {
  AmbientVector out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = aShare * a[i] + bShare * b[i];
  return out;
}

// One list of file 724 from `at`: its count, then its points; false, nothing kept, when the
// count runs past the file's end.
bool ReadAmbientList(std::span<const std::uint8_t> file, std::size_t& at,
                     std::vector<AmbientSoundPoint>& points, const char* name) {
  // The position never passes the file's size, so the subtraction cannot wrap.
  if (file.size() - at < kAmbientCountBytes) {
    CProcessLog::Instance().Printf(
        "ambient sound points (file 724): the file ends before list %s's count: no points\n", name);
    return false;
  }
  std::uint32_t count = 0;
  std::memcpy(&count, file.data() + at, sizeof count);
  at += kAmbientCountBytes;
  // Whole points only: with 10 bytes left, 10 / 4 = 2, so a count of 3 is refused before the
  // resize. Bytes after the counted points are no error; the position is left there, and list B is
  // read from where list A ended.
  const std::size_t present = (file.size() - at) / kAmbientPointBytes;
  if (count > present) {
    CProcessLog::Instance().Printf(
        "ambient sound points (file 724): list %s counts %u points, the file holds %zu: no "
        "points\n",
        name, count, present);
    return false;
  }
  points.resize(count);
  for (AmbientSoundPoint& point : points) {
    std::memcpy(&point.x, file.data() + at, sizeof point.x);
    std::memcpy(&point.z, file.data() + at + sizeof point.x, sizeof point.z);
    at += kAmbientPointBytes;
  }
  return true;
}

bool IsAmbientSceneType(std::int32_t type) {
  return std::find(kAmbientSceneTypes.begin(), kAmbientSceneTypes.end(), type) !=
         kAmbientSceneTypes.end();
}

}  // namespace

// The stage is kept by pointer and must outlive its use here. An empty file counts as success
// without points. If either list is bad, both are emptied, yet the object still works after false:
// the bed, the open water and the general loop do not need the lists.
bool CMapAmbientSound::Initialize(const CStageRender& stage, std::span<const std::uint8_t> file) {
  stage_ = &stage;
  pointsA_.clear();
  pointsB_.clear();
  currentA_ = channelA_ = currentB_ = channelB_ = -1;
  bedKind_ = -1;
  bedPosition_ = {};
  generalChannel_ = -1;
  listener_ = {0.0f, 0.0f, 0.0f, 1.0f};
  enabled_ = false;
  frameCounter_ = 0;
  lastOpenWater_ = {};
  if (file.empty()) return true;
  std::size_t at = 0;
  if (ReadAmbientList(file, at, pointsA_, "A") && ReadAmbientList(file, at, pointsB_, "B"))
    return true;
  pointsA_.clear();
  pointsB_.clear();
  return false;
}

// An active strategy panel silences the map only when the callback is set; without one that test
// is passed over. A true result also means that there is a stage.
bool CMapAmbientSound::AmbienceAllowed() const {
  if (const widget* root = GetRootWidget(); root != nullptr &&
                                            root->IsKindOf(kAmbientStrategyScreenType) &&
                                            strategyPanelActive_ && strategyPanelActive_(*root))
    return false;
  return GetPlayerSeiryoku() != nullptr && stage_ != nullptr && stage_->MapMode() != 1 &&
         SoundEffectHold.held == 0 && IsAmbientSceneType(GetCurrentSceneType());
}

// The switch comes first, so turning off takes effect at once, whatever the camera does. After
// that the sounds are evaluated again either because the listener has moved far enough or because
// enough still calls have gone by.
void CMapAmbientSound::Update() {
  SetEnabled(AmbienceAllowed());
  if (!enabled_) return;
  AmbientVector eye{}, target{};
  if (!CameraPoints(&eye, &target)) return;
  const AmbientVector listener =
      AmbientBlend(eye, 1.0f - kAmbientListenerTargetShare, target, kAmbientListenerTargetShare);
  // The limit grows with the view: with the eye 400 units from the target, a move of more than 100
  // re-evaluates at once. listener_ is the place of the last evaluation made here, not of the last
  // call, so slow small moves add up until they pass the limit.
  if (AmbientDistance3(listener, listener_) <= kAmbientMoveShare * AmbientDistance3(target, eye)) {
    if (frameCounter_ < kAmbientStillFrames) {
      ++frameCounter_;
      return;
    }
    frameCounter_ = 0;
  }
  listener_ = listener;
  UpdateSounds();
}

// Does nothing unless the state changes, so it can run on every Update. Turning on evaluates at
// once instead of waiting for a move. Turning off fades the three loops and the bed and forgets
// handles and points, so the next turn-on starts from nothing.
void CMapAmbientSound::SetEnabled(bool on) {
  if (on == enabled_) return;
  if (on) {
    enabled_ = true;
    UpdateSounds();
    return;
  }
  enabled_ = false;
  for (std::int32_t* channel : {&channelA_, &channelB_, &generalChannel_}) {
    if (IsSeHandlePlaying(*channel)) StopSeChannel(*channel, kAmbientOffFadeMs);
    *channel = -1;
  }
  currentA_ = currentB_ = -1;
  StopAmbientBed();
  bedKind_ = -1;
}

// The order matters: UpdateBed reads currentA_ and currentB_ as the previous evaluation left them,
// because the lists are searched after it. A newly won point can therefore take the bed only from
// the next evaluation on.
void CMapAmbientSound::UpdateSounds() {
  UpdateBed();
  UpdateListA();
  UpdateListB();
  // A general loop that is no longer playing gives up its handle here and is started again on the
  // next line.
  if (!IsSeHandlePlaying(generalChannel_)) generalChannel_ = -1;
  if (generalChannel_ == -1) generalChannel_ = PlaySe(kAmbientGeneralSound, 1, 3);
}

// Picks one bed by rank: an active base in reach, then list B's point, then list A's, then the
// ground under the target. Too high a zoom level, or no camera, leaves -1, and that too is handed
// on, so an earlier bed does not stay.
void CMapAmbientSound::UpdateBed() {
  std::int32_t kind = -1;
  std::array<float, 2> position{};
  AmbientVector eye{}, target{};
  const std::int32_t zoom = ZoomLevel();
  if (CameraPoints(&eye, &target) && zoom >= 0 && zoom <= kAmbientBedZoomLimit) {
    // The focus is the base nearest the target; its place is taken from its map point, which
    // holds also where its world position was set before the stage existed.
    const CPoint look = WorldToMapPoint(Vec2{target[0], target[2]});
    const CKyoten* focus = FindNearestKyoten(MapPoint{look.x, look.y});
    const Vec2 at = focus != nullptr
                        ? MapPointToWorldXZ(CPoint{focus->GetPosition().x, focus->GetPosition().y})
                        : Vec2{};
    if (IsActiveMapObject(focus) &&
        std::hypot(at.x - target[0], at.y - target[2]) <= kAmbientBedReach) {
      kind = kAmbientBedBase;
      position = {at.x, at.y};
    } else {
      // List B's point, when both are near, takes the bed from list A's.
      const auto nearPoint = [&](std::int32_t current, const std::vector<AmbientSoundPoint>& points,
                                 std::int32_t bed) {
        // A negative index means that the list has no point now. Any other came from the search
        // over the same list, so it is within range.
        if (current < 0) return;
        const AmbientSoundPoint& point = points[std::size_t(current)];
        // The second component of this vector is the world z, hence the comparison with target[2]
        // below.
        const Vec2 p = ItemPointToWorldXY(point.x, point.z);
        if (std::hypot(p.x - target[0], p.y - target[2]) > kAmbientBedReach) return;
        kind = bed;
        position = {p.x, p.y};
      };
      nearPoint(currentA_, pointsA_, kAmbientBedListA);
      nearPoint(currentB_, pointsB_, kAmbientBedListB);
      // The terrain test must come before the casts: a negative coordinate has no valid conversion
      // to an unsigned number. The division gives the cell, so with cells 10 wide an x of 25 falls
      // in cell 2.
      if (kind == -1 && OnTerrain(target[0], target[2])) {
        const CTerrainHeightField& terrain = stage_->MainTerrain();
        const TerrainCell* cell =
            terrain.GetCell(std::uint32_t(target[0] / terrain.GetCellSizeX()),
                            std::uint32_t(target[2] / terrain.GetCellSizeZ()));
        if (cell != nullptr && cell->material == kAmbientBedGroundType) {
          kind = kAmbientBedListB;
          position = {target[0], target[2]};
        }
      }
    }
  }
  SetAmbientBed(kind);
  bedKind_ = kind;
  bedPosition_ = position;
}

void CMapAmbientSound::UpdateListA() {
  UpdateList({&pointsA_, &currentA_, &channelA_, kAmbientListASound, kAmbientListAZoomLimit});
}

// False means that the zoom is out of range or there is no camera; the loop is then already
// stopped and open water is not tried. Otherwise the water may use channelB_ when no point holds
// it. currentB_ at -1 with a live channelB_ marks the open-water loop.
void CMapAmbientSound::UpdateListB() {
  if (!UpdateList({&pointsB_, &currentB_, &channelB_, kAmbientListBSound, kAmbientListBZoomLimit}))
    return;
  if (currentB_ == -1) UpdateOpenWater();
}

// Finds the point nearest the hearing point and moves the list's single loop to it. True means
// that the search ran, even if no point won.
bool CMapAmbientSound::UpdateList(const PointList& list) {
  std::int32_t& current = *list.current;
  std::int32_t& channel = *list.channel;
  const std::int32_t zoom = ZoomLevel();
  AmbientVector eye{}, target{};
  if (zoom < 0 || zoom > list.zoomLimit || !CameraPoints(&eye, &target)) {
    if (IsSeHandlePlaying(channel)) StopSeChannel(channel, kAmbientRangeFadeMs);
    current = channel = -1;
    return false;
  }
  const float radius = kAmbientSearchRadius * AmbientDistance3(target, eye);
  const AmbientVector hearing =
      AmbientBlend(target, 1.0f - kAmbientHearingEyeShare, eye, kAmbientHearingEyeShare);
  std::int32_t winner = -1;
  AmbientVector winnerPosition{};
  // Starting at the squared radius shuts out points beyond it. With the eye 100 from the target
  // the radius is 180 and the limit 32400. A point 150 away on the ground and 120 in height passes
  // the flat test with 22500, but fails the full one with 36900.
  float nearest = radius * radius;
  for (std::size_t i = 0; i < list.points->size(); ++i) {
    // The horizontal distance alone bounds the distance from below: a point it puts out of
    // the running is left without its height lookups.
    const AmbientSoundPoint& point = (*list.points)[i];
    const Vec2 flat = ItemPointToWorldXY(point.x, point.z);
    const float dx = flat.x - hearing[0], dz = flat.y - hearing[2];
    if (dx * dx + dz * dz >= nearest) continue;
    const AmbientVector p = PointPosition(point);
    const float d = AmbientDistanceSquared3(p, hearing);
    if (d < nearest) {
      nearest = d;
      winner = std::int32_t(i);
      winnerPosition = p;
    }
  }
  // A loop that has ended gives up its point as well. Otherwise the same winner would equal
  // current on the next line and stay silent.
  if (!IsSeHandlePlaying(channel)) current = channel = -1;
  // With no winner and no current point this leaves the channel alone, so an open-water loop in
  // list B plays on.
  if (winner == current) return true;
  if (winner >= 0) {
    // Stopped whenever it holds a loop: in list B that may be the open water's, which no
    // point owns.
    if (channel != -1) StopSeChannel(channel, kAmbientRangeFadeMs);
    channel =
        PlaySePositional(list.sound, winnerPosition[0], winnerPosition[1], winnerPosition[2], 1, 3);
  } else if (IsSeHandlePlaying(channel)) {
    StopSeChannel(channel, kAmbientOffFadeMs);
    channel = -1;
  }
  current = winner;
  return true;
}

// Plays list B's sound at the hearing point itself while that lies over water or off the terrain.
// Called only when no point holds channelB_.
void CMapAmbientSound::UpdateOpenWater() {
  AmbientVector eye{}, target{};
  if (!CameraPoints(&eye, &target)) return;
  const AmbientVector hearing =
      AmbientBlend(target, 1.0f - kAmbientHearingEyeShare, eye, kAmbientHearingEyeShare);
  const CTerrainHeightField& terrain = stage_->MainTerrain();
  // OnTerrain goes first so that heights are asked only for places on the terrain. Ground at or
  // above the water level counts as land and ends the loop.
  if (OnTerrain(hearing[0], hearing[2]) && terrain.GetWaterHeight(hearing[0], hearing[2]) <=
                                               terrain.GetHeightAt(hearing[0], hearing[2])) {
    if (channelB_ != -1) StopSeChannel(channelB_, kAmbientRangeFadeMs);
    channelB_ = -1;
    return;
  }
  // With the eye 200 from the target, the loop stays where it was started until the hearing point
  // is more than 300 away, and is then started anew. lastOpenWater_ has a meaning only while
  // channelB_ holds a loop.
  if (channelB_ != -1 && AmbientDistance3(hearing, lastOpenWater_) <=
                             kAmbientOpenWaterKeep * AmbientDistance3(target, eye))
    return;
  if (channelB_ != -1) StopSeChannel(channelB_, kAmbientRangeFadeMs);
  channelB_ = PlaySePositional(kAmbientListBSound, hearing[0], hearing[1], hearing[2], 1, 3);
  lastOpenWater_ = hearing;
}

// On false the outputs are left untouched. A true result also proves that stage_ is set, which the
// callers rely on when they go on to use the terrain.
bool CMapAmbientSound::CameraPoints(AmbientVector* eye, AmbientVector* target) const {
  const obgl::CCamera* camera = stage_ != nullptr ? stage_->Camera() : nullptr;
  if (camera == nullptr) return false;
  *eye = {camera->eye.x, camera->eye.y, camera->eye.z, camera->eye.w};
  *target = {camera->target.x, camera->target.y, camera->target.z, camera->target.w};
  return true;
}

// Without a camera the -1 fails the lower zoom test in UpdateBed and UpdateList, so both treat it
// as out of range.
std::int32_t CMapAmbientSound::ZoomLevel() const {
  const CMapCameraController* controller = stage_ != nullptr ? stage_->ActiveCamera() : nullptr;
  return controller != nullptr ? controller->GetZoomLevel() : -1;
}

AmbientVector CMapAmbientSound::PointPosition(const AmbientSoundPoint& point) const {
  const Vec2 world = ItemPointToWorldXY(point.x, point.z);
  const CTerrainHeightField& terrain = stage_->MainTerrain();
  // The higher of the two surfaces, so a point over water sounds from the water's surface and not
  // from the ground below it.
  const float height =
      std::max(terrain.GetWaterHeight(world.x, world.y), terrain.GetHeightAt(world.x, world.y));
  return {world.x, height, world.y, 1.0f};
}

// The lower edges belong to the terrain and the upper ones do not. With cells 10 wide and
// GetCellsX() at 100, x passes from 0 up to but not including 1010. The stage must be set.
bool CMapAmbientSound::OnTerrain(float x, float z) const {
  const CTerrainHeightField& terrain = stage_->MainTerrain();
  return x >= 0.0f && x < terrain.GetCellSizeX() * float(terrain.GetCellsX() + 1) && z >= 0.0f &&
         z < terrain.GetCellSizeZ() * float(terrain.GetCellsZ() + 1);
}
