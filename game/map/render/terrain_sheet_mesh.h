// CTerrainSheetMesh: the coarsest terrain level (state 5). One static vertex stream holds a
// vertex at every cell corner and a lowered copy of them; one index stream lists a quad and a
// wall down to the lowered corners for every cell whose bit is set. The renderer's level of
// detail pass sets and clears the bits; the next Update rebuilds the list, so the whole level
// costs one draw per terrain.
#pragma once

#include <cstdint>
#include <vector>

#include "game/map/geometry/device_event_registry.h"
#include "game/map/render/terrain_cell_geometry.h"
#include "game/map/render/terrain_material_source.h"

namespace obgl {
class CDX9IndexStream;
class CDX9TexContext;
class CDX9VertexDeclaration;
class CDX9VertexStream;
}  // namespace obgl
class CTerrainHeightField;
struct StageFrameState;

class CTerrainSheetMesh final : public IStageDeviceResource {
 public:
  CTerrainSheetMesh() = default;
  ~CTerrainSheetMesh() override { Release(); }
  CTerrainSheetMesh(const CTerrainSheetMesh&) = delete;
  CTerrainSheetMesh& operator=(const CTerrainSheetMesh&) = delete;

  // Stores both, clears the bit set and the dirty flag, creates the declaration, builds the
  // vertex stream, creates the index stream and a four-slot texture context. The list stays
  // empty until the first rebuild. The role picks the sheet's colour texture. 1.
  int Init(const CTerrainHeightField& field, const ITerrainMaterialSource& materials,
           TerrainRole role);
  // Releases both streams, the declaration and the texture context and frees the bit set.
  void Release();

  // Slot 0: texture 0 of seasonTexturesA (main) or seasonTexturesF (second) when that set is
  // not empty, else cleared; slots 1 and 3: textures 1 and 3 of groundTextures when it holds
  // them, else cleared. Nothing changes when either set is missing.
  void BindTextures();

  // The renderer's side: the bit of cell (column, row), raising the dirty flag.
  void SetCellFlag(std::uint32_t column, std::uint32_t row, bool flagged);
  bool IsCellFlagged(std::uint32_t column, std::uint32_t row) const;
  void MarkDirty() { dirty_ = true; }
  bool IsDirty() const { return dirty_; }

  // Rebuilds the index list when dirty and clears the flag.
  void Update();
  // One strip over 2 x V vertices when the list is not empty.
  void Draw(StageFrameState& frame);

  // Device events: Initialize and Shutdown do nothing; Restore3DEnv rebuilds the vertex
  // stream, re-creates the index stream and rebuilds the list; Invalidate3DEnv releases both
  // streams.
  gfx9::HRESULT CreateDeviceObjects() override { return 0; }
  gfx9::HRESULT RestoreDeviceObjects() override;
  gfx9::HRESULT InvalidateDeviceObjects() override;
  gfx9::HRESULT DeleteDeviceObjects() override { return 0; }

  // ---- state
  const TerrainSheetShape& Shape() const { return shape_; }
  std::uint32_t VertexCount() const { return 2 * shape_.corners; }
  std::uint32_t IndexCount() const { return indexCount_; }
  // The index stream's capacity in indices.
  std::uint32_t IndexCapacity() const;
  obgl::CDX9VertexStream* Vertices() const { return vertices_; }
  obgl::CDX9IndexStream* Indices() const { return indices_; }
  obgl::CDX9TexContext* Textures() const { return textures_; }
  obgl::CDX9VertexDeclaration* Declaration() const { return declaration_; }

 private:
  void BuildVertexStream();
  void CreateIndexStream();
  void RebuildIndexList();
  void ReleaseStreams();

  const CTerrainHeightField* field_ = nullptr;
  const ITerrainMaterialSource* materials_ = nullptr;
  TerrainRole role_ = TerrainRole::kMain;
  TerrainSheetShape shape_;
  obgl::CDX9VertexDeclaration* declaration_ = nullptr;
  obgl::CDX9VertexStream* vertices_ = nullptr;
  obgl::CDX9IndexStream* indices_ = nullptr;
  std::uint32_t indexCount_ = 0;
  std::vector<std::uint8_t> cellBits_;
  bool dirty_ = false;
  obgl::CDX9TexContext* textures_ = nullptr;
};
