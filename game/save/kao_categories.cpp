// The face selection's categories and face users.
#include "game/save/kao_categories.h"

#include <algorithm>

#include "game/resource/dlc_lookup.h"
#include "game/save/edit_bushou_data.h"
#include "game/save/edit_bushou_store.h"
#include "game/save/hist_edit_store.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/kao_picture.h"
#include "game/world/world.h"
#include "game/world/world_contract.h"
#include "lib/owinsys/archive/data_file_loader.h"

namespace {

// Builds the face lists behind the selection's tabs and the map from a face picture to the
// officers using it. GatherKaoCategoryInputs collects the file's lists, the officer's base face
// and the special officers' faces first, and FillKaoCategory then fills one category at a time
// from that result. The two callbacks in the inputs are asked during filling, not while gathering.
// BuildKaoUsers is a separate path that reads the stores and the world directly, and FirstKaoUser
// looks up its result.
constexpr std::int32_t kMediumKao = 2;
// The historical faces and the alternative faces of single officers: left out of an
// officer's own list when they repeat his base face.
constexpr std::int32_t kHistoricalKaoEnd = 1878;
constexpr std::int32_t kAltKaoFirst = 9500;
constexpr std::int32_t kAltKaoLast = 9550;
constexpr std::int32_t kDlcKaoFirst = 7100;
// The own category stops scanning here while the extra category goes on to 7499, so faces
// 7350..7499 are offered only in the extra category, whoever owns them.
constexpr std::int32_t kDlcOwnKaoLast = 7349;
constexpr std::int32_t kDlcKaoLast = 7499;
constexpr std::int32_t kFirstCustomPortrait = 10000;
// Shown in this order, not by number. All lie above 7499, so the downloadable range scanned after
// them cannot repeat one.
constexpr std::int32_t kSpecialKao[] = {7801, 7802, 7803, 7804, 7800, 7805, 7833, 7834};

// One officer's additional faces in display order. A row with four faces, such as officer 338's,
// has no -1 and ends with the array.
struct OwnKaoRow {
  std::int32_t officer;
  std::array<std::int32_t, 4> faces;  // -1 ends the row
};
constexpr OwnKaoRow kOwnKao[] = {
    {298, {9506, 6, 9507, -1}}, {338, {9500, 0, 9501, 7804}}, {362, {9504, 4, 7802, -1}},
    {453, {9512, 12, -1, -1}},  {515, {9517, 17, -1, -1}},    {591, {44, 9544, -1, -1}},
    {737, {30, 9530, -1, -1}},  {770, {9527, 27, -1, -1}},    {123, {7801, -1, -1, -1}},
    {416, {7803, -1, -1, -1}},  {713, {7833, -1, -1, -1}},    {1666, {7834, -1, -1, -1}},
};

struct IdRange {
  std::int32_t first;
  std::int32_t last;
};
// Officers named under faces after the historical and registered ones.
constexpr IdRange kUserRanges[] = {{2300, 2349}, {1910, 1929}};

// Needs four bytes from the offset on, which callers check first. Each byte is widened to unsigned
// before its shift, so a high top byte does not shift into a signed int's sign bit.
std::int32_t ReadLe32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::int32_t>(std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
                                   std::uint32_t(bytes[at + 2]) << 16 |
                                   std::uint32_t(bytes[at + 3]) << 24);
}

// Ids 1910..1929 fall in the gap between the two ranges and get no own tab, nor does -1.
bool HasOwnTab(std::int32_t sourceId) {
  return (sourceId >= 0 && sourceId <= 1909) || (sourceId >= 1930 && sourceId <= 1959);
}

// Several officers may share a picture, and each gets its own entry. A face whose picture id is
// negative is left out.
void AddUser(KaoUsers& users, CBushou* officer, std::int32_t kao) {
  const std::int32_t picture = GetKaoPictureId(kao, kMediumKao);
  if (picture >= 0) users.emplace(picture, officer);
}

}  // namespace

KaoCategoryLists ParseKaoCategoryFile(std::span<const std::uint8_t> bytes) {
  KaoCategoryLists lists;
  std::size_t at = 0;
  for (std::vector<std::int32_t>& list : lists) {
    // The offset never passes the end, because each count is checked before it is added, so this
    // subtraction cannot wrap around.
    if (bytes.size() - at < 4) return {};
    const std::int32_t count = ReadLe32(bytes, at);
    at += 4;
    // Dividing the bytes left avoids multiplying an unchecked count: with 10 bytes left, a count
    // of 2 passes and 3 fails. Failing here also drops the lists already read.
    if (count < 0 || static_cast<std::size_t>(count) > (bytes.size() - at) / 4) return {};
    const std::int32_t kept = std::min(count, kKaoCategoryLimit);
    list.reserve(static_cast<std::size_t>(kept));
    for (std::int32_t i = 0; i < kept; ++i)
      list.push_back(ReadLe32(bytes, at + 4 * std::size_t(i)));
    // Steps over the full count, not the kept part. With a count of 700, 600 faces are kept but
    // 2800 bytes are skipped; otherwise the next count would be read from the dropped faces.
    at += 4 * static_cast<std::size_t>(count);
  }
  return lists;
}

KaoCategoryLists LoadKaoCategoryFile() {
  void* data = nullptr;
  std::uint32_t size = 0;
  if (!CDataFileLoader::LoadFile(kKaoCategoryFileId, &data, &size) || data == nullptr) return {};
  return ParseKaoCategoryFile({static_cast<const std::uint8_t*>(data), size});
}

std::vector<std::int32_t> KaoTabCategories(std::int32_t sourceId) {
  std::vector<std::int32_t> tabs;
  for (std::int32_t c = HasOwnTab(sourceId) ? 0 : 1; c < kKaoCategoryCount; ++c) tabs.push_back(c);
  return tabs;
}

KaoCategoryInputs GatherKaoCategoryInputs(const CEditBushouData& record,
                                          const CEditBushouStore* store) {
  KaoCategoryInputs inputs;
  inputs.lists = LoadKaoCategoryFile();
  inputs.sourceId = record.sourceId;
  const CWorld* world = GetWorld();
  const CBushou* own =
      world != nullptr && record.sourceId >= 0 ? world->GetBushou(record.sourceId) : nullptr;
  // The base face is taken from the world's officer, not from the record being edited. It stays -1
  // without a world or officer.
  if (own != nullptr) inputs.baseKao = own->kaoId;
  if (store != nullptr) {
    std::vector<CBushou*> listed;
    const_cast<CEditBushouStore*>(store)->BuildOfficerList(
        listed, CEditBushouStore::kListWithSpecials, false);
    for (const CBushou* officer : listed)
      if (store->IsSpecial(officer)) inputs.specialKao.push_back(officer->kaoId);
  }
  inputs.dlcOwner = [](std::int32_t kao) { return GetDlcKaoBushou(kao); };
  inputs.customInUse = [](std::int32_t kao) {
    // The contract is looked up on each call, so the answer follows the one in force when the
    // category is filled.
    IWorldContract* contract = GetWorldContract();
    return contract != nullptr && contract->IsCustomKaoInUse(kao);
  };
  return inputs;
}

std::vector<std::int32_t> FillKaoCategory(std::int32_t category, const KaoCategoryInputs& inputs) {
  std::vector<std::int32_t> faces;
  // Faces past the limit are dropped silently, so whatever is added first wins.
  const auto add = [&faces](std::int32_t kao) {
    if (static_cast<std::int32_t>(faces.size()) < kKaoCategoryLimit) faces.push_back(kao);
  };
  // Calling an empty std::function throws, so a missing lookup is treated as no owner.
  const auto owner = [&inputs](std::int32_t kao) {
    return inputs.dlcOwner ? inputs.dlcOwner(kao) : -1;
  };
  if (category == kKaoOwnCategory) {
    if (inputs.baseKao >= 0) add(inputs.baseKao);
    for (const OwnKaoRow& row : kOwnKao) {
      if (row.officer != inputs.sourceId) continue;
      for (std::int32_t kao : row.faces) {
        if (kao < 0) break;
        // Officer 338 with base face 0 gets 0, 9500, 9501, 7804: the base face was added above,
        // and the 0 in his row is skipped.
        const bool repeatable =
            kao < kHistoricalKaoEnd || (kao >= kAltKaoFirst && kao <= kAltKaoLast);
        if (repeatable && kao == inputs.baseKao) continue;
        add(kao);
      }
    }
    // The source id test matters because -1 also means no owner: without it, a record with source
    // id -1 would collect each unowned face.
    for (std::int32_t kao = kDlcKaoFirst; kao <= kDlcOwnKaoLast; ++kao)
      if (inputs.sourceId >= 0 && owner(kao) == inputs.sourceId) add(kao);
  } else if (category < kKaoExtraCategory) {
    // Category 1 reads list 0 and category 6 reads list 5.
    for (std::int32_t kao : inputs.lists[static_cast<std::size_t>(category - 1)]) add(kao);
  } else if (category == kKaoExtraCategory) {
    for (std::int32_t kao : kSpecialKao) add(kao);
    for (std::int32_t kao : inputs.specialKao) add(kao);
    for (std::int32_t kao = kDlcKaoFirst; kao <= kDlcKaoLast; ++kao) {
      // Bonus faces are left out even when the lookup names an owner for them.
      if (IsBonusKaoId(kao)) continue;
      if (owner(kao) != -1) add(kao);
    }
  } else if (category < kKaoCategoryCount) {
    // Category 8 starts at 10000, and category 9 covers 10600..11199.
    const std::int32_t first =
        kFirstCustomPortrait + (category - kKaoFirstCustomCategory) * kKaoCategoryLimit;
    for (std::int32_t kao = first; kao < first + kKaoCategoryLimit; ++kao)
      if (inputs.customInUse && inputs.customInUse(kao)) add(kao);
  }
  return faces;
}

// The order of the three passes decides who is named under a shared face: entries with equal keys
// keep insertion order, so a historical officer comes before a registered one, and both before the
// world ranges.
KaoUsers BuildKaoUsers(const HistEditStore* history, CEditBushouStore* store) {
  KaoUsers users;
  if (history != nullptr) {
    std::vector<CBushou*> editable;
    history->ListEditableBushou(editable, false);
    for (CBushou* officer : editable) {
      const HistEditRecord* record = history->FindRecord(officer);
      const std::int32_t kao =
          record != nullptr && record->KaoId != -1 ? record->KaoId : officer->kaoId;
      AddUser(users, officer, kao);
    }
  }
  if (store != nullptr) {
    std::vector<CBushou*> registered;
    store->BuildOfficerList(registered, CEditBushouStore::kListAll, false);
    for (CBushou* officer : registered)
      if (officer != nullptr && officer->IsValid() && officer->birthYear > 0)
        AddUser(users, officer, officer->kaoId);
  }
  if (const CWorld* world = GetWorld()) {
    for (const IdRange& range : kUserRanges) {
      for (std::int32_t id = range.first; id <= range.last; ++id) {
        CBushou* officer = world->GetBushou(id);
        if (officer != nullptr && officer->IsValid() && officer->birthYear > 0)
          AddUser(users, officer, officer->kaoId);
      }
    }
  }
  return users;
}

// lower_bound gives the earliest inserted officer of a picture, which find does not promise for a
// multimap. It lands on the next larger key when the picture has no user, hence the key
// comparison.
CBushou* FirstKaoUser(const KaoUsers& users, std::int32_t pictureId) {
  const auto found = users.lower_bound(pictureId);
  return found != users.end() && found->first == pictureId ? found->second : nullptr;
}
