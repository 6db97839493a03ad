// CKaishuuDesign: a renovation design.
#include "game/world/bases/kaishuu_design.h"

#include "game/save/archive.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/record_names.h"
#include "game/world/record_transfer.h"
#include "game/world/world.h"

#include <algorithm>
#include <cstring>

namespace {

// Does nothing while there is no world. The constructor reaches this through Reset, so a design
// can also be made before a world exists.
void NoteDesignStatsChanged() {
  if (CWorld* world = GetWorld()) world->NoteDesignStatsChanged();
}

}  // namespace

void CKaishuuDesign::Reset() {
  std::memset(name, 0, sizeof name);
  std::memset(name2, 0, sizeof name2);
  std::memset(description, 0, sizeof description);
  category = -1;
  taikyuuBonus = 0;
  workAmount = 0;
  goldCost = 0;
  cost = 0;
  designClass = 0;
  modelId = -1;
  std::fill(std::begin(stats16), std::end(stats16), std::int16_t{0});
  stat7 = 0;
  std::fill(std::begin(extraValues), std::end(extraValues), std::int16_t{0});
  requirementKind[0] = requirementKind[1] = -1;
  requirementValue[0] = requirementValue[1] = 0;
  nextDesign = -1;
  auxValue = 0;
  auxByte = -1;
  stat10 = 0;
  stat11 = 0;
  std::fill(std::begin(linkedKinds), std::end(linkedKinds), -1);
  std::fill(std::begin(stats8), std::end(stats8), std::int8_t{0});
  flags = 0;
  // Comes after the statistics are cleared, so whatever the world derives from them in answer sees
  // the new values.
  NoteDesignStatsChanged();
}

void CKaishuuDesign::SetStat(std::int32_t n, std::int32_t value) {
  // The range test must come first, because the slot table has only ten entries. Statistic 8 is
  // stored in stats16[6], while 2 and 7 have slot -1 and are ignored. The value is narrowed to 16
  // bits.
  if (n < 0 || n >= 10 || kStat16Slot[n] < 0) return;
  stats16[kStat16Slot[n]] = static_cast<std::int16_t>(value);
  NoteDesignStatsChanged();
}

std::int32_t CKaishuuDesign::GetIndex() const { return RecordIdOf(this); }

// Saving and loading share this sequence, so the order of the calls is the data's layout. It is
// not the order of the members: auxByte goes before auxValue, for one. A field moved or added here
// changes how existing data reads.
bool CKaishuuDesign::SerializeFixed(CArchive& archive) {
  TransferBytes(archive, name);
  TransferBytes(archive, name2);
  TransferBytes(archive, description);
  archive.Transfer(category);
  archive.Transfer(taikyuuBonus);
  archive.Transfer(workAmount);
  archive.Transfer(goldCost);
  archive.Transfer(cost);
  archive.Transfer(designClass);
  archive.Transfer(modelId);
  for (std::int16_t& stat : stats16) archive.Transfer(stat);
  // Loading writes stats16 directly and not through SetStat, so the world has to be told here.
  if (archive.IsLoading()) NoteDesignStatsChanged();
  archive.Transfer(stat7);
  for (std::int16_t& value : extraValues) archive.Transfer(value);
  // Each requirement travels as a pair, kind then value, and not as two separate arrays.
  for (std::int32_t i = 0; i < 2; ++i) {
    archive.Transfer(requirementKind[i]);
    archive.Transfer(requirementValue[i]);
  }
  archive.Transfer(nextDesign);
  archive.Transfer(auxByte);
  archive.Transfer(auxValue);
  archive.Transfer(stat10);
  archive.Transfer(stat11);
  for (std::int32_t& kind : linkedKinds) archive.Transfer(kind);
  for (std::int8_t& stat : stats8) archive.Transfer(stat);
  archive.Transfer(flags);
  return IsArchiveHealthy(archive);
}

const char* CKaishuuDesign::GetName() const { return JoinNameParts(name, name2, ' '); }
const char* CKaishuuDesign::GetNameTwoLines() const { return JoinNameParts(name, name2, '\n'); }

CKaishuuDesign* CKaishuuDesign::GetNextDesign() const {
  return LookupRecord<CKaishuuDesign>(nextDesign);
}

const char* CKaishuuDesign::GetDescription(std::int32_t i) const {
  return i <= 0 ? FieldText(description) : "";
}

// Walks the ids upwards, so the lowest matching design wins when several name the same kind. The
// first and fourth linked kinds are not compared, and ids without a record are passed over.
CKaishuuDesign* CKaishuuDesign::FindDesignForFacility(const CShisetsu* kind) {
  if (kind == nullptr) return nullptr;
  const std::int32_t id = kind->GetIndex();
  for (std::int32_t d = kFirstFacilityDesign; d < kCount; ++d) {
    CKaishuuDesign* design = LookupRecord<CKaishuuDesign>(d);
    if (design != nullptr && (design->linkedKinds[1] == id || design->linkedKinds[2] == id))
      return design;
  }
  return nullptr;
}

std::int32_t CKaishuuDesign::GetLargestGoldCost() {
  // Starting from 0 means a negative cost cannot become the result, and missing records leave it
  // unchanged.
  std::int32_t largest = 0;
  for (std::int32_t d = 0; d < kCount; ++d) {
    if (const CKaishuuDesign* design = LookupRecord<CKaishuuDesign>(d))
      largest = std::max<std::int32_t>(largest, design->goldCost);
  }
  return largest;
}
