// Clan relations: relation-record operations, relation predicates, friendship bands and
// the game state's clan-pair slots and coalition status records.
#include "game/ai/diplomacy/clan_relations.h"

#include "game/core/map_point.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_table.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::int32_t kAidContributionMax = 100000;
constexpr std::int32_t kGaikouReachEffect = 32;
constexpr std::int32_t kScriptedTextChars = 64;
constexpr std::int32_t kVassalMonthsMax = 255;
// The counter is kept in an unsigned byte, so one more step at 255 would wrap to 0.
constexpr std::int32_t kCooperationMonthsMax = 120;

// The record A keeps about B, which is separate from the one B keeps about A; a change that should
// hold both ways has to touch both. The null result for a missing clan lets callers skip the work
// or return a default.
SeiryokuRelation* KankeiOf(CSeiryoku* a, const CSeiryoku* b) {
  return a != nullptr && b != nullptr ? a->GetRelation(b->GetIndex()) : nullptr;
}
const SeiryokuRelation* KankeiOf(const CSeiryoku* a, const CSeiryoku* b) {
  return a != nullptr && b != nullptr ? a->GetRelation(b->GetIndex()) : nullptr;
}

std::int8_t ClampFavour(std::int32_t v) {
  return static_cast<std::int8_t>(std::clamp(v, -100, 100));
}

// Friendship v in the band of the relation base, then in 0..100.
std::int16_t ClampFriendshipToBase(std::int32_t v, std::int32_t base) {
  // The base of the current tie is the floor: with base 60, 45 becomes 60 and 130 becomes 100. The
  // min and max keep the bounds in order, as std::clamp requires, if a parameter puts the base
  // above 100; the second clamp then brings the value back to 100.
  v = std::clamp(v, std::min(base, 100), std::max(base, 100));
  return static_cast<std::int16_t>(std::clamp(v, 0, 100));
}

template <class Visit>
bool AnyKyotenOfClan(const CSeiryoku* clan, Visit&& visit) {
  // Bases are reached through the corps of the clan, and the walk ends at the first one the
  // visitor accepts.
  for (const CGundan* corps : clan->GetGundanList())
    for (const CKyoten* base : corps->MemberBases())
      if (visit(base)) return true;
  return false;
}

// Some valid clan other than the player holds a pending negotiation from P whose kind
// passes the test.
template <class Test>
bool AnyPendingFrom(const CSeiryoku* p, Test&& test) {
  for (const CSeiryoku* q : GetWorld()->GetSeiryokuList()) {
    if (q == p || !IsValidRecord(q)) continue;
    // The record looked at is the one q keeps about P, not P's own about q.
    if (const SeiryokuRelation* r = KankeiOf(q, p); r != nullptr && test(*r)) return true;
  }
  return false;
}

// Without a world or game state this is null, and the store functions below then do nothing or
// answer false.
CGameState* RelationGameState() {
  CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

}  // namespace

// ---- relation record -----------------------------------------------------------------

std::int32_t GetRelationBase(const CSeiryoku* a, const CSeiryoku* b) {
  if (a == nullptr || b == nullptr) return 0;
  // Later lines override earlier ones, so the order ranks the ties: alliance, coalition, marriage,
  // vassalage. A clan that is both allied and married gets the marriage base even if the alliance
  // parameter is larger.
  std::int32_t base = 0;
  if (a->GetDoumeiMonths(b) > 0) base = GetParam(ParamId::GAIKOU_H07_BASE_DOUMEI);
  if (IsSameRengou(a, b)) base = GetParam(ParamId::GAIKOU_H07ZV_BASE_RENGOU);
  if (IsEngumi(a, b)) base = GetParam(ParamId::GAIKOU_H07_BASE_ENGUMI);
  if (a->GetSuzerain() == b || b->GetSuzerain() == a)
    base = GetParam(ParamId::GAIKOU_H07_BASE_JUUZOKU);
  return base;
}

void AddFriendship(CSeiryoku* a, const CSeiryoku* b, std::int32_t delta) {
  // The base is worked out anew on each change, so a tie should be in place before friendship is
  // changed. With base 60, a stored 30 plus 5 gives 35 and is lifted to 60. Only A's record toward
  // B changes.
  if (SeiryokuRelation* r = KankeiOf(a, b))
    r->friendship = ClampFriendshipToBase(r->friendship + delta, GetRelationBase(a, b));
}

void SetFriendship(CSeiryoku* a, const CSeiryoku* b, std::int32_t value) {
  if (SeiryokuRelation* r = KankeiOf(a, b))
    r->friendship = ClampFriendshipToBase(value, GetRelationBase(a, b));
}

std::int32_t GetFriendship(const CSeiryoku* a, const CSeiryoku* b) {
  const SeiryokuRelation* r = KankeiOf(a, b);
  return r != nullptr ? r->friendship : 0;
}

void AddFavour(CSeiryoku* a, CSeiryoku* b, std::int32_t delta) {
  if (!IsValidRecord(a) || !IsValidRecord(b)) return;
  SeiryokuRelation* ab = KankeiOf(a, b);
  SeiryokuRelation* ba = KankeiOf(b, a);
  // The two sides move in opposite directions and are clamped separately: 90 and -90 with a delta
  // of 20 become 100 and -100.
  ab->favour = ClampFavour(ab->favour + delta);
  ba->favour = ClampFavour(ba->favour - delta);
}

void SetFavour(CSeiryoku* a, CSeiryoku* b, std::int32_t value) {
  if (!IsValidRecord(a) || !IsValidRecord(b)) return;
  KankeiOf(a, b)->favour = ClampFavour(value);
  KankeiOf(b, a)->favour = ClampFavour(-value);
}

std::int32_t GetFavour(const CSeiryoku* a, const CSeiryoku* b) {
  if (!IsValidRecord(a) || !IsValidRecord(b)) return 0;
  return KankeiOf(a, b)->favour;
}

void AddAidContribution(CSeiryoku* a, CSeiryoku* b, std::int32_t delta) {
  if (a == nullptr || b == nullptr) return;
  // The sum is taken in 64 bits and capped at 100000 before it is narrowed. There is no lower
  // bound here, so a negative delta can take the counter below zero.
  const std::int64_t total = std::int64_t{a->GetEngunCounter(b)} + delta;
  a->SetEngunCounter(b,
                     static_cast<std::int32_t>(std::min<std::int64_t>(total, kAidContributionMax)));
}

void AddAidContributionScaled(CSeiryoku* a, CSeiryoku* b, std::int32_t x, std::int32_t y) {
  // y is a percentage and the fraction is dropped: x = 250 with y = 30 adds 75.
  AddAidContribution(a, b, static_cast<std::int32_t>(std::int64_t{x} * y / 100));
}

std::int32_t GetAidContribution(const CSeiryoku* a, const CSeiryoku* b) {
  return a != nullptr && b != nullptr ? a->GetEngunCounter(b) : 0;
}

// ---- pending negotiation ---------------------------------------------------------------

std::int32_t GetNegotiationDays(const CSeiryoku* a, const CSeiryoku* b) {
  // The defaults of these getters for a missing clan are the values ClearNegotiation writes, so
  // callers see a missing clan the same way as an empty negotiation.
  const SeiryokuRelation* r = KankeiOf(a, b);
  return r != nullptr ? r->negotiationDays : 0;
}
std::int32_t GetNegotiationKind(const CSeiryoku* a, const CSeiryoku* b) {
  const SeiryokuRelation* r = KankeiOf(a, b);
  return r != nullptr ? r->negotiationKind : -1;
}
std::int32_t GetNegotiationTerm(const CSeiryoku* a, const CSeiryoku* b) {
  const SeiryokuRelation* r = KankeiOf(a, b);
  return r != nullptr ? r->negotiationTerm : -1;
}
std::int32_t GetNegotiationExtra(const CSeiryoku* a, const CSeiryoku* b) {
  const SeiryokuRelation* r = KankeiOf(a, b);
  return r != nullptr ? r->negotiationExtra : -1;
}
CBushou* GetNegotiationPartnerBushou(const CSeiryoku* a, const CSeiryoku* b) {
  const SeiryokuRelation* r = KankeiOf(a, b);
  return r != nullptr ? r->partnerBushou : nullptr;
}
CBushou* GetNegotiationOwnBushou(const CSeiryoku* a, const CSeiryoku* b) {
  const SeiryokuRelation* r = KankeiOf(a, b);
  return r != nullptr ? r->ownBushou : nullptr;
}
std::int32_t GetNegotiationThirdClan(const CSeiryoku* a, const CSeiryoku* b) {
  const SeiryokuRelation* r = KankeiOf(a, b);
  return r != nullptr ? r->thirdClan : SeiryokuRelation::kNoThirdClan;
}

void SetNegotiationDays(CSeiryoku* a, const CSeiryoku* b, std::int32_t days) {
  // Out-of-range values are pulled to the nearest bound and not refused. The clamps here and in
  // the next two setters also keep the value within the signed byte it is cast to.
  if (SeiryokuRelation* r = KankeiOf(a, b))
    r->negotiationDays = static_cast<std::int8_t>(std::clamp(days, 0, 31));
}
void SetNegotiationKind(CSeiryoku* a, const CSeiryoku* b, std::int32_t kind) {
  if (SeiryokuRelation* r = KankeiOf(a, b))
    r->negotiationKind = static_cast<std::int8_t>(std::clamp(kind, -1, 9));
}
void SetNegotiationTerm(CSeiryoku* a, const CSeiryoku* b, std::int32_t term) {
  if (SeiryokuRelation* r = KankeiOf(a, b))
    r->negotiationTerm = static_cast<std::int8_t>(std::clamp(term, -1, 2));
}
void SetNegotiationExtra(CSeiryoku* a, const CSeiryoku* b, std::int32_t value) {
  // Unlike its neighbours, this value is not clamped, so the caller has to pass one that fits a
  // signed byte.
  if (SeiryokuRelation* r = KankeiOf(a, b)) r->negotiationExtra = static_cast<std::int8_t>(value);
}
void SetNegotiationThirdClan(CSeiryoku* a, const CSeiryoku* b, const CSeiryoku* x,
                             const CSeiryoku* g) {
  // Both clans have to be present for anything to be written, but only g's index is stored.
  if (x == nullptr || g == nullptr) return;
  if (SeiryokuRelation* r = KankeiOf(a, b)) r->thirdClan = static_cast<std::uint8_t>(g->GetIndex());
}
void SetNegotiationPartnerBushou(CSeiryoku* a, const CSeiryoku* b, CBushou* officer) {
  if (SeiryokuRelation* r = KankeiOf(a, b)) r->partnerBushou = officer;
}
void SetNegotiationOwnBushou(CSeiryoku* a, const CSeiryoku* b, CBushou* officer) {
  if (SeiryokuRelation* r = KankeiOf(a, b)) r->ownBushou = officer;
}

SeiryokuRelation* ClearNegotiation(CSeiryoku* a, const CSeiryoku* b) {
  SeiryokuRelation* r = KankeiOf(a, b);
  if (r == nullptr) return nullptr;
  r->negotiationDays = 0;
  // -1 marks an empty field, because 0 lies within the range the kind and term setters accept. The
  // record is returned so that a caller can go on working with it, or null if there is none.
  r->negotiationKind = -1;
  r->negotiationTerm = -1;
  r->negotiationExtra = -1;
  r->partnerBushou = nullptr;
  r->ownBushou = nullptr;
  r->thirdClan = SeiryokuRelation::kNoThirdClan;
  return r;
}

void ClearPlayerNegotiationResults(const CSeiryoku* p) {
  if (p == nullptr || !p->IsPlayer()) return;
  for (CSeiryoku* q : GetWorld()->GetSeiryokuList()) {
    if (q == p || !IsValidRecord(q)) continue;
    const std::int32_t kind = GetNegotiationKind(q, p);
    // Kinds 5 to 9 are the range PlayerHasPendingCoalitionNegotiation looks for; other pending
    // kinds stay as they are.
    if (kind >= 5 && kind <= 9) ClearNegotiation(q, p);
  }
}

// ---- marriage tie ------------------------------------------------------------------------

void GetEngumiBushouPair(const CSeiryoku* a, const CSeiryoku* b, CBushou*& out1, CBushou*& out2) {
  out1 = nullptr;
  out2 = nullptr;
  if (a == nullptr || b == nullptr) return;
  // The outputs are crossed: out1 comes from B's record about A and out2 from A's about B.
  // SetEngumiBushou stores x and y the same way round, so a pair read here can be compared with
  // what was set for the same order of clans.
  out1 = KankeiOf(b, a)->engumiBushou;
  out2 = KankeiOf(a, b)->engumiBushou;
}

void SetEngumiBushou(CSeiryoku* a, CSeiryoku* b, CBushou* x, CBushou* y) {
  if (a == nullptr || b == nullptr) return;
  SeiryokuRelation* ba = KankeiOf(b, a);
  SeiryokuRelation* ab = KankeiOf(a, b);
  const bool occupied = ba->engumiBushou != nullptr || ab->engumiBushou != nullptr;
  // Two officers are written only if both places are free, so an existing tie is not overwritten
  // by a new one. Replacing a tie takes two calls, the first with null officers, since a call with
  // a null officer is written in any case.
  if (!(x != nullptr && y != nullptr && occupied)) {
    ba->engumiBushou = x;
    ab->engumiBushou = y;
  }
  RelationCache::GetInstance().MarkPairsStale();
}

// ---- predicates ----------------------------------------------------------------------------

bool IsSuzerain(const CSeiryoku* a, const CSeiryoku* b) {
  return a != nullptr && b != nullptr && a->GetSuzerain() == b;
}

bool HasSuzerain(const CSeiryoku* a) { return a != nullptr && a->GetSuzerain() != nullptr; }

bool IsRivalRengou(const CSeiryoku* a, const CSeiryoku* b) {
  // Two clans without a coalition are not rivals, nor is a clan in one against a clan in none.
  return a != nullptr && b != nullptr && a->GetRengou() != nullptr && b->GetRengou() != nullptr &&
         a->GetRengou() != b->GetRengou();
}

bool IsPlayerRengou(const CRengou* coalition) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  // The null test on the coalition matters: without it, a null argument would match a player who
  // belongs to none.
  return player != nullptr && coalition != nullptr && player->GetRengou() == coalition;
}

bool HasFriendlyTie(const CSeiryoku* a, const CSeiryoku* b) {
  if (a == nullptr || b == nullptr) return false;
  // A shared coalition does not count here; IsFriendlyClan adds it. Alliance months are read from
  // A's side, while vassalage counts in either direction.
  return a->GetDoumeiMonths(b) > 0 || IsEngumi(a, b) || a->GetSuzerain() == b ||
         b->GetSuzerain() == a;
}

bool IsFriendlyClan(const CSeiryoku* a, const CSeiryoku* b) {
  return HasFriendlyTie(a, b) || IsSameRengou(a, b);
}

bool HasFriendlySuzerainTie(const CSeiryoku* a, const CSeiryoku* b) {
  if (a == nullptr || b == nullptr) return false;
  const CSeiryoku* s = a->GetSuzerain();
  const CSeiryoku* t = b->GetSuzerain();
  // Looks one step up on one side at a time: A's suzerain against B, or A against B's suzerain. A
  // tie between the two suzerains alone is not enough.
  return (s != nullptr && HasFriendlyTie(s, b)) || (t != nullptr && HasFriendlyTie(a, t));
}

bool HasFriendlyTieOrCeasefire(const CSeiryoku* a, const CSeiryoku* b) {
  return HasFriendlyTie(a, b) || (a != nullptr && b != nullptr && a->GetTeisenMonths(b) > 0);
}

bool IsMarriageFree(const CSeiryoku* a, const CSeiryoku* b) {
  return IsValidRecord(a) && IsValidRecord(b) && !IsEngumi(a, b);
}

bool IsEligibleGroom(const CBushou* officer, const CSeiryoku* clan) {
  if (!IsValidRecord(officer) || !IsValidRecord(clan)) return false;
  return officer->GetSeiryoku() == clan && !officer->IsFemale() && officer->IsGeneral() &&
         !officer->HasSpouse() && CBushou::IsKin(officer, clan->GetDaimyou());
}

bool IsWithinReach(const CSeiryoku* a, const CSeiryoku* b, std::int32_t distance) {
  if (a == nullptr || b == nullptr) return false;
  // Squared distances are compared, which avoids a square root. The limit is 64-bit because a
  // distance of 50000 already squares to 2,500,000,000, beyond a 32-bit int. One pair of bases at
  // or under the limit is enough, and a clan without bases is out of reach.
  const std::int64_t limit = std::int64_t{distance} * distance;
  return AnyKyotenOfClan(a, [&](const CKyoten* own) {
    return AnyKyotenOfClan(b, [&](const CKyoten* other) {
      return SquaredDistance(own->GetPosition(), other->GetPosition()) <= limit;
    });
  });
}

bool IsGaikouTarget(const CSeiryoku* a, const CSeiryoku* b) {
  if (a == nullptr || b == nullptr || a == b) return false;
  // The effect is checked for A only and lifts the distance limit, so the answer can differ when
  // the two clans are swapped.
  return GetClanEffect(a, kGaikouReachEffect, false) != 0 ||
         IsWithinReach(a, b, GetParam(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI));
}

bool PlayerHasPendingWithdrawal(const CSeiryoku* p) {
  return p != nullptr && p->IsPlayer() &&
         AnyPendingFrom(p, [](const SeiryokuRelation& r) { return r.negotiationKind == 9; });
}

bool PlayerHasPendingCoalitionNegotiation(const CSeiryoku* p) {
  return p != nullptr && p->IsPlayer() && AnyPendingFrom(p, [](const SeiryokuRelation& r) {
           return r.negotiationKind >= 5 && r.negotiationKind <= 9;
         });
}

bool PlayerHasPendingFoundingAgainst(const CSeiryoku* x) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (player == nullptr || x == nullptr) return false;
  const std::int32_t id = x->GetIndex();
  return AnyPendingFrom(player, [id](const SeiryokuRelation& r) {
    // In these two kinds the third clan is the one the founding is aimed at, matched by index.
    return (r.negotiationKind == 5 || r.negotiationKind == 6) && r.thirdClan == id;
  });
}

bool IsNearPendingFounding(const CSeiryoku* p) {
  if (p == nullptr) return false;
  for (const CSeiryoku* q : GetWorld()->GetSeiryokuList()) {
    // The circle is P itself, its friends and the clans it has a ceasefire with. One kind 6
    // negotiation held by a member of the circle is enough, whichever other valid clan sent it.
    const bool inCircle =
        q == p || HasFriendlyTie(p, q) || (q != nullptr && p->GetTeisenMonths(q) > 0);
    if (!inCircle) continue;
    for (const CSeiryoku* sender : GetWorld()->GetSeiryokuList())
      if (sender != q && IsValidRecord(sender) && GetNegotiationKind(q, sender) == 6) return true;
  }
  return false;
}

// ---- friendship building ---------------------------------------------------------------

std::int32_t GetKousakuBand(std::int32_t friendship) {
  constexpr std::array<std::int32_t, 5> kLimits = {20, 40, 60, 80, 100};
  for (std::int32_t i = 0; i < 5; ++i)
    if (friendship < kLimits[static_cast<std::size_t>(i)]) return i;
  return 4;
}

std::int32_t GetKousakuCoefficient(std::int32_t friendship) {
  constexpr std::array<ParamId, 5> kKeys = {
      ParamId::GAIKOU_H07_KOUSAKU_JOUSHOUKEISUU_0, ParamId::GAIKOU_H07_KOUSAKU_JOUSHOUKEISUU_1,
      ParamId::GAIKOU_H07_KOUSAKU_JOUSHOUKEISUU_2, ParamId::GAIKOU_H07_KOUSAKU_JOUSHOUKEISUU_3,
      ParamId::GAIKOU_H07_KOUSAKU_JOUSHOUKEISUU_4};
  return GetParam(kKeys[static_cast<std::size_t>(GetKousakuBand(friendship))]);
}

std::int32_t GetKousakuGain(std::int32_t friendship, std::int32_t points) {
  // The coefficient is a percentage, so 40 points at 150 give 60. It is taken from the starting
  // friendship and does not change when the gain crosses into another band.
  return static_cast<std::int32_t>(std::int64_t{points} * GetKousakuCoefficient(friendship) / 100);
}

std::int32_t GetKousakuPointsNeeded(std::int32_t friendship, std::int32_t gain) {
  const std::int32_t c = GetKousakuCoefficient(friendship);
  // The parameter's range starts at 1; a table edited to 0 must not divide by zero.
  if (c <= 0) return 0;
  // Rounds up, so that GetKousakuGain gives back at least the wanted gain. For a gain of 10 at a
  // coefficient of 30, (1000 + 29) / 30 is 34 points, which yield 10; 33 would yield only 9.
  return static_cast<std::int32_t>((std::int64_t{gain} * 100 + c - 1) / c);
}

// ---- small clan values -------------------------------------------------------------------

void RaiseCooperationMonths(CSeiryoku* a, std::int32_t months) {
  // The counter is only ever raised, so a shorter cooperation cannot cut a longer one short. The
  // result is capped at 120 months.
  if (a != nullptr && a->GetCountdown() < months)
    a->SetCountdown(std::min(months, kCooperationMonthsMax));
}

std::int32_t GetCooperationMonths(const CSeiryoku* a) {
  return a != nullptr ? a->GetCountdown() : 0;
}

void SetScriptedAttitude(CSeiryoku* a, std::int32_t attitude, std::int32_t points,
                         std::int32_t months, const char* text) {
  if (a == nullptr) return;
  // ScriptedFactor reads these values back: the attitude as the stance index, then the points,
  // then the months, which have to be at least 1 for the entry to score.
  a->SetDiplomacyValue(attitude);
  a->SetDiplomacyShort1(static_cast<std::int16_t>(points));
  a->SetDiplomacyShort2(static_cast<std::int16_t>(months));
  // A null text or one of 64 characters or more leaves the earlier text in place, though the
  // values above have already been written.
  if (text != nullptr && std::strlen(text) < kScriptedTextChars) a->SetDiplomacyText(text);
}

void IncrementVassalMonths(CSeiryoku* a) {
  if (a != nullptr && a->GetMainGundanByte() < kVassalMonthsMax)
    a->SetMainGundanByte(static_cast<std::uint8_t>(a->GetMainGundanByte() + 1));
}

// ---- game-state stores -------------------------------------------------------------------

void AddClanPairSlot(const CGameDate& date, CSeiryoku* a, CSeiryoku* b, std::int32_t code) {
  CGameState* state = RelationGameState();
  if (state == nullptr) return;
  // The first free slot is used; if there is none, the oldest entry gives way. With dates at 500,
  // 300 and 300 hours the second slot is chosen, since only a strictly older date replaces the
  // candidate. As -1 marks a free slot, it cannot serve as a code to store.
  std::int32_t chosen = -1;
  std::int32_t oldest = 0;
  std::int32_t oldestHours = 0;
  for (std::int32_t i = 0; i < CGameState::kClanPairSlots; ++i) {
    const CGameState::ClanPairSlot& slot = state->GetClanPairSlot(i);
    if (slot.value == -1) {
      chosen = i;
      break;
    }
    const std::int32_t hours = slot.date.ToHours();
    if (i == 0 || hours < oldestHours) {
      oldest = i;
      oldestHours = hours;
    }
  }
  state->SetClanPairSlot(chosen >= 0 ? chosen : oldest, date, a, b, code);
}

void ClearClanPairSlots(const CSeiryoku* x, const CSeiryoku* y, std::int32_t code) {
  CGameState* state = RelationGameState();
  if (state == nullptr) return;
  for (std::int32_t i = 0; i < CGameState::kClanPairSlots; ++i) {
    const CGameState::ClanPairSlot& slot = state->GetClanPairSlot(i);
    // All three values have to match exactly, and the loop goes on after a hit so that duplicates
    // are removed too. Null is no wildcard here, unlike in HasClanPairSlot.
    if (slot.IsInUse() && slot.first == x && slot.second == y && slot.value == code)
      state->ResetClanPairSlot(i);
  }
}

bool HasClanPairSlot(const CSeiryoku* x, const CSeiryoku* y, std::int32_t code) {
  CGameState* state = RelationGameState();
  if (state == nullptr) return false;
  for (std::int32_t i = 0; i < CGameState::kClanPairSlots; ++i) {
    const CGameState::ClanPairSlot& slot = state->GetClanPairSlot(i);
    // A null clan matches any clan in that place and code -1 matches any code, so callers can ask
    // broad questions such as whether P has any slot against C.
    if (slot.IsInUse() && (x == nullptr || slot.first == x) && (y == nullptr || slot.second == y) &&
        (code == -1 || slot.value == code))
      return true;
  }
  return false;
}

void SetRengouStatus(const CGameDate& date, std::int32_t slot, std::int32_t status) {
  if (CGameState* state = RelationGameState()) state->FillCoalitionRecord(date, slot, status);
}

bool IsInRengouStatus(std::int32_t slot, const CSeiryoku* clan) {
  CGameState* state = RelationGameState();
  if (state == nullptr || slot < 0 || slot >= 2 || !state->IsCoalitionRecordActive(slot))
    return false;
  const CGameState::CoalitionRecord& record = state->GetCoalitionRecord(slot);
  // Only states 3 and 4 count here, whereas HasRengouStatus accepts any state except -1. With a
  // null clan the question is just whether the slot is in one of these states.
  if (record.state != 3 && record.state != 4) return false;
  if (clan == nullptr) return true;
  const std::int32_t id = clan->GetIndex();
  // A clan belongs to the record if the marker at its index holds that same index. The range test
  // comes first so that the index cannot leave the array.
  return id >= 0 && id < CSeiryoku::kCount && record.markers[id] == id;
}

bool IsInAnyRengouStatus(const CSeiryoku* clan) {
  return IsInRengouStatus(0, clan) || IsInRengouStatus(1, clan);
}

bool HasRengouStatus(std::int32_t slot) {
  CGameState* state = RelationGameState();
  return state != nullptr && slot >= 0 && slot < 2 && state->IsCoalitionRecordActive(slot) &&
         state->GetCoalitionRecord(slot).state != -1;
}

std::int32_t GetCommandFriendship(std::int32_t kind) {
  // These command numbers are not the negotiation kinds: 5 reads the TEISEN parameter here, while
  // a negotiationKind of 5 is in the coalition range. A kind without a case needs 0, which any
  // friendship kept in 0..100 meets.
  switch (kind) {
    case 0:
      return GetParam(ParamId::GAIKOU_H07_COMMAND_ENGUN);
    case 1:
      return GetParam(ParamId::GAIKOU_H07_COMMAND_DOUMEI0);
    case 2:
      return GetParam(ParamId::GAIKOU_H07_COMMAND_ENGUMI);
    case 3:
    case 5:
      return GetParam(ParamId::GAIKOU_H07_COMMAND_TEISEN);
    case 4:
      return GetParam(ParamId::GAIKOU_H07ZV_COMMAND_WAKAI);
    case 9:
    case 10:
    case 11:
    case 12:
      return GetParam(ParamId::GAIKOU_H07ZV_COMMAND_RENGOU_0);
    default:
      return 0;
  }
}

bool CheckCommandFriendship(const CSeiryoku* a, const CSeiryoku* b, std::int32_t kind,
                            std::int32_t& term) {
  term = 0;
  if (a == b) return false;
  // What counts is how B, the clan being asked, feels about A, not the other way round.
  const std::int32_t f = GetFriendship(b, a);
  if (kind == 1) {
    // The higher bar is tested first so that the longest term reached wins. With bars of 40, 60
    // and 80, a friendship of 65 passes with term 1, 85 with term 2, and 45 passes with term 0.
    if (f >= GetParam(ParamId::GAIKOU_H07_COMMAND_DOUMEI2))
      term = 2;
    else if (f >= GetParam(ParamId::GAIKOU_H07_COMMAND_DOUMEI1))
      term = 1;
  }
  return f >= GetCommandFriendship(kind);
}
