/*
 * Passes the material set's tile steps on to the renderer's snow table, wrapping the renderer and
 * the set in small adapters. During the call the table asks back through them for the map mode,
 * season and provinces, and loads, stores or releases textures. The adapters are locals of each
 * step, so a pointer to one must not be kept after the step returns.
 */
#include "game/map/stage/renderer/stage_snow_cover.h"

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/texture.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_env_table.h"
#include "game/world/map/map_graph.h"
#include "game/world/world.h"

bool CStageSnowCover::LoadWinterTiles(CStageMaterialSet& set) {
  CStageSnowHost host(*render_);
  CMaterialSetTileSource source(set);
  CMaterialSetTileSlots slots(set);
  return render_->Snow().LoadWinterTiles(host, source, slots);
}

void CStageSnowCover::BeforeSeasonReload(CStageMaterialSet&) {
  CStageSnowHost host(*render_);
  // The reload steps hand over the host alone, so the table gets no tile source or slots from
  // them.
  render_->Snow().BeforeSeasonReload(host);
}

void CStageSnowCover::AfterSeasonReload(CStageMaterialSet&) {
  CStageSnowHost host(*render_);
  render_->Snow().AfterSeasonReload(host);
}

void CStageSnowCover::ApplyPendingSnowCover(CStageMaterialSet& set) {
  CStageSnowHost host(*render_);
  CMaterialSetTileSource source(set);
  CMaterialSetTileSlots slots(set);
  render_->Snow().ApplyPendingSnowCover(host, source, slots);
}

std::int32_t CStageSnowHost::MapMode() const { return render_->MapMode(); }

// The mask keeps the two low bits, so the answer is 0 to 3 whatever the key holds; 5 would give 1.
std::int32_t CStageSnowHost::Season() const { return std::int32_t(StageEnvKey().season & 3); }

std::vector<std::int32_t> CStageSnowHost::SnowedProvinces() {
  const CWorld* world = GetWorld();
  return world != nullptr ? CollectSnowedProvinces(*world, kSnowProvinceCapacity)
                          : std::vector<std::int32_t>{};
}

std::vector<std::array<float, 2>> CStageSnowHost::SnowBasePoints(
    std::span<const std::int32_t> provinces) {
  const CWorld* world = GetWorld();
  return world != nullptr ? CollectSnowBasePoints(CMapGraph::GetInstance(), *world, provinces)
                          : std::vector<std::array<float, 2>>{};
}

void CStageSnowHost::RecalcTerrainCell(std::int32_t x, std::int32_t z) {
  render_->MainTerrain().RebuildBlockTiles(x, z);
}

void CStageSnowHost::BindReducedCellTextures() { render_->ReducedCells(0).BindCellTextures(); }

obgl::CDX9TexContext* CMaterialSetTileSource::LoadTiles(std::uint32_t fileId) {
  return set_->LoadArchiveTextureContext(fileId, false);
}

obgl::CDX9TexContext* CMaterialSetTileSource::CreateTable(std::uint32_t count) {
  // The set's own device comes first, and the process's device serves when the set names none.
  // With neither, the caller gets null.
  obgl::CDX9GraphicsDevice* device = set_->Sources().device != nullptr
                                         ? set_->Sources().device
                                         : obgl::CDX9GraphicsDevice::GetDevice();
  return device != nullptr ? device->CreateTexContext(count, 0, 0) : nullptr;
}

void CMaterialSetTileSource::Release(obgl::CDX9TexContext* context) {
  // Null is accepted, so the result of a failed CreateTable can be passed here unchecked.
  if (context != nullptr) context->Release();
}
