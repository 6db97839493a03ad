// Officer list orders, filters and builders.
#include "game/world/officers/bushou_list_order.h"

#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_kinship.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/officers/tokusei.h"
#include "game/world/orders/meirei.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "game/world/world_contract.h"
#include "game/world/world_lists.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace {

// Ranks, filters and collects officers for lists. The default order walks a table of yes/no status
// keys and lets the first differing key decide; the same table also yields a bit mask for sorting
// whole lists. The flag below changes the castle-lord key for the default order, its mask and the
// orders that end in it, so it must be set before a sort and stay unchanged until the sort ends.
// Other orders chain helpers that return no decision on a tie. The collectors mostly walk a clan's
// residents and ask the world contract about each rule.
bool gTransferMode = false;

constexpr std::int32_t kTransferMarkShift = 3;
// With the shift of 3 this isolates bits 3 to 5. A reveal mask of 0x4A shifts to 9, and the mask
// leaves 1, so the officer is marked; 0x10 gives 2, so he is not.
constexpr std::int32_t kTransferMarkMask = 0x7;

// The commander of an inactive corps fails this key and is ranked by whichever later keys he
// meets.
bool IsActiveCommander(const CBushou* b) {
  const CGundan* corps = b->GetGundan();
  return b->IsGundanchou() && corps != nullptr && corps->IsActive();
}
// The castle-lord key: the post itself, or in the transfer (station) mode the transfer mark.
bool IsRankedCastleLord(const CBushou* b, bool markMode) {
  if (markMode) return ((b->revealMask >> kTransferMarkShift) & kTransferMarkMask) == 1;
  return b->IsJoushu();
}
bool IsServingKinOfLord(const CBushou* b) { return b->IsGeneral() && b->IsKinOfLord(); }

// Each key reads the castle-lord mode; only the castle-lord key uses it.
using StatusKey = bool (*)(const CBushou*, bool markMode);
// Position is rank, so moving an entry changes each order built on the table. The station orders
// use the first eight entries; a key inserted among those also needs kStationKeyCount raised, or
// the prisoner key drops out of them. An officer may satisfy several keys, and the earliest one
// that differs between two officers decides.
constexpr std::array<StatusKey, 13> kStatusKeys = {
    [](const CBushou* b, bool) { return b->IsDaimyou(); },
    [](const CBushou* b, bool) { return IsActiveCommander(b); },
    IsRankedCastleLord,
    [](const CBushou* b, bool) { return b->IsHeir() && b->IsGeneral(); },
    [](const CBushou* b, bool) { return IsServingKinOfLord(b); },
    [](const CBushou* b, bool) { return b->IsGeneral(); },
    [](const CBushou* b, bool) { return b->IsHostage(); },
    [](const CBushou* b, bool) { return b->IsPrisoner(); },
    [](const CBushou* b, bool) { return b->IsRonin(); },
    [](const CBushou* b, bool) { return b->IsHime(); },
    [](const CBushou* b, bool) { return b->IsUnderage(); },
    [](const CBushou* b, bool) { return b->IsNotFound(); },
    [](const CBushou* b, bool) { return b->IsNotBorn(); },
};
// The station order stops after the prisoner key: everyone below it is "the rest".
constexpr std::size_t kStationKeyCount = 8;

// Keys are compared one after another and the first difference ends the walk. Officers who agree
// on the first count keys give false both ways, as a sort predicate requires.
bool CompareStatusKeys(const CBushou* a, const CBushou* b, std::size_t count, bool markMode) {
  for (std::size_t i = 0; i < count; ++i) {
    const bool ka = kStatusKeys[i](a, markMode), kb = kStatusKeys[i](b, markMode);
    if (ka != kb) return ka;
  }
  return false;
}

// Can be negative: a score of 60 with ambition 80 gives -20, which sorts before 90 with ambition
// 50, giving 40.
std::int32_t LoyaltyMargin(const CBushou* b) { return b->GetLoyaltyScore() - b->GetAmbition(); }

// One key of two officers: whether a comes first when the keys differ; no decision when
// they are equal.
template <class T>
std::optional<bool> HigherFirst(T a, T b) {
  // An empty result means a tie, so the caller goes on to its next key. Callers test whether a
  // value is present, not whether it is true: a held false is also a final decision, that b comes
  // first.
  if (a == b) return std::nullopt;
  return a > b;
}
template <class T>
std::optional<bool> LowerFirst(T a, T b) {
  if (a == b) return std::nullopt;
  return a < b;
}
std::optional<bool> HavingFirst(bool a, bool b) {
  if (a == b) return std::nullopt;
  return a;
}

// The officer's clan when it is in use (has a lord), else null.
const CSeiryoku* ValidClanOf(const CBushou* b) {
  const CSeiryoku* clan = b->GetSeiryoku();
  return clan != nullptr && clan->IsValid() ? clan : nullptr;
}

// The three clan keys shared by the clan orders: player clan, a clan at all, lower id.
std::optional<bool> CompareClanKeys(const CBushou* a, const CBushou* b) {
  // r is returned still wrapped, so that a caller can tell a decided false from a tie. For clan
  // ids 3 and 8 the result holds true, and with the officers swapped it holds false; two officers
  // without a valid clan reach the empty result at the end.
  if (auto r = HavingFirst(a->IsPlayerClan(), b->IsPlayerClan())) return r;
  const CSeiryoku* ca = ValidClanOf(a);
  const CSeiryoku* cb = ValidClanOf(b);
  if (auto r = HavingFirst(ca != nullptr, cb != nullptr)) return r;
  if (ca != nullptr && cb != nullptr) return LowerFirst(ca->GetIndex(), cb->GetIndex());
  return std::nullopt;
}

// Serving and standing where the lord of his location's owning clan stands.
bool IsWithOwnersLord(const CBushou* b) {
  if (!b->IsGeneral()) return false;
  const CMapObject* object = b->GetLocationObject();
  // An officer standing nowhere must stop here, or his null location could equal the null location
  // of a lord. The owner of the object need not be the officer's own clan.
  if (object == nullptr) return false;
  const CSeiryoku* owner = object->GetSeiryoku();
  return owner != nullptr && owner->GetDaimyouLocation() == object;
}

// Officers who are not at a base get -1, so the lower-first comparison puts them ahead of those at
// base 0.
std::int32_t LocationKyotenId(const CBushou* b) {
  const CKyoten* base = AsKyoten(b->GetLocationObject());
  return base != nullptr ? base->GetIndex() : -1;
}

std::int32_t AttitudeGain(const CSeiryoku* clan, const CBushou* b, IWorldContract* world) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (world == nullptr || clan == nullptr || player == nullptr) return 0;
  const std::int32_t attitude = world->GetAttitudeToPlayer(clan, player);
  // The projection starts from the attitude, but the gain is measured against the friendship. With
  // an attitude of 40 projected to 55 and a friendship of 45, the gain is 10, not 15.
  return world->ProjectAttitude(clan, player, b, attitude, 1) - world->GetFriendship(clan, player);
}

constexpr std::uint32_t kPackedValueLowBits = 0x3F;

// Traits that change the development aptitude.
constexpr std::int32_t kTokuseiChisuiKousya = 24;
constexpr std::int32_t kTokuseiRisyokuTatsujin = 25;
constexpr std::int32_t kTokuseiGaikouJyutsu = 27;

// Only a result of exactly 1 counts as holding the trait.
bool Holds(const CBushou* b, std::int32_t tokusei) { return b->HasTokusei(tokusei) == 1; }

// The category-0 residents of every member base of every corps of the clan, in cursor order.
template <class F>
void ForEachClanResident(const CSeiryoku* clan, F&& f) {
  // A null clan simply has no residents, so callers that pass one get an empty walk. Null entries
  // are skipped below, so f can use its officer without a test.
  if (clan == nullptr) return;
  const auto end = clan->BushouEnd(0);
  for (auto it = clan->BushouBegin(0); it != end; ++it) {
    if (*it != nullptr) f(*it);
  }
}

std::int32_t SizeOf(const GameList<CBushou*>& list) {
  return static_cast<std::int32_t>(list.size());
}

// Trait ids the clan's per-trait values may offer as rank traits: category 7, without the
// three ids 95..97.
constexpr std::int32_t kRankTraitCategory = 7;
constexpr std::int32_t kFirstUnofferedRankTrait = 95;
constexpr std::int32_t kLastUnofferedRankTrait = 97;

// clan must not be null. A trait is offered while the clan's value for it is above 0; ids without
// a trait record are passed over.
std::vector<std::int32_t> OfferedRankTraits(const CSeiryoku* clan) {
  std::vector<std::int32_t> traits;
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    if (id >= kFirstUnofferedRankTrait && id <= kLastUnofferedRankTrait) continue;
    const CTokusei* tokusei = GetTokusei(id);
    if (tokusei == nullptr || tokusei->GetCategory() != kRankTraitCategory) continue;
    if (clan->GetTokuseiValue(id) > 0) traits.push_back(id);
  }
  return traits;
}

// The woman is recorded in an exchange slot between her clan and a clan of the world's
// clan list, in either direction.
bool IsExchangeOfficerOf(const CSeiryoku* clan, const CSeiryoku* other, const CBushou* woman) {
  const SeiryokuRelation* relation = clan->GetRelation(other->GetIndex());
  return relation != nullptr && (relation->partnerBushou == woman || relation->ownBushou == woman);
}

bool IsExchangeOfficer(const CBushou* woman) {
  const CSeiryoku* own = woman->GetSeiryoku();
  if (own == nullptr) return false;
  bool found = false;
  ForEachInList<CSeiryoku>(WorldList::SeiryokuInPlay, [&](CSeiryoku* other) {
    // found is overwritten for each clan, so the walk has to end at the first hit; the callback
    // returns false then to ask for that. Both directions are checked because either clan's
    // relation record may name the woman.
    found = IsExchangeOfficerOf(own, other, woman) || IsExchangeOfficerOf(other, own, woman);
    return !found;
  });
  return found;
}

bool IsBrideCandidate(const CBushou* groom, const CBushou* woman, bool skipFamilyTest,
                      bool limited) {
  if (woman == nullptr || !woman->IsFemale()) return false;
  // Skipping the family test lifts just the bar on his mother and on his daughters by blood or
  // adoption. The prisoner, limited and exchange tests below still apply.
  if (!skipFamilyTest) {
    if (woman == groom->mother) return false;
    if (woman->father == groom || woman->adoptiveParent == groom) return false;
  }
  if (woman->IsPrisoner()) return false;
  // In limited mode a woman who is not a maiden must be serving and stand at an active map object;
  // a maiden passes wherever she is.
  if (limited && !woman->IsHime() &&
      !(woman->IsGeneral() && IsActiveMapObject(woman->GetLocationObject()))) {
    return false;
  }
  // This test walks the clan list, so it is left until the cheaper ones have passed.
  return !IsExchangeOfficer(woman);
}

}  // namespace

void SetBushouTransferMode(bool on) { gTransferMode = on; }
bool IsBushouTransferMode() { return gTransferMode; }

bool CompareBushouStatus(const CBushou* a, const CBushou* b) {
  return CompareStatusKeys(a, b, kStatusKeys.size(), gTransferMode);
}

// Key i lands on bit 12 - i. An officer meeting just keys 0 and 5 gets 4096 + 128 = 4224, and one
// meeting just keys 2 and 5 gets 1024 + 128 = 1152. Comparing the numbers therefore gives the same
// answer as CompareBushouStatus, provided the transfer mode is the same.
std::uint32_t BushouStatusMask(const CBushou* bushou) {
  std::uint32_t mask = 0;
  for (StatusKey key : kStatusKeys) mask = (mask << 1) | (key(bushou, gTransferMode) ? 1u : 0u);
  return mask;
}

// The mode comes from the caller here; the global transfer flag plays no part.
bool CBushou::CompareStation(const CBushou* a, const CBushou* b, bool stationMode) {
  return CompareStatusKeys(a, b, kStationKeyCount, stationMode);
}

bool CBushou::CompareStationDesc(const CBushou* a, const CBushou* b, bool stationMode) {
  // The officers are swapped rather than the result negated, because negation would make equal
  // officers come before each other.
  return CompareStatusKeys(b, a, kStationKeyCount, stationMode);
}

void SortByBushouStatus(std::vector<const CBushou*>& list) {
  std::vector<std::pair<std::uint32_t, const CBushou*>> keyed;
  keyed.reserve(list.size());
  // Each officer is dereferenced for his mask, so the list must not hold null. Pairing mask and
  // pointer avoids running the thirteen keys again for each comparison.
  for (const CBushou* b : list) keyed.emplace_back(BushouStatusMask(b), b);
  // The comparison looks at the mask alone, so officers with equal masks keep the order they had
  // in the list.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = 0; i < list.size(); ++i) list[i] = keyed[i].second;
}

bool CompareBushouStatusDesc(const CBushou* a, const CBushou* b) {
  return CompareBushouStatus(b, a);
}

bool CompareLoyaltyMargin(const CBushou* a, const CBushou* b) {
  const bool noneA = HasNoLoyalty(a), noneB = HasNoLoyalty(b);
  // When just one has no loyalty, the other comes first: the result is true exactly when b is the
  // one without.
  if (noneA != noneB) return noneB;
  if (noneA) return a->GetIndex() < b->GetIndex();
  // A score of 70 with ambition 50 and one of 90 with ambition 70 both leave 20; the tie then goes
  // to the score of 90.
  const std::int32_t ma = LoyaltyMargin(a), mb = LoyaltyMargin(b);
  if (ma != mb) return ma < mb;
  return a->GetLoyaltyScore() > b->GetLoyaltyScore();
}

bool IsBushouGeneral(const CBushou* bushou) { return bushou != nullptr && bushou->IsGeneral(); }

bool IsFreeGeneral(const CBushou* bushou, bool excludeKaihatsu) {
  if (!IsBushouGeneral(bushou) || bushou->meirei != nullptr) return false;
  return !(excludeKaihatsu && bushou->IsKaihatsuBushou());
}

bool CompareAtObjectFirst::operator()(const CBushou* a, const CBushou* b) const {
  // Without this test a null object would match officers who have no location and move them to the
  // front.
  if (object == nullptr) return false;
  return a->GetLocationObject() == object && b->GetLocationObject() != object;
}

bool CompareHasTokusei::operator()(const CBushou* a, const CBushou* b) const {
  return Holds(a, tokusei) && !Holds(b, tokusei);
}

bool CompareMitsudanChance::operator()(const CBushou* a, const CBushou* b) const {
  IWorldContract* world = GetWorldContract();
  // Without a world contract the chance key is left out, and intelligence and id still give a full
  // order.
  if (world != nullptr) {
    if (auto r = HigherFirst(world->CalcMitsudanChance(held, a, 0),
                             world->CalcMitsudanChance(held, b, 0)))
      return *r;
  }
  if (auto r = HigherFirst(a->GetChiryaku(), b->GetChiryaku())) return *r;
  return a->GetIndex() < b->GetIndex();
}

bool CompareMitsudanTarget::operator()(const CBushou* a, const CBushou* b) const {
  IWorldContract* world = GetWorldContract();
  const CMeirei* ta = world != nullptr ? world->FindOrderTargeting(corps, a) : nullptr;
  const CMeirei* tb = world != nullptr ? world->FindOrderTargeting(corps, b) : nullptr;
  if (auto r = HavingFirst(ta != nullptr, tb != nullptr)) return *r;
  // The key above has settled the case of one targeted officer, so differing pointers here mean
  // two different orders. The keys below are reached when both share one order or neither is
  // targeted.
  if (ta != tb) return false;
  if (auto r = HigherFirst(a->hanshin, b->hanshin)) return *r;
  if (auto r = LowerFirst(LoyaltyMargin(a), LoyaltyMargin(b))) return *r;
  return a->GetIndex() < b->GetIndex();
}

bool CompareAttitudeGain::operator()(const CBushou* a, const CBushou* b) const {
  IWorldContract* world = GetWorldContract();
  return AttitudeGain(clan, a, world) > AttitudeGain(clan, b, world);
}

std::int32_t GetAttitudeGain(const CSeiryoku* clan, const CBushou* bushou) {
  return AttitudeGain(clan, bushou, GetWorldContract());
}

std::int32_t GetTravelTimeToTarget(const CBushou* bushou, const std::optional<MapPoint>& target,
                                   std::int32_t speed) {
  constexpr std::int32_t kNoTarget = -2;
  // Every officer gets the same value when there is no target, so a stable sort by travel time
  // leaves the list as it was.
  if (!target) return kNoTarget;
  return CalcTravelTimeScaled(bushou->GetMapPosition(), *target, speed);
}

bool CompareTravelTime::operator()(const CBushou* a, const CBushou* b) const {
  return GetTravelTimeToTarget(a, target, speed) < GetTravelTimeToTarget(b, target, speed);
}

bool CompareCourtStanding(const CBushou* a, const CBushou* b) {
  IWorldContract* world = GetWorldContract();
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (world == nullptr || player == nullptr) return false;
  return world->ProjectCourtStanding(player, a, 1) > world->ProjectCourtStanding(player, b, 1);
}

bool CompareClanPower(const CBushou* a, const CBushou* b) {
  IWorldContract* world = GetWorldContract();
  const CSeiryoku* ca = a->GetSeiryoku();
  const CSeiryoku* cb = b->GetSeiryoku();
  if (world == nullptr || ca == nullptr || cb == nullptr) return false;
  return world->CalcKokuryoku(ca) > world->CalcKokuryoku(cb);
}

bool ComparePackedValue(std::uint32_t a, std::uint32_t b) {
  // Values that differ just in the low six bits are equal: 0x1C5 and 0x1FF both reduce to 0x1C0,
  // while 0x200 stays larger.
  return (a & ~kPackedValueLowBits) < (b & ~kPackedValueLowBits);
}

// The clan keys return early only on a difference, so the location keys compare officers of one
// clan, or officers who both lack a valid one. The final status key follows the current transfer
// mode.
bool CompareBushouClanAndBase(const CBushou* a, const CBushou* b) {
  if (auto r = CompareClanKeys(a, b)) return *r;
  if (auto r = HavingFirst(IsWithOwnersLord(a), IsWithOwnersLord(b))) return *r;
  if (auto r = LowerFirst(LocationKyotenId(a), LocationKyotenId(b))) return *r;
  return CompareBushouStatus(a, b);
}

bool CompareBushouClan(const CBushou* a, const CBushou* b) {
  // A tie becomes false in both directions, which leaves officers of one clan in their existing
  // order under a stable sort.
  return CompareClanKeys(a, b).value_or(false);
}

// The percentage is not divided out again, so the result is on a scale 100 times that of politics.
// Politics 80 gives 8000 without these traits and 10400 with bonuses adding up to 30. The third
// trait's parameter is subtracted, not added.
std::int32_t GetBugyoAptitude(const CBushou* bushou) {
  std::int32_t percent = 100;
  if (Holds(bushou, kTokuseiChisuiKousya))
    percent += GetParam(ParamId::NAISEI_H07_BUGYO_CHISUIKOUSYA);
  if (Holds(bushou, kTokuseiRisyokuTatsujin))
    percent += GetParam(ParamId::NAISEI_H07_BUGYO_RISYOKUTATSUJIN);
  if (Holds(bushou, kTokuseiGaikouJyutsu))
    percent -= GetParam(ParamId::NAISEI_H07_BUGYO_GAIKOUJYUTSU);
  return bushou->GetSeiji() * percent;
}

bool CompareBugyoAptitude(const CBushou* a, const CBushou* b) {
  return GetBugyoAptitude(a) > GetBugyoAptitude(b);
}

bool AnyKaihatsuBushou(const GameList<CBushou*>& list) {
  return FindKaihatsuBushou(list) != nullptr;
}

CBushou* FindKaihatsuBushou(const GameList<CBushou*>& list) {
  for (CBushou* b : list) {
    if (b != nullptr && b->IsKaihatsuBushou()) return b;
  }
  return nullptr;
}

void ClearKaihatsuPost(const CBushou* bushou) {
  // The post must be confirmed first; otherwise clearing the base would remove some other officer
  // from it.
  if (bushou == nullptr || !bushou->IsKaihatsuBushou()) return;
  if (CKyoten* base = AsKyoten(bushou->location.GetMapObject())) base->SetKaihatsuBushou(nullptr);
}

std::int32_t CollectTokuseiLearners(const CSeiryoku* clan, std::int32_t tokusei,
                                    GameList<CBushou*>& out) {
  // Cleared before the world test, so a failed call leaves an empty list and not the previous
  // result.
  out.clear();
  IWorldContract* world = GetWorldContract();
  if (world == nullptr) return 0;
  ForEachClanResident(clan, [&](CBushou* b) {
    if (world->CanLearnTokusei(b, tokusei, 0)) out.push_back(b);
  });
  return SizeOf(out);
}

std::int32_t CollectHusbandCandidates(const CSeiryoku* clan, GameList<CBushou*>& out) {
  out.clear();
  if (clan == nullptr) return 0;
  const CBushou* lord = clan->GetDaimyou();
  const GameList<CBushou*>& maidens = clan->GetHime();
  ForEachClanResident(clan, [&](CBushou* b) {
    if (!b->IsGeneral() || b->IsFemale() || b->HasSpouse()) return;
    if (lord != nullptr && CBushou::IsKin(b, lord)) return;
    // Each man is tested on his own, because a clan whose sole maiden is his mother offers him
    // nobody. With no recorded mother, any maiden in the list is enough.
    const bool maidenLeft = std::any_of(maidens.begin(), maidens.end(), [&](const CBushou* m) {
      return m != nullptr && m != b->mother;
    });
    if (maidenLeft) out.push_back(b);
  });
  return SizeOf(out);
}

std::int32_t CollectBrideCandidates(const CBushou* bushou, GameList<CBushou*>* out,
                                    bool skipFamilyTest) {
  if (out != nullptr) out->clear();
  const CSeiryoku* clan = bushou != nullptr ? bushou->GetSeiryoku() : nullptr;
  if (clan == nullptr) return 0;
  const bool limited = CSystemConfig::GetInstance().GetOptions().Get(CWorld::kOptionUnwedWide) != 0;
  std::int32_t count = 0;
  // Only the maiden list of the groom's own clan is searched. A null out asks for the number
  // alone, which is why count is kept apart from the list.
  for (CBushou* woman : clan->GetHime()) {
    if (!IsBrideCandidate(bushou, woman, skipFamilyTest, limited)) continue;
    if (out != nullptr) out->push_back(woman);
    ++count;
  }
  return count;
}

std::int32_t CollectOutgoingMovers(const CGundan* corps, GameList<CBushou*>& out) {
  constexpr std::int32_t kKindMoveToKyoten = 7;
  IWorldContract* world = GetWorldContract();
  const GameList<CMeirei*>* orders =
      world != nullptr && corps != nullptr ? world->GetGundanMeireiList(corps) : nullptr;
  // The result is the size of the whole list, earlier entries included: three officers already
  // present plus two movers return 5. A missing order list therefore returns the old size, not 0.
  if (orders == nullptr) return SizeOf(out);
  for (const CMeirei* order : *orders) {
    if (order == nullptr || !world->IsMeireiKind(order, kKindMoveToKyoten) ||
        !world->HasMeireiLinks(order))
      continue;
    const CEntityRef* target = world->GetMeireiFirstTarget(order);
    const CMapObject* object = target != nullptr ? target->GetMapObject() : nullptr;
    if (object == nullptr) continue;
    const CGundan* owner = object->GetGundan();
    // A target in the corps's own hands is no departure, and one held by no corps is skipped as
    // well.
    if (owner == nullptr || owner == corps) continue;
    if (const GameList<CBushou*>* officers = world->GetMeireiOfficerList(order)) {
      out.insert(out.end(), officers->begin(), officers->end());
    }
  }
  return SizeOf(out);
}

std::int32_t CollectKahouRecipients(const CSeiryoku* clan, GameList<CBushou*>& out,
                                    std::int32_t threshold, bool all) {
  out.clear();
  IWorldContract* world = GetWorldContract();
  if (world == nullptr || clan == nullptr) return 0;
  const CBushou* lord = clan->GetDaimyou();
  ForEachClanResident(clan, [&](CBushou* b) {
    if (!b->IsGeneral() || b == lord) return;
    // With all set, threshold is ignored and the treasure count is not asked for, though a world
    // contract is still required above.
    if (all || world->CountBetterKahou(b, threshold, false) > 0) out.push_back(b);
  });
  return SizeOf(out);
}

std::int32_t CollectClanTraitCandidates(const CSeiryoku* clan, GameList<CBushou*>& out) {
  out.clear();
  IWorldContract* world = GetWorldContract();
  if (world == nullptr || clan == nullptr) return 0;
  // The offered traits are gathered once before the walk, since they depend on the clan and not on
  // the resident; with none offered, the walk is skipped.
  const std::vector<std::int32_t> traits = OfferedRankTraits(clan);
  if (traits.empty()) return 0;
  const CBushou* lord = clan->GetDaimyou();
  ForEachClanResident(clan, [&](CBushou* b) {
    // The lookup in out keeps an officer from being added twice if the walk meets him again.
    if (b == lord || ListContains(out, b)) return;
    const bool receives = std::any_of(traits.begin(), traits.end(), [&](std::int32_t t) {
      return world->CanReceiveRankTrait(b, t);
    });
    if (receives) out.push_back(b);
  });
  return SizeOf(out);
}
