// The road layer: regions, suppressed ranges, dirty blocks, the update and the draw.
#include "game/map/layers/road_layer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input_stream.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/shaders/shader.h"
#include "engine/shaders/shader_state_manager.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/world/map/kaidou.h"
#include "game/world/world.h"

namespace {

constexpr std::uint8_t kRoadClosedForGood = 0x10;
constexpr std::int32_t kRoadCompareGreater = 4;
constexpr std::int32_t kRoadTriangleList = 3;
constexpr std::int32_t kRoadTriangleStrip = 4;
constexpr std::uint32_t kRoadColourSource = 0x122;
constexpr float kRoadLift = 0.1f;
constexpr std::uint32_t kInViewClass = 3;  // visibility classes below it are in view

constexpr std::array<std::uint16_t, 16> kRoadMaterial = {2, 2, 0, 0, 0, 0, 1, 2,
                                                         3, 0, 1, 1, 0, 1, 0, 0};
// Display mode 1's overlay: (a, b) = (3, 1) for the ribbons, (4, 4) for the caps.
constexpr std::array<std::uint16_t, 16> RoadOverlayMaterial(std::uint16_t a, std::uint16_t b) {
  return {2, 2, 0xFFFF, 0, a, 0, 1, 1, 3, 0, b, 1, 0, 1, 0, 0};
}

bool RoadReadExact(obgl::IInputStream& stream, void* out, std::uint32_t size) {
  return size == 0 || stream.Read(out, 0, size) == size;
}

}  // namespace

std::optional<RoadLayerRoad> RoadLayerRoadOfWorld(std::uint32_t road) {
  const CWorld* world = GetWorld();
  const CKaidou* r = world != nullptr ? world->GetKaidou(static_cast<std::int32_t>(road)) : nullptr;
  if (r == nullptr || !r->IsValid()) return std::nullopt;
  return RoadLayerRoad{r->GetFlags(), r->GetGrade()};
}

CRoadLayer::CRoadLayer() : roads_(RoadLayerRoadOfWorld), ribbons_(RibbonRoadOfWorld) {}

CRoadLayer::~CRoadLayer() {
  if (declaration_ != nullptr) declaration_->Release();
}

void CRoadLayer::OnPolylineRemoved(std::uint32_t index) { suppressed_.erase(index); }

int CRoadLayer::LoadExtra(obgl::IInputStream& stream) {
  items_.clear();
  suppressed_.clear();
  const std::uint32_t slots = PolylineSlotCount();
  dynamicStart_ = slots;
  for (std::uint32_t i = 0; i < slots; ++i) {
    if (GetPolyline(i)->pointCount == 0) {
      dynamicStart_ = i;
      break;
    }
  }
  std::uint32_t count = 0;
  if (!RoadReadExact(stream, &count, sizeof count) || count < kRoadItemCount) return 0;
  std::vector<RoadItem> items(kRoadItemCount);
  if (!RoadReadExact(stream, items.data(), kRoadItemCount * sizeof(RoadItem))) return 0;
  // Items past the world's roads are read past.
  for (std::uint32_t i = kRoadItemCount; i < count; ++i) {
    RoadItem ignored;
    if (!RoadReadExact(stream, &ignored, sizeof ignored)) return 0;
  }
  items_ = std::move(items);
  return 1;
}

bool CRoadLayer::IsType(const LayerTag& tag) const { return tag == LayerTag::FromText("07RG"); }

std::uint32_t CRoadLayer::WriteTag(LayerTag* out) const {
  *out = LayerTag::FromText("07RG");
  return out->chars;
}

int CRoadLayer::Init(std::uint32_t polylineCapacity, std::uint32_t junctionCapacity,
                     const CTerrainHeightField* terrain, const StageLayerResources* resources) {
  CMapLayerData::Init({polylineCapacity, junctionCapacity});
  terrain_ = terrain;
  resources_ = resources;
  lengthScale_ = 0.15f;
  displayMode_ = 0;
  if (declaration_ == nullptr && resources_ != nullptr && resources_->device != nullptr) {
    declaration_ = resources_->device->GetVertexDeclaration(
        kRoadVertexElements.data(), static_cast<std::uint32_t>(kRoadVertexElements.size()));
  }
  heights_ = MapSurfaceHeights{
      [terrain](float x, float z) { return terrain ? terrain->GetHeightAt(x, z) : 0.0f; },
      [terrain](float x, float z) { return terrain ? terrain->GetWaterHeight(x, z) : 0.0f; }};
  blocksPerRow_ = terrain ? terrain->GetBlocksX() : 0;
  blockRows_ = terrain ? terrain->GetBlocksZ() : 0;
  blockWidth_ = terrain ? float(terrain->GetBlockCellsX()) * terrain->GetCellSizeX() : 0.0f;
  blockDepth_ = terrain ? float(terrain->GetBlockCellsZ()) * terrain->GetCellSizeZ() : 0.0f;
  regionWidth_ = terrain ? float(terrain->GetCellsX()) * terrain->GetCellSizeX() * 0.25f : 0.0f;
  regionDepth_ = terrain ? float(terrain->GetCellsZ()) * terrain->GetCellSizeZ() * 0.5f : 0.0f;
  const std::size_t bytes = (std::size_t{blocksPerRow_} * blockRows_ + 7) / 8;
  staticDirty_.assign(bytes, 0);
  dynamicDirty_.assign(bytes, 0);
  return 1;
}

void CRoadLayer::SetRoadSources(RoadLayerRoadSource roads, RibbonRoadSource ribbons) {
  roads_ = std::move(roads);
  ribbons_ = std::move(ribbons);
}

void CRoadLayer::Release() {
  staticDirty_.clear();
  dynamicDirty_.clear();
  CMapLayerData::Release();
  ReleaseMeshes();
  if (declaration_ != nullptr) declaration_->Release();
  declaration_ = nullptr;
}

// ---- regions ---------------------------------------------------------------------------

std::uint32_t CRoadLayer::RegionOfPoints(std::uint32_t polyline, std::uint32_t first,
                                         std::uint32_t end) const {
  const MapPolyline* line = GetPolyline(polyline);
  if (line == nullptr) return 0;
  end = std::min<std::uint32_t>(end, line->pointCount);
  std::array<std::uint32_t, kRoadRegionColumns * kRoadRegionRows> counts{};
  const auto cell = [](float v, float size, std::uint32_t cells) {
    const float f = size > 0 ? v / size : 0.0f;
    if (!(f >= 0)) return std::uint32_t{0};
    return std::min(static_cast<std::uint32_t>(std::min(f, float(cells))), cells - 1);
  };
  for (std::uint32_t i = first; i < end; ++i) {
    const MapLayerPoint& p = line->points[i];
    ++counts[cell(p.x, regionWidth_, kRoadRegionColumns) +
             kRoadRegionColumns * cell(p.y, regionDepth_, kRoadRegionRows)];
  }
  return static_cast<std::uint32_t>(std::max_element(counts.begin(), counts.end()) -
                                    counts.begin());
}

void CRoadLayer::AssignRegions() {
  ReleaseMeshes();
  regions_.clear();
  regions_.resize(kRoadRegionColumns * kRoadRegionRows);
  for (std::uint32_t i = 0; i < dynamicStart_ && i < PolylineSlotCount(); ++i) {
    const std::uint32_t n = GetPolyline(i)->pointCount;
    if (n == 0) continue;
    regions_[RegionOfPoints(i, 0, n)].polylines.push_back(static_cast<std::uint16_t>(i));
  }
  for (std::uint32_t road = 0; road < kRoadItemCount && road < items_.size(); ++road) {
    const std::optional<RoadLayerRoad> record = roads_ ? roads_(road) : std::nullopt;
    if (!record || (record->flags & kRoadClosedForGood) != 0) continue;
    const RoadItem& item = items_[road];
    if (!IsPolylineIndex(item.polyline)) continue;
    regions_[RegionOfPoints(item.polyline, item.firstPoint, item.lastPoint + 1u)].roads.push_back(
        static_cast<std::uint16_t>(road));
  }
}

// ---- widths and suppression --------------------------------------------------------------

void CRoadLayer::SetRoadWidth(std::uint32_t road, std::int32_t level, bool mark) {
  if (road >= items_.size() || level < 0 || level >= std::int32_t(kRoadWidths[0].size())) return;
  const RoadItem& item = items_[road];
  MapPolyline* line = GetPolyline(item.polyline);
  if (line == nullptr || line->pointCount == 0) return;
  const float width = kRoadWidths[displayMode_ == 1 ? 1 : 0][std::size_t(level)];
  const std::uint32_t last = std::min<std::uint32_t>(item.lastPoint, line->pointCount - 1u);
  for (std::uint32_t i = item.firstPoint; i <= last; ++i) {
    MapLayerPoint& p = line->points[i];
    if (mark && p.width != width) {
      const std::int64_t bit = BlockBitOf(p.x, p.y);
      if (bit >= 0) SetBit(staticDirty_, static_cast<std::uint32_t>(bit));
    }
    p.width = width;
  }
}

void CRoadLayer::SetDisplayMode(std::uint32_t mode) {
  displayMode_ = mode;
  MarkAllStaticDirty();
}

void CRoadLayer::EditRange(std::uint32_t polyline, std::uint32_t first, std::uint32_t end,
                           EditKind kind) {
  const MapPolyline* line = GetPolyline(polyline);
  if (line == nullptr || line->pointCount == 0) return;
  const std::uint32_t n = line->pointCount;
  // A road item may name points past its polyline: the range ends at the last point.
  end = std::min(end, n - 1);
  first = std::min(first, end);
  std::vector<SuppressedRange>& ranges = suppressed_[polyline];
  if (kind == EditKind::kSuppress && ranges.empty()) {
    ranges.push_back({static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(end)});
  } else if (!ranges.empty()) {
    std::vector<std::uint8_t> flags(n, 0);
    for (std::uint32_t i = 0; i < n; ++i) {
      bool inRange = false;
      for (const SuppressedRange& r : ranges) inRange = inRange || (r.first <= i && i < r.end);
      const bool inEdit = first <= i && i < end;
      flags[i] = kind == EditKind::kSuppress ? (inRange || inEdit) : (inRange && !inEdit);
    }
    ranges.clear();
    for (std::uint32_t i = 0; i < n;) {
      if (!flags[i]) {
        ++i;
        continue;
      }
      std::uint32_t e = i;
      while (e < n && flags[e]) ++e;
      if (e < n) ranges.push_back({static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(e)});
      i = e;
    }
  }
  std::vector<std::uint8_t>& bits = polyline < dynamicStart_ ? staticDirty_ : dynamicDirty_;
  for (std::uint32_t i = first; i <= end; ++i) {
    const std::int64_t bit = BlockBitOf(line->points[i].x, line->points[i].y);
    if (bit >= 0) SetBit(bits, static_cast<std::uint32_t>(bit));
  }
  if (ranges.empty()) suppressed_.erase(polyline);
}

void CRoadLayer::SuppressRange(std::uint32_t polyline, std::uint32_t first, std::uint32_t end) {
  EditRange(polyline, first, end, EditKind::kSuppress);
}

void CRoadLayer::UnsuppressRange(std::uint32_t polyline, std::uint32_t first, std::uint32_t end) {
  EditRange(polyline, first, end, EditKind::kUnsuppress);
}

void CRoadLayer::SuppressPolyline(std::uint32_t polyline) {
  const MapPolyline* line = GetPolyline(polyline);
  if (line != nullptr && line->pointCount > 0) SuppressRange(polyline, 0, line->pointCount - 1u);
}

void CRoadLayer::UnsuppressPolyline(std::uint32_t polyline) {
  const MapPolyline* line = GetPolyline(polyline);
  if (line != nullptr && line->pointCount > 0) UnsuppressRange(polyline, 0, line->pointCount - 1u);
}

void CRoadLayer::SuppressRoad(std::uint32_t road) {
  if (road >= items_.size() || !IsPolylineIndex(items_[road].polyline)) return;
  SuppressRange(items_[road].polyline, items_[road].firstPoint, items_[road].lastPoint);
}

void CRoadLayer::UnsuppressRoad(std::uint32_t road) {
  if (road >= items_.size() || !IsPolylineIndex(items_[road].polyline)) return;
  UnsuppressRange(items_[road].polyline, items_[road].firstPoint, items_[road].lastPoint);
}

bool CRoadLayer::IsRangeShown(std::uint32_t polyline, std::uint32_t first,
                              std::uint32_t last) const {
  const auto it = suppressed_.find(polyline);
  if (it == suppressed_.end()) return true;
  return std::none_of(it->second.begin(), it->second.end(),
                      [&](const SuppressedRange& r) { return r.first <= first && r.end >= last; });
}

bool CRoadLayer::IsRoadShown(std::uint32_t road) const {
  if (road >= items_.size()) return false;
  return IsRangeShown(items_[road].polyline, items_[road].firstPoint, items_[road].lastPoint);
}

bool CRoadLayer::HasNoSuppressedRanges(std::uint32_t polyline) const {
  return suppressed_.find(polyline) == suppressed_.end();
}

// ---- dirty blocks ------------------------------------------------------------------------

std::int64_t CRoadLayer::BlockBitOf(float x, float y) const {
  if (!(blockWidth_ > 0 && blockDepth_ > 0)) return -1;
  const float fx = x / blockWidth_;
  const float fy = y / blockDepth_;
  if (!(fx >= 0 && fy >= 0 && fx < float(blocksPerRow_) && fy < float(blockRows_))) return -1;
  return std::int64_t(fx) + std::int64_t(fy) * blocksPerRow_;
}

void CRoadLayer::SetBit(std::vector<std::uint8_t>& bits, std::uint32_t bit) {
  if (bit / 8 < bits.size()) bits[bit / 8] |= std::uint8_t(1u << (bit % 8));
}

bool CRoadLayer::TestBit(const std::vector<std::uint8_t>& bits, std::uint32_t bit) {
  return bit / 8 < bits.size() && (bits[bit / 8] >> (bit % 8) & 1u) != 0;
}

void CRoadLayer::MarkAllStaticDirty() { std::fill(staticDirty_.begin(), staticDirty_.end(), 0xFF); }

void CRoadLayer::MarkAllDynamicDirty() {
  std::fill(dynamicDirty_.begin(), dynamicDirty_.end(), 0xFF);
}

void CRoadLayer::MarkRectDynamicDirty(float x0, float y0, float x1, float y1) {
  if (!(blockWidth_ > 0 && blockDepth_ > 0) || blocksPerRow_ == 0 || blockRows_ == 0) return;
  // Block indices clamped into the grid before the conversion, so that no bit outside it
  // is ever set.
  const auto index = [](float v, float size, std::uint32_t count) {
    const float f = std::trunc(v / size);
    return static_cast<std::int64_t>(std::clamp(f, -1.0f, float(count)));
  };
  const std::int64_t i0 = std::max<std::int64_t>(index(x0, blockWidth_, blocksPerRow_), 0);
  const std::int64_t i1 = std::min<std::int64_t>(index(x1, blockWidth_, blocksPerRow_),
                                                 std::int64_t(blocksPerRow_) - 1);
  const std::int64_t j0 = std::max<std::int64_t>(index(y0, blockDepth_, blockRows_), 0);
  const std::int64_t j1 =
      std::min<std::int64_t>(index(y1, blockDepth_, blockRows_), std::int64_t(blockRows_) - 1);
  for (std::int64_t j = j0; j <= j1; ++j)
    for (std::int64_t i = i0; i <= i1; ++i)
      SetBit(dynamicDirty_, static_cast<std::uint32_t>(i + j * blocksPerRow_));
}

bool CRoadLayer::IsStaticDirty(std::uint32_t bx, std::uint32_t bz) const {
  return bx < blocksPerRow_ && bz < blockRows_ && TestBit(staticDirty_, bx + bz * blocksPerRow_);
}

bool CRoadLayer::IsDynamicDirty(std::uint32_t bx, std::uint32_t bz) const {
  return bx < blocksPerRow_ && bz < blockRows_ && TestBit(dynamicDirty_, bx + bz * blocksPerRow_);
}

void CRoadLayer::ReleaseDynamicPolylines() {
  for (std::uint32_t i = dynamicStart_; i < PolylineSlotCount(); ++i) {
    MapPolyline* line = GetPolyline(i);
    if (line->points != nullptr) LayerDataPool::Free(line->points);
    line->points = nullptr;
    line->pointCount = 0;
    suppressed_.erase(i);
  }
}

// ---- building ----------------------------------------------------------------------------

RoadMeshBuilder CRoadLayer::Builder() const {
  const RoadMeshSources sources{*this,       *terrain_, heights_,    items_,
                                suppressed_, ribbons_,  lengthScale_};
  return RoadMeshBuilder(sources,
                         resources_ != nullptr ? resources_->scratch : std::span<std::byte>(),
                         resources_ != nullptr ? resources_->device : nullptr);
}

void CRoadLayer::ReleaseMeshes() {
  for (RoadRegion& region : regions_) region.chunks.clear();
  dynamic_.clear();
  caps_.clear();
}

void CRoadLayer::RebuildRegion(std::uint32_t column, std::uint32_t row) {
  const std::uint32_t index = column + row * kRoadRegionColumns;
  if (index >= regions_.size() || terrain_ == nullptr) return;
  RoadRegion& region = regions_[index];
  region.chunks.clear();
  for (std::uint16_t road : region.roads) {
    const std::optional<RoadLayerRoad> record = roads_ ? roads_(road) : std::nullopt;
    if (record) SetRoadWidth(road, record->level, false);
  }
  if (displayMode_ == 0) Builder().BuildPolylineStrips(&region.chunks, region.polylines, false);
  if (displayMode_ == 1) Builder().BuildRoadRibbons(&region.chunks, region.roads);
}

void CRoadLayer::RebuildAllRegions() {
  for (std::uint32_t r = 0; r < kRoadRegionRows; ++r)
    for (std::uint32_t c = 0; c < kRoadRegionColumns; ++c) RebuildRegion(c, r);
}

void CRoadLayer::BuildDynamicMesh() {
  if (terrain_ != nullptr) Builder().BuildDynamicMesh(&dynamic_, dynamicStart_);
}

void CRoadLayer::BuildJunctionCaps() {
  if (terrain_ != nullptr) Builder().BuildJunctionCaps(&caps_, displayMode_);
}

void CRoadLayer::RebuildAll() {
  RebuildAllRegions();
  BuildDynamicMesh();
  BuildJunctionCaps();
  std::fill(staticDirty_.begin(), staticDirty_.end(), 0);
  std::fill(dynamicDirty_.begin(), dynamicDirty_.end(), 0);
}

gfx9::HRESULT CRoadLayer::RestoreDeviceObjects() {
  MarkAllStaticDirty();
  MarkAllDynamicDirty();
  return 0;
}

// ---- the frame ---------------------------------------------------------------------------

bool CRoadLayer::IsBlockInView(const StageFrameState& frame, std::uint32_t bit) const {
  return bit < frame.blockClasses.size() && frame.blockClasses[bit] < kInViewClass;
}

void CRoadLayer::UpdateVisibleRegions(const StageFrameState& frame) {
  if (frame.stageMode == 1 || !IsStageCameraNear(frame) || regions_.empty()) return;
  const std::uint32_t bw = blocksPerRow_ / kRoadRegionColumns;
  const std::uint32_t bh = blockRows_ / kRoadRegionRows;
  bool rebuilt = false;
  bool dynamicDirty = false;
  for (std::uint32_t row = 0; row < kRoadRegionRows; ++row) {
    for (std::uint32_t column = 0; column < kRoadRegionColumns; ++column) {
      bool inView = false;
      bool staticDirty = false;
      for (std::uint32_t j = row * bh; j < (row + 1) * bh; ++j) {
        for (std::uint32_t i = column * bw; i < (column + 1) * bw; ++i) {
          const std::uint32_t bit = i + j * blocksPerRow_;
          if (!IsBlockInView(frame, bit)) continue;
          inView = true;
          staticDirty = staticDirty || TestBit(staticDirty_, bit);
          dynamicDirty = dynamicDirty || TestBit(dynamicDirty_, bit);
        }
      }
      regions_[column + row * kRoadRegionColumns].inView = inView;
      if (!inView || !staticDirty) continue;
      RebuildRegion(column, row);
      for (std::uint32_t j = row * bh; j < (row + 1) * bh; ++j)
        for (std::uint32_t i = column * bw; i < (column + 1) * bw; ++i) {
          const std::uint32_t bit = i + j * blocksPerRow_;
          staticDirty_[bit / 8] &= std::uint8_t(~(1u << (bit % 8)));
        }
      rebuilt = true;
    }
  }
  if (rebuilt) BuildJunctionCaps();
  if (dynamicDirty) {
    BuildDynamicMesh();
    std::fill(dynamicDirty_.begin(), dynamicDirty_.end(), 0);
  }
}

void CRoadLayer::DrawChunks(obgl::CDX9GraphicsDevice& device, const LayerMeshChunkList& chunks,
                            bool strips) const {
  for (const LayerMeshChunk& chunk : chunks) {
    if (chunk.IndexCount() == 0) continue;
    device.SetStreamSource(0, chunk.Vertices(), sizeof(RoadVertex), 0);
    device.SetIndices(chunk.Indices());
    device.DrawIndexedPrimitive(strips ? kRoadTriangleStrip : kRoadTriangleList, 0,
                                static_cast<std::int32_t>(chunk.VertexCount()), 0,
                                static_cast<std::int32_t>(chunk.IndexCount()));
  }
}

void CRoadLayer::DrawMeshes(obgl::CShader& shader, bool withRegions) {
  obgl::CDX9GraphicsDevice& device = *resources_->device;
  shader.SetMaterial(LayerMaterial(kRoadMaterial), resources_->roadTexture, 0);
  const std::uint32_t passes = shader.GetPassCount();
  for (std::uint32_t p = 0; p < passes; ++p) {
    if (!shader.BeginPass(static_cast<std::int32_t>(p))) continue;
    shader.CommitChanges();
    if (withRegions)
      for (const RoadRegion& region : regions_)
        if (region.inView) DrawChunks(device, region.chunks, true);
    DrawChunks(device, dynamic_, true);
    DrawChunks(device, caps_, false);
    shader.EndPass();
  }
  shader.EndPasses();
}

void CRoadLayer::DrawMode1Overlay(obgl::CShader& shader) {
  obgl::CDX9GraphicsDevice& device = *resources_->device;
  const std::uint32_t passes = shader.GetPassCount();
  for (std::uint32_t p = 0; p < passes; ++p) {
    if (!shader.BeginPass(static_cast<std::int32_t>(p))) continue;
    shader.SetMaterial(LayerMaterial(RoadOverlayMaterial(3, 1)), resources_->roadTexture, 0);
    shader.CommitChanges();
    for (const RoadRegion& region : regions_)
      if (region.inView) DrawChunks(device, region.chunks, true);
    shader.SetMaterial(LayerMaterial(RoadOverlayMaterial(4, 4)), resources_->roadTexture, 0);
    shader.CommitChanges();
    DrawChunks(device, caps_, false);
    shader.EndPass();
  }
  shader.EndPasses();
}

void CRoadLayer::Draw(StageFrameState& frame) {
  if (!IsStageCameraNear(frame) || resources_ == nullptr || resources_->device == nullptr) return;
  UpdateVisibleRegions(frame);
  obgl::CShader* shader = resources_->Shader(stage_shader_slot::kRoad);
  if (!SetStageShader(frame, shader)) return;
  obgl::CDX9GraphicsDevice& device = *resources_->device;
  shader->SelectLightingVariation(obgl::S_LIGHTING_ENTRY{});
  device.SetVertexDeclaration(declaration_);
  device.SetAlphaTestEnable(true);
  device.SetAlphaBlendEnable(0, true);
  device.SetAlphaFunc(kRoadCompareGreater, 0);
  device.SetZWriteEnable(false);
  Matrix44 world{};
  MatrixTranslation(&world, Vector4{0.0f, kRoadLift, 0.0f, 0.0f});
  SetStageWorldMatrix(*shader, world);
  // The road shader's colour scale stays 1 (the state manager's one colour factor).
  if (obgl::CShaderStateManager* manager = shader->GetStateManager())
    manager->SetColorFactor(Vector4{1.0f, 1.0f, 1.0f, 1.0f});
  const Vector4 colours[4] = {{1, 1, 1, 1}, {0.2f, 0.2f, 0.2f, 1}, {}, {}};
  shader->SetColorSource(kRoadColourSource, colours);
  if (displayMode_ == 0) DrawMeshes(*shader, true);
  if (displayMode_ == 1) {
    DrawMeshes(*shader, false);
    DrawMode1Overlay(*shader);
  }
  device.SetZWriteEnable(true);
}
