// The line layer: ribbons, junction caps and their two-pass draw.
#include "game/map/layers/line_layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/shaders/shader.h"
#include "engine/shaders/shader_state_manager.h"
#include "game/map/geometry/geometry_2d.h"
#include "game/map/geometry/layer_polyline_queries.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

// The blend, compare and primitive constants are passed to the device by DrawPass. kLineLift is in
// world height units and is applied through the world matrix, so the stored vertex heights stay at
// the bare surface height.
constexpr std::uint32_t kLineBlendWord = 0x554400;
constexpr std::int32_t kCompareGreater = 4;
constexpr std::int32_t kTriangleList = 3;
constexpr std::int32_t kTriangleStrip = 4;
constexpr float kLineLift = 0.1f;
// A texture repeat spans 32 half widths along a line.
constexpr float kRepeatHalfWidths = 32.0f;

// The texture column (left u, right u) of each kind; kinds past the table take kind 0's.
constexpr float kLineColumns[4][2] = {{0.25f, 0.5f}, {0.5f, 0.75f}, {0.75f, 1.0f}, {0.75f, 1.0f}};

using LineChunks = LayerChunkWriter<LineVertex>;

// A zero vector gives (0, 0) instead of a division by zero. Two coincident points therefore yield
// a pair of zero width on the point itself, not NaN positions.
Vec2 LineNormalised(Vec2 v) {
  const float length = GeomSqrt(v.x * v.x + v.y * v.y);
  return length > 0 ? Vec2{v.x / length, v.y / length} : Vec2{0, 0};
}

// Writes one half per value with no bounds check, so the list must not be longer than the array
// behind out.
void SetHalves(std::uint16_t* out, std::initializer_list<float> values) {
  for (float v : values) *out++ = FloatToHalf(v);
}

// The halves every vertex shares: 0 and 1.
const std::uint16_t kHalfZero = FloatToHalf(0.0f);
const std::uint16_t kHalfOne = FloatToHalf(1.0f);

// Map x and y become world x and z, with the height in between. The normal is straight up whatever
// the slope, and the tangent is stored as passed, at its full length and with w = 1.
LineVertex MakeLineVertex(Vec2 p, float height, Vec2 uv0, Vec2 uv1, Vec2 tangent,
                          std::uint32_t colour) {
  LineVertex v;
  v.position[0] = p.x;
  v.position[1] = height;
  v.position[2] = p.y;
  SetHalves(v.uv0, {uv0.x, uv0.y});
  SetHalves(v.uv1, {uv1.x, uv1.y});
  v.normal[0] = v.normal[2] = v.normal[3] = kHalfZero;
  v.normal[1] = kHalfOne;
  v.tangent[0] = FloatToHalf(tangent.x);
  v.tangent[1] = kHalfZero;
  v.tangent[2] = FloatToHalf(tangent.y);
  v.tangent[3] = kHalfOne;
  v.colour = colour;
  return v;
}

// The texture repeat scale of a kind-0 or kind-1 polyline: v ends on a whole number of
// repeats, at least one.
float RepeatScale(const MapPolyline& line) {
  // Sums the repeats with the same step as BuildStrips: segment length over 32 times the half
  // width at the segment's first point. Both sums must change together, or v no longer ends on a
  // whole number. Segments of nearly zero width add nothing in either.
  float t = 0;
  for (std::uint32_t i = 0; i + 1 < line.pointCount; ++i) {
    const MapLayerPoint& a = line.points[i];
    const MapLayerPoint& b = line.points[i + 1];
    const float half = a.width * 0.5f;
    if (half > kGeomEpsilon) t += Distance({a.x, a.y}, {b.x, b.y}) / (kRepeatHalfWidths * half);
  }
  if (t <= kGeomEpsilon) return 1.0f;
  // With t = 2.3 the scale is 2 / 2.3 and v ends at 2; with t = 2.6 it is 3 / 2.6 and v ends at 3.
  // Below one repeat, t = 0.4 gives 2.5, so v ends at 1 instead of collapsing to 0.
  const float k = std::floor(t);
  if (k == 0) return 1.0f / t;
  return (t - k < 0.5f ? k : k + 1.0f) / t;
}

}  // namespace

// What differs between the two passes; the geometry and the render states are common to both.
struct CLineLayer::PassSetup {
  std::size_t slot;
  std::uint32_t colourSource;
  bool stageLights;  // the stage's light set, else its light parameter vector
  std::array<std::uint16_t, 16> material;
};

// Release sets the pointer to null after giving the reference back, so a layer already released is
// not released a second time here.
CLineLayer::~CLineLayer() {
  if (declaration_ != nullptr) declaration_->Release();
}

bool CLineLayer::IsType(const LayerTag& tag) const { return tag == LayerTag::FromText("07VG"); }

// Writes the tag that IsType accepts, so the two must change together. The return value is the
// same tag as a number.
std::uint32_t CLineLayer::WriteTag(LayerTag* out) const {
  *out = LayerTag::FromText("07VG");
  return out->chars;
}

// Builds no geometry: the chunk lists stay as they are until BuildStrips and BuildJunctionCaps
// run. The null test on the declaration keeps a second Init from taking another reference.
int CLineLayer::Init(std::uint32_t polylineCapacity, std::uint32_t junctionCapacity,
                     const CTerrainHeightField* terrain, const StageLayerResources* resources) {
  CMapLayerData::Init({polylineCapacity, junctionCapacity});
  terrain_ = terrain;
  resources_ = resources;
  if (declaration_ == nullptr && resources_ != nullptr && resources_->device != nullptr) {
    declaration_ = resources_->device->GetVertexDeclaration(
        kLineVertexElements.data(), static_cast<std::uint32_t>(kLineVertexElements.size()));
  }
  ready_ = true;
  return 1;
}

void CLineLayer::Release() {
  CMapLayerData::Release();
  strips_.clear();
  caps_.clear();
  if (declaration_ != nullptr) declaration_->Release();
  declaration_ = nullptr;
}

// Rebuilds from the network in memory, so the polylines and junctions must still be loaded. The
// builders run one after the other because both fill the vertex area of the same scratch; each
// flushes its last chunk before returning.
gfx9::HRESULT CLineLayer::RestoreDeviceObjects() {
  BuildStrips();
  BuildJunctionCaps();
  return 0;
}

float CLineLayer::SurfaceHeightAt(float x, float y) const {
  return terrain_ != nullptr ? terrain_->GetSurfaceHeight(x, y) : 0.0f;
}

// Positions off the terrain count as not dark. The range test comes before the casts because
// converting a negative or too large float to unsigned is undefined, and its negated form also
// turns NaN away. With origin 0 and cell size 10, x = 25 gives 2.5 and so column 2.
bool CLineLayer::IsDark(float x, float y) const {
  if (terrain_ == nullptr) return false;
  const float column = (x - terrain_->GetOriginX()) / terrain_->GetCellSizeX();
  const float row = (y - terrain_->GetOriginZ()) / terrain_->GetCellSizeZ();
  if (!(column >= 0 && row >= 0 && column < float(terrain_->GetCellsX()) &&
        row < float(terrain_->GetCellsZ())))
    return false;
  const TerrainCell* cell =
      terrain_->GetCell(static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(row));
  return cell != nullptr && (cell->flags & kCellFlagDark) != 0;
}

// Each point becomes a left and right pair across the line, and many polylines share one triangle
// strip per chunk. The indices run right, left for each pair, so three points starting a chunk
// give 1, 0, 3, 2, 5, 4.
void CLineLayer::BuildStrips() {
  strips_.clear();
  if (resources_ == nullptr) return;
  LineChunks w(resources_->scratch, kLineStripIndexOffset, resources_->device, &strips_);
  for (std::uint32_t index = 0; index < PolylineSlotCount(); ++index) {
    const MapPolyline& line = *GetPolyline(index);
    const std::uint32_t n = line.pointCount;
    if (n < 2) continue;
    const std::uint32_t kind = line.kind;
    const bool repeating = kind < 2;
    const float scale = repeating ? RepeatScale(line) : 1.0f;
    const float length = repeating ? 0.0f : LayerPolylineLength(line);
    const float* column = kLineColumns[kind < 4 ? kind : 0];
    // The pair last written, written again when a full chunk makes the strip go on.
    LineVertex lastLeft, lastRight;
    // A polyline that starts a chunk has no earlier pair to be joined to.
    bool joined = w.VertexCount() < 2;
    float d = 0;
    float v = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
      const MapLayerPoint& pt = line.points[i];
      const auto towards = [&](std::uint32_t a, std::uint32_t b) {
        return Vec2{line.points[b].x - line.points[a].x, line.points[b].y - line.points[a].y};
      };
      // The last point has no segment after it and takes the one before, so its averaged direction
      // is that segment's own.
      const Vec2 e = i + 1 < n ? towards(i, i + 1) : towards(i - 1, i);
      Vec2 dir = e;
      if (i > 0) {
        const Vec2 before = towards(i - 1, i);
        // The segments are averaged unnormalised, so the longer one weighs more. If the line turns
        // straight back over an equal length the sum is zero, and the pair shrinks to the point.
        dir = {(before.x + e.x) * 0.5f, (before.y + e.y) * 0.5f};
      }
      const Vec2 axis = LineNormalised({dir.y, -dir.x});
      const float h = pt.width * 0.5f;
      const Vec2 left{pt.x - h * axis.x, pt.y - h * axis.y};
      const Vec2 right{pt.x + h * axis.x, pt.y + h * axis.y};
      const bool faded = (kind == 2 && i == 0) || (kind == 3 && i == n - 1);
      // A dark cell at a faded end gives 1 + 2 = 3, the dark colour with alpha 0. Only the end
      // point is transparent, so the fade runs over the one segment next to it.
      const std::uint32_t colour = kLineColours[(IsDark(pt.x, pt.y) ? 1 : 0) + (faded ? 2 : 0)];
      float along = v;
      // Kind 2 runs over the first half of the texture and kind 3 over the second, whatever the
      // line's length: halfway along, kind 2 has 0.25 and kind 3 has 0.75. The clamp keeps
      // rounding in d from crossing the middle or the edge.
      if (kind == 2) along = length > kGeomEpsilon ? std::clamp(0.5f * d / length, 0.0f, 0.5f) : 0;
      if (kind == 3)
        along = length > kGeomEpsilon ? std::clamp(0.5f * d / length + 0.5f, 0.5f, 1.0f) : 0.5f;
      const Vec2 tangent{-e.x, -e.y};
      const LineVertex lv = MakeLineVertex(left, SurfaceHeightAt(left.x, left.y), {0, 0.4f * d},
                                           {column[0], along}, tangent, colour);
      const LineVertex rv = MakeLineVertex(right, SurfaceHeightAt(right.x, right.y), {h, 0.4f * d},
                                           {column[1], along}, tangent, colour);
      // Room for four indices covers the worst case, two for the join and two for the pair.
      if (!w.HasRoom(2, 4)) {
        // The polyline goes on in a new chunk from the pair drawn last.
        w.Flush();
        // Vertex numbers restart at 0 in the new chunk, so 1, 0 repeats the closing order of the
        // carried pair and the next pair adds 3, 2. At the first point there is nothing to carry,
        // and no join is needed either way.
        joined = true;
        if (i > 0) {
          w.AddVertex(lastLeft);
          w.AddVertex(lastRight);
          w.AddIndex(1);
          w.AddIndex(0);
        }
      }
      const std::uint32_t c = w.VertexCount();
      if (!joined) {
        // The strip so far ends in c - 1, c - 2. Adding c - 2, c + 1 before the pair's own c + 1,
        // c makes only triangles with a repeated corner, which draw nothing. Two extra indices, an
        // even number, also keep the winding of the new polyline's triangles.
        w.AddIndex(c - 2);
        w.AddIndex(c + 1);
        joined = true;
      }
      w.AddVertex(lv);
      w.AddVertex(rv);
      w.AddIndex(c + 1);
      w.AddIndex(c);
      lastLeft = lv;
      lastRight = rv;
      const float segment = GeomSqrt(e.x * e.x + e.y * e.y);
      // Advanced after the pair is written, so each point carries the distance from the start up
      // to itself.
      d += segment;
      if (repeating && h > kGeomEpsilon) v += segment / (kRepeatHalfWidths * h) * scale;
    }
    // Tested between polylines, so a line is normally kept whole; only the HasRoom test above cuts
    // one in the middle.
    if (w.VertexCount() > kLineChunkSoftVertices) w.Flush();
  }
  w.Flush();
}

// Each line end gives two triangles: one from its own edge to the centre, one across the gap to
// the next end. The references must already run round the junction by heading, as SortJunctionRefs
// leaves them, or the gap triangles cross other lines.
void CLineLayer::BuildJunctionCaps() {
  caps_.clear();
  if (resources_ == nullptr) return;
  LineChunks w(resources_->scratch, kLineCapIndexOffset, resources_->device, &caps_);
  struct End {
    Vec2 minus, plus;
    Vec2 inward;
  };
  std::vector<End> ends;
  for (std::uint32_t j = 0; j < JunctionSlotCount(); ++j) {
    const MapJunction& junction = *GetJunction(j);
    if (junction.refCount <= 2) continue;
    ends.clear();
    for (std::uint32_t k = 0; k < junction.refCount; ++k) {
      const EndRef ref = junction.refs[k];
      const MapPolyline* line = GetPolyline(ref & kEndRefIndexMask);
      if (line == nullptr || line->pointCount < 2) continue;
      float pos[4] = {}, dir[4] = {}, half = 0;
      // The reference's last bit tells which end of the polyline meets the junction; the remaining
      // bits are its index.
      if ((ref & kEndRefLastBit) != 0) {
        TailEnd(*line, pos, dir, &half);
      } else {
        HeadEnd(*line, pos, dir, &half);
      }
      const Vec2 axis = LineNormalised({-dir[1], dir[0]});
      ends.push_back({{pos[0] - half * axis.x, pos[1] - half * axis.y},
                      {pos[0] + half * axis.x, pos[1] + half * axis.y},
                      LineNormalised({dir[0], dir[1]})});
    }
    // Counted again because references to absent or too short polylines were skipped: a junction
    // of three with one skipped gets no cap.
    if (ends.size() <= 2) continue;
    const Vec2 centre{junction.x, junction.y};
    const float centreHeight = SurfaceHeightAt(centre.x, centre.y);
    const std::uint32_t colour = kLineColours[IsDark(centre.x, centre.y) ? 1 : 0];
    for (std::size_t k = 0; k < ends.size(); ++k) {
      const End& a = ends[k];
      // The modulo closes the ring: with three ends, the third is paired with the first.
      const End& b = ends[(k + 1) % ends.size()];
      const Vec2 tangent{-a.inward.x, -a.inward.y};
      const auto vertex = [&](Vec2 p, float height, Vec2 uv1) {
        // Texture coordinate 0 comes from the map position, so it agrees wherever triangles share
        // a corner.
        return MakeLineVertex(p, height, {0.5f * p.x, 0.04f * p.y}, uv1, tangent, colour);
      };
      if (!w.HasRoom(6, 6)) w.Flush();
      // Read after the possible flush, which restarts the vertex numbers. As a triangle list, a
      // cap can go on in a new chunk without repeating vertices.
      const std::uint32_t base = w.VertexCount();
      w.AddVertex(vertex(a.minus, SurfaceHeightAt(a.minus.x, a.minus.y), {0, 0}));
      w.AddVertex(vertex(centre, centreHeight, {0.5f, 0.5f}));
      w.AddVertex(vertex(a.plus, SurfaceHeightAt(a.plus.x, a.plus.y), {1, 0}));
      // The plus corner is written again because this triangle gives it another texture coordinate
      // 1.
      w.AddVertex(vertex(a.plus, SurfaceHeightAt(a.plus.x, a.plus.y), {0, 1}));
      w.AddVertex(vertex(centre, centreHeight, {0.5f, 0.5f}));
      w.AddVertex(vertex(b.minus, SurfaceHeightAt(b.minus.x, b.minus.y), {0, 0}));
      for (std::uint32_t i = 0; i < 6; ++i) w.AddIndex(base + i);
    }
    if (w.VertexCount() > kLineChunkSoftVertices) w.Flush();
  }
  w.Flush();
}

void CLineLayer::Draw(StageFrameState& frame) {
  if (!ready_ || resources_ == nullptr || resources_->device == nullptr) return;
  static constexpr PassSetup kPasses[2] = {
      {stage_shader_slot::kLineA, 0x133, true, {2, 1, 0, 0, 5, 1, 1, 4, 3, 3, 6, 1, 3, 0, 0, 0}},
      {stage_shader_slot::kLineB,
       0x102,
       false,
       {2, 2, 0xFFFF, 0, 5, 5, 1, 0, 3, 0, 4, 4, 0, 1, 0, 0}},
  };
  for (const PassSetup& pass : kPasses) DrawPass(frame, pass);
}

void CLineLayer::DrawPass(StageFrameState& frame, const PassSetup& pass) {
  obgl::CShader* shader = resources_->Shader(pass.slot);
  // Leaves before any device state is changed, so depth writing needs no restoring on this path.
  if (!SetStageShader(frame, shader)) return;
  obgl::CDX9GraphicsDevice& device = *resources_->device;
  obgl::CShaderStateManager* manager = shader->GetStateManager();
  shader->SelectLightingVariation(obgl::S_LIGHTING_ENTRY{});
  device.SetVertexDeclaration(declaration_);
  device.SetAlphaTestEnable(false);
  device.SetAlphaBlendEnable(0, true);
  device.SetAlphaFunc(kCompareGreater, 0);
  device.SetBlendMode(kLineBlendWord);
  // The ribbons are blended over the terrain, so they leave its depth values as they are.
  device.SetZWriteEnable(false);
  device.SetCullMode(gfx9::D3DCULL_CW);
  // The colour scale is the state manager's one colour factor: pass A's shader keeps the
  // scale 1, pass B's is the light parameters, which are its colour too.
  if (pass.stageLights) {
    if (manager != nullptr) {
      manager->SetColorFactor(Vector4{1.0f, 1.0f, 1.0f, 1.0f});
      if (frame.lights != nullptr) manager->SetLightSet(frame.lights);
    }
    shader->SetColorSource(pass.colourSource, nullptr);
  } else {
    if (manager != nullptr) manager->SetColorFactor(frame.lightParams);
    const Vector4 colours[4] = {frame.lightParams, frame.lightParams, {}, {}};
    shader->SetColorSource(pass.colourSource, colours);
  }
  shader->SetMaterial(LayerMaterial(pass.material), resources_->lineTexture, 0);
  Matrix44 world{};
  // Raises strips and caps together by 0.1, which keeps them from flickering against the terrain
  // surface they follow.
  MatrixTranslation(&world, Vector4{0.0f, kLineLift, 0.0f, 0.0f});
  SetStageWorldMatrix(*shader, world);
  const std::uint32_t passes = shader->GetPassCount();
  for (std::uint32_t p = 0; p < passes; ++p) {
    if (!shader->BeginPass(static_cast<std::int32_t>(p))) continue;
    shader->CommitChanges();
    const auto drawList = [&](const LayerMeshChunkList& chunks, std::int32_t type) {
      for (const LayerMeshChunk& chunk : chunks) {
        if (chunk.IndexCount() == 0) continue;
        device.SetStreamSource(0, chunk.Vertices(), sizeof(LineVertex), 0);
        device.SetIndices(chunk.Indices());
        // The last argument is the number of indices, not of triangles, for strips and lists
        // alike.
        device.DrawIndexedPrimitive(type, 0, static_cast<std::int32_t>(chunk.VertexCount()), 0,
                                    static_cast<std::int32_t>(chunk.IndexCount()));
      }
    };
    drawList(strips_, kTriangleStrip);
    drawList(caps_, kTriangleList);
    shader->EndPass();
  }
  shader->EndPasses();
  // Switched back on so that whatever is drawn next writes depth again.
  device.SetZWriteEnable(true);
}
