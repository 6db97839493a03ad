// The cell sheet: its static corner vertices, the index list over the flagged cells, its
// textures, draw and device events.
#include "game/map/render/terrain_sheet_mesh.h"

#include <algorithm>
#include <cstring>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/texture.h"
#include "engine/shaders/shader.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/render/terrain_reduced_cells.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

constexpr std::int32_t kSheetIndexFormat16 = 1;
constexpr std::uint32_t kSheetStaticUsage = 0;
constexpr std::uint32_t kSheetLockWrite = 1;
constexpr std::int32_t kSheetTriangleStrip = 4;
// The index stream's bytes per cell: 12 for its top face and 18 for its wall.
constexpr std::uint32_t kSheetIndexBytesPerCell = 12 + 18;

// Takes the pointer by reference so the caller's own member becomes null, which makes a second
// call on it harmless.
template <class Resource>
void DropSheet(Resource*& resource) {
  if (resource != nullptr) resource->Release();
  resource = nullptr;
}

// False means the stream holds none of the data, because the stream was missing or could not be
// locked. The stream must have been created with room for at least the given bytes, since no size
// is checked here.
template <class Stream>
bool WriteSheetStream(Stream* stream, const void* data, std::size_t bytes) {
  if (stream == nullptr) return false;
  void* bits = stream->Lock(kSheetLockWrite);
  if (bits == nullptr) return false;
  std::memcpy(bits, data, bytes);
  stream->Unlock();
  return true;
}

}  // namespace

// The field and the material source are kept by address, so both must outlive the sheet or the
// next Init. Releasing first lets a live sheet be set up again without leaking its streams.
int CTerrainSheetMesh::Init(const CTerrainHeightField& field,
                            const ITerrainMaterialSource& materials, TerrainRole role) {
  Release();
  field_ = &field;
  materials_ = &materials;
  role_ = role;
  // The shape comes first because the bit set and both streams take their sizes from it.
  shape_ = TerrainSheetShapeOf(field);
  // One bit per cell, rounded up to whole bytes: 9 cells take (9 + 7) / 8 = 2 bytes.
  cellBits_.assign((std::size_t{shape_.Cells()} + 7) / 8, 0);
  dirty_ = false;
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (device != nullptr) {
    declaration_ = device->GetVertexDeclaration(kTerrainCellVertexElements.data(),
                                                std::uint32_t{kTerrainCellVertexElements.size()});
  }
  BuildVertexStream();
  CreateIndexStream();
  indexCount_ = 0;
  if (device != nullptr) textures_ = device->CreateTexContext(kTerrainContextSlots, 0, 0);
  return 1;
}

void CTerrainSheetMesh::Release() {
  ReleaseStreams();
  DropSheet(declaration_);
  DropSheet(textures_);
  cellBits_.clear();
  indexCount_ = 0;
  dirty_ = false;
}

// The cell bits and the index count stay as they are. Draw tests both stream pointers, so a count
// left above zero draws nothing while they are null.
void CTerrainSheetMesh::ReleaseStreams() {
  DropSheet(vertices_);
  DropSheet(indices_);
}

std::uint32_t CTerrainSheetMesh::IndexCapacity() const {
  // Every cell flagged takes 14 indices a cell and 4 a row, which for sheets of fewer than
  // four columns is more than the 15 a cell of the stream's usual size.
  return std::max(shape_.Cells() * kSheetIndexBytesPerCell / 2, shape_.MaxIndices());
}

void CTerrainSheetMesh::BuildVertexStream() {
  DropSheet(vertices_);
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (device == nullptr || shape_.Cells() == 0) return;
  // Twice the corners, for the top vertices and their lowered copy.
  std::vector<TerrainCellVertex> staged(2 * std::size_t{shape_.corners});
  if (BuildSheetVertices(*field_, staged) == 0) return;
  const auto bytes = static_cast<std::int32_t>(staged.size() * sizeof(TerrainCellVertex));
  vertices_ = device->CreateVertexStream(nullptr, bytes, kSheetStaticUsage);
  // A stream that could not be filled is dropped, so Draw sees null and never reads unwritten
  // vertices.
  if (!WriteSheetStream(vertices_, staged.data(), std::size_t(bytes))) DropSheet(vertices_);
}

// Sized for the worst case once, so changing flags never needs a new stream. The contents stay
// unwritten until RebuildIndexList fills them.
void CTerrainSheetMesh::CreateIndexStream() {
  DropSheet(indices_);
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (device == nullptr || shape_.Cells() == 0) return;
  indices_ = device->CreateIndexStream(
      nullptr, static_cast<std::int32_t>(IndexCapacity() * sizeof(std::uint16_t)),
      kSheetIndexFormat16, kSheetStaticUsage);
}

// Stages the list in memory borrowed from the material source, then copies only the indices in use
// to the stream. The count ends at zero whenever a step fails, so it never promises indices that
// were not written.
void CTerrainSheetMesh::RebuildIndexList() {
  const std::size_t bytes = std::size_t{IndexCapacity()} * sizeof(std::uint16_t);
  const std::span<std::byte> scratch =
      materials_ != nullptr ? materials_->MeshScratch(0, bytes) : std::span<std::byte>{};
  std::uint32_t count = 0;
  // A span of another size than the one asked for is refused, and the list becomes empty.
  if (scratch.size() == bytes && bytes != 0) {
    const std::span<std::uint16_t> staged(reinterpret_cast<std::uint16_t*>(scratch.data()),
                                          IndexCapacity());
    count = BuildSheetIndices(shape_, cellBits_, staged);
    if (count != 0 && !WriteSheetStream(indices_, staged.data(), count * sizeof(std::uint16_t)))
      count = 0;
  }
  indexCount_ = count;
}

void CTerrainSheetMesh::BindTextures() {
  if (materials_ == nullptr || textures_ == nullptr) return;
  const obgl::CDX9TexContext* colour =
      materials_->TextureSet(role_ == TerrainRole::kMain ? TerrainTextureSet::kSeasonTexturesA
                                                         : TerrainTextureSet::kSeasonTexturesF);
  const obgl::CDX9TexContext* ground = materials_->TextureSet(TerrainTextureSet::kGroundTextures);
  // Both sets are checked before the first slot is written, so the slots never end up half
  // changed. Slot 2 is left alone.
  if (colour == nullptr || ground == nullptr) return;
  obgl::S_DX9_GD_TEX_RECORD** slots = textures_->Records();
  slots[0] = colour->Count() > 0 ? colour->Record(0) : nullptr;
  slots[1] = ground->Count() > 1 ? ground->Record(1) : nullptr;
  slots[3] = ground->Count() > 3 ? ground->Record(3) : nullptr;
}

void CTerrainSheetMesh::SetCellFlag(std::uint32_t column, std::uint32_t row, bool flagged) {
  if (column >= shape_.columns || row >= shape_.rows) return;
  // Cells are numbered row by row. With 10 columns, column 3 of row 2 is cell 23, which is bit 7
  // of byte 2.
  const std::uint32_t n = column + row * shape_.columns;
  const auto bit = static_cast<std::uint8_t>(1u << (n % 8));
  if (flagged) {
    cellBits_[n / 8] = static_cast<std::uint8_t>(cellBits_[n / 8] | bit);
  } else {
    cellBits_[n / 8] = static_cast<std::uint8_t>(cellBits_[n / 8] & ~bit);
  }
  // Raised even when the bit already had this value. Several changes before the next Update still
  // cost one rebuild.
  dirty_ = true;
}

bool CTerrainSheetMesh::IsCellFlagged(std::uint32_t column, std::uint32_t row) const {
  if (column >= shape_.columns || row >= shape_.rows) return false;
  const std::uint32_t n = column + row * shape_.columns;
  return (cellBits_[n / 8] >> (n % 8) & 1u) != 0;
}

void CTerrainSheetMesh::Update() {
  if (!dirty_) return;
  RebuildIndexList();
  dirty_ = false;
}

void CTerrainSheetMesh::Draw(StageFrameState& frame) {
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  // Tested before the shader is set, so an empty sheet leaves the device state alone.
  if (indexCount_ == 0 || device == nullptr || vertices_ == nullptr || indices_ == nullptr ||
      materials_ == nullptr)
    return;
  obgl::CShader* shader = materials_->StageShader(kTerrainCoarseShaderSlot);
  if (!SetStageShader(frame, shader)) return;
  SetTerrainCoarseStates(*device, declaration_);
  // The identity matrix means the vertex positions are used as they stand in the stream.
  SetStageWorldMatrix(*shader, IdentityMatrix44());
  shader->SetMaterial(TerrainCoarseMaterial(), textures_, 0);
  const std::uint32_t passes = shader->GetPassCount();
  for (std::uint32_t pass = 0; pass < passes; ++pass) {
    // A pass that does not begin is skipped without EndPass, while EndPasses still closes the
    // whole run after the loop.
    if (!shader->BeginPass(static_cast<std::int32_t>(pass))) continue;
    device->SetStreamSource(0, vertices_, sizeof(TerrainCellVertex), 0);
    device->SetIndices(indices_);
    shader->CommitChanges();
    device->DrawIndexedPrimitive(kSheetTriangleStrip, 0, static_cast<std::int32_t>(VertexCount()),
                                 0, static_cast<std::int32_t>(indexCount_));
    shader->EndPass();
  }
  shader->EndPasses();
}

// The cell bits survive a device loss in memory, so the list can be made again from them. The
// index stream must exist before RebuildIndexList writes to it. A null field means Init has not
// run.
gfx9::HRESULT CTerrainSheetMesh::RestoreDeviceObjects() {
  if (field_ == nullptr) return 0;
  BuildVertexStream();
  CreateIndexStream();
  RebuildIndexList();
  return 0;
}

// The declaration, the texture context and the cell bits are kept, and RestoreDeviceObjects relies
// on the bits.
gfx9::HRESULT CTerrainSheetMesh::InvalidateDeviceObjects() {
  ReleaseStreams();
  return 0;
}
