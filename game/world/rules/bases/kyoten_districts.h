// The districts of a newly established base and the map refreshes of a game's start: a new
// branch castle or fort takes its first three districts with cells as working districts,
// the district totals of every base are recomputed, the site models of the working
// districts are placed, and the strategy map draws every road's state again.
#pragma once

#include <cstdint>

class CKukaku;
class CKyoten;

// The largest of the district's three five-bit levels (crops, crafts, conscripts).
std::int32_t GetKukakuMaxLevel(const CKukaku& district);

// The district part of a new base's set-up: of districts 0..2 those with cells become
// working districts (built) in index order with the categories 1, 2 and 0 and the starting
// levels NAISEI_H07_SHIJOU_CHIKUJOU_NOUGYOU / _SHOUGYOU / _HEISHA (low five bits); the
// districts 3..9 with cells are unbuilt with levels 2, 2, 2. The base's district count
// becomes the number of districts with cells (at most 10), its open districts what its
// population allows within that count; then the district totals are recomputed, the base's
// display is refreshed and the site models are placed. Cells outside 0..511 are skipped; a
// base whose record holds no district with cells keeps its districts. Nothing for null.
void ResetKyotenDistricts(CKyoten* base);
// The full set-up of a newly established base: the town layout of its node read and
// applied, ResetKyotenDistricts, the layout's counts and the town refreshed, then the starting
// development of a new branch castle (crops and crafts up to
// NAISEI_H07_SHIJOU_CHIKUJOU_SYOKIKOKUDAKA / _SYOUGYOU, then conscripts up to _HEISYA within the
// barracks maximum those give), and the town display rebuilt with the HUD. Nothing for null.
void SetUpNewKyotenDistricts(CKyoten* base);
// The starting development of a newly built branch castle: crops and crafts up to their
// caps, then the barracks up to the maximum the new crops allow.
void AddNewBranchCastleDevelopment(CKyoten* base);
// An active base's valid built districts show their resource site: the shown flag and the
// site model. Nothing for an inactive or null base.
void InitKyotenDistrictFlags(CKyoten* base);

// The district totals of one base (each district's capacity and the base's three maxima)
// recomputed and its district display refreshed. A base whose record holds no district
// with cells has no town to sum and keeps the maxima it was stored with.
void RefreshKyotenDistricts(CKyoten* base);
// RefreshKyotenDistricts for every base of the world's base list.
void RefreshAllKyotenDistricts();

// The strategy map draws the state of every road again, in index order: each road record
// with both ends, or marked closed for good, is drawn closed when it is closed (bit 1) or
// closed for good (bit 4), with its grade (at most 4) when it has both ends; then the road
// layer is committed.
void RefreshRoadDisplay();
