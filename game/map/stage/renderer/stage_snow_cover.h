// The renderer's winter snow cover: the bridge through which the material set's tile steps
// reach the snow cell table. It answers the table's questions from the renderer (map mode,
// season, the world's snowed provinces and their bases, the terrain cell rebuild), loads the
// snow tiles through the material set's loader and stores the table in the set's tile slots.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "game/map/render/snow_cover_table.h"
#include "game/map/render/stage_material_set.h"

class CStageRender;

class CStageSnowCover final : public IStageSnowCover {
 public:
  explicit CStageSnowCover(CStageRender& render) : render_(&render) {}

  bool LoadWinterTiles(CStageMaterialSet& set) override;
  void BeforeSeasonReload(CStageMaterialSet& set) override;
  void AfterSeasonReload(CStageMaterialSet& set) override;
  void ApplyPendingSnowCover(CStageMaterialSet& set) override;

 private:
  CStageRender* render_;
};

// The renderer's answers to the snow table.
class CStageSnowHost final : public ISnowCoverHost {
 public:
  explicit CStageSnowHost(CStageRender& render) : render_(&render) {}
  std::int32_t MapMode() const override;
  // The environment's season, as the material set reads it.
  std::int32_t Season() const override;
  // The world's snowed provinces (none without a world).
  std::vector<std::int32_t> SnowedProvinces() override;
  std::vector<std::array<float, 2>> SnowBasePoints(
      std::span<const std::int32_t> provinces) override;
  // The main terrain's block rebuilds its tiles; the cell's meshes follow with the renderer's
  // level-of-detail pass.
  void RecalcTerrainCell(std::int32_t x, std::int32_t z) override;
  void BindReducedCellTextures() override;

 private:
  CStageRender* render_;
};

// The snow tiles through the material set's loader (no level skipping).
class CMaterialSetTileSource final : public ISnowTileSource {
 public:
  explicit CMaterialSetTileSource(CStageMaterialSet& set) : set_(&set) {}
  obgl::CDX9TexContext* LoadTiles(std::uint32_t fileId) override;
  obgl::CDX9TexContext* CreateTable(std::uint32_t count) override;
  void Release(obgl::CDX9TexContext* context) override;

 private:
  CStageMaterialSet* set_;
};

// The material set's tile slots.
class CMaterialSetTileSlots final : public ISnowTileSlots {
 public:
  explicit CMaterialSetTileSlots(CStageMaterialSet& set) : set_(&set) {}
  bool SnowPending() const override { return set_->SnowPending(); }
  void StoreTileTextures(obgl::CDX9TexContext* tiles, obgl::CDX9TexContext* snowBase,
                         obgl::CDX9TexContext* snowVariants) override {
    set_->StoreTileTextures(tiles, snowBase, snowVariants);
  }
  void ReleaseTileTextures() override { set_->ReleaseTileTextures(); }

 private:
  CStageMaterialSet* set_;
};
