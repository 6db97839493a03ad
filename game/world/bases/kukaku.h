// CKukaku: the ten districts of a base's castle town, held inside the base, and
// CKukakuShisetsu, a district's facility slot. A district covers a run of the base's town
// cells, belongs to one development category once built, carries capacity levels that bound
// how far its cells grow, and may hold one district facility (kinds 9..50).
//
// The base operations on districts (build, unbuild, re-categorise, equip, capacities) and
// the counting queries are free functions on the base; an index outside 0..9 does nothing
// and yields 0 or null, and a null base yields 0.
#pragma once

#include "game/core/map_point.h"

#include <cstdint>
#include <memory>

class CArchive;
class CKyoten;
class CShisetsu;
class SharedRecordState;

class CKukakuShisetsu {
 public:
  static constexpr std::uint8_t kNoKind = 255;
  static constexpr std::uint8_t kStateComplete = 2;

  CKukakuShisetsu();
  ~CKukakuShisetsu();
  CKukakuShisetsu(const CKukakuShisetsu&) = delete;
  CKukakuShisetsu& operator=(const CKukakuShisetsu&) = delete;

  // The kind is a district facility kind (9..50).
  bool HasFacility() const;
  // The kind exists in the facility table and differs from the previous kind.
  bool HasNewFacility() const;
  // The facility kind record; null without one.
  CShisetsu* GetKindRecord() const;
  bool Serialize(CArchive& archive);
  // Construction values; the base and index stay.
  void Reset();

  CKyoten* base = nullptr;
  std::int32_t districtIndex = 0;
  // A town-cell object attached to the facility; null when none.
  SharedRecordState* cell = nullptr;
  std::int16_t value = 0;
  std::uint8_t kind = kNoKind;
  std::uint8_t previousKind = kNoKind;
  std::uint8_t state = kNoKind;
  std::uint8_t modelRotation = 0;
  std::int16_t modelX = 0;
  std::int16_t modelY = 0;

 private:
  // A cell object made by a load of this slot.
  std::unique_ptr<SharedRecordState> ownedCell_;
};

class CKukaku {
 public:
  static constexpr std::int32_t kOutlinePoints = 32;
  static constexpr std::int32_t kMaxLevel = 18;
  static constexpr std::uint32_t kFlagFacility = 1u << 30;
  static constexpr std::uint32_t kFlagBuilt = 1u << 31;

  // Owned by a base, its cell count positive and its index below the base's district count.
  bool IsValid() const;
  bool Serialize(CArchive& archive);
  // Back to the reset values, owned by the base at the index.
  void Reset(CKyoten* base, std::int32_t index);

  std::int32_t GetIndex() const { return facility.districtIndex; }
  CKyoten* GetOwner() const { return owner; }
  bool IsBuilt() const { return (flags & kFlagBuilt) != 0; }
  void SetBuilt(bool on) { flags = on ? flags | kFlagBuilt : flags & ~kFlagBuilt; }
  // The category of the district's first cell when valid with cells in 0..511; else -1.
  std::int32_t GetCategory() const;
  // The use of the district's first cell (0..2 the ordinary uses, 3..11 special sites),
  // sign-extended; -1 without cells, without owner, for an index outside 0..9 or a first cell
  // outside the base's cell table.
  std::int32_t GetUse() const;
  // min(level + bonus, 18) of category c (0..2); 0 for another c.
  std::int32_t GetCapacityLevel(std::int32_t c) const;
  // (capacity level + 1) x the cell threshold parameter.
  std::int32_t GetCellMaximum(std::int32_t c) const;
  // The five level (bonus) bits of category c (0, 1, anything else 2).
  void SetLevel(std::int32_t c, std::int32_t v);
  void SetBonus(std::int32_t c, std::int32_t v);
  // The yield grade 0..18 of kind k (0 crops, 1 crafts, 2 conscripts): the capacity level.
  std::int32_t GetYieldGrade(std::int32_t k) const { return GetCapacityLevel(k); }
  // The 16-bit capacity for crops (0), crafts (1) or conscripts (any other kind).
  std::int32_t GetCapacity(std::int32_t kind) const {
    return capacity[kind == 0 ? 0 : kind == 1 ? 1 : 2];
  }
  // Over the district's cells, the sum of the values of the cells of the kind; 0 for a null
  // base or a district index outside 0..9 (cells outside the base's table are skipped).
  static std::int32_t SumCellYield(const CKyoten* base, std::int32_t d, std::int32_t kind);
  bool ContainsCell(std::int32_t cell) const {
    return cell >= firstCell && cell < firstCell + cellCount;
  }

  CKyoten* owner = nullptr;
  CKukakuShisetsu facility;
  MapPoint outline[kOutlinePoints] = {};
  std::int16_t capacity[3] = {};
  std::int16_t further[3] = {};
  std::int16_t firstCell = 0;
  std::int16_t cellCount = 0;
  std::uint16_t adjacentDistricts = 0;
  std::uint8_t outlineCount = 0;
  std::uint8_t previewHighlight = 0;
  std::uint8_t furtherByte = 0;
  std::int16_t specialKind = -1;
  std::int8_t specialRotation = 0;
  std::int16_t specialX = 0;
  std::int16_t specialY = 0;
  std::int32_t specialShown = 0;
  std::uint32_t flags = 0;
};

// ---- base operations on districts
// Built: the resource site shown, the cells take the category, the capacities recomputed,
// the marker and style redrawn.
void MarkDistrictBuilt(CKyoten* base, std::int32_t d, std::int32_t category);
// A built district unbuilt (keeping the site model) and built again in the category,
// without recomputing the capacities.
void RebuildDistrict(CKyoten* base, std::int32_t d, std::int32_t category);
// The district's cells emptied, their sum taken from the base value of its category, the
// facility removed; with removeModel the resource-site model goes too and the display is
// left alone.
void UnbuildDistrict(CKyoten* base, std::int32_t d, bool removeModel);
void UnbuildAllDistricts(CKyoten* base, bool removeDisplay);
// Stores the facility (queued while the display defers); returns 0.
std::int32_t SetDistrictFacility(CKyoten* base, std::int32_t d, std::int32_t kind,
                                 std::int32_t state, std::int32_t value);
void ClearDistrictFacility(CKyoten* base, std::int32_t d);
// Every built district of category c contributes (level + 1) x threshold x cells to the
// base maximum of c; the three sums become the base maxima.
void RecomputeDistrictCapacities(CKyoten* base);
// Index of the district whose cell run holds the cell; -1 when none.
std::int32_t FindDistrictOfCell(const CKyoten* base, std::int32_t cell);
// The base and index of a district of any base of the world; false when not found.
bool FindDistrictOwner(const CKukaku* district, CKyoten** base, std::int32_t* index);
bool DistrictContainsCell(const CKyoten* base, std::int32_t cell, std::int32_t d);
// The first district in index order holding the cell and passing the filters; -1 when none.
std::int32_t FindDistrictWithCell(const CKyoten* base, std::int32_t cell, bool builtOnly,
                                  bool unbuiltOnly);
// The district (0..9) of a base; null outside.
CKukaku* GetKukaku(CKyoten* base, std::int32_t d);
const CKukaku* GetKukaku(const CKyoten* base, std::int32_t d);

// Lets entity references of districts (kinds 19, 21) find a district's base and slot and
// a slot's district; the world installs it when it is made.
void InstallKukakuEntityAccess();

// ---- counting queries
std::int32_t CountDistrictsOfKind(const CKyoten* base, std::int32_t kind);
std::int32_t CountDistrictsWithFacility(const CKyoten* base, std::int32_t kind);
std::int32_t CountBuiltDistricts(const CKyoten* base);
std::int32_t CountValidDistricts(const CKyoten* base);
std::int32_t CountBuiltDistrictsOfCategory(const CKyoten* base, std::int32_t c);
std::int32_t CountResourceSites(const CKyoten* base, std::int32_t kind);
// 1 when the district's slot holds a facility and bit 30 is set; 0 otherwise and for null.
std::int32_t HasFlaggedFacility(const CKukaku* district);
// The redraw style: 0 when not built or without a category; else 2, 1, 2 by category.
std::int32_t GetDistrictStyle(const CKukaku& district);
