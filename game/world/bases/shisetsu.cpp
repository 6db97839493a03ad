// CShisetsu: a facility kind.
#include "game/world/bases/shisetsu.h"

#include "game/resource/label_tables.h"
#include "game/save/archive.h"
#include "game/world/record_names.h"
#include "game/world/record_transfer.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr std::int32_t kShisetsuDefaultDescriptionMsg = 29650;
// Description messages of kinds 10..50.
constexpr std::int32_t kShisetsuDescriptionMsgs[] = {
    29651, 29652, 29653, 29685, 29659, 29654, 29655, 29656, 29681, 29682, 29671,
    29662, 29663, 29664, 29665, 29670, 29678, 29679, 29669, 29666, 29667, 29660,
    29661, 29674, 29686, 29680, 29675, 29676, 29657, 29658, 29677, 29668, 29683,
    29672, 29673, 29684, 29687, 29688, 29689, 29691, 29690};
constexpr std::int32_t kShisetsuFirstDescribedKind = 10;
// Ties the table to the range of kinds: adding a kind without its message stops the build and
// prevents a read past the end.
static_assert(std::size(kShisetsuDescriptionMsgs) ==
              CShisetsu::kLastFacilityKind - kShisetsuFirstDescribedKind + 1);

// Both bounds are inclusive, and null belongs to no range.
bool IsShisetsuIdIn(const CShisetsu* kind, std::int32_t first, std::int32_t last) {
  if (kind == nullptr) return false;
  const std::int32_t id = kind->GetIndex();
  return id >= first && id <= last;
}

// Byte params in file order: 1..3, then 14..17, then 4..11, then 12..13 (1-based).
void TransferShisetsuByteParams(CArchive& archive, std::uint8_t* bytes, std::int32_t first,
                                std::int32_t last) {
  // The numbers are 1-based and the array 0-based: the run 1..3 touches bytes[0] to bytes[2].
  for (std::int32_t i = first; i <= last; ++i) archive.Transfer(bytes[i - 1]);
}

}  // namespace

// An empty kind is not all zero: the first two params start at 1, while category, Param4 and
// resource kind start at -1.
void CShisetsu::Reset() {
  std::memset(Name, 0, sizeof Name);
  std::memset(SubName, 0, sizeof SubName);
  std::memset(Params, 0, sizeof Params);
  Param1 = 1;
  Param2 = 1;
  Category = -1;
  Param4 = -1;
  Seisaku = nullptr;
  LinkedShisetsu = nullptr;
  BuildAmount = 0;
  Grade = 0;
  Param7 = 0;
  Param8 = 0;
  Param9 = 0;
  ResourceKind = -1;
  std::memset(ByteParams, 0, sizeof ByteParams);
  Param10 = 0;
}

std::int32_t CShisetsu::GetIndex() const { return RecordIdOf(this); }

// The order of the calls is the stored layout. The byte params go in four runs with other fields
// between them, so moving, adding or dropping one call shifts everything after it and existing
// data no longer matches. Health is asked once, after the last field, so on false the record may
// be only partly filled.
bool CShisetsu::SerializeFixed(CArchive& archive) {
  TransferBytes(archive, Name);
  TransferBytes(archive, SubName);
  TransferBytes(archive, Params);
  archive.Transfer(Param1);
  archive.Transfer(Param2);
  archive.Transfer(Category);
  archive.Transfer(Param4);
  archive.Transfer(Param8);
  archive.Transfer(BuildAmount);
  archive.Transfer(Grade);
  archive.Transfer(Param7);
  TransferShisetsuByteParams(archive, ByteParams, 1, 3);
  archive.Transfer(Param9);
  TransferShisetsuByteParams(archive, ByteParams, 14, 17);
  TransferShisetsuRef(archive, LinkedShisetsu);
  TransferShisetsuByteParams(archive, ByteParams, 4, 11);
  TransferSeisakuRef(archive, Seisaku);
  TransferShisetsuByteParams(archive, ByteParams, 12, 13);
  archive.Transfer(ResourceKind);
  archive.Transfer(Param10);
  return IsArchiveHealthy(archive);
}

const char* CShisetsu::GetName() const { return JoinNameParts(Name, SubName, ' '); }

std::int32_t CShisetsu::GetDescriptionMsg() const {
  const std::int32_t id = GetIndex();
  if (id < kShisetsuFirstDescribedKind || id > kLastFacilityKind)
    return kShisetsuDefaultDescriptionMsg;
  // Kind 12 reads entry 2, message 29653; the range test above keeps the index inside the table.
  return kShisetsuDescriptionMsgs[id - kShisetsuFirstDescribedKind];
}

const char* CShisetsu::GetResourceLabel() const {
  if (ResourceKind < kFirstResourceKind || ResourceKind > kLastResourceKind) return "OFF";
  return GetLabelText(ResourceKind);
}

std::int32_t CShisetsu::GetBuildAmount(const CShisetsu* kind) {
  return kind != nullptr ? kind->BuildAmount : 0;
}

// The strict comparison keeps the first kind found, so equal grades go to the lowest id: grades 3,
// 2, 2 return the second kind. Null when no facility kind is valid.
CShisetsu* CShisetsu::FindLowestGradeFacility() {
  CShisetsu* lowest = nullptr;
  for (std::int32_t id = kFirstFacilityKind; id <= kLastFacilityKind; ++id) {
    CShisetsu* kind = LookupRecord<CShisetsu>(id);
    if (!IsValidRecord(kind)) continue;
    if (lowest == nullptr || kind->Grade < lowest->Grade) lowest = kind;
  }
  return lowest;
}

std::int32_t CShisetsu::GetHighestGrade() {
  // Starting from 0 means the answer is 0 when no kind is valid, and never negative.
  std::int32_t highest = 0;
  for (std::int32_t id = kFirstFacilityKind; id <= kLastFacilityKind; ++id) {
    const CShisetsu* kind = LookupRecord<CShisetsu>(id);
    // The explicit type lets std::max compare the grade with the 32-bit maximum even if the field
    // has another integer type.
    if (IsValidRecord(kind)) highest = std::max<std::int32_t>(highest, kind->Grade);
  }
  return highest;
}

bool CShisetsu::IsMainKind(const CShisetsu* kind) { return IsShisetsuIdIn(kind, 0, kLastMainKind); }
bool CShisetsu::IsKeepKind(const CShisetsu* kind) {
  return IsShisetsuIdIn(kind, kFirstKeepKind, kLastKeepKind);
}
bool CShisetsu::IsFacilityKind(const CShisetsu* kind) {
  return IsShisetsuIdIn(kind, kFirstFacilityKind, kLastFacilityKind);
}
bool CShisetsu::IsResourceKind(const CShisetsu* kind) {
  return IsShisetsuIdIn(kind, kFirstResourceKind, kLastResourceKind);
}

// The lowest set bit decides, so the order of the tests matters: a Param10 of 12 has bits 4 and 8
// and gives group 1, while 14 gives group 0. Without any of the three bits a kind also falls into
// group 0.
std::int32_t CShisetsu::GetListGroup() const {
  if ((Param10 & 2) != 0) return 0;
  if ((Param10 & 4) != 0) return 1;
  if ((Param10 & 8) != 0) return 2;
  return 0;
}

// Two kinds of one group compare false both ways, as the standard sorts require of an ordering;
// only a stable sort keeps their relative order. Neither pointer may be null.
bool CShisetsu::LessByListGroup(const CShisetsu* a, const CShisetsu* b) {
  return a->GetListGroup() < b->GetListGroup();
}
