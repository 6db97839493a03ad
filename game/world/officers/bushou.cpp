// CBushou: the officer record, its saved part and its member operations.
#include "game/world/officers/bushou.h"

#include "game/army/butai.h"
#include "game/core/officer_ability.h"
#include "game/core/param_table.h"
#include "game/resource/text_encoding.h"
#include "game/save/archive.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou_kinship.h"
#include "game/world/officers/kao_picture.h"
#include "game/world/officers/tokusei.h"
#include "game/world/record_transfer.h"
#include "game/world/saved_reference_observer.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "game/world/world_contract.h"
#include "lib/owinsys/text/text_buffer_ring.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Ids outside range 3 whose names are single words.
constexpr std::int32_t kSingleWordNameIds[] = {1406, 1857, 1899, 1910, 1924, 1925,
                                               1926, 1927, 2303, 2324, 2326, 2328,
                                               2329, 2332, 2333, 2335, 2336, 2337};
constexpr std::int32_t kSingleWordNameRange = 3;
// The one id of range 3 that IsSingleWordNameId answers false for; its name keeps two parts.
constexpr std::int32_t kSingleWordNameException = 1946;

// First message of the biographies of ranges 0 and 1, of range 3, and the shared one of
// range 4.
constexpr std::int32_t kBiographyMsgRange01 = 10931;
constexpr std::int32_t kBiographyMsgRange3 = 14769;
constexpr std::int32_t kBiographyRange3Base = 1900;
constexpr std::int32_t kBiographyMsgRange4 = 17583;

// Hostage chains longer than this (a clan whose lord is again a hostage...) stop.
constexpr int kMaxHostageSteps = 120;

// Upper bound shared by the four growth fields. AddGrowth clamps to it, so a field stays well
// inside its 16 bits.
constexpr std::int16_t kMaxGrowthPoints = 2000;
constexpr std::int32_t kDaysOfGrowthNotice = 360;
constexpr std::int32_t kPlaceholderAge = 20;
// Answered by GetAge without a world, and by GetAgeIfBorn also before the birth year.
constexpr std::int32_t kNoAge = -2;

const char kEmptyText[] = "";

// The text cut to fieldSize - 1 bytes; the rest of the field is zero.
void CopyName(char* field, std::size_t fieldSize, const char* text) {
  // Clearing the whole field first gives the copy its terminator, since at most fieldSize - 1
  // bytes follow. It also makes a null text empty the name. The text must not point into the field
  // itself, because it is read after the clearing.
  std::memset(field, 0, fieldSize);
  if (text != nullptr) std::memcpy(field, text, strnlen(text, fieldSize - 1));
}

// Null while no world exists; each caller tests for that before it reads the date.
const CGameDate* CurrentDate() {
  const CWorld* world = GetWorld();
  return world != nullptr ? &world->GetGameState()->GetCurrentDate() : nullptr;
}

const char* BiographyText(std::int32_t msgId, const CBushou* first, const CBushou* second) {
  const MsgArg args[] = {MsgArg::Of(first), MsgArg::Of(second)};
  // The argument count follows the second officer: with a null second only the first argument is
  // passed on, although the array has room for two.
  return GetSimPresentation().GetMsg(msgId, args, second != nullptr ? 2 : 1);
}

std::int8_t ClampAbility(std::int32_t value, std::int32_t low, std::int32_t high) {
  // The cast does not check anything, so the bounds must fit 8 signed bits; the 120 and 100 used
  // by the setters do.
  return static_cast<std::int8_t>(std::clamp(value, low, high));
}

std::int32_t AddGrowth(std::int16_t& field, std::int32_t delta) {
  // The sum is made in 64 bits so that a large delta cannot overflow before the clamp. A field of
  // 1990 with a delta of 50 gives 2040 and is stored as 2000; a delta of -3000 stores 0.
  const std::int64_t sum = std::int64_t{field} + delta;
  field = static_cast<std::int16_t>(std::clamp<std::int64_t>(sum, 0, kMaxGrowthPoints));
  return field;
}

// x's father is set and equals y's father or adoptive parent, or x's adoptive parent is set
// and equals y's adoptive parent or father.
bool SiblingTest(const CBushou* x, const CBushou* y) {
  if (x == nullptr || y == nullptr) return false;
  // The parent must be set before it is compared, or two officers without known parents would
  // match as null equals null. x and y themselves are not compared, so an officer with a known
  // parent passes against himself.
  if (x->father != nullptr && (x->father == y->father || x->father == y->adoptiveParent))
    return true;
  return x->adoptiveParent != nullptr &&
         (x->adoptiveParent == y->adoptiveParent || x->adoptiveParent == y->father);
}

bool IsParentLinkOf(const CBushou* parent, const CBushou* child) {
  // Both null tests matter: an unset father would otherwise equal a null parent and report a link
  // that does not exist.
  return child != nullptr && parent != nullptr &&
         (child->father == parent || child->adoptiveParent == parent);
}

}  // namespace

std::int32_t GetBushouIdRange(std::int32_t id) {
  for (std::int32_t r = 0; r < kBushouIdRangeCount; ++r) {
    // The ranges are half open: `first` belongs to a range and `end` does not. An id that no range
    // holds falls through to -1.
    if (id >= kBushouIdRanges[r].first && id < kBushouIdRanges[r].end) return r;
  }
  return -1;
}

std::int32_t GetBushouIdRange(const CBushou* bushou) {
  return bushou != nullptr ? GetBushouIdRange(bushou->GetIndex()) : -1;
}

bool IsSingleWordNameId(std::int32_t id) {
  // Inside range 3 the id alone decides and the list is not searched; the list serves only the ids
  // of other ranges and of none.
  if (GetBushouIdRange(id) == kSingleWordNameRange) return id != kSingleWordNameException;
  return std::find(std::begin(kSingleWordNameIds), std::end(kSingleWordNameIds), id) !=
         std::end(kSingleWordNameIds);
}

// ---- life cycle ----------------------------------------------------------------------

CBushou::CBushou() { Reset(); }

CBushou::~CBushou() {
  location.Release();
  likedBushou.clear();
  dislikedBushou.clear();
  senpouList.clear();
  tempTokusei.clear();
  tempTokusei2.clear();
  biography.clear();
}

// Brings the record to the state of an empty slot. The constructor and Free both rely on it, so a
// new member has to be given its starting value here, or a freed record would carry the old one
// into its next use.
void CBushou::Reset() {
  location.Release();
  std::memset(familyName, 0, sizeof familyName);
  std::memset(givenName, 0, sizeof givenName);
  std::memset(sortName, 0, sizeof sortName);
  biography.clear();
  likedBushou.clear();
  dislikedBushou.clear();
  senpouList.clear();
  kahou = nullptr;
  father = nullptr;
  adoptiveParent = nullptr;
  spouse = nullptr;
  stationKuni = nullptr;
  gundan = nullptr;
  holderSeiryoku = nullptr;
  meirei = nullptr;
  lineage = -1;
  adoptiveLineage = -1;
  kaoId = -1;
  armouredKaoId = -1;
  largeKaoId = -1;
  birthYear = 0;
  debutYear = 0;
  deathYear = 0;
  pactIndex = 255;
  aishou = 0;
  giri = 0;
  // The four abilities start at 1, the lowest value their setters allow.
  tousotsu = 1;
  buyuu = 1;
  chiryaku = 1;
  seiji = 1;
  hanshin = 0;
  std::memset(tokuseiBits, 0, sizeof tokuseiBits);
  birthKuni = nullptr;
  mother = nullptr;
  tousotsuExp = 0;
  buyuuExp = 0;
  chiryakuExp = 0;
  seijiExp = 0;
  leaveDate.Set(0, 1, 1, 0);
  joinDate.Set(0, 1, 1, 0);
  std::memset(chuuseiFactors, 0, sizeof chuuseiFactors);
  tempTokusei.clear();
  tempTokusei2.clear();
  kouseki = 0;
  status = BushouStatus::Unset;
  battleVoice = 0;
  battleVoiceAlt[0] = 0;
  battleVoiceAlt[1] = 0;
  tokuseiProfile = 0;
  flags = kInitialFlags;
  // Sets every bit, so the low three that BushouNameOrNewText tests are on and the real name is
  // shown until something clears them.
  revealMask = -1;
}

void CBushou::Free() {
  // The march trails drop the officer while the record still holds its data; Reset then empties
  // it. Without a world contract only Reset runs.
  if (IWorldContract* contract = GetWorldContract()) contract->RemoveFromMarchTrails(this);
  Reset();
}

// Fills the record from a template, overwriting only what the template carries. Members such as
// spouse, kahou, the liked and disliked lists, the growth points and the trait bits keep what they
// held, so a reused record needs Free or Reset before this call.
void CBushou::AssignFromTemplate(const BushouTemplate& t) {
  SetFamilyName(t.familyName.c_str());
  SetGivenName(t.givenName.c_str());
  if (&t.senpouList != &senpouList) senpouList = t.senpouList;
  father = t.father;
  adoptiveParent = t.adoptiveParent;
  mother = t.mother;
  lineage = static_cast<std::int16_t>(t.lineage);
  adoptiveLineage = -1;
  kaoId = static_cast<std::int16_t>(t.kaoId);
  armouredKaoId = static_cast<std::int16_t>(t.armouredKaoId);
  largeKaoId = static_cast<std::int16_t>(t.largeKaoId);
  aishou = static_cast<std::int8_t>(t.aishou);
  birthYear = static_cast<std::int16_t>(t.birthYear);
  debutYear = static_cast<std::int16_t>(t.debutYear);
  deathYear = static_cast<std::int16_t>(t.deathYear);
  joinDate.Set(t.joinYear, 1, 1, 0);
  giri = static_cast<std::int8_t>(t.giri);
  tousotsu = static_cast<std::int8_t>(t.tousotsu);
  buyuu = static_cast<std::int8_t>(t.buyuu);
  chiryaku = static_cast<std::int8_t>(t.chiryaku);
  seiji = static_cast<std::int8_t>(t.seiji);
  location = t.location;
  status = static_cast<BushouStatus>(t.status);
  gundan = t.gundan;
  // Clears all the packed fields, so those not set below read 0 and not their part of
  // kInitialFlags. It has to come before the SetFlagField calls, which it would otherwise undo.
  flags = 0;
  // The loyalty level is clamped, so 25 becomes 20. The values below are masked to the width of
  // their field and wrap instead: an ambition of 17 is stored as 1.
  SetFlagField(24, 5, std::clamp(t.loyaltyLevel, 0, 20));
  SetFlagField(32, 4, t.ambition & 15);
  SetFlagField(1, 1, t.female & 1);
  SetFlagField(2, 1, t.keepsDeathYear & 1);
  SetFlagField(14, 5, t.voiceType & 31);
  SetFlagField(29, 3, t.personality & 7);
  // 7 is the value SetSchemeMonths stores for a negative number of months.
  SetFlagField(53, 3, 7);
  SetFlagField(19, 3, t.grade & 7);
  // Bit 58 keeps the result of the id test, so that formatting a name does not need the officer's
  // index. It depends only on the record's place in the table, which is why Serialize works it out
  // again after a load.
  SetFlagField(58, 1, IsSingleWordNameId(GetIndex()) ? 1 : 0);
  tokuseiProfile = static_cast<std::uint8_t>(t.tokuseiProfile);
  birthKuni = t.birthKuni;
}

// ---- world record operations -----------------------------------------------------------

bool CBushou::IsValid() const {
  // A name answers without the record's id, which costs a lookup of the officer table.
  if (familyName[0] != '\0' || givenName[0] != '\0') return true;
  const std::int32_t id = GetIndex();
  // A record without any name is still valid when its id lies below kAlwaysValidBushouIds; a
  // negative id, for a record outside the table, is not.
  return id >= 0 && id < kAlwaysValidBushouIds;
}

// Writes or reads one map as a count followed by pairs of trait id and counter. Saving walks the
// map and returns early; loading rebuilds the map from nothing, so entries from before the load do
// not survive, even when the read fails halfway.
void CBushou::TransferTempTokusei(CArchive& archive, GameMap<CTokusei*, std::int32_t>& map) {
  constexpr std::int32_t kEntryBytes = 6;  // trait id and counter
  if (!archive.IsLoading()) {
    TransferBoundedCount(archive, static_cast<std::int32_t>(map.size()), 0, kEntryBytes);
    ISavedReferenceObserver* observer = SavedReferenceObserverFor(archive);
    for (auto& [tokusei, counter] : map) {
      if (observer != nullptr)
        observer->OnRecordRef(RecordTable::Tokusei, tokusei, archive.GetPosition());
      TransferRecordId(archive, RecordIdOf(tokusei));
      std::int32_t value = counter;
      archive.Transfer(value);
    }
    return;
  }
  map.clear();
  // Each key is a different trait record, so a sound count can exceed neither the number of trait
  // records nor kTokuseiCount. The bound keeps a damaged count from driving a long loop.
  const std::int32_t count = TransferBoundedCount(
      archive, 0, std::min(RecordCountOf<CTokusei>(), kTokuseiCount), kEntryBytes);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t id = TransferRecordId(archive, -1);
    std::int32_t counter = 0;
    archive.Transfer(counter);
    // After an archive error every later read yields zeros: stop here.
    if (archive.GetErrorCount() != 0) break;
    CTokusei* tokusei = LookupRecord<CTokusei>(id);
    if (tokusei == nullptr) {
      // A trait that does not resolve is no key: skip the entry and report the damage.
      archive.CountError();
      // The entries after this one are left unread. The counted error makes Serialize answer
      // false, so the caller learns that the record is incomplete.
      break;
    }
    // A trait id that comes twice keeps the later counter, so the map can end up smaller than
    // count.
    map[tokusei] = counter;
  }
}

// Saves or loads the record through one sequence of transfers, so the order of the calls is the
// layout of the data. Moving, adding or dropping a call shifts everything behind it for archives
// already written. The result is false when the archive has counted any error, including one from
// before this record.
bool CBushou::Serialize(CArchive& archive) {
  const bool loading = archive.IsLoading();
  archive.TransferArray(reinterpret_cast<std::uint8_t(&)[sizeof familyName]>(familyName));
  archive.TransferArray(reinterpret_cast<std::uint8_t(&)[sizeof givenName]>(givenName));
  archive.TransferArray(reinterpret_cast<std::uint8_t(&)[sizeof sortName]>(sortName));
  if (loading) {
    // Names stay terminated whatever the file holds.
    familyName[sizeof familyName - 1] = '\0';
    givenName[sizeof givenName - 1] = '\0';
    sortName[sizeof sortName - 1] = '\0';
  }
  archive.TransferString(biography);
  TransferRecordRefList(archive, likedBushou);
  TransferRecordRefList(archive, dislikedBushou);
  TransferRecordRefList(archive, senpouList);
  TransferRecordRef(archive, kahou);
  TransferRecordRef(archive, father);
  TransferRecordRef(archive, adoptiveParent);
  TransferRecordRef(archive, spouse);
  TransferRecordRef(archive, stationKuni);
  TransferRecordRef(archive, gundan);
  TransferRecordRef(archive, holderSeiryoku);
  location.Serialize(archive);
  {
    const CWorld* world = GetWorld();
    // A pointer cannot be saved, so the order goes out as its registry id, with -1 for no order or
    // no world. A load turns an id of 0 or more back into a pointer through FindMeirei; a negative
    // id clears the member.
    std::int32_t id = -1;
    if (ISavedReferenceObserver* observer = SavedReferenceObserverFor(archive))
      observer->OnOrderRef(meirei, archive.GetPosition());
    if (!loading && world != nullptr && meirei != nullptr) id = world->GetMeireiId(meirei);
    id = TransferRecordId(archive, id);
    if (loading) meirei = id >= 0 && world != nullptr ? world->FindMeirei(id) : nullptr;
  }
  archive.Transfer(lineage);
  archive.Transfer(kaoId);
  archive.Transfer(armouredKaoId);
  archive.Transfer(largeKaoId);
  archive.Transfer(aishou);
  archive.Transfer(birthYear);
  archive.Transfer(debutYear);
  archive.Transfer(deathYear);
  archive.Transfer(giri);
  archive.Transfer(tousotsu);
  archive.Transfer(buyuu);
  archive.Transfer(chiryaku);
  archive.Transfer(seiji);
  archive.Transfer(status);
  archive.Transfer(battleVoice);
  archive.Transfer(battleVoiceAlt[0]);
  archive.Transfer(battleVoiceAlt[1]);
  archive.Transfer(tokuseiProfile);
  TransferRecordRef(archive, birthKuni);
  archive.TransferArray(tokuseiBits);
  TransferRecordRef(archive, mother);
  joinDate.Serialize(archive);
  // Typed archives do not carry these members. A load from one leaves them as the record had them,
  // so they are only at their starting values if the record was reset before.
  if (!archive.IsTyped()) {
    archive.Transfer(adoptiveLineage);
    archive.Transfer(kouseki);
    archive.Transfer(tousotsuExp);
    archive.Transfer(buyuuExp);
    archive.Transfer(chiryakuExp);
    archive.Transfer(seijiExp);
    leaveDate.Serialize(archive);
    archive.TransferArray(chuuseiFactors);
    TransferTempTokusei(archive, tempTokusei);
    TransferTempTokusei(archive, tempTokusei2);
    archive.Transfer(hanshin);
    archive.Transfer(pactIndex);
  }
  if (!archive.IsByteSwap()) archive.Transfer(flags);
  // These corrections must follow the transfer of flags, which would overwrite them. The
  // single-word bit is always recomputed, whatever the archive held, and a typed archive also gets
  // 7 in the field at bit 53, as AssignFromTemplate does.
  if (loading) {
    if (archive.IsTyped()) SetFlagField(53, 3, 7);
    SetFlagField(58, 1, IsSingleWordNameId(GetIndex()) ? 1 : 0);
  }
  return archive.GetErrorCount() == 0;
}

// Transfers nothing; it only reports whether the archive is still free of errors.
bool CBushou::SerializeFixed(CArchive& archive) { return archive.GetErrorCount() == 0; }

const char* CBushou::FormatName(const char* twoPartFormat) const {
  // The result lies in a buffer of the shared ring and not in the record. It is overwritten once
  // the ring comes round to it again, so a caller that keeps the name has to copy it.
  char* buffer = TextBufferRing::Instance().GetNext();
  if (IsSingleWordName()) {
    // A single-word name ignores twoPartFormat and joins both fields without a separator, so
    // GetName and GetNameTwoLines give the same text for it.
    std::snprintf(buffer, TextBufferRing::kChars, "%s%s", familyName, givenName);
  } else {
    // The given name goes in first and the family name second, so the format needs exactly two %s
    // in that order. Text beyond the buffer is cut by snprintf.
    std::snprintf(buffer, TextBufferRing::kChars, twoPartFormat, givenName, familyName);
  }
  return buffer;
}

const char* CBushou::GetName() const { return FormatName("%s %s"); }
const char* CBushou::GetNameTwoLines() const { return FormatName("%s\n%s"); }

const char* BushouNameOrNewText(const CBushou& officer) {
  // All three low bits must be set: a mask of 7 shows the name, while 5 still gives "New".
  return (officer.revealMask & 7) == 7 ? officer.GetNameTwoLines() : "New";
}
const char* BushouNameOrNewTextSingle(const CBushou& officer) {
  return (officer.revealMask & 7) == 7 ? officer.GetName() : "New";
}
const char* CBushou::GetFamilyNameText() const {
  // For a single-word name both this and GetGivenNameText give the whole word, since one field
  // alone may hold only part of it or nothing. That text comes from the ring buffer; otherwise the
  // pointer leads into the record and changes with it.
  return IsSingleWordName() ? GetName() : familyName;
}
const char* CBushou::GetGivenNameText() const { return IsSingleWordName() ? GetName() : givenName; }
const char* CBushou::GetPlainGivenName() const {
  // The text without macrons is written to the scratch buffer, so the stored given name keeps its
  // own characters.
  return CopyWithoutMacrons(GetScratchText(), GetGivenNameText());
}

// ---- identity --------------------------------------------------------------------------

std::int32_t CBushou::GetIndex() const { return RecordIdOf(this); }

const char* CBushou::GetBiography() const {
  const std::int32_t id = GetIndex();
  switch (GetBushouIdRange(id)) {
    case 0:
    case 1:
      // Each id takes two message numbers, and one more number is skipped after every 50 ids. Id
      // 49 gives 10931 + 98 + 0 = 11029, and id 50 gives 10931 + 100 + 1 = 11032.
      return BiographyText(kBiographyMsgRange01 + 2 * id + id / 50, this, nullptr);
    case 3: {
      const std::int32_t k = id - kBiographyRange3Base;
      // The same spacing counted from id 1900: id 1946 has k = 46 and gives 14769 + 92 + 0 =
      // 14861.
      return BiographyText(kBiographyMsgRange3 + 2 * k + k / 50, this, nullptr);
    }
    case 4: {
      // All officers of range 4 share one message, told apart by its arguments: the parent first,
      // then the officer. The father is preferred and the adoptive parent is used only when no
      // father is set.
      const CBushou* parent = father != nullptr ? father : adoptiveParent;
      return BiographyText(kBiographyMsgRange4, parent, this);
    }
    case 2:
    case 12:
    case -1:
      // Only these officers show the text stored in the record: two of the ranges, and ids that
      // lie in no range. The pointer is good until biography changes.
      return biography.c_str();
    default:
      return kEmptyText;
  }
}

void CBushou::SetFamilyName(const char* text) { CopyName(familyName, sizeof familyName, text); }
void CBushou::SetGivenName(const char* text) { CopyName(givenName, sizeof givenName, text); }

void CBushou::SetBiography(const std::string& text) {
  if (&text != &biography) biography = text;
}

// ---- roles and clan --------------------------------------------------------------------

CSeiryoku* CBushou::GetSeiryoku() const {
  // The clan is reached only through the corps. An officer without a corps has no clan here, even
  // when holderSeiryoku is set, and the lord and player-clan tests below answer accordingly.
  return gundan != nullptr ? gundan->GetSeiryoku() : nullptr;
}

CBushou* CBushou::GetDaimyou() const {
  CSeiryoku* seiryoku = GetSeiryoku();
  return seiryoku != nullptr ? seiryoku->GetDaimyou() : nullptr;
}

// Without a clan GetDaimyou gives null, which never equals this, so no separate test is needed.
bool CBushou::IsDaimyou() const { return GetDaimyou() == this; }

bool CBushou::IsGundanchou() const { return gundan != nullptr && gundan->GetCommander() == this; }

bool CBushou::IsPlayerClan() const {
  CSeiryoku* seiryoku = GetSeiryoku();
  // The null test keeps an officer without a clan from counting as the player's when there is no
  // player clan either.
  return seiryoku != nullptr && seiryoku == GetPlayerSeiryoku();
}

bool CBushou::IsJoushu() const {
  const CKyoten* base = AsKyoten(location.GetMapObject());
  // Only the base that the officer's own location resolves to is asked, so a post at some other
  // base is not found.
  return base != nullptr && base->GetJoushu() == this;
}

bool CBushou::IsKaihatsuBushou() const {
  const CKyoten* base = AsKyoten(location.GetMapObject());
  return base != nullptr && base->GetKaihatsuBushou() == this;
}

bool CBushou::IsInPlayerLordCorps() const {
  const CSeiryoku* player = GetPlayerSeiryoku();
  return gundan != nullptr && player != nullptr && player->GetGundan(0) == gundan;
}

bool CBushou::IsRetainer() const { return !IsDaimyou() && !IsGundanchou() && IsGeneral(); }

bool CBushou::IsKinOfLord() const {
  const CBushou* lord = GetDaimyou();
  return lord != nullptr && CBushou::IsKin(this, lord);
}

bool CBushou::IsSpouseBound() const {
  // Most officers have no spouse: that test first, since the loyalty columns ask it in every
  // comparison of a sort.
  if (!IsValidRecord(spouse)) return false;
  CSeiryoku* seiryoku = GetSeiryoku();
  if (!IsValidRecord(seiryoku)) return false;
  if (!spouse->IsGeneral() || spouse->GetSeiryoku() != seiryoku) return false;
  // At this point the spouse is a valid general of the same clan. That is enough for a female
  // officer; a male officer is bound only when his spouse is the clan's lord.
  return IsFemale() || spouse->IsDaimyou();
}

bool CBushou::IsAbilityGrowthNotice() const {
  const CGameDate* today = CurrentDate();
  if (today == nullptr || !IsGeneral() || GetAmbition() < 10 || chuuseiFactors[2] >= 0)
    return false;
  // Reads the raw fields on purpose: the getters such as GetTousotsu call this method, so using
  // them would recurse without end. At least one ability has to be 91 or more.
  if (std::max({tousotsu, buyuu, chiryaku, seiji}) <= 90) return false;
  // Holds for the first 360 days after joining: day 359 still passes and day 360 does not.
  return today->ToDays() - joinDate.ToDays() < kDaysOfGrowthNotice;
}

bool CBushou::IsPlaceholder() const {
  const std::int32_t id = GetIndex();
  // Both years and the id span have to match. GetAge then answers a fixed age, since counting from
  // 1400 would give one far too high.
  return birthYear == 1400 && deathYear == 1700 && id >= 1855 && id <= 1929;
}

// ---- location --------------------------------------------------------------------------

CMapObject* CBushou::GetLocationObject() const {
  // A hostage without a holder clan or lord stands at base 0.
  const CBushou* current = this;
  // A hostage stands where the lord of the holder clan stands, and that lord may be a hostage too,
  // so the loop follows the chain to the first officer who is not. Two lords held by each other's
  // clans would never end it; the step limit stops that and answers base 0.
  for (int step = 0; current->IsHostage(); ++step) {
    if (current->holderSeiryoku == nullptr || step >= kMaxHostageSteps) return GetKyoten(0);
    const CBushou* lord = current->holderSeiryoku->GetDaimyou();
    if (lord == nullptr) return GetKyoten(0);
    current = lord;
  }
  return current->location.GetMapObject();
}

void CBushou::SetLocationOrMeirei(CMeirei* order) {
  IWorldContract* contract = GetWorldContract();
  // An order that keeps its officers in their base is noted in meirei and the location stays
  // unchanged. Any other order, a null one, or any order without a contract goes into the
  // location, and meirei is then left as it was.
  if (order != nullptr && contract != nullptr && contract->MeireiKeepsOfficersInBase(order)) {
    meirei = order;
    return;
  }
  location.SetMeirei(order);
}

CMapObject* CBushou::GetLocationUnit() const {
  const CButai* unit = location.GetUsableUnit();
  // Gives the map object the unit calls home and not the unit itself; null when the location holds
  // no usable unit.
  return unit != nullptr ? unit->GetHome().GetMapObjectRaw() : nullptr;
}

CMapCell* CBushou::GetHostagePosition() const {
  // A hostage gets null whatever the location holds. Anyone else gets the map cell stored in the
  // location, read as that kind.
  if (IsHostage()) return nullptr;
  return location.GetRaw<CMapCell>(EntityKind::MapCell);
}

// ---- faces -----------------------------------------------------------------------------

std::int32_t CBushou::GetKaoPictureId(std::int32_t size) const {
  std::int32_t face = kaoId;
  // Only the largest size can lack a picture for the usual face; largeKaoId then stands in. The
  // other sizes keep kaoId.
  if (size == kLargestKaoSize && !HasLargeKaoPicture(face)) face = largeKaoId;
  // The leading :: reaches the free function. Without it the name would find this member, which
  // hides the other and takes a single argument.
  return ::GetKaoPictureId(face, size);
}

std::int32_t CBushou::GetClanCrestPictureId() const {
  // In a unit the crest is that of the clan owning the unit's home, which need not be the
  // officer's own. A home without a clan gets its picture id from the world contract, and -1 means
  // there is none.
  if (const CMapObject* owner = GetLocationUnit()) {
    if (const CSeiryoku* seiryoku = owner->GetSeiryoku()) return seiryoku->GetKamonPictureId(0);
    IWorldContract* contract = GetWorldContract();
    return contract != nullptr ? contract->GetKokujinStatusId(owner, 0) : -1;
  }
  const CSeiryoku* seiryoku = GetSeiryoku();
  return seiryoku != nullptr ? seiryoku->GetKamonPictureId(0) : -1;
}

std::int32_t CBushou::GetKaoIdForPlace() const {
  // The armoured face is used only while the officer is located in a unit and has such a face (-1:
  // none).
  return armouredKaoId != -1 && location.GetKind() == EntityKind::Butai ? armouredKaoId : kaoId;
}

std::int32_t CBushou::GetKaoPictureIdForPlace(std::int32_t size) const {
  return ::GetKaoPictureId(GetKaoIdForPlace(), size);
}

// ---- abilities -------------------------------------------------------------------------

std::int32_t CBushou::GetTousotsu() const {
  // The growth notice is never applied to a lord, and the cheaper test for that comes first. The
  // three getters below work in the same way on their own pair of fields.
  return EffectiveAbility(tousotsu, tousotsuExp, GetCondition(),
                          !IsDaimyou() && IsAbilityGrowthNotice());
}
std::int32_t CBushou::GetBuyuu() const {
  return EffectiveAbility(buyuu, buyuuExp, GetCondition(), !IsDaimyou() && IsAbilityGrowthNotice());
}
std::int32_t CBushou::GetChiryaku() const {
  return EffectiveAbility(chiryaku, chiryakuExp, GetCondition(),
                          !IsDaimyou() && IsAbilityGrowthNotice());
}
std::int32_t CBushou::GetSeiji() const {
  return EffectiveAbility(seiji, seijiExp, GetCondition(), !IsDaimyou() && IsAbilityGrowthNotice());
}

void CBushou::SetTousotsu(std::int32_t value) { tousotsu = ClampAbility(value, 1, 120); }
void CBushou::SetBuyuu(std::int32_t value) { buyuu = ClampAbility(value, 1, 120); }
void CBushou::SetChiryaku(std::int32_t value) { chiryaku = ClampAbility(value, 1, 120); }
void CBushou::SetSeiji(std::int32_t value) { seiji = ClampAbility(value, 1, 120); }
void CBushou::SetGiri(std::int32_t value) { giri = ClampAbility(value, 0, 100); }

std::int32_t CBushou::AddTousotsuExp(std::int32_t delta) { return AddGrowth(tousotsuExp, delta); }
std::int32_t CBushou::AddBuyuuExp(std::int32_t delta) { return AddGrowth(buyuuExp, delta); }
std::int32_t CBushou::AddChiryakuExp(std::int32_t delta) { return AddGrowth(chiryakuExp, delta); }
std::int32_t CBushou::AddSeijiExp(std::int32_t delta) { return AddGrowth(seijiExp, delta); }

void CBushou::AddKouseki(std::int32_t delta) {
  kouseki =
      static_cast<std::uint16_t>(std::clamp<std::int64_t>(std::int64_t{kouseki} + delta, 0, 65535));
}

std::int32_t CBushou::CalcRankScore(const std::int8_t* factors) const {
  return LoyaltyRankScore(factors, IsSpouseBound());
}

// ---- age -------------------------------------------------------------------------------

std::int32_t CBushou::GetAge() const {
  const CGameDate* today = CurrentDate();
  if (today == nullptr) return kNoAge;
  if (IsPlaceholder()) return kPlaceholderAge;
  // The birth year counts as age 1: born in 1534, an officer is 27 in 1560.
  return today->year - birthYear + 1;
}

std::int32_t CBushou::GetAgeIfBorn() const {
  const CGameDate* today = CurrentDate();
  // GetAge does not check for this: with a birth year of 1560 it would answer -9 in 1550.
  if (today == nullptr || today->year < birthYear) return kNoAge;
  return GetAge();
}

std::int32_t CBushou::GetServiceYears() const {
  const CGameDate* today = CurrentDate();
  const std::int32_t year = today != nullptr ? today->year : 0;
  // The joining year counts as the first: joined in 1555, the officer has 6 years in 1560. The
  // floor of 1 covers a join year in the future as well as the year 0 used when there is no world.
  return std::max(1, year - joinDate.year + 1);
}

void CBushou::SetJoinYear(std::int32_t year) { joinDate.Set(year, 1, 1, 0); }

// ---- corps preferences -------------------------------------------------------------------

namespace {

// The corps policy four values (leadership, valour, intelligence, politics) point to: 6, 7, 8
// or 9 for the first that is at least 70 and larger than the other three; otherwise 11 when
// two of them are equal, else 10.
std::int32_t BushouPolicyOfFour(const std::int32_t (&values)[4]) {
  constexpr std::int32_t kStrongValue = 70;
  constexpr std::int32_t kFirstAbilityPolicy = 6;
  for (std::int32_t i = 0; i < 4; ++i) {
    // Only a value above all the others passes, so one value at most can win: {80, 75, 60, 50}
    // gives 6, while {80, 80, 60, 50} has no winner and goes on to the pair test.
    if (values[i] < kStrongValue) continue;
    bool largest = true;
    for (std::int32_t j = 0; j < 4; ++j) largest = largest && (j == i || values[i] > values[j]);
    if (largest) return kFirstAbilityPolicy + i;
  }
  for (std::int32_t i = 0; i < 4; ++i) {
    for (std::int32_t j = i + 1; j < 4; ++j) {
      // Reached only without a strong winner, and any equal pair counts, not just the highest:
      // {60, 50, 30, 30} gives 11 and {60, 50, 40, 30} gives 10.
      if (values[i] == values[j]) return 11;
    }
  }
  return 10;
}

}  // namespace

std::int32_t CBushou::GetPreferredPolicy() const {
  // Judged by the growth points and not by the abilities, so an officer who has gained nothing has
  // four equal zeros and gets 11.
  return BushouPolicyOfFour({tousotsuExp, buyuuExp, chiryakuExp, seijiExp});
}

std::int32_t CBushou::GetCapability() const {
  return BushouPolicyOfFour({tousotsu, buyuu, chiryaku, seiji});
}

std::int32_t CBushou::GetStyleIndex(std::int32_t level) const {
  // Levels 1 to 3 give each capability three values of its own: capability 7 at level 2 is 21 + 2
  // - 1 = 22, and the whole span runs from 18 to 35.
  return 3 * GetCapability() + level - 1;
}

std::int32_t CBushou::GetInnovationStance() const {
  if (giri >= 70) return 0;
  // The bounds belong to the upper step: 70 gives 0, 69 and 40 give 1, and 39 gives 2.
  return giri >= 40 ? 1 : 2;
}

std::int32_t CBushou::AddCommanderExp(std::int32_t delta) {
  AddKouseki(delta);
  return kouseki;
}

// ---- loyalty state ---------------------------------------------------------------------

void CBushou::ClearChuuseiFactors() { std::memset(chuuseiFactors, 0, sizeof chuuseiFactors); }

void CBushou::SetChuuseiFactor(std::int32_t i, std::int8_t value) {
  // An index outside the factors is ignored, so it cannot write into the neighbouring members.
  if (i >= 0 && i < kLoyaltyFactorCount) chuuseiFactors[i] = value;
}

void CBushou::UpdateFuman() {
  const std::int32_t score = GetLoyaltyScore();
  const std::int32_t ambition = GetAmbition();
  const std::int32_t ratio = GetParam(ParamId::CHUUSEI_H07_FUMAN_RATIO_RISE);
  // The value rises while ambition exceeds the loyalty score and falls when it is below. Ambition
  // 12, score 4 and ratio 50 add 4. The division drops the fraction, so a gap of 1 at ratio 50
  // changes nothing.
  SetFuman(GetFuman() + ((ambition - score) * ratio) / 100);
}

// The clamp matches the 5-bit field, so a value past either end stays at that end and does not
// wrap.
void CBushou::SetFuman(std::int32_t value) { SetFlagField(36, 5, std::clamp(value, 0, 31)); }

void CBushou::AddAmbition(std::int32_t delta) {
  // The lower bound is 1 here, although AssignFromTemplate can store 0; any change to such an
  // officer lifts the ambition to at least 1.
  SetFlagField(32, 4, std::clamp<std::int64_t>(std::int64_t{GetAmbition()} + delta, 1, 15));
}

void CBushou::StepCounter41() { SetFlagField(41, 4, std::min(GetCounter41() + 1, 10)); }
void CBushou::SetCounter41(std::int32_t value) { SetFlagField(41, 4, std::clamp(value, 0, 10)); }
void CBushou::SetSchemeMonths(std::int32_t value) {
  // Values from 0 to 6 are kept as they are, and a negative one becomes 7, the same mark a new
  // officer starts with.
  SetFlagField(53, 3, value < 0 ? 7 : value & 7);
}

// ---- relations -------------------------------------------------------------------------

bool CBushou::IsLiked(const CBushou* other) const { return ListContains(likedBushou, other); }
bool CBushou::IsDisliked(const CBushou* other) const { return ListContains(dislikedBushou, other); }

bool CBushou::IsParentOrChild(const CBushou* other) const {
  // Asked in both directions, because each record names only its parents and not its children.
  // Adoptive links count like links by birth.
  return other != nullptr && (IsParentLinkOf(other, this) || IsParentLinkOf(this, other));
}

bool CBushou::IsSibling(const CBushou* other) const { return SiblingTest(this, other); }

bool CBushou::IsUncleOrNephew(const CBushou* other) const {
  if (other == nullptr) return false;
  // The first two tests look for `other` among the siblings of this officer's parents; the last
  // two swap the roles and find the nephew.
  return (father != nullptr && SiblingTest(other, father)) ||
         (adoptiveParent != nullptr && SiblingTest(other, adoptiveParent)) ||
         (other->father != nullptr && SiblingTest(this, other->father)) ||
         (other->adoptiveParent != nullptr && SiblingTest(this, other->adoptiveParent));
}

bool CBushou::IsGrandparentOrGrandchild(const CBushou* other) const {
  if (other == nullptr) return false;
  for (const CBushou* parent : {father, adoptiveParent}) {
    // Either parent may be null here; IsParentLinkOf answers false for a null child.
    if (IsParentLinkOf(other, parent)) return true;
  }
  for (const CBushou* parent : {other->father, other->adoptiveParent}) {
    if (IsParentLinkOf(this, parent)) return true;
  }
  return false;
}

bool CBushou::IsSameLineageAs(const CBushou* other) const {
  return CBushou::IsSameLineage(this, other);
}

std::int32_t CBushou::AishouDistance(const CBushou* other) const {
  const std::int32_t d = std::abs(aishou - other->aishou);
  // The scale is a circle of 100, so the shorter way round counts: 5 and 95 differ by 90 and are
  // 10 apart. No distance exceeds 50. `other` must not be null.
  return d >= 50 ? 100 - d : d;
}

// ---- traits and tactics ----------------------------------------------------------------

std::int32_t CBushou::HasTokusei(std::int32_t id) const {
  if (id < 0 || id >= kTokuseiCount) return -1;
  // The traits are packed 32 to a word: id 37 is bit 5 of word 1. An id out of range gave -1
  // above, so callers compare with 1 and do not test the result as true or false.
  return static_cast<std::int32_t>((tokuseiBits[id / 32] >> (id % 32)) & 1U);
}

void CBushou::SetTokusei(std::int32_t id, std::int32_t state) {
  if (id < 0 || id >= kTokuseiCount || (state != 0 && state != 1)) return;
  const std::uint32_t bit = 1U << (id % 32);
  if (state != 0)
    tokuseiBits[id / 32] |= bit;
  else
    tokuseiBits[id / 32] &= ~bit;
}

void CBushou::ClearTokusei() {
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) SetTokusei(id, 0);
}

std::int32_t CBushou::CountTokusei(std::int32_t state, bool skipCategories6And7) const {
  std::int32_t count = 0;
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    const CTokusei* tokusei = LookupRecord<CTokusei>(id);
    // Ids without a valid trait record are left out of both counts, so the counts for state 0 and
    // state 1 need not add up to kTokuseiCount.
    if (!IsValidRecord(tokusei) || HasTokusei(id) != state) continue;
    if (skipCategories6And7) {
      const std::int32_t category = tokusei->GetCategory();
      if (category == 6 || category == 7) continue;
    }
    ++count;
  }
  return count;
}

bool CBushou::HasAnyTokusei(const CTokusei* tokusei) const {
  IWorldContract* contract = GetWorldContract();
  if (tokusei == nullptr) return false;
  if (contract != nullptr && contract->IsTokuseiTemporary(tokusei)) {
    auto* key = const_cast<CTokusei*>(tokusei);
    // For a temporary trait the entry alone decides, whatever its counter, and the trait bits are
    // not looked at. The cast is needed only because the maps use non-const pointers as keys.
    return tempTokusei.count(key) != 0 || tempTokusei2.count(key) != 0;
  }
  // The comparison with 1 turns the -1 of an unknown id into false.
  return HasTokusei(RecordIdOf(tokusei)) == 1;
}

std::int32_t CBushou::GetTempTokusei(const CTokusei* tokusei) const {
  const auto it = tempTokusei.find(const_cast<CTokusei*>(tokusei));
  // Looks only in tempTokusei and not in tempTokusei2, unlike HasAnyTokusei. A missing entry and a
  // stored 0 both read as 0.
  return tokusei != nullptr && it != tempTokusei.end() ? it->second : 0;
}

void CBushou::SetTempTokusei(CTokusei* tokusei, std::int32_t value) {
  if (tokusei == nullptr) return;
  const auto it = tempTokusei.find(tokusei);
  if (it == tempTokusei.end()) {
    // A new entry may start at 0, but a negative value does not create one.
    if (value >= 0) tempTokusei.emplace(tokusei, value);
  } else if (value <= 0) {
    tempTokusei.erase(it);
  } else {
    it->second = value;
  }
}

void CBushou::EraseTempTokusei(const CTokusei* tokusei) {
  if (tokusei != nullptr) tempTokusei.erase(const_cast<CTokusei*>(tokusei));
}

void CBushou::SetSenpou(CSenpou* senpou) {
  // The old tactics are dropped first, so the list holds exactly one entry afterwards.
  senpouList.clear();
  senpouList.push_back(senpou);
}

std::int32_t CBushou::GetVoiceTypeMapped() const {
  const std::int32_t type = GetVoiceType();
  // The voice type is a 5-bit field; types up to 21 go through the mapping, and 22 to 31 are
  // returned unchanged.
  return type <= 21 ? MapVoiceType(type) : type;
}
