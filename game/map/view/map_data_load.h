// The per-game map data load: LoadMapData puts the strategy map's data files into the stage
// when a game is loaded or started (the terrain once a process, then the season's environment,
// the map items of files 600 and 601 and the 66 landmark decorations as base models), and
// CheckSeasonChange runs the season-change sequence when a month starts in a new season.
//
// Every outside step (the data files, the stage, the effect player, the camera) goes through
// CMapDataLoadHost, whose own answers are the program's; tests derive from it and record.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/map/stage/renderer/stage_render.h"

class ISeasonChangeHost;
struct StagePlacementHooks;

// The map data files by their archive ids.
inline constexpr std::uint32_t kMapTerrainFile = 596;
inline constexpr std::uint32_t kMapSecondTerrainFile = 597;
inline constexpr std::uint32_t kMapOverlayFile = 598;     // "SEFF"
inline constexpr std::uint32_t kMapDecorationFile = 599;  // "H06S"
inline constexpr std::uint32_t kMapCellFile = 600;        // "H06C"
inline constexpr std::uint32_t kMapFilteredItemFile = 601;

// File 599: magic, a word, first and count (u16), one byte a map cell, then 12-byte records.
inline constexpr std::uint32_t kDecorationFirstOffset = 8;
inline constexpr std::uint32_t kDecorationRecordsOffset = 0x4800C;
inline constexpr std::uint32_t kDecorationRecordBytes = 12;
// File 600: magic, a word, first and count (u16), 384 x 768 four-byte cell records in column
// order, then the items; the first item lies at kCellItemsOffset + first x 12.
inline constexpr std::uint32_t kCellGridColumns = 768;
inline constexpr std::uint32_t kCellGridRows = 384;
inline constexpr std::uint32_t kCellRecordBytes = 4;
inline constexpr std::uint32_t kCellGridOffset = 12;
inline constexpr std::uint32_t kCellItemsOffset = 0x12000C;
inline constexpr std::uint32_t kCellItemFirstStride = 12;
// File 601: the count at offset 8, the items from offset 12.
inline constexpr std::uint32_t kFilteredCountOffset = 8;
inline constexpr std::uint32_t kFilteredItemsOffset = 12;
inline constexpr std::uint32_t kMapItemBytes = 8;
// A decoration's position is in map positions, 64 a map cell.
inline constexpr std::int32_t kDecorationCellShift = 6;

// One map item of files 600 and 601, decoded.
struct MapItem {
  std::uint16_t x = 0;  // map cells
  std::uint16_t y = 0;
  std::uint8_t variant = 0;
  std::uint8_t kind = 0;
  std::uint16_t value = 0;
};
MapItem DecodeMapItem(std::uint32_t position, std::uint32_t attributes);

// The landmark decorations: 66 entries, kind 255 empty.
inline constexpr std::size_t kMapDecorations = 66;
inline constexpr std::uint8_t kEmptyDecoration = 255;
struct MapDecoration {
  std::int16_t ground = 0;  // the cell grid's ground value under the decoration
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::uint8_t level = 0;
  std::uint8_t kind = kEmptyDecoration;
};
using MapDecorationTable = std::array<MapDecoration, kMapDecorations>;

class CMapDataLoadHost {
 public:
  CMapDataLoadHost() = default;
  CMapDataLoadHost(const CMapDataLoadHost&) = delete;
  CMapDataLoadHost& operator=(const CMapDataLoadHost&) = delete;
  virtual ~CMapDataLoadHost();

  // ---- Data files
  // The file's bytes, valid until the next read; empty when it is missing.
  virtual std::span<const std::uint8_t> ReadFile(std::uint32_t fileId);

  // ---- What the load reads
  // The world's current season.
  virtual std::int32_t WorldSeason();

  // ---- The stage renderer
  // The renderer the steps below act on: the stage root's (null without one).
  virtual CStageRender* Stage();
  // Files 596 and 597 (read through ReadFile) into the stage with the build between them:
  // terrain, Build whatever it answered, strategy-map mode, second terrain, its far blocks
  // and the detail items. False when either file is missing or refused.
  virtual bool LoadTerrain();
  virtual void ClearBaseModels();
  virtual void ClearFacilities();
  virtual void ClearMarkers();
  // A marker at fine-grid coordinates (two a map cell).
  virtual void PlaceMarker(std::int32_t kind, std::int32_t x, std::int32_t z, std::int32_t variant,
                           std::int32_t value);
  // A base model at map positions (64 a map cell).
  virtual void PlaceBaseModel(std::int32_t kind, std::int32_t x, std::int32_t z,
                              std::int32_t level);
  virtual void UpdateSeason(std::int32_t force);
  // The models near the camera are chosen afresh on the next frame.
  virtual void RefreshModelSlots();
  virtual StagePlacementHooks& PlacementHooks();

  // ---- The stage root and the map view's singletons
  // The "SEFF" placements into the stage's effects; false on refusal.
  virtual bool LoadOverlayData(std::span<const std::uint8_t> file);
  // The map-object effect player stopped with its model map cleared.
  virtual void DeactivateObjectEffects();
  virtual void BuildCameraGrid();
  virtual void ResetCameraPath();
};

// The program's host.
CMapDataLoadHost& GetMapDataLoadHost();

// 1 on success, 0 when a data file is missing or malformed or a stage step refuses; a failed
// first load is retried in full by the next call.
std::int32_t LoadMapData(CMapDataLoadHost& host);
inline std::int32_t LoadMapData() { return LoadMapData(GetMapDataLoadHost()); }

// Whether the terrain, the overlay and the camera grid are in the stage; forgotten when the
// stage is released, so that the next load puts them in again.
bool IsMapTerrainLoaded();
void ForgetMapTerrain();

// The decoration table: created once (files 599 and 600), freed at shutdown. 1, or 0 when a
// file is missing or a record or the grid lies outside its file (the table stays, empty where
// it was not read); a wrong "H06S" magic leaves every entry empty and answers 1.
std::int32_t CreateMapDecorationTable(CMapDataLoadHost& host);
inline std::int32_t CreateMapDecorationTable() {
  return CreateMapDecorationTable(GetMapDataLoadHost());
}
void FreeMapDecorationTable();
const MapDecorationTable* GetMapDecorationTable();

// Every non-empty entry of the table as a base model (kind, x, y, level; zeros for the rest).
void PlaceDecorations(CMapDataLoadHost& host);

// Runs the season-change sequence when the world's season differs from the stage's. True.
bool CheckSeasonChange(std::int32_t worldSeason, ISeasonChangeHost& host);

// The renderer's ReloadMapData answered by LoadMapData.
class CMapDataReload final : public IStageMapDataLoad {
 public:
  explicit CMapDataReload(CMapDataLoadHost& host) : host_(host) {}
  bool LoadMapData() override { return ::LoadMapData(host_) != 0; }

 private:
  CMapDataLoadHost& host_;
};

// The stage's part of beginning a game with a screen: the map data load (the renderer's
// ReloadMapData, which the map stage's singletons answer with LoadMapData over the program's
// host), then every building of the world shown again (ReloadMapObjects, which clears the
// base models), the host's landmark decorations placed again among them, and the world's
// roads assigned to the road layer. False when the map data load failed (logged; the rest
// still runs).
bool ReloadStageForPlay(CStageRender& render, CMapDataLoadHost& host);
