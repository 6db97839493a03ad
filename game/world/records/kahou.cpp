// CKahou: a treasure, and the small rules on treasures.
#include "game/world/records/kahou.h"

#include "game/resource/text_encoding.h"
#include "game/save/archive.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_names.h"
#include "game/world/record_transfer.h"
#include "game/world/sim_presentation.h"
#include "lib/owinsys/system/random.h"
#include "lib/owinsys/text/text_buffer_ring.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Holds a treasure's state, saves it in two separate calls, and rates treasures for officers. Both
// ratings start from the same weight of the treasure's value: affinity scales it by the officer's
// taste and the category, while the effect scales it by the effect type or category.
// CollectWantedKahou compares affinity with a threshold kept in the officer to decide what he
// wants. The list helpers at the end work on record pointers and never change the treasures
// themselves.
constexpr std::int32_t kKahouPictureBase0 = 28424;
constexpr std::int32_t kKahouPictureBase1 = 28478;
constexpr std::int32_t kKahouDescriptionFirstMsg = 15172;

// Affinity by taste (rows) and category group (columns).
constexpr std::int32_t kAffinityTable[8][4] = {
    {5, 5, 2, 0}, {5, 2, 2, 3}, {2, 2, 5, 0}, {5, 5, 3, 5},
    {5, 5, 5, 5}, {5, 2, 5, 5}, {5, 5, 3, 3}, {5, 2, 5, 0},
};
// Weight of a treasure's value 0..10.
constexpr std::int32_t kValueWeight[11] = {0, 6, 8, 10, 12, 14, 16, 18, 20, 22, 25};

constexpr std::int32_t kKahouEffectLimit = 20;

// The clamp lets the -1 left by Reset read weight 0 instead of indexing before the table.
std::int32_t KahouValueWeight(std::int32_t value) { return kValueWeight[std::clamp(value, 0, 10)]; }

// Category 0 -> 0; 1 and 2 -> 1; 3 -> 2; any other -> 3.
std::int32_t KahouCategoryColumn(std::int32_t category) {
  if (category == 0) return 0;
  if (category == 1 || category == 2) return 1;
  if (category == 3) return 2;
  return 3;
}

template <std::size_t N>
void CopyKahouName(char (&field)[N], const char* text) {
  // Clearing first leaves no remains of a longer old name, but it also means text must not point
  // into the field itself. A text of N bytes or more fills the field without a terminating zero,
  // so readers must stop at the field's size.
  std::memset(field, 0, N);
  if (text != nullptr) std::memcpy(field, text, std::min(std::strlen(text), N));
}

}  // namespace

void CKahou::Reset() {
  std::memset(nameHead_, 0, sizeof nameHead_);
  std::memset(nameTail_, 0, sizeof nameTail_);
  ownerClan_ = nullptr;
  holder_ = nullptr;
  pictureNo_ = -1;
  value_ = -1;
  category_ = -1;
  // Replaces the whole flag set, not just one bit.
  flags_ = kStateNotInPlay;
}

std::int32_t CKahou::GetIndex() const { return RecordIdOf(this); }

// The order of these calls is the saved layout, for reading and writing alike, so moving one makes
// existing data load into the wrong fields. The name is not part of it; SerializeFixed carries
// that.
bool CKahou::Serialize(CArchive& archive) {
  TransferSeiryokuRef(archive, ownerClan_);
  TransferBushouRef(archive, holder_);
  archive.Transfer(pictureNo_);
  archive.Transfer(value_);
  archive.Transfer(category_);
  archive.Transfer(flags_);
  return IsArchiveHealthy(archive);
}

bool CKahou::SerializeFixed(CArchive& archive) {
  TransferBytes(archive, nameHead_);
  TransferBytes(archive, nameTail_);
  return IsArchiveHealthy(archive);
}

const char* CKahou::GetName() const { return JoinNameParts(nameHead_, nameTail_, ' '); }
const char* CKahou::GetNameTwoLines() const { return JoinNameParts(nameHead_, nameTail_, '\n'); }
const char* CKahou::GetNameHead() const { return FieldText(nameHead_); }

const char* CKahou::GetPlainName() const {
  // Uses only the first name part, and works in scratch text so that the stored name keeps its
  // macrons.
  return CopyWithoutMacrons(GetScratchText(), GetNameHead());
}

std::int32_t CKahou::GetPictureId(std::int32_t size) const {
  // Picture 3 gives 28427 for size 0 and 28481 for size 1. The bases lie 54 apart, so numbers
  // 0..53 keep the two ranges from overlapping.
  if (size == 0) return pictureNo_ + kKahouPictureBase0;
  if (size == 1) return pictureNo_ + kKahouPictureBase1;
  return -1;
}

void CKahou::SetNameHead(const char* text) { CopyKahouName(nameHead_, text); }
void CKahou::SetNameTail(const char* text) { CopyKahouName(nameTail_, text); }

std::int32_t CKahou::GetDescriptionMsg() const {
  const std::int32_t id = GetIndex();
  // Message numbers advance by two per treasure, with one more skipped after every 50 treasures:
  // id 49 gives 15172 + 98 + 0 = 15270, id 50 gives 15172 + 100 + 1 = 15273.
  return kKahouDescriptionFirstMsg + 2 * id + id / 50;
}

const char* CKahou::GetDescription() const {
  return GetSimPresentation().GetMsg(GetDescriptionMsg(), nullptr, 0);
}

std::int32_t CalcKahouAffinity(const CBushou* officer, const CKahou* treasure) {
  if (officer == nullptr || treasure == nullptr) return 0;
  const std::int32_t taste = officer->GetPersonality();
  const std::int32_t column = KahouCategoryColumn(treasure->GetCategory());
  // The taste indexes the table directly and must be 0..7, while category and value are mapped
  // into range. Taste 0 with category 3 and value 10 gives 2 * 25 / 10 = 5.
  return kAffinityTable[taste][column] * KahouValueWeight(treasure->GetValue()) / 10;
}

std::int32_t CalcKahouEffect(const CKahou* treasure) {
  if (treasure == nullptr) return 0;
  const std::int32_t effectType = std::clamp(treasure->GetEffectType(), 0, 3);
  const std::int32_t category = std::clamp(treasure->GetCategory(), 0, 7);
  // Effect type 1 wins over the category, so a category 3 treasure of that type still counts as
  // positive.
  const std::int32_t bonus = effectType == 1 ? 5 : (category == 3 ? -3 : 0);
  // Division drops the fraction toward zero: value 10 gives 125 / 10 = 12 for effect type 1 and
  // -75 / 10 = -7 for category 3.
  return std::clamp(KahouValueWeight(treasure->GetValue()) * bonus / 10, -kKahouEffectLimit,
                    kKahouEffectLimit);
}

const char* GetKahouEffectLabel(const CKahou* treasure) {
  // A null treasure has effect 0 and so reads "OFF".
  const std::int32_t effect = CalcKahouEffect(treasure);
  if (effect < 0) return "CNSV";
  return effect == 0 ? "OFF" : "PRGS";
}

std::int32_t CountUnownedKahou(GameList<CKahou*>* list) {
  std::int32_t count = 0;
  const std::int32_t size = RecordCountOf<CKahou>();
  for (std::int32_t id = 0; id < size; ++id) {
    CKahou* k = LookupRecord<CKahou>(id);
    if (k == nullptr || !k->IsUnowned()) continue;
    ++count;
    // Appends without clearing, unlike CollectWantedKahou; a null list makes this a pure count.
    if (list != nullptr) list->push_back(k);
  }
  return count;
}

std::int32_t CollectWantedKahou(GameList<CKahou*>* list, const CBushou* officer,
                                bool allTreasures) {
  // Cleared before the early returns, so a result of 0 always comes with an empty list.
  if (list != nullptr) list->clear();
  if (officer == nullptr || officer->IsDaimyou()) return 0;
  constexpr std::size_t kTreasureFactor = 12;
  const std::int32_t threshold = officer->chuuseiFactors[kTreasureFactor];
  std::int32_t count = 0;
  const auto consider = [&](CKahou* treasure) {
    if (treasure == nullptr || treasure->IsSetAside()) return;
    // Strictly greater: a treasure whose affinity equals the threshold is not wanted.
    if (CalcKahouAffinity(officer, treasure) <= threshold) return;
    if (list != nullptr) list->push_back(treasure);
    ++count;
  };
  if (allTreasures) {
    const std::int32_t size = RecordCountOf<CKahou>();
    for (std::int32_t id = 0; id < size; ++id) consider(LookupRecord<CKahou>(id));
    return count;
  }
  const CSeiryoku* clan = officer->GetSeiryoku();
  // Without a valid clan there is no treasure list to search; the search of all treasures above
  // does not need one.
  if (!IsValidRecord(clan)) return 0;
  for (CKahou* treasure : clan->GetKahouList()) consider(treasure);
  return count;
}

void PickRandomKahou(GameList<CKahou*>& to, GameList<CKahou*>& from, std::int32_t count) {
  // Asking for more than the list holds simply moves everything.
  for (std::int32_t i = 0; i < count && !from.empty(); ++i) {
    const std::int32_t size = static_cast<std::int32_t>(from.size());
    auto it = from.begin();
    // The size is read anew each round because the list shrinks, and the draw must stay below it
    // or the iterator would pass the end. Passing i gives each round its own key.
    std::advance(it, RandomKeyed(size, 1, count, i, 0, 0));
    // Copy before erasing, as erase invalidates the iterator. Removing the entry keeps it from
    // being drawn again.
    to.push_back(*it);
    from.erase(it);
  }
}
