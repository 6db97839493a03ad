// The town cells of a base and their growth: the base's three development values are the
// totals that the player and the formulas work with; the cells spread each total over the
// plots of the matching districts, so that the town visibly grows and shrinks.
//
// SyncCellsToStock moves the difference between a base value and its cells onto the
// cells, one cell at a time; which cell grows is the cell choice (an empty plot first,
// the least filled, next to a visible plot, nearest the base's node). The choice runs on a
// per-base neighbour grid built once per sync; CellChooser lets tests run the same sync
// with another choice.
#pragma once

#include "game/core/map_point.h"

#include <cstdint>
#include <memory>
#include <vector>

class CKyoten;
class CKyotenCell;

// The strategy map's node spacing in map units.
inline constexpr std::int32_t kTownGridUnit = 64;

// What a cell choice knows of one sync.
struct CellPickContext {
  CKyoten* base = nullptr;
  std::int32_t category = 0;
  // NAISEI_H07_SHISETSU_IKICHI.
  std::int32_t unit = 1;
  // The points of the nearest-cell ties: the base's node, the main castle of province 39
  // (when it is on the map), then (0, 0).
  MapPoint nodePoint{};
  bool hasCastlePoint = false;
  MapPoint castlePoint{};
};

class CellChooser {
 public:
  virtual ~CellChooser() = default;
  virtual void Begin(const CellPickContext& context) = 0;
  // The cell that grows next: an empty candidate when there is one, else a visible one
  // below its maximum; -1 when none.
  virtual std::int32_t ChooseGrowth() = 0;
  // Called after the value of a cell changed.
  virtual void CellChanged(std::int32_t cell) = 0;
};

// The choice of the game: the candidates' neighbours and visibility kept up to date as
// cells change, so that one choice costs one pass over the candidates.
std::unique_ptr<CellChooser> MakeGridCellChooser();

// A candidate district of category c: built, with cells in the table, its first cell of
// category c.
bool IsCellCandidateDistrict(const CKyoten& base, std::int32_t d, std::int32_t c);

// Sum of the values of the cells in use of category c.
std::int32_t SumCellValues(const CKyoten* base, std::int32_t c);
// Visible level of the cell's value, and whether it is above 0.
std::int32_t GetCellLevel(const CKyotenCell& cell);
bool IsCellVisible(const CKyotenCell& cell);
// The cell maximum of the district holding the cell, for the cell's category; 0 when no
// district holds it.
std::int32_t GetCellMaximumOf(const CKyoten* base, std::int32_t cell);

// Places the difference between the base value of c and its cells; true when the whole
// difference was placed. With a trial list the cells changed are listed and no display is
// touched. outDistrict receives the first district whose model appeared or vanished, or -1,
// on success only.
bool SyncCellsToStock(CKyoten* base, std::int32_t c, std::vector<CKyotenCell*>* trialList,
                      std::int32_t* outDistrict, bool force);
bool SyncCellsToStockWith(CKyoten* base, std::int32_t c, std::vector<CKyotenCell*>* trialList,
                          std::int32_t* outDistrict, bool force, CellChooser& chooser);
// Forced sync of the three categories of every base of the world's base list.
void SyncAllBases();
// The three values moved by the deltas within their maxima, then synced.
void AddDevelopment(std::int32_t dKokudaka, std::int32_t dShougyou, std::int32_t dHeishitsu,
                    CKyoten* base);
// Cells of built usable districts above their maximum are cut to it; base values above
// their maxima too; the categories touched are synced.
void ClampCellsToCapacity(CKyoten* base);
// The preview highlight of every district of every base (up to its district count) to 0.
void ClearPreviewHighlights();
// A town cell found near the camera target.
struct NearestCell {
  CKyoten* base = nullptr;
  CKyotenCell* cell = nullptr;
};
// For the main view's camera target (camera coordinates x, z: map point x g / 5, z g / 5
// with g = 64): among the bases of the base list whose town bounds (GetTownBoundsOf, taken
// to map units) hold the point, the cell in use (only of category c with byCategory; never
// of exceptBase) at the smallest squared distance below 300; none without a camera target
// or such a cell.
NearestCell FindNearestCell(bool byCategory, std::int32_t c, const CKyoten* exceptBase);

// ---- display operations
void RedrawDistrict(CKyoten* base, std::int32_t d);
void RedrawAllDistricts(CKyoten* base);
// The district's first cellCount x percent / 100 cells take the style of category c.
void SetDistrictProgress(CKyoten* base, std::int32_t d, std::int32_t c, std::int32_t percent);
void RefreshDistrictMarker(CKyoten* base, std::int32_t d);
void RefreshAllDistrictMarkers(CKyoten* base);
void UpdateSpecialModel(CKyoten* base, std::int32_t d);
// The district's facility model takes the look of its slot's construction state, with its
// effect (as a facility's state changes).
void RefreshFacilityModel(CKyoten* base, std::int32_t d);
// The site models of every usable district of every base of the world's base list.
void UpdateAllSpecialModelsOfAllBases();
// When the world holds a town layout entry for the base: the display's instances released,
// the world's filler draws (FillTown), then with a display the district ground codes, the
// building of every visible cell in use and the facility of every usable district again.
void RebuildTownDisplay(CKyoten* base);
// RebuildTownDisplay for every base of the world's base list, the town effects off meanwhile.
void RebuildAllTownDisplays();
// The display's own rebuild of every town, for a display that comes after the towns were
// laid out (the map is loaded after the world's play-begin step): each town rebuilt from the
// world's entry with the filler houses of the last draws, its districts, buildings,
// facilities, site models and lines shown again, and the terrain over it refreshed. Draws
// nothing and changes no record, so a game plays alike with and without it.
void ShowTownsOnDisplay();
// The town layout restored onto a base and its town refreshed (RestoreKyotenFromLayout,
// RefreshTown: a main castle's district anchors outside the town move to the centroid of
// their outline with a random facing).
void ApplyTownLayout(CKyoten* base);
// The layouts read (file 725) and applied to every base of the base list whose node has an
// entry, with capacities and markers; the layout geometry dropped; then the display
// refreshes the terrain over every town. Every game runs it, headless included.
void InitTownDisplays();
