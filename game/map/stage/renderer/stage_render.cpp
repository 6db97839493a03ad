/*
 * Keeps the stage's terrain arrays, picks the map in use and answers height, plane and ray queries
 * on it. SetTerrainArrays registers buffers per map set, LoadTerrain and LoadSecondTerrain read
 * files into them, and SelectMap copies one set into current_, which nearly all the queries read.
 * After an edit, OnTerrainChanged puts objects back on the ground and has UpdateNormals refresh
 * the height pyramid and the normals stored in the vertices. Sizes and scales come from the
 * program-wide MapConstants, so those must be set before anything is derived from them.
 */
#include "game/map/stage/renderer/stage_render.h"
#include "game/world/bases/town_display.h"

#include <algorithm>
#include <cmath>

#include "engine/math/fast_trig.h"
#include "engine/shaders/shader_create.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/renderer/stage_render_geometry.h"
#include "game/world/map/ground/stage_terrain_file.h"

namespace {

constexpr float kStagePi = 3.1415927f;
constexpr float kStageTwoPi = 6.2831855f;
// The cells the cell-mark bits and the plane query cover: the strategy map's.
constexpr std::uint32_t kMarkedCellCount = 1536 * 768;
// GetTrianglePlane tests against these fixed limits and not against the size of current_; on a
// smaller map VertexIndex clamps the corner heights to the edge.
constexpr std::int32_t kPlaneCellsX = 1536;
constexpr std::int32_t kPlaneCellsZ = 768;

// A unit component as a normal byte: the integer part of (v + 1) x 255 x 0.5.
std::uint8_t EncodeUnit(float v) {
  // Maps -1 to 0, 0 to 127 (127.5 cut down) and 1 to 255. The clamp comes before the cast because
  // converting an out-of-range float to a byte is undefined.
  return std::uint8_t(std::clamp((v + 1.0f) * 255.0f * 0.5f, 0.0f, 255.0f));
}
// Not an exact inverse: 0 is stored as 127 and comes back as about -0.004.
float DecodeUnit(std::uint8_t b) { return float(b) * 2.0f / 255.0f - 1.0f; }

struct NormalPoint {
  float x, y, z;
};

// The sum of unit triangle normals around a vertex.
struct NormalSum {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  // Adds normalise((a - o) x (b - o)).
  void Add(const NormalPoint& o, const NormalPoint& a, const NormalPoint& b) {
    const float ax = a.x - o.x, ay = a.y - o.y, az = a.z - o.z;
    const float bx = b.x - o.x, by = b.y - o.y, bz = b.z - o.z;
    const float cx = ay * bz - az * by;
    const float cy = az * bx - ax * bz;
    const float cz = ax * by - ay * bx;
    const float length = std::sqrt(cx * cx + cy * cy + cz * cz);
    // A triangle without area has no direction; dividing by its zero length would put NaN into the
    // sum. The others count equally, whatever their size.
    if (length == 0.0f) return;
    x += cx / length;
    y += cy / length;
    z += cz / length;
  }
};

// A zero vector skips the division and is stored as 127, 127, 127.
void StoreUnit(std::uint8_t* bytes, float x, float y, float z) {
  const float length = std::sqrt(x * x + y * y + z * z);
  if (length > 0.0f) {
    x /= length;
    y /= length;
    z /= length;
  }
  bytes[0] = EncodeUnit(x);
  bytes[1] = EncodeUnit(y);
  bytes[2] = EncodeUnit(z);
}

}  // namespace

// One mutable instance for the whole program, built on the first call; a write through the
// reference is seen by every later reader.
StageMapConstants& MapConstants() {
  static StageMapConstants constants;
  return constants;
}

// All divisions here are integer ones and drop the remainder, and coarseFactor must not be zero.
DerivedGridConstants DeriveGridConstants(const StageMapConstants& c) {
  DerivedGridConstants d;
  // In cells: for mapCellsX 1536 this is 1536 x 3 >> 2 = 1152, plus 192 = 1344.
  d.secondTerrainOriginX = std::int32_t((std::uint32_t(c.mapCellsX) * 3 >> 2) + 192);
  d.secondTerrainOriginZ = -(c.mapCellsZ / 2);
  d.mainCoarseCellsX = c.mapCellsX / c.coarseFactor;
  d.mainCoarseCellsZ = c.mapCellsZ / c.coarseFactor;
  d.secondCoarseCellsX = c.secondCellsX / c.coarseFactor;
  d.secondCoarseCellsZ = c.secondCellsZ / c.coarseFactor;
  d.battleVertexCountX = c.battleCellsX + 1;
  d.battleVertexCountZ = c.battleCellsZ + 1;
  d.battleCoarseCellsX = c.battleCellsX / c.coarseFactor;
  d.battleCoarseCellsZ = c.battleCellsZ / c.coarseFactor;
  return d;
}

// Derived once, on the first call. Later changes to MapConstants, ResetMapConstants included, do
// not reach this copy.
const DerivedGridConstants& GridConstants() {
  static const DerivedGridConstants derived = DeriveGridConstants(MapConstants());
  return derived;
}

std::array<std::uint8_t, 144>& StageRenderByteTableA() {
  static std::array<std::uint8_t, 144> table{};
  return table;
}

std::array<std::uint8_t, 27>& StageRenderByteTableB() {
  static std::array<std::uint8_t, 27> table{};
  return table;
}

namespace {

// Missing render options count as shaders off.
bool StageRenderShaderPathOn() {
  const CRenderOptions* options = GetRenderOptions();
  return options != nullptr && options->useShaders != 0;
}

}  // namespace

// One mark bit per cell, so 1536 x 768 / 32 = 36,864 words. cellMarks_ is initialised from
// ownCellMarks_ and therefore has to be declared after it, as members are built in declaration
// order.
CStageRender::CStageRender(IStageMemberObserver* observer)
    : observer_(observer),
      module_(observer, "module", StageRenderShaderPathOn()),
      ownCellMarks_(kMarkedCellCount / 32, 0),
      cellMarks_(ownCellMarks_) {
  // These tables are shared by the program, so constructing another stage zeroes them for all
  // users.
  StageRenderByteTableA().fill(0);
  StageRenderByteTableB().fill(0);
  // The material sources now point at a member of this object, which ties that pointer to the
  // stage's address and lifetime.
  materials_->Sources().snowCover = &snowCover_;
  materials_->Sources().grassFactory = obgl::CShaderDecorator<obgl::CGrassShader>::Create;
  FinishPlacementsOnTheTerrain();
}

// A built stage that was not released gives the program-wide pools back here, before the
// process's statics go.
CStageRender::~CStageRender() {
  if (built_ != 0) ReleaseStageResources();
  // Clears the global town display just when it is still this stage's own, so one registered by
  // someone else stays in place.
  if (GetTownDisplay() == &*towns_) SetTownDisplay(nullptr);
}

// The two pool pointers are set after the materials' part and so win over anything it put there.
void CStageRender::FillLayerResources(StageLayerResources& resources) {
  materials_->FillLayerResources(resources);
  resources.vertexPool = &layerVertexPool_;
  resources.indexPool = &layerIndexPool_;
}

// Puts back just these six values; others, such as heightScale and the battle map's sizes, keep
// what they hold.
void CStageRender::ResetMapConstants() {
  StageMapConstants& c = MapConstants();
  const StageMapConstants defaults;
  c.cellSize = defaults.cellSize;
  c.mapCellsX = defaults.mapCellsX;
  c.mapCellsZ = defaults.mapCellsZ;
  c.mapVerticesX = defaults.mapVerticesX;
  c.mapVerticesZ = defaults.mapVerticesZ;
  c.occupancyFactor = defaults.occupancyFactor;
}

void CStageRender::EnsureSeasonRecord() {
  // Static, so season_ can keep pointing at it; stages without a record of their own share this
  // one.
  static StageSeasonRecord defaultRecord{0, 0, 0, 1};
  if (season_ == nullptr) season_ = &defaultRecord;
}

// Leaves current_ alone: new arrays for the selected map take effect there at the next SelectMap.
void CStageRender::SetTerrainArrays(StageMapSet set, const StageTerrainArrays& arrays) {
  SetArrays(set) = arrays;
}

const StageTerrainArrays& CStageRender::TerrainArrays(StageMapSet set) const {
  return sets_[std::size_t(set)];
}

// Mode 0 takes the strategy map and any other value the battle map. The height field and the
// pyramid are switched along with current_, so that all three describe the same terrain.
void CStageRender::SelectMap(std::int32_t mode) {
  mapMode_ = mode;
  materials_->Sources().mapMode = mode;
  current_ = TerrainArrays(mode == 0 ? StageMapSet::kStrategy : StageMapSet::kBattle);
  // Rows follow x and columns follow z, because vertices are stored with z running fastest.
  sampleRows_ = std::int32_t(current_.cellsX);
  sampleColumns_ = std::int32_t(current_.cellsZ);
  terrainHeights_->SwitchSlot(current_.cellsX, current_.cellsZ, current_.vertices, current_.cells,
                              current_.coarse);
  heightPyramid_.Build(current_);
}

// Each axis has one more vertex than cells, hence the inclusive clamp and the stride of cellsZ +
// 1. With cellsZ 768, vertex (2, 5) is 5 + 2 x 769 = 1543.
std::size_t CStageRender::VertexIndex(std::int32_t x, std::int32_t z) const {
  const std::size_t cx = std::size_t(std::clamp<std::int32_t>(x, 0, std::int32_t(current_.cellsX)));
  const std::size_t cz = std::size_t(std::clamp<std::int32_t>(z, 0, std::int32_t(current_.cellsZ)));
  return cz + cx * (current_.cellsZ + 1);
}

// heightScale is in thousandths: at a scale of 500, a stored height of 40 gives 20. The current
// vertices must be set.
float CStageRender::VertexHeight(std::int32_t x, std::int32_t z) const {
  return float(current_.vertices[VertexIndex(x, z)].height) * float(MapConstants().heightScale) *
         0.001f;
}

// Corner order is (x, z), (x + step, z), (x, z + step), (x + step, z + step); the triangle code
// relies on it. Past the edge x and z go on while the height stays that of the edge vertex.
void CStageRender::GetQuadCorners(std::int32_t x, std::int32_t z, std::int32_t step,
                                  Vector4 out[4]) const {
  const float size = MapConstants().cellSize;
  const std::int32_t xs[4] = {x, x + step, x, x + step};
  const std::int32_t zs[4] = {z, z, z + step, z + step};
  for (int i = 0; i < 4; ++i) {
    out[i] = {float(xs[i]) * size, VertexHeight(xs[i], zs[i]), float(zs[i]) * size, 1.0f};
  }
}

// One direction step is two degrees: 45 gives pi / 2, and 135 gives 270 degrees, which wraps to
// -pi / 2.
float DirectionToAngle(float direction) { return WrapAngle(direction * 2.0f * kStagePi / 180.0f); }

// The result lies in [-pi, pi), so pi itself becomes -pi. Each pass moves one turn, so the angle
// should be finite and of modest size.
float WrapAngle(float angle) {
  while (angle < -kStagePi) angle += kStageTwoPi;
  while (angle >= kStagePi) angle -= kStageTwoPi;
  return angle;
}

TerrainDesc CStageRender::TerrainFieldDesc(const StageTerrainArrays& arrays, bool secondTerrain) {
  const float size = MapConstants().cellSize;
  TerrainDesc desc;
  if (secondTerrain) {
    desc.originX = float(GridConstants().secondTerrainOriginX) * size;
    desc.originZ = float(GridConstants().secondTerrainOriginZ) * size;
  }
  desc.cellSizeX = desc.cellSizeZ = size;
  desc.cellsX = arrays.cellsX;
  desc.cellsZ = arrays.cellsZ;
  desc.blockCellsX = desc.blockCellsZ = kStageTerrainBlockCells;
  desc.vertices = arrays.vertices;
  desc.cells = arrays.cells;
  desc.waterMap = arrays.coarse;
  return desc;
}

// The first field is built from current_, so SelectMap has to come first. A second terrain without
// vertices is optional and counts as success.
bool CStageRender::InitTerrainFields() {
  if (terrainHeights_->Init(TerrainFieldDesc(current_, false)) == 0) return false;
  const StageTerrainArrays& second = TerrainArrays(StageMapSet::kSecond);
  if (second.vertices == nullptr) return true;
  return terrainHeights2_->Init(TerrainFieldDesc(second, true)) != 0;
}

bool CStageRender::LoadTerrain(std::span<const std::uint8_t> file, std::int32_t setIndex) {
  // Reset before any check, so a load that fails leaves the format at 0.
  terrainFormat_ = 0;
  if (setIndex != 0 && setIndex != 2) return false;
  const StageMapSet set = setIndex == 0 ? StageMapSet::kStrategy : StageMapSet::kBattle;
  const StageMapConstants& c = MapConstants();
  const StageTerrainArrays& arrays = TerrainArrays(set);
  const std::int32_t cellsX = set == StageMapSet::kStrategy ? c.mapCellsX : c.battleCellsX;
  const std::int32_t cellsZ = set == StageMapSet::kStrategy ? c.mapCellsZ : c.battleCellsZ;
  // The registered buffers must exist and have exactly the size the constants give before the file
  // is read against them.
  if (arrays.vertices == nullptr || arrays.cellsX != std::uint32_t(cellsX) ||
      arrays.cellsZ != std::uint32_t(cellsZ))
    return false;
  StageTerrainHeader header;
  if (ReadStageTerrainFile(file, arrays, false, &header) != StageTerrainFault::kNone) return false;
  terrainFormat_ = std::uint32_t(header.format);
  // Another set's pyramid is not needed yet; SelectMap builds it when that set is chosen.
  if (arrays.vertices == current_.vertices) heightPyramid_.Build(current_);
  return true;
}

bool CStageRender::LoadSecondTerrain(std::span<const std::uint8_t> file) {
  const StageMapConstants& c = MapConstants();
  const StageTerrainArrays& arrays = TerrainArrays(StageMapSet::kSecond);
  if (arrays.vertices == nullptr || arrays.cellsX != std::uint32_t(c.secondCellsX) ||
      arrays.cellsZ != std::uint32_t(c.secondCellsZ))
    return false;
  if (ReadStageTerrainFile(file, arrays, true) != StageTerrainFault::kNone) return false;
  // InitTerrainFields describes this field with the same second arrays, so newly read heights call
  // for new block bounds.
  terrainHeights2_->ComputeBlockBounds();
  return true;
}

void CStageRender::UpdateNormals(const StageCellRect& rect) {
  if (current_.vertices == nullptr) return;
  heightPyramid_.Refresh(current_, rect);
  const std::int32_t x1 = std::min(rect.right, std::int32_t(current_.cellsX) - 1);
  const std::int32_t z1 = std::min(rect.bottom, std::int32_t(current_.cellsZ) - 1);
  const float size = MapConstants().cellSize;
  const float scale = float(MapConstants().heightScale) * 0.001f;
  float sine = 0.0f;
  float cosine = 0.0f;
  SinCos(-kStagePi / 2.0f, &sine, &cosine);
  const std::size_t stride = std::size_t(current_.cellsZ) + 1;
  // Left and top are inclusive, right and bottom exclusive. With 64 cells x runs from 1 to 62 at
  // most, which keeps the unclamped neighbours x - 1 and x + 1 inside the array.
  for (std::int32_t x = std::max(rect.left, 1); x < x1; ++x) {
    // The interior vertices' neighbours all lie on the grid: no clamping.
    const TerrainVertex* columns[3] = {current_.vertices + std::size_t(x - 1) * stride,
                                       current_.vertices + std::size_t(x) * stride,
                                       current_.vertices + std::size_t(x + 1) * stride};
    for (std::int32_t z = std::max(rect.top, 1); z < z1; ++z) {
      // Corner (dx, dz) of the vertex's neighbourhood, relative to the vertex.
      auto p = [&](int dx, int dz) {
        // Positions relative to the vertex are enough, since a normal depends on differences
        // alone.
        return NormalPoint{float(dx) * size, float(columns[dx + 1][z + dz].height) * scale,
                           float(dz) * size};
      };
      // The six triangles that meet at the vertex. A quad's first triangle (c0, c1, c2) has
      // the normal (c2 - c0) x (c1 - c0), its second (c1, c2, c3) (c1 - c3) x (c2 - c3).
      NormalSum sum;
      // Swapping the last two arguments would turn a normal downwards. On level ground each call
      // adds (0, 1, 0), and the sum (0, 6, 0) is stored as 127, 255, 127.
      sum.Add(p(0, 0), p(0, -1), p(-1, 0));  // second of quad (x - 1, z - 1)
      sum.Add(p(0, -1), p(0, 0), p(1, -1));  // first of quad (x, z - 1)
      sum.Add(p(1, 0), p(1, -1), p(0, 0));   // second of quad (x, z - 1)
      sum.Add(p(-1, 0), p(-1, 1), p(0, 0));  // first of quad (x - 1, z)
      sum.Add(p(0, 1), p(0, 0), p(-1, 1));   // second of quad (x - 1, z)
      sum.Add(p(0, 0), p(0, 1), p(1, 0));    // first of quad (x, z)
      std::uint8_t* bytes = current_.vertices[std::size_t(x) * stride + std::size_t(z)].stageBytes;
      StoreUnit(bytes, sum.x, sum.y, sum.z);
      // The tangent: the stored normal turned by -90 degrees about x.
      const float nx = DecodeUnit(bytes[0]);
      const float ny = DecodeUnit(bytes[1]);
      const float nz = DecodeUnit(bytes[2]);
      // With sine -1 and cosine about 0 this is roughly (nx, nz, -ny), so level ground gets a
      // tangent close to (0, 0, -1). It goes into the three bytes after the normal.
      StoreUnit(bytes + 3, nx, ny * cosine - nz * sine, ny * sine + nz * cosine);
    }
  }
}

void CStageRender::OnTerrainChanged(const StageCellRect* rect) {
  NoteLookChanged();
  const auto cellsX = std::int32_t(current_.cellsX);
  const auto cellsZ = std::int32_t(current_.cellsZ);
  StageCellRect area{0, 0, cellsX, cellsZ};
  if (rect != nullptr) {
    // Grown by one because a vertex's normal also depends on its neighbours' heights: 10..20
    // becomes 9..21, cut to the map. Without a rectangle the whole map is redone.
    area = {std::max(rect->left - 1, 0), std::max(rect->top - 1, 0),
            std::min(rect->right + 1, cellsX), std::min(rect->bottom + 1, cellsZ)};
  }
  ResnapObjectsIn(area);
  UpdateNormals(area);
}

void CStageRender::ResnapObjectsIn(const StageCellRect& rect) {
  if (cellObjects_ == nullptr) return;
  const StageMapConstants& c = MapConstants();
  const std::int32_t x0 = std::max(rect.left, 0);
  const std::int32_t z0 = std::max(rect.top, 0);
  // Unlike UpdateNormals, this takes right and bottom as inclusive, and it limits them by the main
  // map's size instead of that of current_.
  const std::int32_t x1 = std::min(rect.right, c.mapCellsX - 1);
  const std::int32_t z1 = std::min(rect.bottom, c.mapCellsZ - 1);
  // Several terrain cells share one occupancy cell: with a factor of 2, x 6 and 7 both look up
  // column 3.
  const auto factor = std::uint32_t(c.occupancyFactor);
  // An object over several cells is met several times and snapped once.
  auto eachObject = [&](auto&& action) {
    for (std::int32_t x = x0; x <= x1; ++x) {
      for (std::int32_t z = z0; z <= z1; ++z) {
        if (IStageGroundObject* object =
                cellObjects_->ObjectOnCell(std::uint32_t(x) / factor, std::uint32_t(z) / factor))
          action(*object);
      }
    }
  };
  // The first pass clears marks left from elsewhere, the second snaps and marks, and the third
  // leaves the objects unmarked for the next user.
  eachObject([](IStageGroundObject& o) { o.SetVisited(false); });
  eachObject([](IStageGroundObject& o) {
    if (o.IsVisited()) return;
    o.SnapToGround();
    o.SetVisited(true);
  });
  eachObject([](IStageGroundObject& o) { o.SetVisited(false); });
}

float CStageRender::GetSurfaceHeight(const Vector4& position) const {
  return terrainHeights_->GetSurfaceHeight(position.x, position.z);
}

float CStageRender::GetSurfaceHeightAt(float x, float z) const {
  return terrainHeights_->GetSurfaceHeight(x, z);
}

bool CStageRender::GetTrianglePlane(const Vector4& position, StagePlane* plane) const {
  if (current_.vertices == nullptr) return false;
  const float size = MapConstants().cellSize;
  const float cx = std::trunc(position.x / size);
  const float cz = std::trunc(position.z / size);
  // Written as a negated conjunction so that NaN is refused too. It has to precede the casts to
  // int, which are undefined for values that do not fit.
  if (!(cx >= 0.0f && cx < float(kPlaneCellsX) && cz >= 0.0f && cz < float(kPlaneCellsZ)))
    return false;
  Vector4 corners[4];
  GetQuadCorners(std::int32_t(cx), std::int32_t(cz), 1, corners);
  *plane = CellTrianglePlane(corners, position.x, position.z);
  return true;
}

// Returns 0 when there is no plane, which a caller cannot tell from ground at height 0.
float CStageRender::GetTriangleHeight(const Vector4& position) const {
  StagePlane plane{};
  return GetTrianglePlane(position, &plane) ? PlaneHeightAt(plane, position.x, position.z) : 0.0f;
}

float CStageRender::CellWaterHeight(std::int32_t cellX, std::int32_t cellZ) const {
  if (current_.coarse == nullptr) return 0.0f;
  // One byte covers 4 x 4 cells, with z running fastest: for cellsZ 768, cell (9, 6) reads 2 x 192
  // + 1 = 385. The cell must lie on the map, as nothing is clamped here.
  const std::uint8_t b =
      current_.coarse[std::size_t(cellX / 4) * (current_.cellsZ / 4) + std::size_t(cellZ / 4)];
  // A zero byte means no water, and is tested before waterBase is added, which could otherwise
  // turn it into a level.
  if (b == 0) return 0.0f;
  const StageMapConstants& c = MapConstants();
  return (float(b) + c.waterBase) * float(c.heightScale) * 0.001f;
}

bool CStageRender::IntersectCell(Vector4* hit, const Vector4& start, const Vector4& end,
                                 std::int32_t cellX, std::int32_t cellZ) const {
  if (current_.vertices == nullptr || cellX < 0 || cellZ < 0 ||
      cellX >= std::int32_t(current_.cellsX) || cellZ >= std::int32_t(current_.cellsZ))
    return false;
  Vector4 c[4];
  GetQuadCorners(cellX, cellZ, 1, c);
  // Water above the ground makes the cell a flat water surface.
  if (const float water = CellWaterHeight(cellX, cellZ); water > 0.0f) {
    const float size = MapConstants().cellSize;
    const Vector4 centre{(float(cellX) + 0.5f) * size, 0.0f, (float(cellZ) + 0.5f) * size, 1.0f};
    // Compared with the ground at the cell's centre, so a shore cell is wholly water or wholly
    // ground.
    if (water > GetTriangleHeight(centre))
      for (Vector4& corner : c) corner.y = water;
  }
  const float low = std::min(start.y, end.y);
  const float high = std::max(start.y, end.y);
  // Cheap rejection: a segment between heights 8 and 30 cannot touch a cell whose corners are all
  // below 8.
  if (std::none_of(c, c + 4, [low](const Vector4& v) { return v.y >= low; })) return false;
  // A segment wholly under the surface meets a slope from low to high across the cell.
  const bool under = std::all_of(c, c + 4, [high](const Vector4& v) { return v.y > high; });
  if (under) {
    c[0].y = low;
    c[1].y = high;
    c[2].y = high;
    c[3].y = low;
  }
  const Vector4 direction{end.x - start.x, end.y - start.y, end.z - start.z, 0.0f};
  // The triangles wound so that their front faces up: a ray from above meets the ground's
  // face, one from below its back.
  Vector4 point{};
  float distance = 0.0f;
  // The two triangles share the diagonal c1 to c2. The second is tried only when the first is
  // missed, and hit stays untouched if both are.
  if (!SegmentTriangleDistance(start, direction, c[0], c[2], c[1], &point, &distance) &&
      !SegmentTriangleDistance(start, direction, c[3], c[1], c[2], &point, &distance))
    return false;
  if (under) point.y = VertexHeight(cellX, cellZ);
  *hit = point;
  return true;
}

bool CStageRender::IsCellMarked(const TerrainCell* cell) const {
  if (current_.cells == nullptr || cell < current_.cells) return false;
  // The offset from the start of current_.cells is the bit number: cell 70 is bit 6 of word 2.
  // Pointers outside the marked range count as unmarked.
  const auto index = std::size_t(cell - current_.cells);
  if (index >= kMarkedCellCount) return false;
  return (cellMarks_[index / 32] >> (index % 32) & 1u) != 0;
}

// Uses the same word and bit layout as IsCellMarked; an index past the last cell is ignored.
void CStageRender::SetCellMark(std::uint32_t cellIndex, bool marked) {
  if (cellIndex >= kMarkedCellCount) return;
  const std::uint32_t bit = 1u << (cellIndex % 32);
  cellMarks_[cellIndex / 32] =
      marked ? cellMarks_[cellIndex / 32] | bit : cellMarks_[cellIndex / 32] & ~bit;
}
