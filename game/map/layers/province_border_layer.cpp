/*
 * Draws province borders as coloured ribbons lying just above the terrain. BuildFromFile copies
 * the border file and writes terrain-fitted heights into it, then BuildOutlines turns that data
 * into one ring per province. Update widens the rings into a single triangle strip whenever the
 * zoom level calls for another width, and Draw submits it with a lift that grows with camera
 * distance. Until BuildOutlines has run there are no rings, so the mesh stays empty. After a
 * device reset the streams are recreated and refilled from the rings kept in memory.
 */
#include "game/map/layers/province_border_layer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/shaders/shader.h"
#include "engine/shaders/shader_state_manager.h"
#include "game/map/geometry/map_scales.h"
#include "game/map/layers/layer_mesh_chunk.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/world/bases/kuni.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/archive/data_file_loader.h"

namespace {

constexpr std::uint32_t kBorderVertexBytes = kBorderVertexCapacity * sizeof(BorderVertex);
// Two bytes per index, matching the 16-bit index format passed to CreateIndexStream.
constexpr std::uint32_t kBorderIndexBytes = kBorderIndexCapacity * 2;
constexpr std::int32_t kBorderIndexFormat16 = 1;
constexpr std::int32_t kBorderTriangleStrip = 4;
constexpr std::int32_t kBorderCompareGreater = 4;  // the device table's index
constexpr std::uint32_t kBorderLightState = 0x122;
constexpr std::uint32_t kBorderWorldStorageBytes = 6144;
// Eleven samples split a segment into ten equal steps, both ends included.
constexpr int kBorderSegmentSamples = 11;
constexpr float kBorderNearDistance = 362.0f;
constexpr float kBorderFarDistance = 1186.0f;
// Two 32-bit map coordinates followed by a 32-bit word that carries the height as a float.
constexpr std::size_t kBorderFilePointBytes = 12;

// A line of the file: where its points start and how many it has.
struct BorderLineSpan {
  // Counted in bytes from the start of the file to the line's first point, past its count word.
  std::size_t offset;
  std::uint32_t count;
};

// Uses memcpy, so the offset need not be aligned. The caller must make sure that four bytes are
// available there.
std::uint32_t ReadBorderWord(std::span<const std::uint8_t> file, std::size_t offset) {
  std::uint32_t v = 0;
  std::memcpy(&v, file.data() + offset, 4);
  return v;
}

// The lines of a file that CBorderData accepted, in file order.
std::vector<BorderLineSpan> BorderLines(std::span<const std::uint8_t> file) {
  std::vector<BorderLineSpan> lines;
  if (file.size() < 4) return lines;
  // Walks a group count, then for each group a 12-byte header whose third word is its line count,
  // then for each line a point count and its points. With one group and one line of 2 points, the
  // points start at 4 + 12 + 4 = 20 and end at 44.
  std::size_t at = 4;
  const std::uint32_t groups = ReadBorderWord(file, 0);
  for (std::uint32_t g = 0; g < groups && at + 12 <= file.size(); ++g) {
    const std::uint32_t lineCount = ReadBorderWord(file, at + 8);
    at += 12;
    for (std::uint32_t l = 0; l < lineCount && at + 4 <= file.size(); ++l) {
      const std::uint32_t count = ReadBorderWord(file, at);
      at += 4;
      // A line running past the end of the file ends the walk, and the lines found before it are
      // still returned.
      if (at + std::size_t{count} * kBorderFilePointBytes > file.size()) return lines;
      lines.push_back({at, count});
      at += std::size_t{count} * kBorderFilePointBytes;
    }
  }
  return lines;
}

// A view into the file's bytes, not a copy: SetHeight changes the file buffer, and the view is
// valid only while that buffer stays in place.
struct BorderPointRef {
  std::uint8_t* bytes;
  BorderPoint Point() const {
    BorderPoint p;
    std::memcpy(&p.x, bytes, 4);
    std::memcpy(&p.y, bytes + 4, 4);
    return p;
  }
  float Height() const {
    float h = 0.0f;
    std::memcpy(&h, bytes + 8, 4);
    return h;
  }
  void SetHeight(float h) const { std::memcpy(bytes + 8, &h, 4); }
};

BorderPointRef BorderPointAt(std::span<std::uint8_t> file, const BorderLineSpan& line,
                             std::uint32_t index) {
  return {file.data() + line.offset + std::size_t{index} * kBorderFilePointBytes};
}

Vec2 BorderWorld(BorderPoint p) { return MapPointToWorldXZ(CPoint{p.x, p.y}); }

template <class T>
void DropBorderReference(T*& p) {
  if (p) p->Release();
  // Nulling the pointer makes a repeated call do nothing, which the release functions rely on when
  // they run more than once.
  p = nullptr;
}

std::int64_t SquaredMapDistance(BorderPoint a, BorderPoint b) {
  // Widened to 64 bits before subtracting, since the difference of two 32-bit coordinates, and
  // still more its square, can exceed 32 bits. Comparing squares also avoids a root.
  const std::int64_t dx = std::int64_t{a.x} - b.x;
  const std::int64_t dy = std::int64_t{a.y} - b.y;
  return dx * dx + dy * dy;
}

obgl::ModelMaterial BorderMaterial(std::uint16_t textureIndex) {
  obgl::ModelMaterial m;
  m.textureCount = 1;
  m.usedCount = 1;
  m.sphereMapStage = -1;
  m.padding = 0;  // the field the descriptor leaves unset
  m.textures[0].values[0] = textureIndex;
  m.textures[0].values[1] = 0;
  m.textures[0].values[2] = 1;
  m.textures[0].values[3] = 0;
  m.textures[0].values[4] = 3;
  m.textures[0].values[5] = 0;
  return m;
}

}  // namespace

std::uint32_t ProvinceBorderColour(const CSeiryoku* owner, const CSeiryoku* player) {
  // The player's own test comes first. A valid owner other than the player that is not hostile
  // gets the friendly colour, and what remains, including a province without an owner, gets the
  // hostile one.
  if (owner && owner->IsPlayer()) return kBorderPlayerColour;
  if (IsValidRecord(owner) && IsValidRecord(player) && owner != player &&
      !CheckSeiryokuHostility(owner, player, false, nullptr))
    return kBorderFriendlyColour;
  return kBorderHostileColour;
}

std::uint32_t ProvinceBorderColourOf(std::int32_t province) {
  CWorld* world = GetWorld();
  // A missing world or province gives a null owner, which ends in the hostile colour.
  const CKuni* kuni = world ? world->GetKuni(province) : nullptr;
  return ProvinceBorderColour(kuni ? kuni->GetMainCastleClan() : nullptr, GetPlayerSeiryoku());
}

float BorderHeightOffset(bool hasCameraController, float s) {
  if (!hasCameraController || s <= kBorderNearDistance) return 0.25f;
  // Rises linearly from 0.25 at distance 362 to 5.0 at 1186, so there is no jump at either limit.
  // Halfway, at 774, it gives 412 * 4.75 / 824 + 0.25 = 2.625.
  if (s <= kBorderFarDistance)
    return (s - kBorderNearDistance) * 4.75f / (kBorderFarDistance - kBorderNearDistance) + 0.25f;
  return 5.0f;
}

float BorderPointHeight(const CBorderPolyline& line, std::int32_t index) {
  // The integer holds the bit pattern of a float, so it is reinterpreted; a numeric conversion
  // would give a meaningless height.
  return std::bit_cast<float>(line.GetValue(index));
}

void PrepareBorderHeights(std::span<std::uint8_t> file, const CTerrainHeightField& terrain) {
  const std::vector<BorderLineSpan> lines = BorderLines(file);
  // First pass: each point rests on the higher of water and ground. It must finish before the
  // segment pass, which reads the heights of both ends.
  for (const BorderLineSpan& line : lines) {
    for (std::uint32_t i = 0; i < line.count; ++i) {
      const BorderPointRef point = BorderPointAt(file, line, i);
      const Vec2 w = BorderWorld(point.Point());
      point.SetHeight(std::max(terrain.GetWaterHeight(w.x, w.y), terrain.GetHeightAt(w.x, w.y)));
    }
  }
  for (const BorderLineSpan& line : lines) {
    // Written as i + 1 < count because count - 1 would wrap for an empty line.
    for (std::uint32_t i = 0; i + 1 < line.count; ++i) {
      const BorderPointRef a = BorderPointAt(file, line, i), b = BorderPointAt(file, line, i + 1);
      const Vec2 p = BorderWorld(a.Point()), q = BorderWorld(b.Point());
      const float ha = a.Height(), hb = b.Height();
      float rise = 0.0f;
      for (int s = 0; s < kBorderSegmentSamples; ++s) {
        const float t = static_cast<float>(s) / static_cast<float>(kBorderSegmentSamples - 1);
        const float ground = terrain.GetHeightAt(p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t);
        // Measures how far the ground pokes above the straight line between the ends. With ends at
        // 10 and 20 and ground 18 at the middle, the line is at 15, so rise is 3 and the ends
        // become 13 and 23. Starting at 0 means points are only ever raised, which keeps earlier
        // segments clear of their samples too.
        rise = std::max(rise, ground - (ha + (hb - ha) * t));
      }
      a.SetHeight(ha + rise);
      b.SetHeight(b.Height() + rise);
    }
  }
  // Third pass: ends of different lines that lie close together take the higher of their heights,
  // so that borders meet without a step. It comes last because the segment pass can raise the ends
  // by different amounts.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].count == 0) continue;
    for (std::size_t j = i + 1; j < lines.size(); ++j) {
      if (lines[j].count == 0) continue;
      const BorderPointRef ends[2][2] = {
          {BorderPointAt(file, lines[i], 0), BorderPointAt(file, lines[i], lines[i].count - 1)},
          {BorderPointAt(file, lines[j], 0), BorderPointAt(file, lines[j], lines[j].count - 1)}};
      // Counts through the four pairings: e / 2 picks the end of line i and e % 2 the end of line
      // j. The two ends of one line are not compared with each other.
      for (int e = 0; e < 4; ++e) {
        const BorderPointRef& a = ends[0][e / 2];
        const BorderPointRef& b = ends[1][e % 2];
        if (SquaredMapDistance(a.Point(), b.Point()) > kBorderJoinSquared) continue;
        const float h = std::max(a.Height(), b.Height());
        a.SetHeight(h);
        b.SetHeight(h);
      }
    }
  }
}

CProvinceBorderLayer::~CProvinceBorderLayer() { Release(); }

void CProvinceBorderLayer::Build(const StageLayerResources& resources,
                                 const CTerrainHeightField& terrain) {
  void* data = nullptr;
  std::uint32_t size = 0;
  const std::uint8_t* bytes = nullptr;
  // A failed load passes an empty span on, so the old borders are still released and the layer
  // ends up empty.
  if (CDataFileLoader::LoadFile(kProvinceBorderFile, &data, &size))
    bytes = static_cast<const std::uint8_t*>(data);
  BuildFromFile(
      bytes ? std::span<const std::uint8_t>(bytes, size) : std::span<const std::uint8_t>{},
      resources, terrain);
}

void CProvinceBorderLayer::BuildFromFile(std::span<const std::uint8_t> file,
                                         const StageLayerResources& resources,
                                         const CTerrainHeightField& terrain) {
  Release();
  resources_ = resources;
  vertexCount_ = indexCount_ = 0;
  enabled_ = false;
  widthLevel_ = kNoBorderWidthLevel;
  if (file.empty()) return;
  // A private copy is needed because the heights are written into the bytes, while the caller's
  // span is read-only.
  file_.assign(file.begin(), file.end());
  // Must succeed before PrepareBorderHeights runs, since the walk over the lines assumes a layout
  // that CBorderData has accepted.
  if (!data_.Load(file_)) {
    file_.clear();
    return;
  }
  PrepareBorderHeights(file_, terrain);
  CreateStreams();
  // Rings made from earlier data are dropped and the flag is cleared, so the next BuildOutlines
  // call reads the new heights.
  for (ProvinceOutline& outline : outlines_) outline = {};
  outlinesBuilt_ = false;
}

void CProvinceBorderLayer::CreateStreams() {
  obgl::CDX9GraphicsDevice* device = resources_.device;
  if (!device) return;
  // Created once and kept until Release, so a device reset reuses it. The elements sit at bytes 0,
  // 12 and 16: a float position, two half-float texture coordinates and a four-byte colour.
  if (!declaration_) {
    using obgl::D3DDeclType;
    using obgl::D3DDeclUsage;
    const obgl::S_VERTEX_ELEMENT elements[3] = {
        {0, 0, obgl::ElementTypeFromD3D(D3DDeclType::Float3), 0,
         static_cast<std::uint8_t>(D3DDeclUsage::Position), 0},
        {0, 12, obgl::ElementTypeFromD3D(D3DDeclType::Float16_2), 0,
         static_cast<std::uint8_t>(D3DDeclUsage::TexCoord), 0},
        {0, 16, obgl::ElementTypeFromD3D(D3DDeclType::UByte4N), 0,
         static_cast<std::uint8_t>(D3DDeclUsage::Color), 0}};
    declaration_ = device->GetVertexDeclaration(elements, 3);
  }
  // Gives back existing streams first, so calling this again does not leak them.
  ReleaseStreams();
  // Sized for the full capacity and left without data; RebuildMesh fills in as much as it needs.
  vertices_ = device->CreateVertexStream(nullptr, kBorderVertexBytes, 0);
  indices_ = device->CreateIndexStream(nullptr, kBorderIndexBytes, kBorderIndexFormat16, 0);
}

void CProvinceBorderLayer::ReleaseStreams() {
  DropBorderReference(indices_);
  DropBorderReference(vertices_);
}

void CProvinceBorderLayer::BuildOutlines() {
  if (outlinesBuilt_) return;
  for (std::int32_t a = 0; a < kBorderProvinceCount; ++a) {
    ProvinceOutline& outline = outlines_[static_cast<std::size_t>(a)];
    outline = {};
    OutlineRing ring;
    const std::int32_t region[1] = {a};
    // A province for which no ring can be built keeps an empty outline, and the mesh then skips
    // it.
    if (!BuildLargestOutline(data_, region, ring, true)) continue;
    outline.points = std::move(ring.points);
    outline.heights.reserve(ring.values.size());
    // The ring's values run parallel to its points and carry float bits, so they are reinterpreted
    // one by one in the same order.
    for (std::int32_t v : ring.values) outline.heights.push_back(std::bit_cast<float>(v));
  }
  outlinesBuilt_ = true;
}

const ProvinceOutline& CProvinceBorderLayer::Outline(std::int32_t province) const {
  // A shared empty outline lets the function return a reference even for a province number out of
  // range.
  static const ProvinceOutline kNone;
  return province >= 0 && province < kBorderProvinceCount
             ? outlines_[static_cast<std::size_t>(province)]
             : kNone;
}

// The mesh is untouched here; the next Update reacts to the flag.
void CProvinceBorderLayer::SetEnabled(bool enabled) { enabled_ = enabled; }

void CProvinceBorderLayer::Update(const StageFrameState& frame) {
  // Remembered even while disabled, because RestoreDeviceObjects replays these two values after a
  // reset.
  lastHasController_ = frame.hasCameraController;
  lastZoomLevel_ = frame.zoomLevel;
  if (!enabled_) {
    // Forgetting the level forces a rebuild on the first Update after enabling, which also asks
    // for the province colours again.
    widthLevel_ = kNoBorderWidthLevel;
    return;
  }
  if (!frame.hasCameraController) return;
  const std::uint32_t level =
      static_cast<std::uint32_t>(std::clamp(frame.zoomLevel, 0, static_cast<std::int32_t>(5)));
  // Guards the table lookup below, since without a built mesh widthLevel_ holds the no-level mark
  // and not an index.
  const bool built = widthLevel_ < kBorderWidths.size();
  // Compares widths and not levels, so moving between two levels of equal width costs no rebuild.
  if (built && kBorderWidths[widthLevel_] == kBorderWidths[level]) return;
  RebuildMesh(3.0f * kBorderWidths[level]);
  widthLevel_ = level;
}

void CProvinceBorderLayer::RebuildMesh(float w) {
  // Zeroed before the early return, so Draw submits nothing if the mesh cannot be built.
  vertexCount_ = indexCount_ = 0;
  std::span<std::byte> scratch = resources_.scratch;
  // The scratch memory holds the vertices from its start and the indices from kBorderIndexOffset,
  // so it has to reach the end of the index area.
  if (scratch.size() < kBorderIndexOffset + kBorderIndexBytes) return;
  auto* out = reinterpret_cast<BorderVertex*>(scratch.data());
  auto* idx = reinterpret_cast<std::uint16_t*>(scratch.data() + kBorderIndexOffset);
  std::uint32_t nv = 0, ni = 0;
  for (std::int32_t a = 0; a < kBorderProvinceCount; ++a) {
    const ProvinceOutline& outline = outlines_[static_cast<std::size_t>(a)];
    const std::uint32_t n = static_cast<std::uint32_t>(outline.points.size());
    // Heights are read by point number below, so a ring whose two lists differ in length is left
    // out.
    if (n == 0 || outline.heights.size() != n) continue;
    // Two extra indices link this ribbon to the one before. A first ring of 100 points takes 200
    // vertices and 202 indices; a later one of the same size takes 204.
    const std::uint32_t joins = nv > 0 ? 2 : 0;
    // A province that does not fit whole stays out: the buffers hold 8,000 of each.
    if (nv + 2 * n > kBorderVertexCapacity || ni + joins + 2 * n + 2 > kBorderIndexCapacity)
      continue;
    const std::uint32_t colour = colours_(a);
    const std::uint32_t base = nv;
    if (joins) {
      // Repeating the last index and then the new ribbon's first one makes triangles without area,
      // so one strip can hold separate ribbons. Two links, and an even number of indices per
      // ribbon, also keep the winding the same for each province.
      idx[ni] = idx[ni - 1];
      ++ni;
      idx[ni++] = static_cast<std::uint16_t>(base + 1);
    }
    float length = 0.0f;
    Vec2 d{};
    for (std::uint32_t h = 0; h < n; ++h) {
      const Vec2 p = BorderWorld(outline.points[h]);
      // The modulo joins the last point to the first, closing the ring.
      const Vec2 q = BorderWorld(outline.points[(h + 1) % n]);
      const Vec2 e{q.x - p.x, q.y - p.y};
      // Blends the new edge with the running direction to soften corners: after an edge (4, 0), an
      // edge (0, 4) gives (2, 2). Older edges keep a fading share, halved at each further point.
      d = h == 0 ? e : Vec2{(e.x + d.x) / 2.0f, (e.y + d.y) / 2.0f};
      const float dl = std::sqrt(d.x * d.x + d.y * d.y);
      // Repeated points give no direction: the ribbon pinches there instead of breaking.
      const Vec2 normal = dl > 0.0f ? Vec2{d.y / dl, -d.x / dl} : Vec2{};
      // Moves the point sideways by the ribbon width. For direction (3, 4) the normal is (0.8,
      // -0.6), so with w = 10 the second edge lies at p + (-8, 6).
      const Vec2 o{p.x - w * normal.x, p.y - w * normal.y};
      const std::uint16_t v = FloatToHalf(length);
      // The offset vertex has the even number and texture coordinate 0 across the ribbon; the one
      // on the border line is odd and has 1. Height goes in the middle component, as the map plane
      // is x and z in the world.
      out[nv] = {o.x, outline.heights[h], o.y, FloatToHalf(0.0f), v, colour};
      out[nv + 1] = {p.x, outline.heights[h], p.y, FloatToHalf(1.0f), v, colour};
      idx[ni++] = static_cast<std::uint16_t>(nv + 1);
      idx[ni++] = static_cast<std::uint16_t>(nv);
      nv += 2;
      // Adds the true edge length, not the smoothed direction, so the texture coordinate along the
      // ribbon follows distance on the border.
      length += std::sqrt(e.x * e.x + e.y * e.y);
    }
    // Returns to the first vertex pair to close the loop. For a first ring of 3 points the indices
    // are 1, 0, 3, 2, 5, 4, 1, 0.
    idx[ni++] = static_cast<std::uint16_t>(base + 1);
    idx[ni++] = static_cast<std::uint16_t>(base);
  }
  vertexCount_ = nv;
  indexCount_ = ni;
  if (vertices_ && nv > 0) {
    if (void* data = vertices_->Lock(1)) {
      // Copies only the part in use; the rest of the stream is not reached, because Draw passes
      // these same counts.
      std::memcpy(data, out, std::size_t{nv} * sizeof(BorderVertex));
      vertices_->Unlock();
    }
  }
  if (indices_ && ni > 0) {
    if (void* data = indices_->Lock(1)) {
      std::memcpy(data, idx, std::size_t{ni} * 2);
      indices_->Unlock();
    }
  }
}

void CProvinceBorderLayer::Draw(StageFrameState& frame) {
  if (!enabled_) return;
  obgl::CDX9GraphicsDevice* device = resources_.device;
  obgl::CShader* shader = resources_.Shader(stage_shader_slot::kConstantColour);
  if (!device || !SetStageShader(frame, shader)) return;
  shader->SelectLightingVariation(obgl::S_LIGHTING_ENTRY{});
  if (declaration_) device->SetVertexDeclaration(declaration_);
  device->SetAlphaTestEnable(true);
  device->SetAlphaBlendEnable(0, true);
  device->SetAlphaFunc(kBorderCompareGreater, 0);

  // The lift goes into the transform, so a change of camera distance needs no new vertices.
  const float offset = BorderHeightOffset(frame.hasCameraController, frame.cameraDistance);
  if (obgl::CShaderStateManager* manager = shader->GetStateManager()) {
    obgl::CShaderParamBlock* transforms = manager->Builtin(obgl::BuiltinBlock::Transforms);
    transforms->SetArray(obgl::transform_slot::mL2W, manager->BoneStorage(),
                         kBorderWorldStorageBytes);
    // An identity matrix given as three rows, with the lift in the fourth column of the y row.
    const Vector4 rows[3] = {{1, 0, 0, 0}, {0, 1, 0, offset}, {0, 0, 1, 0}};
    transforms->SetVectorArray(obgl::transform_slot::mL2W, 0, 3, rows);
    const Vector4 colours[4] = {{1, 1, 1, 1}, {0.2f, 0.2f, 0.2f, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    manager->ApplyColorSource(kBorderLightState, colours);
  }
  // Level 5, the top of the range Update clamps to, selects texture value 1; the levels below it
  // use 0.
  const std::uint16_t s5 = widthLevel_ >= 5 ? 1 : 0;
  shader->SetMaterial(BorderMaterial(s5), resources_.borderTexture, 0);
  device->SetStreamSource(0, vertices_, sizeof(BorderVertex), 0);
  device->SetIndices(indices_);
  // An empty mesh or a missing stream ends the draw before a pass is begun.
  if (vertexCount_ == 0 || indexCount_ == 0 || !vertices_ || !indices_) return;
  if (shader->GetPassCount() == 0) return;
  if (shader->BeginPass(0)) {
    shader->CommitChanges();
    device->DrawIndexedPrimitive(kBorderTriangleStrip, 0, static_cast<std::int32_t>(vertexCount_),
                                 0, static_cast<std::int32_t>(indexCount_));
    shader->EndPass();
  }
  shader->EndPasses();
}

void CProvinceBorderLayer::Release() {
  // Rings, file copy and parsed data go together, since the rings derive from the other two. The
  // vertex and index counts are left as they are; Draw also tests the streams, which are null from
  // here on.
  for (ProvinceOutline& outline : outlines_) outline = {};
  outlinesBuilt_ = false;
  ReleaseStreams();
  DropBorderReference(declaration_);
  file_.clear();
  data_ = CBorderData{};
}

gfx9::HRESULT CProvinceBorderLayer::RestoreDeviceObjects() {
  CreateStreams();
  // The new streams are empty, so the remembered level is discarded; otherwise Update would find
  // the width unchanged and skip the refill.
  widthLevel_ = kNoBorderWidthLevel;
  StageFrameState frame;
  frame.hasCameraController = lastHasController_;
  frame.zoomLevel = lastZoomLevel_;
  // Rebuilds at once from the last seen zoom. If the layer is disabled or had no camera
  // controller, Update returns early and a later call does the refill.
  Update(frame);
  return 0;
}

gfx9::HRESULT CProvinceBorderLayer::InvalidateDeviceObjects() {
  // Drops only the two streams. The declaration and the outlines stay, and RestoreDeviceObjects
  // builds on both.
  ReleaseStreams();
  return 0;
}
