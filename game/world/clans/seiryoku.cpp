// CSeiryoku: the clan record, its saved part and its accessors.
#include "game/world/clans/seiryoku.h"

#include "game/resource/text_encoding.h"
#include "game/save/archive.h"
#include "game/world/clans/crest_pictures.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku_colours.h"
#include "game/world/map/relation_cache.h"
#include "game/world/map_contract.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_transfer.h"
#include "game/world/records/kahou.h"
#include "game/world/sim_presentation.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/text/text_buffer_ring.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Holds a clan's state, answers questions about its corps, bases, officers and agreements, and
// moves the record through an archive. Corps are kept both in a fixed slot table, where slot 0 is
// the main corps, and in a list that the totals walk; AddGundan and RemoveGundan update the two
// together. Agreements are maps from clan to months in which a missing entry reads as 0. Setters
// for the suzerain, the coalition and the agreement months mark the relation cache stale, because
// hostility answers are cached there. Serialize runs the same sequence for loading and saving, so
// its order is the file layout.
constexpr std::int32_t kReservedBlockBytes = 3 * 257;
// Corps slots written by archives before AllCorpsSlots, with the count field they carry.
constexpr std::int32_t kOldGundanSlots = 8;

bool IsVersionAtLeast(const CArchive& archive, SeiryokuArchiveVersion v) {
  return archive.GetVersion() >= static_cast<std::int32_t>(v);
}

// Map of clan -> int32: count, then per entry in key order a clan id16 and the value. On
// load the map is emptied first; an entry whose clan id names no clan is an archive error.
void TransferAgreementMap(CArchive& archive, SeiryokuAgreementMap& map) {
  if (!archive.IsLoading()) {
    TransferBoundedCount(archive, static_cast<std::int32_t>(map.size()), 0, 6);
    for (auto& [clan, value] : map) {
      // Map keys are const, while the transfer takes references it can also load into, so key and
      // value go through local copies.
      CSeiryoku* key = clan;
      std::int32_t v = value;
      TransferRecordRefAndValue(archive, key, v);
    }
    return;
  }
  map.clear();
  const std::int32_t count = TransferBoundedCount(archive, 0, CSeiryoku::kCount, 6);
  for (std::int32_t i = 0; i < count; ++i) {
    CSeiryoku* key = nullptr;
    std::int32_t value = 0;
    TransferRecordRefAndValue(archive, key, value);
    if (key == nullptr) {
      archive.CountError();
      // The entry's id and value have already been read, so skipping it leaves the archive at the
      // start of the next entry. The counted error still makes Serialize return false.
      continue;
    }
    // If a clan id occurs twice, the later value replaces the earlier one.
    map[key] = value;
  }
}

template <std::size_t N>
void TransferChars(CArchive& archive, std::array<char, N>& text) {
  archive.Transfer(text.data(), static_cast<std::int32_t>(N));
  // Loaded bytes may fill the whole array, so the last one is forced to zero to keep the text
  // terminated.
  if (archive.IsLoading()) text[N - 1] = '\0';
}

// Copies a text of at most maxChars characters; the position past it (terminator
// included) when stored, else the text itself.
template <std::size_t N>
const char* StoreLimitedText(std::array<char, N>& field, const char* text, std::size_t maxChars) {
  if (text == nullptr) return text;
  const std::size_t length = std::strlen(text);
  // A text that is too long is refused whole rather than cut: the field keeps its old content, and
  // getting the same pointer back tells the caller so. The array must have room for maxChars plus
  // the terminator.
  if (length > maxChars) return text;
  std::memcpy(field.data(), text, length + 1);
  return text + length + 1;
}

void MarkRelationsStale() { RelationCache::GetInstance().MarkPairsStale(); }

// Sum over the corps of a value of each corps (null corps count nothing).
template <class F>
std::int32_t SumOverGundan(const GameList<CGundan*>& gundanList, F value) {
  std::int32_t total = 0;
  for (const CGundan* g : gundanList) total += g != nullptr ? value(*g) : 0;
  return total;
}

// Sum over every member base of every corps of a value of each base.
template <class F>
std::int32_t SumOverKyoten(const CSeiryoku* clan, F value) {
  std::int32_t total = 0;
  ForEachSeiryokuKyoten(clan, [&](const CKyoten* base, CMapObject*) { total += value(*base); });
  return total;
}

// Sum of a map value of each base or corps; 0 without a map contract.
template <class Sum, class F>
std::int32_t SumMapValue(Sum sum, F value) {
  // The caller's sum decides which records are walked, and value reads one of them through the map
  // contract. This puts the contract test in one place.
  IMapContract* map = GetMapContract();
  return map != nullptr ? sum([&](const auto& record) { return value(*map, record); }) : 0;
}

}  // namespace

CSeiryoku::CSeiryoku() {
  // Reset leaves index 3 of the dates alone, so this loop is what gives that entry its zero date
  // when the record is created.
  for (CGameDate& d : dates_) d.Set(0, 0, 0, 0);
  Reset();
}

// Puts the record back to an empty clan by dropping its references; the corps, officers and bases
// it pointed to are not told or changed. Fields in which 0 could be a real index or code, such as
// the crest, colour and house code, go to -1 instead. The remembered index_ is kept, since the
// record stays at the same place in its table.
void CSeiryoku::Reset() {
  name_.fill('\0');
  adoptedPolicies_.fill(0);
  policiesInForce_.fill(0);
  effects_.fill(0);
  currentPolicy_ = nullptr;
  // Slots and list hold the same corps and must be emptied together, or the totals would still
  // count corps that GetGundan no longer finds.
  gundanSlots_.fill(nullptr);
  gundanList_.clear();
  underage_.clear();
  hostagesGiven_.clear();
  officersHeld_.clear();
  maidens_.clear();
  doumei_.clear();
  teisen_.clear();
  kahou_.clear();
  daimyou_ = nullptr;
  suzerain_ = nullptr;
  secondSeiryoku_ = nullptr;
  kamonVariant_ = -1;
  kamon_ = -1;
  colour_ = -1;
  signedValue_ = 0;
  houseCode_ = -1;
  engunTargets_.fill(nullptr);
  engunDefences_.fill(nullptr);
  engunMonths_.clear();
  spareMap_.clear();
  countdown_ = 0;
  smallTable_.fill(0);
  for (std::size_t n : {0u, 1u, 2u, 4u}) dates_[n].FromDays(0);  // date 4 keeps its value
  homeBase_ = nullptr;
  founder_ = nullptr;
  officerLink_ = nullptr;
  smallValue1_ = 0;
  smallValue2_ = 0;
  flags_ = 0;
  relations_.fill(SeiryokuRelation{});
  kousen_.clear();
  shiseiIkou_.clear();
  engunCounter_.clear();
  attitude_ = -1;
  diplomacyValue_ = -1;
  for (auto& r : reasons_) r.fill('\0');
  diplomacyShort1_ = 0;
  diplomacyShort2_ = 0;
  diplomacyText_.fill('\0');
  giftKahou_ = nullptr;
  giftShort_ = 0;
  giftPoints_ = 0;
  value601_ = 0;
  giftMonths_ = 0;
  giftByte_ = 0;
  tokusei_.fill(0);
  policyByte_ = 0;
  innovation_ = 0;
  value500a_ = 0;
  value500b_ = 0;
  rengou_ = nullptr;
  rengouValue_ = 0;
  displayVariant_ = 0;
  invasionState_ = 0;
  courtFavour_ = 0;
  courtRecord1_ = nullptr;
  courtRecord2_ = nullptr;
  courtValues1_.fill(0);
  courtValues2_.fill(0);
}

// Sets to null the reinforcement entries whose base is no longer active on the map. The tables are
// indexed by clan id, so an entry is blanked in place and the others keep their positions.
void CSeiryoku::DropInactiveEngunTargets() {
  auto drop = [](std::array<CKyoten*, kCount>& table) {
    for (CKyoten*& base : table) {
      if (base != nullptr && !IsActiveMapObject(base)) base = nullptr;
    }
  };
  drop(engunTargets_);
  drop(engunDefences_);
}

// The result lies in a scratch text and not in the record, so a caller that wants to keep it must
// copy it. The same goes for GetName and GetClanCaption.
const char* CSeiryoku::GetPlainName() const {
  return CopyWithoutMacrons(GetScratchText(), name_.data());
}

std::uint32_t CSeiryoku::GetColour() const {
  // Covers both the -1 of a clan without a colour and an index past the table; either one gives 0.
  if (colour_ < 0 || colour_ >= static_cast<std::int32_t>(seiryoku_colours::kCount)) return 0;
  return GetSimPresentation().PackArgbToned(
      seiryoku_colours::kTable[static_cast<std::size_t>(colour_)]);
}

const char* CSeiryoku::GetName() const {
  char* buffer = GetScratchText();
  std::snprintf(buffer, TextBufferRing::kChars, "%s Clan", name_.data());
  return buffer;
}

const char* CSeiryoku::GetClanCaption() const {
  char* buffer = GetScratchText();
  std::snprintf(buffer, TextBufferRing::kChars, "%s\nClan", name_.data());
  return buffer;
}

std::int32_t CSeiryoku::FindIndex() const {
  // Stores the id although the method is const, so later questions can use the remembered value
  // without another lookup.
  index_ = RecordIdOf(this);
  return index_;
}

CMapObject* CSeiryoku::GetDaimyouLocation() const {
  // The lord is not tested separately here: the code relies on a valid clan having one.
  return IsValid() ? daimyou_->GetLocationObject() : nullptr;
}

MapPoint CSeiryoku::GetDaimyouPosition() const {
  return daimyou_ != nullptr ? daimyou_->GetMapPosition() : MapPoint{};
}

namespace {

CBushou* TopClanBushouBy(const CSeiryoku& clan, std::int32_t (CBushou::*ability)() const) {
  CBushou* best = nullptr;
  std::int32_t bestValue = 0;
  for (auto it = clan.BushouBegin(0), end = clan.BushouEnd(0); it != end; ++it) {
    CBushou* officer = *it;
    if (officer == nullptr) continue;
    const std::int32_t value = (officer->*ability)();
    // The first officer is taken whatever his value, so a clan whose officers all score 0 still
    // gets an answer. The strict comparison keeps the earlier officer on a tie: with 70, 85 and 85
    // the second one is returned. A clan without officers gives null.
    if (best == nullptr || value > bestValue) {
      best = officer;
      bestValue = value;
    }
  }
  return best;
}

}  // namespace

CBushou* CSeiryoku::GetTopTousotsuBushou() const {
  return TopClanBushouBy(*this, &CBushou::GetTousotsu);
}
CBushou* CSeiryoku::GetTopBuyuuBushou() const { return TopClanBushouBy(*this, &CBushou::GetBuyuu); }
CBushou* CSeiryoku::GetTopChiryakuBushou() const {
  return TopClanBushouBy(*this, &CBushou::GetChiryaku);
}
CBushou* CSeiryoku::GetTopSeijiBushou() const { return TopClanBushouBy(*this, &CBushou::GetSeiji); }

// Reaches the lord through the main corps and that corps' clan, not through daimyou_. With slot 0
// empty the text is "" even if daimyou_ is set.
const char* CSeiryoku::GetDaimyouNameText() const {
  const CGundan* main = gundanSlots_[0];
  const CSeiryoku* clan = main != nullptr ? main->GetSeiryoku() : nullptr;
  const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  return lord != nullptr ? lord->GetName() : "";
}

void CSeiryoku::SetNameFromDaimyou() {
  if (daimyou_ != nullptr) SetName(daimyou_->GetFamilyNameText());
}

void CSeiryoku::SetSuzerain(CSeiryoku* suzerain) {
  // The suzerain must be stored before the cache is marked, so that answers worked out afterwards
  // see the new value.
  suzerain_ = suzerain;
  MarkRelationsStale();
}

const char* CSeiryoku::SetName(const char* text) {
  if (text == nullptr) return text;
  const std::size_t length = std::strlen(text);
  // Unlike StoreLimitedText, this cuts a long name to kNameChars bytes. The result then points at
  // the first byte not copied; a name that fits gives the position after its terminator.
  const std::size_t copied = std::min<std::size_t>(length, kNameChars);
  std::memcpy(name_.data(), text, copied);
  name_[copied] = '\0';
  return copied == length ? text + length + 1 : text + copied;
}

std::int32_t CSeiryoku::GetKamonPictureId(std::int32_t variant) const {
  // Crest 5 gives picture 28537 for variant 1 and 28788 for any other variant.
  return kamon_ + (variant == 1 ? kSmallCrestPictureBase : kCrestPictureBase);
}

CGundan* CSeiryoku::GetGundan(std::int32_t slot) const {
  return slot >= 0 && slot < kGundanSlots ? gundanSlots_[static_cast<std::size_t>(slot)] : nullptr;
}

void CSeiryoku::AddGundan(CGundan* gundan, bool keepFirstTwo) {
  if (gundan == nullptr) return;
  for (std::int32_t i = 0; i < kGundanSlots; ++i) {
    CGundan*& slot = gundanSlots_[static_cast<std::size_t>(i)];
    if (slot == gundan) return;
    // With keepFirstTwo, slots 0 and 1 are passed over even when free, so the corps lands in slot
    // 2 or later. If no usable slot is free, the loop ends and neither the table nor the list
    // changes.
    if (slot == nullptr && !(keepFirstTwo && i < 2)) {
      slot = gundan;
      gundanList_.push_back(gundan);
      return;
    }
  }
}

void CSeiryoku::RemoveGundan(CGundan* gundan) {
  auto found = std::find(gundanSlots_.begin(), gundanSlots_.end(), gundan);
  // Searching for null would find the first empty slot, so the argument is tested as well before
  // anything is cleared.
  if (gundan == nullptr || found == gundanSlots_.end()) return;
  *found = nullptr;
  gundanList_.remove(gundan);
  for (CGundan*& slot : gundanSlots_) {
    if (slot == nullptr) continue;
    CBushou* leader = slot->GetCommander();
    // Keeps the lord's corps in slot 0, which other methods read as the main corps. If slot 0 held
    // A and slot 1 the lord's corps B, removing A leaves B in slot 0 and slot 1 empty. The order
    // of gundanList_ does not follow the swap.
    if (leader != nullptr && leader->IsDaimyou()) std::swap(slot, gundanSlots_[0]);
  }
}

// Adds up the member base lists of the corps. Without honjouOnly the list sizes are enough; with
// it each base has to be looked at.
std::int32_t CSeiryoku::CountKyoten(bool honjouOnly) const {
  return SumOverGundan(gundanList_, [honjouOnly](const CGundan& g) {
    const GameList<CKyoten*>& bases = g.MemberBases();
    if (!honjouOnly) return static_cast<std::int32_t>(bases.size());
    return static_cast<std::int32_t>(
        std::count_if(bases.begin(), bases.end(),
                      [](const CKyoten* b) { return b != nullptr && b->IsHonjou(); }));
  });
}

std::int32_t CSeiryoku::CountHonjou() const {
  return SumOverKyoten(this, [](const CKyoten& base) { return base.IsHonjou() ? 1 : 0; });
}

std::int32_t CSeiryoku::CountSoldiers() const {
  return SumOverKyoten(this, [](const CKyoten& base) { return base.GetTotalSoldiers(); });
}

std::int32_t CSeiryoku::SumKyotenSlotValue(std::int32_t n) const {
  return SumOverKyoten(this, [n](const CKyoten& base) { return base.GetSlotValue(n); });
}

// The first lambda walks the corps list and the second asks the map contract for one corps' sum
// over its bases. The pair a, b is passed on unread.
std::int32_t CSeiryoku::SumKyotenValue(std::int32_t a, std::int32_t b) const {
  return SumMapValue(
      [&](auto value) { return SumOverGundan(gundanList_, value); },
      [a, b](IMapContract& map, const CGundan& g) { return map.SumGundanBaseValue(&g, a, b); });
}

std::int32_t CSeiryoku::SumGundanStock(std::int32_t i) const {
  return SumOverGundan(gundanList_, [i](const CGundan& g) { return g.GetStock(i); });
}

void CSeiryoku::SetMainGundanByte(std::uint8_t value) {
  // The byte is reached through the map contract, so without a contract or a main corps the call
  // does nothing, and GetMainGundanByte reads 0.
  IMapContract* map = GetMapContract();
  if (map != nullptr && gundanSlots_[0] != nullptr) map->SetGundanByte(gundanSlots_[0], value);
}

std::uint8_t CSeiryoku::GetMainGundanByte() const {
  IMapContract* map = GetMapContract();
  return map != nullptr && gundanSlots_[0] != nullptr ? map->GetGundanByte(gundanSlots_[0]) : 0;
}

std::int32_t CSeiryoku::CountKahou() const {
  std::int32_t n = 0;
  // Being listed is not enough: a treasure counts when it also reports itself as owned.
  for (const CKahou* k : kahou_) n += k != nullptr && k->IsOwned() ? 1 : 0;
  return n;
}

bool CSeiryoku::HasMarriageTieWith(const CSeiryoku* other) const {
  // The remembered table id: the hostility rule asks this for every clan pair.
  const std::int32_t id = other != nullptr ? other->GetIndex() : -1;
  // One-sided: it looks at this clan's entry for the other clan. IsEngumi asks both clans and
  // needs both to agree. The range test also rejects the -1 used for a null clan.
  return id >= 0 && id < kCount && relations_[static_cast<std::size_t>(id)].engumiBushou != nullptr;
}

std::int32_t CSeiryoku::Get(const SeiryokuAgreementMap& map, const CSeiryoku* c) {
  if (c == nullptr) return 0;
  // The cast serves to match the key type; the clan is not modified.
  const auto it = map.find(const_cast<CSeiryoku*>(c));
  return it == map.end() ? 0 : it->second;
}

// Keeps the rule that the map holds positive values: setting 12 adds or updates an entry, while
// setting 0 or less erases it. Get reads a missing entry as 0, so an ended agreement and one that
// never existed look the same.
void CSeiryoku::Set(SeiryokuAgreementMap& map, CSeiryoku* c, std::int32_t value) {
  if (c == nullptr) return;
  const auto it = map.find(c);
  if (it == map.end()) {
    if (value > 0) map.emplace(c, value);
  } else if (value <= 0) {
    map.erase(it);
  } else {
    it->second = value;
  }
}

void CSeiryoku::SetDoumeiMonths(CSeiryoku* c, std::int32_t months) {
  // Set ignores null too; returning here also avoids marking the relation cache stale when nothing
  // changed.
  if (c == nullptr) return;
  Set(doumei_, c, months);
  MarkRelationsStale();
}

void CSeiryoku::SetTeisenMonths(CSeiryoku* c, std::int32_t months) {
  if (c == nullptr) return;
  Set(teisen_, c, months);
  MarkRelationsStale();
}

void CSeiryoku::SetEngunMonths(CSeiryoku* c, std::int32_t months) {
  if (c == nullptr) return;
  Set(engunMonths_, c, months);
  MarkRelationsStale();
}

void CSeiryoku::SetEngunTarget(std::int32_t clanId, CKyoten* base) {
  // Ids outside the table are ignored. A null base is stored like any other and clears the entry.
  if (clanId >= 0 && clanId < kCount) engunTargets_[static_cast<std::size_t>(clanId)] = base;
}

void CSeiryoku::SetEngunDefence(std::int32_t clanId, CKyoten* base) {
  if (clanId >= 0 && clanId < kCount) engunDefences_[static_cast<std::size_t>(clanId)] = base;
}

void CSeiryoku::SetRengou(CRengou* rengou) {
  rengou_ = rengou;
  MarkRelationsStale();
}

bool CSeiryoku::IsRengouLeader() const {
  // The pointer can outlive the coalition, because resetting a slot does not clear it in the
  // clans. The validity test therefore comes before the leader is read.
  return IsValidRecord(rengou_) && rengou_->GetLeader() == this;
}

bool CSeiryoku::IsInPlayerRengou() const {
  const CSeiryoku* player = GetPlayerSeiryoku();
  // Compares the coalition slots themselves, so it is also true for the player's own clan while
  // that clan is in a valid coalition.
  return IsValidRecord(rengou_) && player != nullptr && player->rengou_ == rengou_;
}

void CSeiryoku::SetBit(std::array<std::uint32_t, 3>& bits, std::int32_t id, bool on) {
  // Three words hold ids 0 to 95. Id 40 falls in word 1, bit 8; ids outside the range are ignored.
  if (id < 0 || id / 32 > 2) return;
  const std::uint32_t mask = 1u << (id % 32);
  std::uint32_t& word = bits[static_cast<std::size_t>(id / 32)];
  word = on ? word | mask : word & ~mask;
}

void CSeiryoku::AddEffect(std::int32_t n, std::int32_t delta) {
  // The sum is not limited to a range, so adding the opposite delta later takes an effect back
  // exactly. AddTokuseiValue differs: what its limits cut off is lost.
  if (n >= 0 && n < kEffectCount)
    effects_[static_cast<std::size_t>(n)] =
        static_cast<std::int16_t>(effects_[static_cast<std::size_t>(n)] + delta);
}

void CSeiryoku::AddTokuseiValue(std::int32_t i, std::int32_t delta) {
  std::uint8_t& value = tokusei_[ClampTokusei(i)];
  // The limit is applied before narrowing to 8 bits: 95 + 10 ends at 99, and 5 - 10 ends at 0
  // instead of wrapping to 251.
  value = static_cast<std::uint8_t>(Clamp(value + delta, 0, 99));
  IMapContract* map = GetMapContract();
  // Depends on the sign of delta and not on a real change, so a gain is reported even when the
  // value already stood at 99. Losses and other clans' gains are not reported.
  if (delta > 0 && map != nullptr && GetPlayerSeiryoku() == this) map->ReportTokuseiAchievement(i);
}

const char* CSeiryoku::SetAttitudeReason(std::int32_t i, const char* text) {
  // The returned position follows the stored text, so a caller can read several texts laid end to
  // end; a refused text returns its own start.
  return StoreLimitedText(reasons_[ClampReason(i)], text, kReasonChars);
}

const char* CSeiryoku::SetDiplomacyText(const char* text) {
  return StoreLimitedText(diplomacyText_, text, kDiplomacyTextChars);
}

void CSeiryoku::TransferGundanSlots(CArchive& archive) {
  if (!IsVersionAtLeast(archive, SeiryokuArchiveVersion::AllCorpsSlots)) {
    std::int32_t count = kOldGundanSlots;
    archive.Transfer(count);
    // The older layout has exactly 8 ids after the count, so the loop length is fixed whatever
    // count was read. Slots 8 to 10 are not touched.
    for (std::int32_t i = 0; i < kOldGundanSlots; ++i)
      TransferRecordRef(archive, gundanSlots_[static_cast<std::size_t>(i)]);
    return;
  }
  if (!archive.IsLoading()) {
    TransferBoundedCount(archive, kGundanSlots, 0, 2);
    for (CGundan*& slot : gundanSlots_) TransferRecordRef(archive, slot);
    return;
  }
  // The vector always keeps its 11 slots: another count is an archive error, and ids
  // beyond slot 10 are read and dropped.
  const std::int32_t count = TransferBoundedCount(archive, 0, 0x7FFF, 2);
  for (std::int32_t i = 0; i < count; ++i) {
    CGundan* gundan = nullptr;
    TransferRecordRef(archive, gundan);
    if (i < kGundanSlots) gundanSlots_[static_cast<std::size_t>(i)] = gundan;
  }
  // With a count of 9, say, slots 9 and 10 keep what they held before and the error marks the load
  // as failed. A negative count is not counted here.
  if (count >= 0 && count != kGundanSlots) archive.CountError();
}

// The numbered steps are the file layout, and one transfer call serves both directions. Moving,
// removing or inserting a step shifts everything after it and makes existing archives unreadable,
// so an added field needs a version test like those of steps 55 and 56.
bool CSeiryoku::Serialize(CArchive& archive) {
  TransferChars(archive, name_);                                  // 1
  for (std::uint32_t& w : adoptedPolicies_) archive.Transfer(w);  // 2
  for (std::uint32_t& w : policiesInForce_) archive.Transfer(w);  // 3
  TransferRecordRef(archive, currentPolicy_);                     // 4
  TransferGundanSlots(archive);                                   // 5
  TransferRecordRefList(archive, gundanList_);                    // 6
  TransferRecordRefList(archive, underage_);                      // 7
  TransferRecordRefList(archive, officersHeld_);                  // 8
  TransferRecordRefList(archive, hostagesGiven_);                 // 9
  TransferRecordRefList(archive, maidens_);                       // 10
  TransferAgreementMap(archive, doumei_);                         // 11
  TransferAgreementMap(archive, teisen_);                         // 12
  TransferRecordRefList(archive, kahou_);                         // 13
  TransferRecordRef(archive, daimyou_);                           // 14
  archive.Transfer(kamonVariant_);                                // 15
  archive.Transfer(kamon_);
  archive.Transfer(colour_);
  archive.Transfer(signedValue_);
  archive.Transfer(smallValue1_);  // 16
  archive.Transfer(smallValue2_);
  // Index 4 is stored here, apart from indexes 0 to 3, which follow in step 25.
  dates_[4].Serialize(archive);           // 17
  TransferRecordRef(archive, suzerain_);  // 18
  TransferRecordRef(archive, secondSeiryoku_);
  for (CKyoten*& b : engunTargets_) TransferRecordRef(archive, b);   // 19
  for (CKyoten*& b : engunDefences_) TransferRecordRef(archive, b);  // 20
  TransferAgreementMap(archive, engunMonths_);                       // 21
  TransferAgreementMap(archive, spareMap_);                          // 22
  archive.Transfer(countdown_);                                      // 23
  archive.Transfer(smallTable_.data(), 16);                          // 24
  for (std::size_t n = 0; n < 4; ++n) dates_[n].Serialize(archive);  // 25
  TransferRecordRef(archive, homeBase_);                             // 26
  archive.Transfer(flags_);                                          // 27
  TransferRecordRef(archive, founder_);                              // 28
  archive.Transfer(houseCode_);                                      // 29
  TransferRecordRef(archive, officerLink_);                          // 30
  for (SeiryokuRelation& r : relations_) {                           // 31
    TransferRecordRef(archive, r.engumiBushou);
    archive.Transfer(r.friendship);
    archive.Transfer(r.favour);
    archive.Transfer(r.thirdClan);
    TransferRecordRef(archive, r.partnerBushou);
    TransferRecordRef(archive, r.ownBushou);
    archive.Transfer(r.negotiationDays);
    archive.Transfer(r.negotiationKind);
    archive.Transfer(r.negotiationTerm);
    archive.Transfer(r.negotiationExtra);
  }
  TransferAgreementMap(archive, kousen_);  // 32
  TransferAgreementMap(archive, shiseiIkou_);
  TransferAgreementMap(archive, engunCounter_);
  archive.Transfer(attitude_);                               // 33
  // Holds a place in the layout: saving writes zeros, and loading reads the bytes into a local
  // block that is then discarded.
  std::array<std::uint8_t, kReservedBlockBytes> reserved{};  // 34
  archive.Transfer(reserved.data(), kReservedBlockBytes);
  archive.Transfer(diplomacyValue_);   // 35
  archive.Transfer(diplomacyShort1_);  // 36
  archive.Transfer(diplomacyShort2_);
  TransferChars(archive, diplomacyText_);            // 37
  archive.Transfer(tokusei_.data(), kTokuseiCount);  // 38
  archive.Transfer(displayVariant_);                 // 39
  // Typed archives end here, so the fields from step 40 on are neither read nor written for them.
  if (archive.IsTyped()) return archive.GetErrorCount() == 0;

  for (std::int16_t& e : effects_) archive.Transfer(e);  // 40
  TransferRecordRef(archive, giftKahou_);                // 41
  archive.Transfer(giftShort_);                          // 42
  archive.Transfer(giftPoints_);
  archive.Transfer(giftMonths_);  // 43
  archive.Transfer(value601_);    // 44
  archive.Transfer(giftByte_);    // 45
  archive.Transfer(policyByte_);  // 46
  archive.Transfer(innovation_);  // 47
  archive.Transfer(value500a_);
  archive.Transfer(value500b_);
  TransferRecordRef(archive, rengou_);                        // 48
  archive.Transfer(rengouValue_);                             // 49
  archive.Transfer(courtFavour_);                             // 50
  TransferRecordRef(archive, courtRecord1_);                  // 51
  for (std::int32_t& v : courtValues1_) archive.Transfer(v);  // 52
  TransferRecordRef(archive, courtRecord2_);                  // 53
  for (std::int32_t& v : courtValues2_) archive.Transfer(v);  // 54
  // When the archive is too old to hold this field, invasionState_ keeps the value it had before
  // the call, which is 0 after a Reset. The same applies to the reasons below.
  if (IsVersionAtLeast(archive, SeiryokuArchiveVersion::InvasionState)) {
    archive.Transfer(invasionState_);  // 55
  }
  if (IsVersionAtLeast(archive, SeiryokuArchiveVersion::AttitudeReasons)) {
    for (auto& r : reasons_) TransferChars(archive, r);  // 56
  }
  // This is the archive's running count, so errors from records handled earlier also make the
  // result false.
  return archive.GetErrorCount() == 0;
}

// Transfers nothing; it just reports whether the archive has met errors so far.
bool CSeiryoku::SerializeFixed(CArchive& archive) { return archive.GetErrorCount() == 0; }

std::int32_t GetStance(const CSeiryoku* seiryoku) {
  return IsValidRecord(seiryoku) ? GetStanceClass(seiryoku->GetInnovation()) : 0;
}

CSeiryoku* FindSeiryokuByHouseCode(std::int32_t code) {
  const std::int32_t count = RecordCountOf<CSeiryoku>();
  for (std::int32_t id = 0; id < count; ++id) {
    CSeiryoku* s = LookupRecord<CSeiryoku>(id);
    // The lowest id wins when several clans share a code. Validity is not tested, and Reset sets
    // the code to -1, so searching for -1 can return an empty record.
    if (s != nullptr && s->GetHouseCode() == code) return s;
  }
  return nullptr;
}

std::int32_t CountPoliciesInForce(const CSeiryoku* seiryoku) {
  if (!IsValidRecord(seiryoku)) return 0;
  std::int32_t n = 0;
  // Both ends are included, so 85 policy ids are checked.
  for (std::int32_t id = 0; id <= 84; ++id) n += seiryoku->IsPolicyInForce(id) ? 1 : 0;
  return n;
}

bool IsEngumi(const CSeiryoku* a, const CSeiryoku* b) {
  return a != nullptr && b != nullptr && a->HasMarriageTieWith(b) && b->HasMarriageTieWith(a);
}

bool IsSameRengou(const CSeiryoku* a, const CSeiryoku* b) {
  // The null test matters: two clans without a coalition have equal pointers and would otherwise
  // count as allies. Whether the coalition is still valid is not asked.
  return a != nullptr && b != nullptr && a->GetRengou() != nullptr &&
         a->GetRengou() == b->GetRengou();
}
