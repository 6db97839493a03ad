// The lord shuffle of a new game's set-up: the player keeps the lands of the clans he marks
// as fixed and the main castles (and, for clans without one, the lords' bases) of every
// other clan are dealt out again at random. The rebuild runs in place on a freshly loaded
// scenario, before StartNewGame, and can repeat the last dealing exactly: the draw that
// sets the geographic direction and the two shuffled clan lists are kept in the process-wide
// lord-shuffle memory. It shows and plays nothing.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

class CKyoten;
class CSeiryoku;

// Clan -> 1 for a clan that keeps its lands; any other value or no entry: shuffled.
using LordShuffleSelection = std::map<const CSeiryoku*, std::uint8_t>;
// Per clan: how many bases it is dealt, and its own bases that the dealing pairs them with.
using LordShuffleCounts = std::map<const CSeiryoku*, std::int32_t>;
using LordShuffleOwnBases = std::map<const CSeiryoku*, std::vector<CKyoten*>>;

// The sort key of the province with index 0..75 in the geographic order of the dealing
// (a permutation of 1..76); 77 for any other index.
std::int32_t LordShuffleProvinceKey(std::int32_t provinceIndex);

// The whole rebuild. With repeat the stored selection, draw and clan lists of the previous
// shuffle are used (a repeat with nothing stored runs as a fresh shuffle of the selection).
void RebuildWorldAfterLordShuffle(const LordShuffleSelection& selection, bool repeat);

// ---- the passes, in the order the rebuild runs them
// Every clan's corps merged into its lord corps and its serving officers gathered at the
// lord's base; front lines recomputed, loyalty factors and tribe owners cleared; the
// coalitions, ceasefires, alliances and vassal ties ended.
void PrepareWorldForLordShuffle();
// The main castle of the base's province when the base's corps holds it; else the first
// active main castle, in neighbour order, of a neighbouring province the corps holds; else
// the base where the corps commander stands. Null for a base without corps or commander.
CKyoten* FindNearbyMainCastleOfCorps(const CKyoten* base);
// The two bases exchange their owners: corps, castellans and serving officers (placed at
// their new base); officers not yet born who are to appear at one appear at the other.
void SwapKyoten(CKyoten* a, CKyoten* b);
// Deals the pool: each clan in list order, its own bases shuffled, takes the next count
// pool bases, each swapped with the clan's own base of the same rank (the former owner's
// own list then names the base it got back). With followProvince the shuffled minor bases
// of each dealt base's province join the clan's lord corps; without it the posts of a dealt
// base are picked anew.
void AssignShuffledBases(const std::vector<CSeiryoku*>& clans, const LordShuffleCounts& counts,
                         const std::vector<CKyoten*>& pool, LordShuffleOwnBases& ownBases,
                         const LordShuffleSelection& selection, bool followProvince);
// In each province, the clans that hold only minor bases beside the main castle's clan
// take some of its shuffled minor bases near theirs, each with up to three officers from
// the clan lord's base, while the lord's base holds at least three officers more than the
// main castle.
void HandOverProvinceBases(const LordShuffleSelection& selection);
// In each province with two or more bases, the main castle's serving officers but the
// castellan go, in random order, n / 3 (1..3) to each empty shuffled minor base of its corps.
void SpreadMainCastleOfficers(const LordShuffleSelection& selection);
// Each clan's home becomes the lord's base, with the clan's children and maidens; the
// masterless and undiscovered officers are scattered over random main castles; every
// base's posts are picked anew and every record refreshed.
void ScatterFreeOfficers();
