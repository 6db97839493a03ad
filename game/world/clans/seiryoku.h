// CSeiryoku: the record of one clan (a daimyou house), 120 per game, in use while it has
// a lord; with the accessors through which the game reads and changes it.
//
// The record holds the clan's identity, its corps slots and member lists, a relation
// entry toward every clan, the agreement tables kept per clan, its policy bits, trait
// values and effect totals, the diplomacy and court bookkeeping and a flag word. The
// setters of suzerain, coalition, alliance, ceasefire and reinforcement months mark the
// relation cache's clan pairs stale.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/turn/game_date.h"
#include "game/world/world_cursors.h"
#include "game/world/world_record.h"

#include <algorithm>
#include <array>
#include <cstdint>

class CArchive;
class CBushou;
class CGundan;
class CKahou;
class CKyoten;
class CMapObject;
class CRengou;
class CSeiryoku;
class CSeisaku;
class CTokusei;

// Archive versions the clan's saved part branches on.
enum class SeiryokuArchiveVersion : std::int32_t {
  InvasionState = 21,    // the invasion state follows the court values
  AttitudeReasons = 28,  // the three attitude reason texts close the record
  AllCorpsSlots = 34,    // every corps slot is saved with its count (before: slots 0..7)
};

// One clan's relation record toward another clan (indexed by the other clan's id; the
// entry at the clan's own id is never used). The fields from thirdClan on describe one
// pending negotiation that the other clan sent to this one and are cleared together.
// Saved as 14 bytes in field order.
struct SeiryokuRelation {
  static constexpr std::uint8_t kNoThirdClan = 255;

  // This clan's side of a marriage tie with the other clan; the tie holds while both
  // sides name an officer.
  CBushou* engumiBushou = nullptr;
  std::int16_t friendship = 0;  // 0..100
  // -100..100: positive when the other clan owes this clan, negative when this clan owes.
  std::int8_t favour = 0;
  std::uint8_t thirdClan = kNoThirdClan;  // third clan of a kind-5/6 negotiation
  CBushou* partnerBushou = nullptr;       // the proposing clan's officer (marriage)
  CBushou* ownBushou = nullptr;           // this clan's officer (marriage)
  std::int8_t negotiationDays = 0;        // 0..31
  std::int8_t negotiationKind = -1;       // -1 none, else the proposal kind 0..9
  std::int8_t negotiationTerm = -1;       // -1..2, term class of an alliance proposal
  std::int8_t negotiationExtra = -1;      // 0 for a recorded kind-5/6 negotiation

  std::int16_t GetFriendship() const { return friendship; }
};

// An agreement table: clan -> positive months or counter, in ascending clan id order.
using SeiryokuAgreementMap = GameMap<CSeiryoku*, std::int32_t>;

class CSeiryoku final : public CWorldRecord {
 public:
  static constexpr int kType = 10;
  static constexpr std::int32_t kCount = 120;
  static constexpr std::int32_t kGundanSlots = 11;
  static constexpr std::int32_t kNameChars = 20;
  static constexpr std::int32_t kTokuseiCount = 247;
  static constexpr std::int32_t kEffectCount = 64;
  static constexpr std::int32_t kPolicyWords = 3;
  static constexpr std::int32_t kReasonChars = 62;
  static constexpr std::int32_t kDiplomacyTextChars = 63;

  // Flag bits.
  static constexpr std::uint16_t kFlagPlayer = 0x2;
  static constexpr std::uint16_t kFlagScriptA = 0x4;
  static constexpr std::uint16_t kFlagScriptB = 0x8;
  static constexpr std::uint16_t kFlagInnovationFixed = 0x10;
  static constexpr std::uint16_t kFlagPolicyGate1 = 0x100;
  static constexpr std::uint16_t kFlagPolicyGate2 = 0x200;
  static constexpr std::uint16_t kFlagMaidenMarriedAway = 0x400;
  static constexpr std::uint16_t kRestCounterMask = 0xE0;
  static constexpr std::int32_t kRestCounterShift = 5;
  // The informing cooldown: months before a disloyal officer of the clan may inform the
  // player again.
  static constexpr std::uint16_t kMikkokuCooldownMask = 0x3000;
  static constexpr std::int32_t kMikkokuCooldownShift = 12;

  CSeiryoku();
  ~CSeiryoku() override = default;

  // ---- world record operations
  int GetType() const override { return kType; }
  bool IsValid() const override { return daimyou_ != nullptr; }
  void Relink() override {}
  bool Serialize(CArchive& archive) override;
  bool SerializeFixed(CArchive& archive) override;
  void Refresh() override { Relink(); }
  // "%s Clan" with the name, in a scratch text buffer.
  const char* GetName() const override;
  // The name with plain vowels for the long-vowel letters, in a scratch text buffer.
  const char* GetPlainName() const;
  // "%s\nClan" with the name: the two-line caption of the pages and lists, in a scratch
  // text buffer.
  const char* GetClanCaption() const;

  // Every field but date 4 to its initial value; the corps slots stay 11.
  void Reset();
  // Clears the reinforcement target entries whose base is no longer an active map object.
  void DropInactiveEngunTargets();

  // ---- identity and links
  // Clan id 0..119: the record's position in the world's clan table (-1 outside it),
  // remembered once found since records never move.
  std::int32_t GetIndex() const { return index_ >= 0 ? index_ : FindIndex(); }
  CBushou* GetDaimyou() const { return daimyou_; }
  void SetDaimyou(CBushou* lord) { daimyou_ = lord; }
  CSeiryoku* GetSuzerain() const { return suzerain_; }
  void SetSuzerain(CSeiryoku* suzerain);
  CSeiryoku* GetSecondSeiryoku() const { return secondSeiryoku_; }
  void SetSecondSeiryoku(CSeiryoku* s) { secondSeiryoku_ = s; }
  std::int32_t GetHouseCode() const { return houseCode_; }
  void SetHouseCode(std::int32_t code) { houseCode_ = code; }
  const char* GetRawName() const { return name_.data(); }
  // The map object where the lord is, null for an invalid clan; and its map position.
  CMapObject* GetDaimyouLocation() const;
  MapPoint GetDaimyouPosition() const;
  // Through corps slot 0: the display name of that corps' clan's lord, or "".
  const char* GetDaimyouNameText() const;
  // The clan's officer (of BushouBegin(0)..BushouEnd(0)) that comes first when they are
  // sorted by leadership, valor, intelligence or politics, highest first (the first of equals
  // in the walk); null without officers.
  CBushou* GetTopTousotsuBushou() const;
  CBushou* GetTopBuyuuBushou() const;
  CBushou* GetTopChiryakuBushou() const;
  CBushou* GetTopSeijiBushou() const;
  // With a lord, the name becomes his family-name text.
  void SetNameFromDaimyou();
  // Copies at most 20 characters and the terminator; returns the position just past the
  // copied text in the source (past its terminator when the whole text fitted).
  const char* SetName(const char* text);
  CKyoten* GetHomeBase() const { return homeBase_; }
  void SetHomeBase(CKyoten* base) { homeBase_ = base; }
  CBushou* GetFounder() const { return founder_; }
  void SetFounder(CBushou* founder) { founder_ = founder; }
  CBushou* GetOfficerLink() const { return officerLink_; }
  void SetOfficerLink(CBushou* b) { officerLink_ = b; }
  // Crest picture id: crest + 28532 for argument 1, else crest + 28783.
  std::int32_t GetKamonPictureId(std::int32_t variant) const;
  std::int32_t GetKamon() const { return kamon_; }
  void SetKamon(std::int32_t kamon) { kamon_ = kamon; }
  bool IsKamon(std::int32_t kamon) const { return kamon_ == kamon; }
  // The two fixed crest tests of the event conditions.
  bool IsKamon75() const { return kamon_ == 75; }
  bool IsKamon124() const { return kamon_ == 124; }
  std::int32_t GetKamonVariant() const { return kamonVariant_; }
  void SetKamonVariant(std::int32_t v) { kamonVariant_ = v; }
  std::int32_t GetColourIndex() const { return colour_; }
  void SetColourIndex(std::int32_t colour) { colour_ = colour; }
  // The clan colour of the colour index, tone-corrected for the display; 0 for an index
  // outside the table (a clan without a colour).
  std::uint32_t GetColour() const;
  std::int32_t GetSignedValue() const { return signedValue_; }
  void SetSignedValue(std::int32_t v) { signedValue_ = v; }

  // ---- corps
  // Corps in slot i (0..10); null outside.
  CGundan* GetGundan(std::int32_t slot) const;
  // Places a corps in the first free slot (from slot 2 with keepFirstTwo); nothing when it
  // holds a slot already or no slot is free.
  void AddGundan(CGundan* gundan, bool keepFirstTwo);
  // Clears the corps' slot, drops it from the corps list and moves a lord's corps to slot 0.
  void RemoveGundan(CGundan* gundan);
  std::int32_t GetGundanCount() const { return static_cast<std::int32_t>(gundanList_.size()); }
  const GameList<CGundan*>& GetGundanList() const { return gundanList_; }
  std::int32_t GetGundanSlotCount() const { return static_cast<std::int32_t>(gundanSlots_.size()); }
  // Member bases of all corps, or only the main castles.
  std::int32_t CountKyoten(bool honjouOnly) const;
  // Member bases that are main castles, counted base by base over every corps.
  std::int32_t CountHonjou() const;
  // Soldiers of all member bases and of the units kept at them.
  std::int32_t CountSoldiers() const;
  // Sum over the corps of stock i (0 gold, 1..3 the further stocks).
  std::int32_t SumGundanStock(std::int32_t i) const;
  std::int32_t SumGundanGold() const { return SumGundanStock(0); }
  // Sum over all member bases of all corps of the base's per-index value n.
  std::int32_t SumKyotenSlotValue(std::int32_t n) const;
  // Sum over the corps of the corps' per-base sum with a and b.
  std::int32_t SumKyotenValue(std::int32_t a, std::int32_t b) const;
  // The byte field of the corps in slot 0; nothing, and 0, while slot 0 is empty.
  void SetMainGundanByte(std::uint8_t value);
  std::uint8_t GetMainGundanByte() const;

  // ---- cursors over every member base of every corps, corps by corps
  // The residents of a category: each base's own list, the officers of its stationed units
  // and, for category 0, the officers of the orders of its second object list.
  SeiryokuResidentCursor BushouBegin(std::int32_t category) const {
    return SeiryokuCursorBegin(gundanList_, KyotenResidentsLoad{category});
  }
  SeiryokuResidentCursor BushouEnd(std::int32_t category) const {
    return SeiryokuCursorEnd(gundanList_, KyotenResidentsLoad{category});
  }
  // Each base's own resident list of a category, without its units.
  SeiryokuResidentListCursor ResidentListsBegin(std::int32_t category) const {
    return SeiryokuCursorBegin(gundanList_, KyotenResidentListLoad{category});
  }
  SeiryokuResidentListCursor ResidentListsEnd(std::int32_t category) const {
    return SeiryokuCursorEnd(gundanList_, KyotenResidentListLoad{category});
  }
  // The orders of each base's first object list (orders that keep their officers there).
  SeiryokuOrderCursor BaseOrdersBegin() const {
    return SeiryokuCursorBegin(gundanList_, KyotenFirstObjectsLoad{});
  }
  SeiryokuOrderCursor BaseOrdersEnd() const {
    return SeiryokuCursorEnd(gundanList_, KyotenFirstObjectsLoad{});
  }
  // The orders of each base's second object list (orders whose officers are away).
  SeiryokuSecondListCursor BaseOrders2Begin() const {
    return SeiryokuCursorBegin(gundanList_, KyotenSecondObjectsLoad{});
  }
  SeiryokuSecondListCursor BaseOrders2End() const {
    return SeiryokuCursorEnd(gundanList_, KyotenSecondObjectsLoad{});
  }
  // The army units raised from each base.
  SeiryokuGarrisonCursor GarrisonBegin() const {
    return SeiryokuCursorBegin(gundanList_, KyotenButaiLoad{});
  }
  SeiryokuGarrisonCursor GarrisonEnd() const {
    return SeiryokuCursorEnd(gundanList_, KyotenButaiLoad{});
  }
  // The tribes attached to each base, walked through the clan-bases cursor.
  SeiryokuKyotenCursor<KyotenKokujinLoad> KokujinBegin() const {
    return SeiryokuKyotenCursorBegin(this, KyotenKokujinLoad{});
  }
  SeiryokuKyotenCursor<KyotenKokujinLoad> KokujinEnd() const {
    return SeiryokuKyotenCursorEnd(this, KyotenKokujinLoad{});
  }

  // ---- officer and treasure lists
  void AddUnderage(CBushou* b) { underage_.push_back(b); }
  void RemoveUnderage(CBushou* b) { underage_.remove(b); }
  const GameList<CBushou*>& GetUnderage() const { return underage_; }
  void AddHime(CBushou* b) { maidens_.push_back(b); }
  void RemoveHime(CBushou* b) { maidens_.remove(b); }
  const GameList<CBushou*>& GetHime() const { return maidens_; }
  GameList<CBushou*>& HostagesGiven() { return hostagesGiven_; }
  GameList<CBushou*>& OfficersHeld() { return officersHeld_; }
  void AddKahou(CKahou* k) { kahou_.push_back(k); }
  void RemoveKahou(CKahou* k) { kahou_.remove(k); }
  const GameList<CKahou*>& GetKahouList() const { return kahou_; }
  // Treasures whose state (two low bits) is 1.
  std::int32_t CountKahou() const;

  // ---- relations and agreements
  // The relation entry about clan id 0..119; null for any other id.
  SeiryokuRelation* GetRelation(std::int32_t clanId) {
    return clanId >= 0 && clanId < kCount ? &relations_[static_cast<std::size_t>(clanId)] : nullptr;
  }
  const SeiryokuRelation* GetRelation(std::int32_t clanId) const {
    return clanId >= 0 && clanId < kCount ? &relations_[static_cast<std::size_t>(clanId)] : nullptr;
  }
  // True when this clan's relation entry for the other holds a marriage tie.
  bool HasMarriageTieWith(const CSeiryoku* other) const;

  std::int32_t GetDoumeiMonths(const CSeiryoku* c) const { return Get(doumei_, c); }
  void SetDoumeiMonths(CSeiryoku* c, std::int32_t months);
  std::int32_t GetTeisenMonths(const CSeiryoku* c) const { return Get(teisen_, c); }
  void SetTeisenMonths(CSeiryoku* c, std::int32_t months);
  std::int32_t GetEngunMonths(const CSeiryoku* c) const { return Get(engunMonths_, c); }
  void SetEngunMonths(CSeiryoku* c, std::int32_t months);
  std::int32_t GetKousenMonths(const CSeiryoku* c) const { return Get(kousen_, c); }
  void SetKousenMonths(CSeiryoku* c, std::int32_t months) { Set(kousen_, c, months); }
  std::int32_t GetShiseiIkouMonths(const CSeiryoku* c) const { return Get(shiseiIkou_, c); }
  void SetShiseiIkouMonths(CSeiryoku* c, std::int32_t months) { Set(shiseiIkou_, c, months); }
  std::int32_t GetEngunCounter(const CSeiryoku* c) const { return Get(engunCounter_, c); }
  void SetEngunCounter(CSeiryoku* c, std::int32_t n) { Set(engunCounter_, c, n); }
  const SeiryokuAgreementMap& GetDoumeiTable() const { return doumei_; }
  const SeiryokuAgreementMap& GetTeisenTable() const { return teisen_; }
  const SeiryokuAgreementMap& GetEngunTable() const { return engunMonths_; }
  const SeiryokuAgreementMap& GetKousenTable() const { return kousen_; }
  const SeiryokuAgreementMap& GetShiseiIkouTable() const { return shiseiIkou_; }

  // Reinforcement targets per requesting clan id; null / ignored above 119.
  CKyoten* GetEngunTarget(std::int32_t clanId) const {
    return clanId >= 0 && clanId < kCount ? engunTargets_[static_cast<std::size_t>(clanId)]
                                          : nullptr;
  }
  CKyoten* GetEngunDefence(std::int32_t clanId) const {
    return clanId >= 0 && clanId < kCount ? engunDefences_[static_cast<std::size_t>(clanId)]
                                          : nullptr;
  }
  // Some clan's entry names a base to defend (a read of the table alone).
  bool HasEngunDefence() const {
    return std::any_of(engunDefences_.begin(), engunDefences_.end(),
                       [](const CKyoten* base) { return base != nullptr; });
  }
  void SetEngunTarget(std::int32_t clanId, CKyoten* base);
  void SetEngunDefence(std::int32_t clanId, CKyoten* base);

  CRengou* GetRengou() const { return rengou_; }
  // Stores the coalition and marks the relation cache stale.
  void SetRengou(CRengou* rengou);
  // The same under the name the diplomacy rules use.
  void SetCoalition(CRengou* rengou) { SetRengou(rengou); }
  bool IsRengouLeader() const;
  bool IsInPlayerRengou() const;

  // ---- policies, effects and traits (ids whose word index is above 2 are ignored)
  bool IsPolicyAdopted(std::int32_t id) const { return TestBit(adoptedPolicies_, id); }
  // The adopted ids as bits, 32 ids a word from id 0.
  const std::array<std::uint32_t, kPolicyWords>& AdoptedPolicyWords() const {
    return adoptedPolicies_;
  }
  void SetPolicyAdopted(std::int32_t id, bool on) { SetBit(adoptedPolicies_, id, on); }
  bool IsPolicyInForce(std::int32_t id) const { return TestBit(policiesInForce_, id); }
  void SetPolicyInForce(std::int32_t id, bool on) { SetBit(policiesInForce_, id, on); }
  CSeisaku* GetCurrentPolicy() const { return currentPolicy_; }
  void SetCurrentPolicy(CSeisaku* p) { currentPolicy_ = p; }
  void ClearEffects() { effects_.fill(0); }
  void AddEffect(std::int32_t n, std::int32_t delta);
  std::int32_t GetEffect(std::int32_t n) const {
    return n >= 0 && n < kEffectCount ? effects_[n] : 0;
  }
  std::int32_t GetTokuseiValue(std::int32_t i) const { return tokusei_[ClampTokusei(i)]; }
  // Adds a delta and clamps to 0..99; a rise of the player clan's value is reported to
  // the achievement record.
  void AddTokuseiValue(std::int32_t i, std::int32_t delta);

  // ---- flags
  std::uint16_t GetFlags() const { return flags_; }
  // Bit n of the flag word. Clan flags are numbered 0..95, but the record keeps only the
  // 16 bits of its flag word, so the higher ones read false.
  bool TestFlag(std::int32_t n) const { return n >= 0 && n < 16 && (flags_ >> n & 1u) != 0; }
  bool IsPlayer() const { return (flags_ & kFlagPlayer) != 0; }
  void SetPlayer(bool on) { SetFlag(kFlagPlayer, on); }
  bool IsScriptFlagA() const { return (flags_ & kFlagScriptA) != 0; }
  bool IsScriptFlagB() const { return (flags_ & kFlagScriptB) != 0; }
  bool IsInnovationFixed() const { return (flags_ & kFlagInnovationFixed) != 0; }
  void SetInnovationFixed(bool on) { SetFlag(kFlagInnovationFixed, on); }
  void SetPolicyGate1(bool on) { SetFlag(kFlagPolicyGate1, on); }
  void SetPolicyGate2(bool on) { SetFlag(kFlagPolicyGate2, on); }
  bool IsMaidenMarriedAway() const { return (flags_ & kFlagMaidenMarriedAway) != 0; }
  void SetMaidenMarriedAway(bool on) { SetFlag(kFlagMaidenMarriedAway, on); }
  // The rest counter, bits 5..7 of the flag word (0..7); also the attack cool-down after a
  // capture. The setter clamps, so a count beyond 7 never wraps to "no rest".
  std::int32_t GetRestCounter() const { return (flags_ & kRestCounterMask) >> kRestCounterShift; }
  void SetRestCounter(std::int32_t count) {
    const std::uint32_t bits = static_cast<std::uint32_t>(std::clamp(count, 0, 7))
                               << kRestCounterShift;
    flags_ = static_cast<std::uint16_t>((flags_ & ~kRestCounterMask) | bits);
  }
  // The informing cooldown, bits 12..13 of the flag word (0..3; the setter clamps).
  std::int32_t GetMikkokuCooldown() const {
    return (flags_ & kMikkokuCooldownMask) >> kMikkokuCooldownShift;
  }
  void SetMikkokuCooldown(std::int32_t months) {
    const std::uint32_t bits = static_cast<std::uint32_t>(std::clamp(months, 0, 3))
                               << kMikkokuCooldownShift;
    flags_ = static_cast<std::uint16_t>((flags_ & ~kMikkokuCooldownMask) | bits);
  }
  // Lowers the rest counter by 1, not below 0 (the month-end step).
  void DecrementRestCounter() {
    if (GetRestCounter() > 0) SetRestCounter(GetRestCounter() - 1);
  }

  // ---- bookkeeping (clamped setters store the clamped argument)
  // Small value 1 is the clan's recorded main-castle count, written at game start and at a
  // lord's succession.
  std::uint8_t GetSmallValue1() const { return smallValue1_; }
  void SetSmallValue1(std::uint8_t v) { smallValue1_ = v; }
  std::uint8_t GetSmallValue2() const { return smallValue2_; }
  void SetSmallValue2(std::int32_t v) {
    smallValue2_ = static_cast<std::uint8_t>(Clamp(v, 0, 100));
  }
  std::uint8_t GetCountdown() const { return countdown_; }
  void SetCountdown(std::int32_t v) { countdown_ = static_cast<std::uint8_t>(Clamp(v, 0, 120)); }
  // Entry i of the small table; an index outside 0..15 reads and writes entry 0.
  std::uint8_t GetSmallTable(std::int32_t i) const { return smallTable_[i >= 0 && i < 16 ? i : 0]; }
  void SetSmallTable(std::int32_t i, std::int32_t v) {
    smallTable_[i >= 0 && i < 16 ? i : 0] = static_cast<std::uint8_t>(Clamp(v, 0, 127));
  }
  std::int32_t GetAttitude() const { return attitude_; }
  void SetAttitude(std::int32_t v) { attitude_ = v; }
  // Reason text i: above 2 gives reason 2, below 0 gives reason 0.
  const char* GetAttitudeReason(std::int32_t i) const { return reasons_[ClampReason(i)].data(); }
  // Stores a text of at most 62 characters; returns the position just past it in the
  // source, or the text itself when it is not stored.
  const char* SetAttitudeReason(std::int32_t i, const char* text);
  std::int32_t GetDiplomacyValue() const { return diplomacyValue_; }
  void SetDiplomacyValue(std::int32_t v) { diplomacyValue_ = v; }
  std::int16_t GetDiplomacyShort1() const { return diplomacyShort1_; }
  std::int16_t GetDiplomacyShort2() const { return diplomacyShort2_; }
  void SetDiplomacyShort1(std::int16_t v) { diplomacyShort1_ = v; }
  void SetDiplomacyShort2(std::int16_t v) { diplomacyShort2_ = v; }
  const char* GetDiplomacyText() const { return diplomacyText_.data(); }
  // Stores a text shorter than 64 characters; returns as SetAttitudeReason.
  const char* SetDiplomacyText(const char* text);
  CKahou* GetGiftKahou() const { return giftKahou_; }
  void SetGiftKahou(CKahou* k) { giftKahou_ = k; }
  std::int16_t GetGiftShort() const { return giftShort_; }
  void SetGiftShort(std::int16_t v) { giftShort_ = v; }
  std::int16_t GetGiftPoints() const { return giftPoints_; }
  void SetGiftPoints(std::int32_t v) {
    giftPoints_ = static_cast<std::int16_t>(Clamp(v, -10000, 10000));
  }
  std::int16_t GetValue601() const { return value601_; }
  void SetValue601(std::int32_t v) { value601_ = static_cast<std::int16_t>(Clamp(v, 0, 601)); }
  std::uint8_t GetGiftMonths() const { return giftMonths_; }
  void SetGiftMonths(std::int32_t v) { giftMonths_ = static_cast<std::uint8_t>(Clamp(v, 0, 16)); }
  std::uint8_t GetGiftByte() const { return giftByte_; }
  void SetGiftByte(std::uint8_t v) { giftByte_ = v; }
  // The policy byte is the clan's harvest accumulator (a signed growth figure): the month
  // update adds the policies' harvest effect, the autumn harvest clears it. It is the byte
  // just after the 247 trait values, which is where the harvest forecasts read it.
  std::uint8_t GetHarvestByte() const { return policyByte_; }
  void SetHarvestByte(std::uint8_t v) { policyByte_ = v; }
  std::int16_t GetInnovation() const { return innovation_; }
  void SetInnovation(std::int32_t v) { innovation_ = static_cast<std::int16_t>(Clamp(v, 0, 1000)); }
  std::int16_t GetValue500A() const { return value500a_; }
  void SetValue500A(std::int32_t v) { value500a_ = static_cast<std::int16_t>(Clamp(v, 0, 500)); }
  std::int16_t GetValue500B() const { return value500b_; }
  void SetValue500B(std::int32_t v) { value500b_ = static_cast<std::int16_t>(Clamp(v, 0, 500)); }
  std::int32_t GetRengouValue() const { return rengouValue_; }
  void SetRengouValue(std::int32_t v) { rengouValue_ = v; }
  std::uint8_t GetDisplayVariant() const { return displayVariant_; }
  // Stored only below 128.
  void SetDisplayVariant(std::int32_t v) {
    if (v >= 0 && v < 128) displayVariant_ = static_cast<std::uint8_t>(v);
  }
  std::uint8_t GetInvasionState() const { return invasionState_; }
  void SetInvasionState(std::uint8_t v) { invasionState_ = v; }
  std::int32_t GetCourtFavour() const { return courtFavour_; }
  void SetCourtFavour(std::int32_t v) { courtFavour_ = Clamp(v, 0, 100); }
  CTokusei* GetCourtRecord(std::int32_t which) const {
    return which == 1 ? courtRecord2_ : courtRecord1_;
  }
  void SetCourtRecord(std::int32_t which, CTokusei* t) {
    (which == 1 ? courtRecord2_ : courtRecord1_) = t;
  }
  std::int32_t GetCourtValue(std::int32_t which, std::int32_t i) const {
    return (which == 1 ? courtValues2_ : courtValues1_)[i >= 0 && i < 3 ? i : 0];
  }
  void SetCourtValue(std::int32_t which, std::int32_t i, std::int32_t v) {
    (which == 1 ? courtValues2_ : courtValues1_)[i >= 0 && i < 3 ? i : 0] = v;
  }

  // Dates 1..5 (an index outside gives date 1).
  const CGameDate& GetDate(std::int32_t n) const { return dates_[DateSlot(n)]; }
  void SetDate(std::int32_t n, const CGameDate& d) { dates_[DateSlot(n)].Copy(d); }

 private:
  static std::int32_t Clamp(std::int32_t v, std::int32_t lo, std::int32_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
  }
  static std::size_t ClampTokusei(std::int32_t i) {
    return static_cast<std::size_t>(Clamp(i, 0, kTokuseiCount - 1));
  }
  static std::size_t ClampReason(std::int32_t i) {
    return static_cast<std::size_t>(Clamp(i, 0, 2));
  }
  static std::size_t DateSlot(std::int32_t n) {
    return n >= 1 && n <= 5 ? static_cast<std::size_t>(n - 1) : 0;
  }
  static std::int32_t Get(const SeiryokuAgreementMap& map, const CSeiryoku* c);
  static void Set(SeiryokuAgreementMap& map, CSeiryoku* c, std::int32_t value);
  static bool TestBit(const std::array<std::uint32_t, 3>& bits, std::int32_t id) {
    if (id < 0 || id / 32 > 2) return false;
    return (bits[static_cast<std::size_t>(id / 32)] >> (id % 32) & 1u) != 0;
  }
  static void SetBit(std::array<std::uint32_t, 3>& bits, std::int32_t id, bool on);
  void SetFlag(std::uint16_t mask, bool on) { flags_ = on ? flags_ | mask : flags_ & ~mask; }

  void TransferGundanSlots(CArchive& archive);
  std::int32_t FindIndex() const;

  mutable std::int32_t index_ = -1;

  std::array<char, kNameChars + 1> name_{};
  std::array<std::uint32_t, kPolicyWords> adoptedPolicies_{};
  std::array<std::uint32_t, 3> policiesInForce_{};
  std::array<std::int16_t, kEffectCount> effects_{};
  CSeisaku* currentPolicy_ = nullptr;
  std::array<CGundan*, kGundanSlots> gundanSlots_{};
  GameList<CGundan*> gundanList_;
  GameList<CBushou*> underage_;
  GameList<CBushou*> hostagesGiven_;
  GameList<CBushou*> officersHeld_;
  GameList<CBushou*> maidens_;
  SeiryokuAgreementMap doumei_;
  SeiryokuAgreementMap teisen_;
  GameList<CKahou*> kahou_;
  CBushou* daimyou_ = nullptr;
  std::int32_t kamonVariant_ = -1;
  std::int32_t kamon_ = -1;
  std::int32_t colour_ = -1;
  std::int32_t signedValue_ = 0;
  std::int32_t houseCode_ = -1;
  CSeiryoku* suzerain_ = nullptr;
  CSeiryoku* secondSeiryoku_ = nullptr;
  std::array<CKyoten*, kCount> engunTargets_{};
  std::array<CKyoten*, kCount> engunDefences_{};
  SeiryokuAgreementMap engunMonths_;
  SeiryokuAgreementMap spareMap_;
  std::array<CGameDate, 5> dates_{};  // dates 1..5
  CKyoten* homeBase_ = nullptr;
  CBushou* founder_ = nullptr;
  std::uint8_t smallValue1_ = 0;
  std::uint8_t smallValue2_ = 0;
  CBushou* officerLink_ = nullptr;
  std::array<SeiryokuRelation, kCount> relations_{};
  SeiryokuAgreementMap kousen_;
  SeiryokuAgreementMap shiseiIkou_;
  SeiryokuAgreementMap engunCounter_;
  std::uint8_t countdown_ = 0;
  std::array<std::uint8_t, 16> smallTable_{};
  std::int32_t attitude_ = -1;
  std::array<std::array<char, kReasonChars + 1>, 3> reasons_{};
  std::int32_t diplomacyValue_ = -1;
  std::int16_t diplomacyShort1_ = 0;
  std::int16_t diplomacyShort2_ = 0;
  std::array<char, 65> diplomacyText_{};
  CKahou* giftKahou_ = nullptr;
  std::int16_t giftShort_ = 0;
  std::int16_t giftPoints_ = 0;
  std::int16_t value601_ = 0;
  std::uint8_t giftMonths_ = 0;
  std::uint8_t giftByte_ = 0;
  std::array<std::uint8_t, kTokuseiCount> tokusei_{};
  std::uint8_t policyByte_ = 0;
  std::int16_t innovation_ = 0;
  std::int16_t value500a_ = 0;
  std::int16_t value500b_ = 0;
  CRengou* rengou_ = nullptr;
  std::int32_t rengouValue_ = 0;
  std::uint8_t displayVariant_ = 0;
  std::uint8_t invasionState_ = 0;
  std::int32_t courtFavour_ = 0;
  CTokusei* courtRecord1_ = nullptr;
  std::array<std::int32_t, 3> courtValues1_{};
  CTokusei* courtRecord2_ = nullptr;
  std::array<std::int32_t, 3> courtValues2_{};
  std::uint16_t flags_ = 0;
};

// Stance class of an innovation value: 0 at 700 and above, 1 for 300..699, 2 below.
constexpr std::int32_t GetStanceClass(std::int32_t innovation) {
  return innovation >= 700 ? 0 : (innovation >= 300 ? 1 : 2);
}
// Stance of a clan; 0 for an invalid clan.
std::int32_t GetStance(const CSeiryoku* seiryoku);
// The first clan in table order with the house code, or null.
CSeiryoku* FindSeiryokuByHouseCode(std::int32_t code);
// Number of policies 0..84 in force; 0 for an invalid clan.
std::int32_t CountPoliciesInForce(const CSeiryoku* seiryoku);
// Both clans' relation entries for each other hold a marriage tie.
bool IsEngumi(const CSeiryoku* a, const CSeiryoku* b);
// Both clans belong to the same non-null coalition.
bool IsSameRengou(const CSeiryoku* a, const CSeiryoku* b);
