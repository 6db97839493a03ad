// Face pictures, voice types and special officer ids.
#include "game/world/officers/kao_picture.h"

#include "game/save/system_config.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_contract.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

// One run of consecutive faces. Within a run, face and picture ids rise together, so one starting
// picture per size is enough to convert in both directions.
struct KaoRow {
  std::int32_t firstKao;
  std::int32_t endKao;  // exclusive
  std::int32_t firstPicture[kKaoSizeCount];
};

// Rows in lookup order: face ids [first, end) and the first picture id of each size.
constexpr KaoRow kKaoRows[] = {
    {0, 1878, {21271, 14224, 7049, 1, 32271}},
    {4000, 4032, {23149, 16102, 8927, 1879, 34149}},
    {5000, 5014, {23181, 16134, 8959, 1911, 34181}},
    {6000, 6028, {23195, 16148, 8973, 1925, 34195}},
    {6095, 6108, {23223, 16176, 9001, 1953, 34223}},
    {7000, 7016, {23236, 16189, 9014, 1966, 34236}},
    {7100, 7500, {23252, 16205, 9030, 1982, 34252}},
    {7500, 7771, {23652, 16605, 9430, 2382, 34652}},
    {7800, 7806, {23952, 16905, 9730, 2682, 34952}},
    {7810, 7832, {23962, 16915, 9740, 2692, 34962}},
    {7832, 8000, {23984, 16937, 9762, 2714, 34984}},
    {8000, 9000, {24152, 17105, 9930, 2882, 35152}},
    {9003, 9018, {25152, 18105, 10930, 3882, 36152}},
    {9500, 9551, {25167, 18120, 10945, 3897, 36167}},
    {9600, 9700, {25218, 18171, 10996, 3948, 36218}},
    {10000, 13000, {25318, 18271, 11096, 4048, 36318}},
};
constexpr std::size_t kKaoRowCount = std::size(kKaoRows);

// Last picture id of each size.
constexpr std::int32_t kLastPicture[kKaoSizeCount] = {28317, 21270, 14095, 7047, 39317};
// Picture ids above this belong to no face.
constexpr std::int32_t kHighestPictureId = 51948;

// InSpans treats both ends as included in every table it searches, kLargeKaoRanges too, so faces
// 7499 and 7770 are inside their spans.
struct KaoSpan {
  std::int32_t first;
  std::int32_t last;  // inclusive
};

// Faces that have an LL picture of their own besides the ranges of HasLargeKaoPicture.
constexpr KaoSpan kLargeKaoList[] = {
    {0, 23},      {25, 52},     {54, 64},     {66, 66},     {74, 74},     {82, 82},
    {87, 87},     {89, 90},     {94, 98},     {101, 101},   {103, 103},   {105, 110},
    {117, 117},   {119, 120},   {123, 124},   {126, 126},   {132, 133},   {139, 141},
    {143, 143},   {146, 146},   {244, 244},   {258, 258},   {264, 264},   {400, 400},
    {489, 489},   {604, 604},   {658, 658},   {821, 821},   {841, 841},   {908, 908},
    {915, 915},   {957, 957},   {962, 962},   {983, 983},   {985, 985},   {1126, 1126},
    {1130, 1131}, {1137, 1137}, {1168, 1168}, {1205, 1205}, {1220, 1220}, {1223, 1223},
    {1226, 1226}, {1344, 1363}, {4000, 4000}, {4003, 4004}, {4020, 4022}, {4024, 4026},
    {5002, 5002}, {5007, 5008}, {5013, 5013}, {6011, 6011}, {6016, 6016}, {6020, 6020},
    {6027, 6027},
};

// Ranges (half-open) whose faces all have an LL picture.
constexpr KaoSpan kLargeKaoRanges[] = {
    {7100, 7499}, {7500, 7770}, {7800, 7805}, {7810, 7831}, {9500, 9550},
};

constexpr std::int32_t kCustomKaoFirst = 10000;
constexpr std::int32_t kCustomKaoLast = 12999;

constexpr std::int32_t kBonusKaoFirst = 7400;
// The position is the mapping: face 7400 belongs to officer 1903 and 7404 to 1856. The length also
// sets how many ids IsBonusKaoId accepts, so adding an entry widens that range. Entries must stay
// within 1855..1909, because the achievement index is counted from 1855.
constexpr std::int32_t kBonusKaoBushou[] = {1903, 1907, 1908, 1909, 1856,
                                            1857, 1858, 1859, 1895, 1899};
constexpr std::int32_t kBonusBushouFirst = 1855;
constexpr std::int32_t kBonusBushouLast = 1909;

constexpr KaoSpan kMaleKaoPool[] = {
    {8011, 8012}, {8015, 8015}, {8017, 8018}, {8020, 8020}, {8022, 8022}, {8104, 8107},
    {8109, 8113}, {8124, 8132}, {8150, 8152}, {8154, 8154}, {8156, 8157}, {8164, 8164},
};
constexpr KaoSpan kFemaleKaoPool[] = {
    {4012, 4012}, {8024, 8024}, {8026, 8026}, {8029, 8034}, {8038, 8043},
    {8087, 8087}, {8138, 8147}, {8166, 8167}, {8169, 8171}, {8174, 8174},
    {8176, 8177}, {8188, 8190}, {8197, 8199}, {8241, 8250},
};

// Holds each of 0..21 exactly once, so UnmapVoiceType undoes MapVoiceType without ambiguity: index
// 6 gives type 7, and type 6 comes back as index 17.
constexpr std::int32_t kVoiceTypes[] = {0,  1,  2,  3,  4,  5,  7, 8,  9,  10, 11,
                                        12, 13, 14, 17, 18, 19, 6, 15, 16, 20, 21};
// This is an index, not a type: an unknown type is answered with index 6, which maps to type 7.
constexpr std::int32_t kUnmappedVoiceType = 6;

constexpr std::int32_t kEditorMarkedBushou[] = {123, 298, 338, 362, 453, 481, 967};

// Officer id ranges scanned for lineage ids, in scan order (ranges 1, 2, 12, 5, 6, 7).
constexpr std::int32_t kLineageScanRanges[] = {1, 2, 12, 5, 6, 7};
constexpr std::int32_t kFirstFreeLineageBase = 1068;

bool InSpans(std::span<const KaoSpan> spans, std::int32_t id) {
  return std::any_of(spans.begin(), spans.end(),
                     [id](const KaoSpan& s) { return id >= s.first && id <= s.last; });
}

std::int32_t PickFromPool(std::span<const KaoSpan> pool) {
  std::int32_t size = 0;
  // Adding up the span lengths first lets one draw cover all faces, so a long span weighs as much
  // as its number of faces, not the same as a single-face span.
  for (const KaoSpan& s : pool) size += s.last - s.first + 1;
  std::int32_t position = RandomInt(size);
  for (const KaoSpan& s : pool) {
    const std::int32_t length = s.last - s.first + 1;
    // In the male pool position 3 passes 8011..8012 (length 2, leaving 1) and 8015 (length 1,
    // leaving 0), then lands on 8017.
    if (position < length) return s.first + position;
    position -= length;
  }
  return pool.front().first;
}

// Achievement items are numbered from officer 1855, so officer 1903 asks for item 48; state 0
// means locked.
bool IsAchievementLocked(std::int32_t bushouId) {
  return CSystemConfig::GetInstance().GetAchievements().GetItemState(bushouId -
                                                                     kBonusBushouFirst) == 0;
}

}  // namespace

std::int32_t GetKaoPictureId(std::int32_t kaoId, std::int32_t size) {
  // Checked before the size is used as an index into firstPicture. The -1 also covers faces in the
  // gaps between rows, such as 1878..3999.
  if (size < 0 || size > kLargestKaoSize) return -1;
  for (const KaoRow& row : kKaoRows) {
    // Face 4003 at size 0 lies in the second row and gives 23149 + 4003 - 4000 = 23152.
    if (kaoId >= row.firstKao && kaoId < row.endKao)
      return row.firstPicture[size] + kaoId - row.firstKao;
  }
  return -1;
}

std::int32_t GetKaoIdFromPictureId(std::int32_t pictureId) {
  if (pictureId > kHighestPictureId) return 0;
  std::int32_t kaoId = 0;
  for (std::size_t r = 0; r < kKaoRowCount; ++r) {
    const KaoRow& row = kKaoRows[r];
    for (std::int32_t s = 0; s < kKaoSizeCount; ++s) {
      const std::int32_t first = row.firstPicture[s];
      // A row's pictures run up to the start of the next row, so spare pictures go to the row
      // before them: 23958 gives face 7806, although GetKaoPictureId has no picture for that face.
      // The last row ends at kLastPicture, included by the + 1.
      const std::int32_t end =
          r + 1 < kKaoRowCount ? kKaoRows[r + 1].firstPicture[s] : kLastPicture[s] + 1;
      if (pictureId >= first && pictureId < end) {
        kaoId = row.firstKao + pictureId - first;
        // Leaves the size loop alone; the remaining rows are still scanned. The picture ranges of
        // rows and sizes do not overlap, so no later row can replace the result.
        break;
      }
    }
  }
  // 0 is ambiguous: it stands for an unknown picture and also for face 0, as picture 21271 shows.
  return kaoId;
}

bool HasLargeKaoPicture(std::int32_t kaoId) {
  if (InSpans(kLargeKaoRanges, kaoId)) return true;
  // Custom faces are decided by the world alone and do not fall through to the fixed list; without
  // a world they have no large picture.
  if (kaoId >= kCustomKaoFirst && kaoId <= kCustomKaoLast) {
    IWorldContract* world = GetWorldContract();
    return world != nullptr && world->IsCustomKaoInUse(kaoId);
  }
  return InSpans(kLargeKaoList, kaoId);
}

bool IsBonusKaoId(std::int32_t kaoId) {
  return kaoId >= kBonusKaoFirst &&
         kaoId < kBonusKaoFirst + static_cast<std::int32_t>(std::size(kBonusKaoBushou));
}

std::int32_t GetBonusBushouIdForKao(std::int32_t kaoId, bool checkUnlock) {
  if (!IsBonusKaoId(kaoId)) return -1;
  const std::int32_t bushouId = kBonusKaoBushou[kaoId - kBonusKaoFirst];
  // With checkUnlock false the officer is returned even while locked. With it true, -1 can mean
  // either a locked officer or a face that is no bonus face.
  if (checkUnlock && IsAchievementLocked(bushouId)) return -1;
  return bushouId;
}

void CollectLockedBonusKao(GameList<std::int32_t>& list) {
  list.clear();
  // Walks the whole officer range 1855..1909, not just the officers in kBonusKaoBushou. The list
  // receives large face ids, not officer ids.
  for (std::int32_t id = kBonusBushouFirst; id <= kBonusBushouLast; ++id) {
    if (!IsAchievementLocked(id)) continue;
    if (const CBushou* bushou = LookupRecord<CBushou>(id)) list.push_back(bushou->largeKaoId);
  }
}

bool IsLockedBonusKao(std::int32_t kaoId) {
  GameList<std::int32_t> locked;
  // The list is rebuilt on each call; a caller testing many faces can collect it once and search
  // it directly.
  CollectLockedBonusKao(locked);
  return std::find(locked.begin(), locked.end(), kaoId) != locked.end();
}

std::int32_t PickRandomMaleKaoId() { return PickFromPool(kMaleKaoPool); }
std::int32_t PickRandomFemaleKaoId() { return PickFromPool(kFemaleKaoPool); }

std::int32_t NewLineageId() {
  std::int32_t m = kFirstFreeLineageBase;
  for (std::int32_t range : kLineageScanRanges) {
    const BushouIdRange& ids = kBushouIdRanges[range];
    // The end of a range is exclusive. The maximum starts at 1068, so the result is at least 1069;
    // a highest lineage of 1200 gives 1201.
    for (std::int32_t id = ids.first; id < ids.end; ++id) {
      if (const CBushou* bushou = LookupRecord<CBushou>(id))
        m = std::max<std::int32_t>(m, bushou->lineage);
    }
  }
  // Nothing is reserved: a second call returns the same id until an officer in the scanned ranges
  // carries the first one.
  return m + 1;
}

std::int32_t MapVoiceType(std::int32_t index) {
  return index >= 0 && index < static_cast<std::int32_t>(std::size(kVoiceTypes))
             ? kVoiceTypes[index]
             : 0;
}

std::int32_t UnmapVoiceType(std::int32_t value) {
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(kVoiceTypes)); ++i) {
    // A linear search for the position, the inverse of the lookup in MapVoiceType.
    if (kVoiceTypes[i] == value) return i;
  }
  return kUnmappedVoiceType;
}

void FillBushouTemplate(BushouTemplate& t, const CBushou& bushou) {
  t.familyName = bushou.GetFamilyNameText();
  t.givenName = bushou.GetGivenNameText();
  // The template may share its storage with the officer; the lists are then the same object and
  // the copy onto itself is skipped.
  if (&t.senpouList != &bushou.senpouList) t.senpouList = bushou.senpouList;
  t.female = bushou.IsFemale() ? 1 : 0;
  t.kaoId = bushou.kaoId;
  t.armouredKaoId = bushou.armouredKaoId;
  t.largeKaoId = bushou.largeKaoId;
  t.birthYear = bushou.birthYear;
  t.debutYear = bushou.debutYear;
  t.deathYear = bushou.deathYear;
  t.keepsDeathYear = bushou.KeepsDeathYear() ? 1 : 0;
  t.affinityA = bushou.GetAffinityA();
  t.affinityB = bushou.GetAffinityB();
  t.status = static_cast<std::int32_t>(bushou.status);
  t.lineage = bushou.lineage;
  t.father = bushou.father;
  t.adoptiveParent = bushou.adoptiveParent;
  t.mother = bushou.mother;
  t.tousotsu = bushou.GetTousotsu();
  t.buyuu = bushou.GetBuyuu();
  t.chiryaku = bushou.GetChiryaku();
  t.seiji = bushou.GetSeiji();
  t.grade = bushou.GetFlagField19();
  t.aishou = bushou.aishou;
  // Takes the score as computed now, so the template holds a snapshot that does not follow later
  // changes in loyalty.
  t.loyaltyLevel = bushou.GetLoyaltyScore();
  t.personality = bushou.GetPersonality();
  t.giri = bushou.giri;
  t.ambition = bushou.GetAmbition();
  t.joinYear = bushou.GetJoinYear();
  t.location = bushou.location;
  t.condition = bushou.GetCondition();
  t.voiceType = bushou.GetVoiceType();
  t.gundan = bushou.gundan;
  t.tokuseiProfile = bushou.tokuseiProfile;
  t.birthKuni = bushou.birthKuni;
}

bool IsBushou2302(const CBushou* bushou) { return bushou != nullptr && bushou->GetIndex() == 2302; }

bool IsEditorMarkedBushouId(std::int32_t id) {
  return std::find(std::begin(kEditorMarkedBushou), std::end(kEditorMarkedBushou), id) !=
         std::end(kEditorMarkedBushou);
}

bool IsVacantBushouSlot(const CBushou* bushou) {
  // Both conditions are needed: an officer who is gone but has a birth year still occupies his
  // slot. Null counts as not vacant.
  return bushou != nullptr && bushou->birthYear == -1 && bushou->IsGone();
}
