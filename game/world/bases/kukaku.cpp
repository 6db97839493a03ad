// CKukaku and CKukakuShisetsu: the districts of a base, their saved form and the base
// operations on them; and the saved form of a town cell.
#include "game/world/bases/kukaku.h"

#include "game/core/param_table.h"
#include "game/save/archive.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_cells.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/town_display.h"
#include "game/world/bases/town_layout.h"
#include "game/world/entity_ref.h"
#include "game/world/record_transfer.h"
#include "game/world/shared_record_transfer.h"
#include "game/world/world.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Packs a base and a district into one key, the base in the upper 16 bits: base 3 and district 5
// give 3 * 65536 + 5 = 196613. The district index must stay below 65536 for the two halves to
// remain apart.
std::uint32_t KukakuRequestOf(const CKyoten& base, std::int32_t index) {
  return static_cast<std::uint32_t>(base.GetIndex()) * 65536u + static_cast<std::uint32_t>(index);
}

// Facility model requests go to the display, or to the queue while it defers.
void RemoveKukakuFacilityModel(const CKyoten& base, std::int32_t d) {
  // The queued key names only the district. Placing a model queues the same key, so the queue
  // itself does not tell a removal from a placement.
  if (IsTownDisplayDeferring()) {
    DeferredFacilityRequests().Add(KukakuRequestOf(base, d));
  } else if (ITownDisplay* display = GetTownDisplay()) {
    display->RemoveDistrictFacility(base, d);
  }
}

void PlaceKukakuFacilityModel(const CKyoten& base, std::int32_t d) {
  if (IsTownDisplayDeferring()) {
    DeferredFacilityRequests().Add(KukakuRequestOf(base, d));
  } else if (ITownDisplay* display = GetTownDisplay()) {
    display->PlaceDistrictFacility(base, d);
  }
}

// Unlike the facility models, the ground goes straight to the display even while the display
// defers. The code is set before it is applied.
void RedrawKukaku(const CKyoten& base, std::int32_t d, std::int32_t style) {
  if (ITownDisplay* display = GetTownDisplay()) {
    display->SetDistrictGroundCode(base, d, style);
    display->ApplyDistrictGroundCode(base, d, style, 100);
  }
}

// The built half shared by MarkDistrictBuilt and RebuildDistrict.
void BuildKukaku(CKyoten* base, std::int32_t d, std::int32_t category, bool recompute) {
  CKukaku& district = base->District(d);
  // The built flag has to be set first: GetDistrictStyle answers 0 for an unbuilt district and the
  // capacity computation skips it.
  district.SetBuilt(true);
  if (district.specialKind >= CShisetsu::kFirstResourceKind &&
      district.specialKind <= CShisetsu::kLastResourceKind) {
    // The flag is stored before the display is called, so the display finds the new value if it
    // reads the district.
    district.specialShown = 1;
    if (ITownDisplay* display = GetTownDisplay()) display->PlaceSpecialFacility(*base, d);
  }
  // A district has no category field of its own; GetCategory reads it from the first cell. The
  // whole run is written here, before the capacities and the style below are derived from it. Cell
  // numbers outside the base's table are skipped.
  for (std::int32_t i = 0; i < district.cellCount; ++i) {
    const std::int32_t cell = district.firstCell + i;
    if (cell >= 0 && cell < CKyoten::kCellCount)
      base->Cell(cell).category = static_cast<std::int8_t>(category);
  }
  if (recompute) RecomputeDistrictCapacities(base);
  RefreshDistrictMarker(base, d);
  RedrawKukaku(*base, d, GetDistrictStyle(district));
}

bool IsKukakuIndex(std::int32_t d) { return d >= 0 && d < CKyoten::kDistrictCount; }

// The common walk of the counting functions. The predicate is asked only about valid districts, so
// it can rely on an owner and at least one cell; a null base counts 0.
template <class Predicate>
std::int32_t CountKukakuIf(const CKyoten* base, Predicate predicate) {
  if (base == nullptr) return 0;
  std::int32_t n = 0;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    const CKukaku& district = base->District(d);
    if (district.IsValid() && predicate(district)) ++n;
  }
  return n;
}

}  // namespace

// ---- CKyotenCell ----------------------------------------------------------------------------

bool CKyotenCell::Serialize(CArchive& archive) {
  archive.Transfer(category);
  archive.Transfer(value);
  return archive.GetErrorCount() == 0;
}

// ---- CKukakuShisetsu ------------------------------------------------------------------------

CKukakuShisetsu::CKukakuShisetsu() = default;
CKukakuShisetsu::~CKukakuShisetsu() = default;

bool CKukakuShisetsu::HasFacility() const {
  return kind >= CShisetsu::kFirstFacilityKind && kind <= CShisetsu::kLastFacilityKind;
}

// Null stands for three cases alike: no world, no record for the kind, and a record that is not
// valid.
CShisetsu* CKukakuShisetsu::GetKindRecord() const {
  const CWorld* world = GetWorld();
  CShisetsu* record = world != nullptr ? world->GetShisetsu(kind) : nullptr;
  return IsValidRecord(record) ? record : nullptr;
}

// A facility counts as new while its kind differs from previousKind. After Reset both hold
// kNoKind, so the answer is false.
bool CKukakuShisetsu::HasNewFacility() const {
  return GetKindRecord() != nullptr && kind != previousKind;
}

// base and districtIndex are left alone, since they say where the part belongs and not what stands
// there; CKukaku::Reset sets them itself. The cell pointer is cleared together with the owned cell
// so that it cannot outlive it.
void CKukakuShisetsu::Reset() {
  cell = nullptr;
  ownedCell_.reset();
  value = 0;
  kind = kNoKind;
  previousKind = kNoKind;
  state = kNoKind;
  modelRotation = 0;
  modelX = 0;
  modelY = 0;
}

bool CKukakuShisetsu::Serialize(CArchive& archive) {
  TransferKyotenRef(archive, base);
  archive.Transfer(districtIndex);
  // A load into a used part first gives up the cell it owned, so that the transfer starts with an
  // empty holder.
  if (archive.IsLoading()) ownedCell_.reset();
  TransferSharedObject(archive, cell, &ownedCell_);
  archive.Transfer(value);
  archive.Transfer(kind);
  archive.Transfer(previousKind);
  archive.Transfer(state);
  archive.Transfer(modelRotation);
  archive.Transfer(modelX);
  archive.Transfer(modelY);
  return archive.GetErrorCount() == 0;
}

// ---- CKukaku --------------------------------------------------------------------------------

bool CKukaku::IsValid() const {
  // The index is held against the number of districts this base has, not against the size of the
  // table, so a slot past that number is invalid even when it has cells.
  return owner != nullptr && cellCount > 0 && GetIndex() >= 0 &&
         GetIndex() < owner->GetDistrictCount();
}

// Ties the district to its base and slot and empties the rest. FindDistrictOwner relies on this
// pair for its quick answer, so index must be the slot the district really occupies. With
// cellCount at 0 the district is not valid until it is given cells.
void CKukaku::Reset(CKyoten* base, std::int32_t index) {
  owner = base;
  facility.Reset();
  facility.base = base;
  facility.districtIndex = index;
  // Copied from empty arrays in one block each: unoptimised, a fill stores element by element,
  // and under AddressSanitizer std::copy's memmove goes byte by byte, where memcpy keeps the
  // library's (a world resets its 6,010 districts whenever it is made, cleared or destroyed).
  static constexpr MapPoint kNoOutline[kOutlinePoints] = {};
  static constexpr std::int16_t kNoLevels[3] = {};
  std::memcpy(outline, kNoOutline, sizeof outline);
  std::memcpy(capacity, kNoLevels, sizeof capacity);
  std::memcpy(further, kNoLevels, sizeof further);
  firstCell = 0;
  cellCount = 0;
  adjacentDistricts = 0;
  outlineCount = 0;
  previewHighlight = 0;
  furtherByte = 0;
  specialKind = -1;
  specialRotation = 0;
  specialX = 0;
  specialY = 0;
  specialShown = 0;
  flags = 0;
}

bool CKukaku::Serialize(CArchive& archive) {
  facility.Serialize(archive);
  for (MapPoint& point : outline) {
    archive.Transfer(point.x);
    archive.Transfer(point.y);
  }
  for (std::int16_t& v : capacity) archive.Transfer(v);
  for (std::int16_t& v : further) archive.Transfer(v);
  archive.Transfer(firstCell);
  archive.Transfer(cellCount);
  archive.Transfer(adjacentDistricts);
  archive.Transfer(outlineCount);
  archive.Transfer(previewHighlight);
  archive.Transfer(furtherByte);
  TransferKyotenRef(archive, owner);
  // Typed archives do not carry these fields. The test must come out the same for saving and
  // loading, or each later field would be read from the wrong place.
  if (!archive.IsTyped()) {
    archive.Transfer(specialKind);
    archive.Transfer(specialX);
    archive.Transfer(specialY);
    archive.Transfer(specialShown);
  }
  archive.Transfer(flags);
  if (archive.IsLoading()) {
    // A cell run or outline beyond the tables is refused, so that no loop leaves them.
    if (firstCell < 0 || cellCount < 0 || firstCell + cellCount > CKyoten::kCellCount ||
        outlineCount > kOutlinePoints) {
      // The counted error makes this function answer false. All three numbers are cleared even if
      // only one was out of range, which leaves a district without cells that IsValid turns down.
      archive.CountError();
      firstCell = 0;
      cellCount = 0;
      outlineCount = 0;
    }
  }
  return archive.GetErrorCount() == 0;
}

std::int32_t CKukaku::GetCategory() const {
  if (!IsValid() || firstCell < 0 || firstCell >= CKyoten::kCellCount) return -1;
  return owner->Cell(firstCell).category;
}

// Reads the same cell as GetCategory but accepts any slot of the table, so a district past the
// base's own district count still answers here while GetCategory gives -1.
std::int32_t CKukaku::GetUse() const {
  if (cellCount <= 0 || owner == nullptr) return -1;
  if (GetIndex() < 0 || GetIndex() >= CKyoten::kDistrictCount) return -1;
  if (firstCell < 0 || firstCell >= CKyoten::kCellCount) return -1;
  return owner->Cell(firstCell).category;
}

std::int32_t CKukaku::GetCapacityLevel(std::int32_t c) const {
  if (c < 0 || c > 2) return 0;
  // The flags hold six fields of five bits: the levels in bits 0..14 and the bonuses in bits
  // 15..29. For c = 1 the level is in bits 5..9 and the bonus in bits 20..24; level 3 with bonus 2
  // gives 5, cut off at kMaxLevel.
  const std::uint32_t level = flags >> (5 * c) & 31u;
  const std::uint32_t bonus = flags >> (15 + 5 * c) & 31u;
  return static_cast<std::int32_t>(std::min<std::uint32_t>(level + bonus, kMaxLevel));
}

std::int32_t CKukaku::GetCellMaximum(std::int32_t c) const {
  // The added 1 gives level 0 one full unit. With a parameter of 100, level 3 allows 400 per cell.
  return (GetCapacityLevel(c) + 1) * GetParam(ParamId::NAISEI_H07_SHISETSU_IKICHI);
}

void CKukaku::SetLevel(std::int32_t c, std::int32_t v) {
  // A c other than 0 or 1 selects the third field. The old bits are cleared before the new ones go
  // in, and v is masked to five bits so that it cannot spill into the neighbouring field; 31 is
  // the largest value that fits.
  const std::int32_t shift = 5 * (c == 0 ? 0 : c == 1 ? 1 : 2);
  flags = (flags & ~(31u << shift)) | (static_cast<std::uint32_t>(v) & 31u) << shift;
}

void CKukaku::SetBonus(std::int32_t c, std::int32_t v) {
  // The bonus fields lie 15 bits above the levels: c = 2 gives shift 25, so bits 25..29 are
  // replaced.
  const std::int32_t shift = 15 + 5 * (c == 0 ? 0 : c == 1 ? 1 : 2);
  flags = (flags & ~(31u << shift)) | (static_cast<std::uint32_t>(v) & 31u) << shift;
}

// ---- base operations on districts -----------------------------------------------------------

CKukaku* GetKukaku(CKyoten* base, std::int32_t d) {
  // The operations below use this null answer as their check of both the base and the index.
  return base != nullptr && IsKukakuIndex(d) ? &base->District(d) : nullptr;
}

const CKukaku* GetKukaku(const CKyoten* base, std::int32_t d) {
  return base != nullptr && IsKukakuIndex(d) ? &base->District(d) : nullptr;
}

std::int32_t GetDistrictStyle(const CKukaku& district) {
  // Style 0 is also what UnbuildDistrict draws, so an unbuilt district and one of unknown category
  // look alike.
  if (!district.IsBuilt()) return 0;
  switch (district.GetCategory()) {
    case 0:
      return 2;
    case 1:
      return 1;
    case 2:
      return 2;
    default:
      return 0;
  }
}

void MarkDistrictBuilt(CKyoten* base, std::int32_t d, std::int32_t category) {
  if (GetKukaku(base, d) == nullptr) return;
  // Passing true refreshes the base's three maxima along with the district.
  BuildKukaku(base, d, category, true);
}

void RebuildDistrict(CKyoten* base, std::int32_t d, std::int32_t category) {
  const CKukaku* district = GetKukaku(base, d);
  if (district == nullptr || !district->IsBuilt()) return;
  // Clearing comes first because it takes the cells' values out of the development of the category
  // they still carry; BuildKukaku then overwrites that category. The facility is dropped on the
  // way. Neither step recomputes the capacities.
  UnbuildDistrict(base, d, false);
  BuildKukaku(base, d, category, false);
}

// Empties a district: its cell values leave the base's development and its facility goes. With
// removeModel the special facility is hidden too, but the district's own redraw is left out;
// UnbuildAllDistricts uses this and refreshes the whole base once at the end.
void UnbuildDistrict(CKyoten* base, std::int32_t d, bool removeModel) {
  CKukaku* district = GetKukaku(base, d);
  if (district == nullptr) return;
  ITownDisplay* display = GetTownDisplay();
  if (removeModel) {
    district->specialShown = 0;
    if (display != nullptr) display->PlaceSpecialFacility(*base, d);
  }
  district->SetBuilt(false);
  std::int32_t sum = 0;
  for (std::int32_t i = 0; i < district->cellCount; ++i) {
    const std::int32_t cell = district->firstCell + i;
    if (cell < 0 || cell >= CKyoten::kCellCount) continue;
    // The values are gathered before they are zeroed, because the base's development has to fall
    // by their sum: cells of 30, 20 and 10 take a development of 500 to 440.
    sum += base->Cell(cell).value;
    base->Cell(cell).value = 0;
    if (display != nullptr) display->OnCellCleared(*base, cell);
  }
  if (district->firstCell >= 0 && district->firstCell < CKyoten::kCellCount) {
    // The category stays in the cells after the district is unbuilt, so it can still be read here.
    // Outside 0..2 there is no development to lower.
    const std::int32_t c = base->Cell(district->firstCell).category;
    if (c >= 0 && c <= 2) base->SetDevelopment(c, base->GetDevelopment(c) - sum);
  }
  if (district->facility.HasFacility()) {
    // The request goes out before the kind is cleared, so a display called at once can still see
    // which facility stood there.
    RemoveKukakuFacilityModel(*base, d);
    district->facility.kind = CKukakuShisetsu::kNoKind;
  }
  if (removeModel) return;
  if (display != nullptr) display->HideDistrictLines(*base, d);
  RefreshDistrictMarker(base, d);
  RedrawKukaku(*base, d, 0);
}

void UnbuildAllDistricts(CKyoten* base, bool removeDisplay) {
  if (base == nullptr) return;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d)
    if (base->District(d).IsValid()) UnbuildDistrict(base, d, true);
  ITownDisplay* display = GetTownDisplay();
  if (display == nullptr) return;
  // The town's instances, lines and detail are released only when asked for and when the base's
  // node has a town entry; the terrain and base model below are refreshed either way.
  if (removeDisplay && FindTownEntry(TownNodeOf(base)) != nullptr) {
    display->ReleaseTownInstances(*base);
    display->RemoveTownLines(*base);
    display->RemoveDetailTownOf(*base);
  }
  display->RebuildTerrainRect(*base);
  display->RefreshBaseModel(*base);
}

std::int32_t SetDistrictFacility(CKyoten* base, std::int32_t d, std::int32_t kind,
                                 std::int32_t state, std::int32_t value) {
  CKukaku* district = GetKukaku(base, d);
  if (district == nullptr) return 0;
  // The part is filled before the request, so the display can read the new facility. previousKind
  // is left alone, which is how HasNewFacility tells the change. Kind and state are narrowed to 8
  // bits and value to 16.
  district->facility.kind = static_cast<std::uint8_t>(kind);
  district->facility.value = static_cast<std::int16_t>(value);
  district->facility.state = static_cast<std::uint8_t>(state);
  PlaceKukakuFacilityModel(*base, d);
  return 0;
}

void ClearDistrictFacility(CKyoten* base, std::int32_t d) {
  CKukaku* district = GetKukaku(base, d);
  if (district == nullptr) return;
  // As in UnbuildDistrict, the model request precedes the clearing of the kind. Cell values and
  // the built flag stay as they are.
  RemoveKukakuFacilityModel(*base, d);
  district->facility.kind = CKukakuShisetsu::kNoKind;
}

// Rebuilds each district's capacities and the base's three maxima from nothing, so it can be run
// again at any time without adding up twice. Levels, bonuses, cells and categories must be up to
// date before the call.
void RecomputeDistrictCapacities(CKyoten* base) {
  if (base == nullptr) return;
  const std::int32_t unit = GetParam(ParamId::NAISEI_H07_SHISETSU_IKICHI);
  std::int32_t sums[3] = {};
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    CKukaku& district = base->District(d);
    // Cleared before the test below, so that a district that was unbuilt or changed category keeps
    // no old capacity.
    std::fill(std::begin(district.capacity), std::end(district.capacity), std::int16_t{0});
    const std::int32_t c = district.GetCategory();
    if (!district.IsBuilt() || c < 0 || c > 2) continue;
    // Level 4 with a unit of 100 and 12 cells gives 5 * 100 * 12 = 6000.
    const std::int32_t contribution =
        (district.GetCapacityLevel(c) + 1) * unit * district.cellCount;
    // Only the district's own 16-bit field is cut off at 32767; the base's sum takes the full
    // contribution.
    district.capacity[c] = static_cast<std::int16_t>(std::min(contribution, 32767));
    sums[c] += contribution;
  }
  base->SetKokudakaMax(sums[0]);
  base->SetShougyouMax(sums[1]);
  base->SetHeishitsuMax(sums[2]);
}

std::int32_t FindDistrictOfCell(const CKyoten* base, std::int32_t cell) {
  return FindDistrictWithCell(base, cell, false, false);
}

bool FindDistrictOwner(const CKukaku* district, CKyoten** base, std::int32_t* index) {
  const CWorld* world = GetWorld();
  if (district == nullptr || base == nullptr || index == nullptr || world == nullptr) return false;
  // A district knows the base and the slot it was reset for; the walk over every base only
  // serves one that does not.
  CKyoten* owner = district->GetOwner();
  const std::int32_t slot = district->GetIndex();
  // The address is compared as well, so a separate district object that merely carries the same
  // owner and index is not taken for the one in the slot.
  if (owner != nullptr && slot >= 0 && slot < CKyoten::kDistrictCount &&
      &owner->District(slot) == district) {
    *base = owner;
    *index = slot;
    return true;
  }
  for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::Kyoten); ++id) {
    CKyoten* candidate = world->GetKyoten(id);
    for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
      if (&candidate->District(d) != district) continue;
      *base = candidate;
      *index = d;
      return true;
    }
  }
  // On failure neither output has been written, so callers keep the values they started with.
  return false;
}

bool DistrictContainsCell(const CKyoten* base, std::int32_t cell, std::int32_t d) {
  const CKukaku* district = GetKukaku(base, d);
  return district != nullptr && district->ContainsCell(cell);
}

// Answers the lowest matching index. With both switches off any district holding the cell will do;
// with both on none can match and the answer is -1.
std::int32_t FindDistrictWithCell(const CKyoten* base, std::int32_t cell, bool builtOnly,
                                  bool unbuiltOnly) {
  if (base == nullptr) return -1;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    const CKukaku& district = base->District(d);
    if (!district.ContainsCell(cell)) continue;
    if (builtOnly && !district.IsBuilt()) continue;
    if (unbuiltOnly && district.IsBuilt()) continue;
    return d;
  }
  return -1;
}

std::int32_t CountDistrictsOfKind(const CKyoten* base, std::int32_t kind) {
  return CountKukakuIf(base, [kind](const CKukaku& k) {
    // The kind must also have a valid record and differ from previousKind, so a facility that was
    // already there before is not counted. CountDistrictsWithFacility has no such condition.
    return k.facility.kind == kind && k.facility.HasNewFacility();
  });
}

std::int32_t CountDistrictsWithFacility(const CKyoten* base, std::int32_t kind) {
  return CountKukakuIf(base, [kind](const CKukaku& k) {
    return k.facility.HasFacility() && k.facility.kind == kind;
  });
}

std::int32_t CountBuiltDistricts(const CKyoten* base) {
  return CountKukakuIf(base, [](const CKukaku& k) { return k.IsBuilt(); });
}

std::int32_t CountValidDistricts(const CKyoten* base) {
  return CountKukakuIf(base, [](const CKukaku&) { return true; });
}

std::int32_t CountBuiltDistrictsOfCategory(const CKyoten* base, std::int32_t c) {
  return CountKukakuIf(base, [c](const CKukaku& k) { return k.IsBuilt() && k.GetCategory() == c; });
}

std::int32_t CountResourceSites(const CKyoten* base, std::int32_t kind) {
  if (kind < CShisetsu::kFirstResourceKind || kind > CShisetsu::kLastResourceKind) return 0;
  // A site counts only while its facility is shown, which BuildKukaku sets; a resource in a
  // district not yet built is left out.
  return CountKukakuIf(
      base, [kind](const CKukaku& k) { return k.specialShown != 0 && k.specialKind == kind; });
}

void InstallKukakuEntityAccess() {
  EntityDistrictAccess access;
  access.slotOf = [](const CKukaku* district, CKyoten** base) -> std::int32_t {
    // A district knows its base and index; one outside every base stands nowhere.
    CKyoten* owner = nullptr;
    std::int32_t index = -1;
    // The base is handed back only on success; -1 tells the caller that no slot of a base holds
    // this district.
    if (!FindDistrictOwner(district, &owner, &index)) return -1;
    *base = owner;
    return index;
  };
  access.districtAt = [](CKyoten* base, std::int32_t slot) { return GetKukaku(base, slot); };
  access.partHasFacility = [](const CKukakuShisetsu* part) {
    return part != nullptr && part->HasFacility();
  };
  SetEntityDistrictAccess(access);
  // A facility part or a district that a reference names outside every base: a load makes
  // a fresh object from the heap and reads its body; the world the load fills keeps it.
  SharedEntityCodec part;
  // The nothrow form answers null when memory runs out instead of throwing through the load.
  part.create = []() -> void* { return new (std::nothrow) CKukakuShisetsu(); };
  part.serialize = [](void* object, CArchive& archive) {
    return static_cast<CKukakuShisetsu*>(object)->Serialize(archive);
  };
  // The cast back to the real type is needed for the destructor to run, which also frees a cell
  // the part owns.
  part.destroy = [](void* object) { delete static_cast<CKukakuShisetsu*>(object); };
  SetSharedEntityCodec(EntityKind::KukakuPart, part);
  SharedEntityCodec detached;
  // The same three operations for a whole district. Each set of functions must keep to one type,
  // since the void pointer carries none.
  detached.create = []() -> void* { return new (std::nothrow) CKukaku(); };
  detached.serialize = [](void* object, CArchive& archive) {
    return static_cast<CKukaku*>(object)->Serialize(archive);
  };
  detached.destroy = [](void* object) { delete static_cast<CKukaku*>(object); };
  SetSharedEntityCodec(EntityKind::DetachedKukaku, detached);
}

// Both conditions are needed: a facility kind in the valid range and the flag bit on the district.
// The flag alone, or a null district, gives 0.
std::int32_t HasFlaggedFacility(const CKukaku* district) {
  return district != nullptr && district->facility.HasFacility() &&
                 (district->flags & CKukaku::kFlagFacility) != 0
             ? 1
             : 0;
}
