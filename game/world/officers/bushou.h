// CBushou: the record of one officer (warrior, lord, maiden or child), 3,622 per game in
// one world table; an officer's id is his index in that table and never changes.
//
// The record holds the officer's names, links to other records, abilities, dates, traits
// and a packed flag word, and transfers its saved part through the archive. The member
// operations are the only way the rest of the game reads and changes an officer.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/entity_ref.h"
#include "game/world/turn/game_date.h"
#include "game/world/world_record.h"

#include <bit>
#include <cstdint>
#include <iterator>
#include <string>

class CArchive;
class CMapCell;

// Officer statuses (`status`).
enum class BushouStatus : std::int8_t {
  Unset = -1,
  NotBorn = 0,
  Underage = 1,
  NotFound = 2,
  Ronin = 3,
  Prisoner = 4,
  Hostage = 5,
  Hime = 6,
  General = 7,
  Gone = 8,
};

// The 13 fixed officer id ranges; ids below kAlwaysValidBushouIds always count as in use.
inline constexpr std::int32_t kBushouCount = 3622;
inline constexpr std::int32_t kAlwaysValidBushouIds = 1855;
inline constexpr std::int32_t kBushouIdRangeCount = 13;
struct BushouIdRange {
  std::int32_t first;
  std::int32_t end;  // exclusive
};
inline constexpr BushouIdRange kBushouIdRanges[kBushouIdRangeCount] = {
    {0, 1855},    {1855, 1910}, {1910, 1930}, {1930, 1960}, {1960, 2100},
    {2100, 2180}, {2180, 2280}, {2280, 2300}, {2300, 2320}, {2320, 2350},
    {2350, 2366}, {2366, 2622}, {2622, 3622},
};
// Index 0..12 of the range holding the id, or -1 outside them.
std::int32_t GetBushouIdRange(std::int32_t id);
// Same for an officer; -1 for null or an officer outside the table.
std::int32_t GetBushouIdRange(const CBushou* bushou);

// True for the officers whose display name joins family and given name without a space.
bool IsSingleWordNameId(std::int32_t id);

// Trait ids in use: 0..246.
inline constexpr std::int32_t kTokuseiCount = 247;

// Template from which the birth and generation rules fill a new officer.
struct BushouTemplate {
  std::string familyName;
  std::string givenName;
  GameList<CSenpou*> senpouList;
  CBushou* father = nullptr;
  CBushou* adoptiveParent = nullptr;
  CBushou* mother = nullptr;
  CGundan* gundan = nullptr;
  CEntityRef location;
  std::int32_t lineage = -1;
  std::int32_t status = -1;
  std::int32_t voiceType = 6;
  std::int32_t condition = -1;
  std::int32_t affinityA = -1;
  std::int32_t affinityB = 0;
  std::int32_t kaoId = -1;
  std::int32_t armouredKaoId = -1;
  std::int32_t largeKaoId = -1;
  std::int32_t aishou = 0;
  std::int32_t birthYear = 0;
  std::int32_t debutYear = 0;
  std::int32_t deathYear = 0;
  std::int32_t joinYear = 0;
  std::int32_t giri = 0;
  std::int32_t tousotsu = 0;
  std::int32_t buyuu = 0;
  std::int32_t chiryaku = 0;
  std::int32_t seiji = 0;
  std::int32_t grade = -1;  // stored as 7 (& 7): no letter
  std::int32_t loyaltyLevel = 10;
  std::int32_t personality = 0;
  std::int32_t ambition = 15;
  std::uint8_t female = 0;
  std::uint8_t keepsDeathYear = 0;
  std::int32_t tokuseiProfile = 0;
  CKuni* birthKuni = nullptr;
};

class CBushou : public CWorldObject {
 public:
  // Record type number of officers.
  static constexpr int kType = 5;
  static constexpr std::uint64_t kInitialFlags = 0x00E0000000000000ULL;

  CBushou();
  ~CBushou() override;

  // ---- world record operations
  int GetType() const override { return kType; }
  bool IsValid() const override;
  void Relink() override {}
  bool Serialize(CArchive& archive) override;
  bool SerializeFixed(CArchive& archive) override;
  void Refresh() override { Relink(); }
  const char* GetName() const override;
  MapPoint GetMapPosition() const override { return location.GetMapPosition(); }

  // Every field to its initial value (the location is released first).
  void Reset();
  // Takes the officer off every march trail, then resets him (a slot given up).
  void Free();
  // Fills the officer from a template.
  void AssignFromTemplate(const BushouTemplate& t);

  // ---- identity and names
  std::int32_t GetIndex() const;
  const char* GetNameTwoLines() const;
  const char* GetFamilyNameText() const;
  const char* GetGivenNameText() const;
  // The given-name text with the font's long-vowel letters written as plain vowels.
  const char* GetPlainGivenName() const;
  const char* GetSortName() const { return sortName; }
  const char* GetBiography() const;
  void SetFamilyName(const char* text);
  void SetGivenName(const char* text);
  void SetBiography(const std::string& text);

  // ---- status
  bool IsNotBorn() const { return status == BushouStatus::NotBorn; }
  bool IsUnderage() const { return status == BushouStatus::Underage; }
  bool IsNotFound() const { return status == BushouStatus::NotFound; }
  bool IsRonin() const { return status == BushouStatus::Ronin; }
  bool IsPrisoner() const { return status == BushouStatus::Prisoner; }
  bool IsHostage() const { return status == BushouStatus::Hostage; }
  bool IsHime() const { return status == BushouStatus::Hime; }
  bool IsGeneral() const { return status == BushouStatus::General; }
  bool IsGone() const { return status == BushouStatus::Gone; }
  void SetStatus(BushouStatus value) { status = value; }

  // ---- roles
  bool IsDaimyou() const;
  bool IsGundanchou() const;
  bool IsJoushu() const;
  bool IsKaihatsuBushou() const;
  bool IsPlayerClan() const;
  bool IsInPlayerLordCorps() const;
  bool IsRetainer() const;
  // His corps' clan has a lord who is his kin; false without corps, clan or lord.
  bool IsKinOfLord() const;
  // The employment roll: the officer accepts service with the clan (IsWillingToServe).
  bool AcceptsEmployment(const CSeiryoku* clan) const;
  bool IsSpouseBound() const;
  bool IsAbilityGrowthNotice() const;
  bool IsPlaceholder() const;
  // The station order of the lists: lord, commander of an active corps, castle lord (with
  // stationMode: the officer whose list-word role is 1), retired serving officer, serving kin
  // of the lord, other serving officers, hostages, prisoners, then everyone else, who compare
  // equal. The descending twin reverses it key by key. Both are strict: equal officers give
  // false both ways.
  static bool CompareStation(const CBushou* a, const CBushou* b, bool stationMode);
  static bool CompareStationDesc(const CBushou* a, const CBushou* b, bool stationMode);

  // ---- clan, corps and holders
  CSeiryoku* GetSeiryoku() const;
  CBushou* GetDaimyou() const;
  CGundan* GetGundan() const { return gundan; }
  void SetGundan(CGundan* value) {
    gundan = value;
    Relink();
  }
  CSeiryoku* GetHolderSeiryoku() const { return holderSeiryoku; }
  void SetHolderSeiryoku(CSeiryoku* value) { holderSeiryoku = value; }
  CKahou* GetKahou() const { return kahou; }
  void SetKahou(CKahou* value) { kahou = value; }
  void ClearKahou() { kahou = nullptr; }
  void ClearMeirei() { meirei = nullptr; }
  // The order that keeps him in his base; null when none.
  CMeirei* GetMeirei() const { return meirei; }
  void SetMeirei(CMeirei* order) { meirei = order; }
  void SetStationKuni(CKuni* value) { stationKuni = value; }

  // ---- location
  CEntityRef GetLocation() const { return location; }
  CMapObject* GetLocationObject() const;
  CKyoten* GetLocationKyoten() const { return location.GetKyotenRaw(); }
  MapPoint GetMapPoint() const { return GetMapPosition(); }
  // The owner object of the usable army unit he is in, or null; and whether there is one.
  CMapObject* GetLocationUnit() const;
  bool GetLocationUnitObject() const { return GetLocationUnit() != nullptr; }
  // For a hostage null; for others the map-cell record of a kind-6 location, else null.
  CMapCell* GetHostagePosition() const;
  void SetLocationKyoten(CKyoten* kyoten) { location.SetKyoten(kyoten); }
  void SetLocationButai(CButai* butai) { location.SetButai(butai); }
  // An order that keeps its officers in their base becomes his order; any other order
  // becomes his location (null empties the location).
  void SetLocationOrMeirei(CMeirei* order);
  void CopyLocation(const CEntityRef& ref) { location = ref; }

  // ---- faces
  std::int32_t GetKaoPictureId(std::int32_t size) const;
  std::int32_t GetKaoIdForPlace() const;
  std::int32_t GetKaoPictureIdForPlace(std::int32_t size) const;
  std::int32_t GetArmouredKaoId() const { return armouredKaoId; }
  // Crest of the clan he shows: his unit's owner's clan (or the owning tribe's status id),
  // else his corps' clan; -1 when none.
  std::int32_t GetClanCrestPictureId() const;
  void SetKaoId(std::int16_t value) { kaoId = value; }
  void SetFaceId(std::int16_t value) { SetKaoId(value); }
  void SetArmouredKaoId(std::int16_t value) { armouredKaoId = value; }
  void SetLargeKaoId(std::int16_t value) { largeKaoId = value; }

  // ---- abilities, growth points and merit
  std::int32_t GetTousotsu() const;
  std::int32_t GetBuyuu() const;
  std::int32_t GetChiryaku() const;
  std::int32_t GetSeiji() const;
  void SetTousotsu(std::int32_t value);
  void SetBuyuu(std::int32_t value);
  void SetChiryaku(std::int32_t value);
  void SetSeiji(std::int32_t value);
  void SetGiri(std::int32_t value);
  std::int32_t AddTousotsuExp(std::int32_t delta);
  std::int32_t AddBuyuuExp(std::int32_t delta);
  std::int32_t AddChiryakuExp(std::int32_t delta);
  std::int32_t AddSeijiExp(std::int32_t delta);
  std::int32_t GetTousotsuExpBonus() const { return tousotsuExp / 100; }
  std::int32_t GetBuyuuExpBonus() const { return buyuuExp / 100; }
  std::int32_t GetChiryakuExpBonus() const { return chiryakuExp / 100; }
  std::int32_t GetSeijiExpBonus() const { return seijiExp / 100; }
  std::int32_t GetTousotsuRankBonus() const { return 0; }
  std::int32_t GetBuyuuRankBonus() const { return 0; }
  std::int32_t GetChiryakuRankBonus() const { return 0; }
  std::int32_t GetSeijiRankBonus() const { return 0; }
  void AddKouseki(std::int32_t delta);
  // The corps policy he prefers, from his four growth-point values (leadership, valour,
  // intelligence, politics): 6, 7, 8 or 9 for the first that is at least 70 and larger than
  // the other three; otherwise 11 when two of them are equal, else 10.
  std::int32_t GetPreferredPolicy() const;
  // The capability the officer lists show: the same rule over his stored abilities, as the
  // number of a corps policy.
  std::int32_t GetCapability() const;
  // The entry of the corps-policy effect table that holds effect level 1..3 of his capability.
  std::int32_t GetStyleIndex(std::int32_t level) const;
  // Innovation stance from giri (the personal value the clan's innovation follows): 0 at 70
  // or more, 1 for 40..69, 2 below.
  std::int32_t GetInnovationStance() const;
  // The merit is also the commander-skill experience that the corps policies and the
  // commander's teaching read: one saved 16-bit value. AddCommanderExp is AddKouseki
  // returning the new value.
  std::int32_t GetCommanderExp() const { return kouseki; }
  std::int32_t AddCommanderExp(std::int32_t delta);

  // ---- loyalty score
  // 0..20 from a table of 26 loyalty factors (20 while spouse-bound or factor 7 > 0).
  std::int32_t CalcRankScore(const std::int8_t* factors) const;
  std::int32_t GetLoyaltyScore() const { return CalcRankScore(chuuseiFactors); }

  // ---- age and dates
  std::int32_t GetAge() const;
  std::int32_t GetAgeIfBorn() const;
  std::int32_t GetJoinYear() const { return joinDate.year; }
  std::int32_t GetServiceYears() const;
  void SetJoinYear(std::int32_t year);
  void SetJoinDate(const CGameDate& date) { joinDate.Assign(date); }
  // The service start date is joinDate; the date of the last capture is leaveDate.
  const CGameDate& GetServiceStartDate() const { return joinDate; }
  const CGameDate& GetCaptureDate() const { return leaveDate; }
  void SetCaptureDate(const CGameDate& date) { leaveDate.Assign(date); }
  void SetLeaveDate(const CGameDate& date) { leaveDate.Assign(date); }
  void SetBirthYear(std::int16_t year) { birthYear = year; }
  void SetDebutYear(std::int16_t year) { debutYear = year; }
  void SetDeathYear(std::int16_t year) { deathYear = year; }

  // ---- loyalty state
  void ClearChuuseiFactors();
  void SetChuuseiFactor(std::int32_t i, std::int8_t value);
  void UpdateFuman();
  void SetFuman(std::int32_t value);
  void AddAmbition(std::int32_t delta);
  void StepCounter41();
  void SetCounter41(std::int32_t value);
  void SetSchemeMonths(std::int32_t value);
  std::int32_t GetWarningLevel() const { return GetFlagField(56, 2); }
  void SetWarningLevel(std::int32_t value) { SetFlagField(56, 2, value); }
  void SetHanshin(std::int8_t value) { hanshin = value; }
  void SetPactIndex(std::uint8_t value) { pactIndex = value; }

  // ---- relations and kinship
  bool IsLiked(const CBushou* other) const;
  bool IsDisliked(const CBushou* other) const;
  bool IsSpouseOf(const CBushou* other) const { return spouse == other; }
  bool HasSpouse() const { return spouse != nullptr; }
  bool IsParentOrChild(const CBushou* other) const;
  bool IsSibling(const CBushou* other) const;
  bool IsUncleOrNephew(const CBushou* other) const;
  bool IsGrandparentOrGrandchild(const CBushou* other) const;
  bool IsSameLineageAs(const CBushou* other) const;
  // False for null or a lineage of -1; true when the lineages meet directly or through
  // either officer's adoptive lineage.
  static bool IsSameLineage(const CBushou* a, const CBushou* b);
  // Kin through lineage, the adoptive parent, the mother or the spouse's family; maidens
  // (BushouStatus::Hime) are nobody's kin.
  static bool IsKin(const CBushou* a, const CBushou* b);
  // Family seniority: a close elder relative, a itself, or an older heir of the same clan.
  static bool IsSeniorTo(const CBushou* a, const CBushou* b);
  // a is b, or a close relative (parent/child, sibling, uncle/nephew,
  // grandparent/grandchild) and b is not younger than a.
  static bool IsJuniorKinOf(const CBushou* a, const CBushou* b);
  // The held trait of category 7 with the lowest id, or null.
  static CTokusei* FindTokuseiOfCategory7(const CBushou* bushou);
  std::int32_t AishouDistance(const CBushou* other) const;
  CBushou* GetFather() const { return father; }
  CBushou* GetMother() const { return mother; }
  void SetSpouse(CBushou* value) { spouse = value; }
  void SetFather(CBushou* value) { father = value; }
  void SetAdoptiveParent(CBushou* value) { adoptiveParent = value; }
  void SetMother(CBushou* value) { mother = value; }
  void SetLineage(std::int16_t value) { lineage = value; }
  void SetAdoptiveLineage(std::int16_t value) { adoptiveLineage = value; }
  void SetAishou(std::int8_t value) { aishou = value; }

  // ---- traits and tactics
  std::int32_t HasTokusei(std::int32_t id) const;
  // Visits the id of every trait held (HasTokusei 1), in id order, by the set bits.
  template <class Visit>
  void ForEachHeldTokusei(Visit visit) const {
    for (std::size_t word = 0; word < std::size(tokuseiBits); ++word) {
      for (std::uint32_t bits = tokuseiBits[word]; bits != 0; bits &= bits - 1) {
        const auto id = static_cast<std::int32_t>(word * 32 + std::countr_zero(bits));
        if (id >= kTokuseiCount) return;
        visit(id);
      }
    }
  }
  void SetTokusei(std::int32_t id, std::int32_t state);
  void ClearTokusei();
  std::int32_t CountTokusei(std::int32_t state, bool skipCategories6And7) const;
  bool HasAnyTokusei(const CTokusei* tokusei) const;
  std::int32_t GetTempTokusei(const CTokusei* tokusei) const;
  void SetTempTokusei(CTokusei* tokusei, std::int32_t value);
  void EraseTempTokusei(const CTokusei* tokusei);
  CSenpou* GetFirstSenpou() const { return senpouList.empty() ? nullptr : senpouList.front(); }
  void SetSenpou(CSenpou* senpou);

  // ---- voices
  std::int32_t GetVoiceType() const { return GetFlagField(14, 5); }
  std::int32_t GetVoiceTypeMapped() const;
  std::int32_t GetBattleVoice() const { return battleVoice != 0 ? battleVoice : battleVoiceAlt[0]; }
  std::int32_t GetBattleVoiceAlt(std::int32_t i) const {
    return i == 0 || i == 1 ? battleVoiceAlt[i] : 0;
  }

  // ---- constants offered to the formulas and list columns
  bool AlwaysFalseA() const { return false; }
  bool AlwaysFalseB() const { return false; }
  std::int32_t GetConstantMax() const { return 2147483647; }

  // ---- flag fields (bit positions of `flags`)
  std::int32_t GetFlagField(int shift, int width) const {
    return static_cast<std::int32_t>((flags >> shift) & ((1ULL << width) - 1));
  }
  void SetFlagField(int shift, int width, std::int64_t value) {
    const std::uint64_t mask = ((1ULL << width) - 1) << shift;
    flags = (flags & ~mask) | ((static_cast<std::uint64_t>(value) << shift) & mask);
  }
  bool IsHeir() const { return GetFlagField(0, 1) != 0; }
  void SetHeir(std::int32_t v) { SetFlagField(0, 1, v); }
  bool IsFemale() const { return GetFlagField(1, 1) != 0; }
  void SetFemale(std::int32_t v) { SetFlagField(1, 1, v); }
  bool KeepsDeathYear() const { return GetFlagField(2, 1) != 0; }
  void SetKeepsDeathYear(std::int32_t v) { SetFlagField(2, 1, v); }
  std::int32_t GetFlag3() const { return GetFlagField(3, 1); }
  void SetFlag3(std::int32_t v) { SetFlagField(3, 1, v); }
  std::int32_t GetFlag4() const { return GetFlagField(4, 1); }
  std::int32_t GetAffinityB() const { return GetFlagField(5, 2); }
  void SetAffinityB(std::int32_t v) { SetFlagField(5, 2, v); }
  std::int32_t GetAffinityA() const { return GetFlagField(7, 4); }
  void SetAffinityA(std::int32_t v) { SetFlagField(7, 4, v); }
  std::int32_t GetCondition() const { return GetFlagField(11, 3); }
  void SetCondition(std::int32_t v) { SetFlagField(11, 3, v); }
  void SetVoiceType(std::int32_t v) { SetFlagField(14, 5, v); }
  std::int32_t GetFlagField19() const { return GetFlagField(19, 3); }
  void SetFlagField19(std::int32_t v) { SetFlagField(19, 3, v); }
  // Names other parts of the game use for the grade field (bits 19..21).
  std::int32_t GetTier() const { return GetFlagField19(); }
  std::int32_t GetFlagGrade() const { return GetFlagField19(); }
  void SetTier(std::int32_t v) { SetFlagField19(v); }
  std::int32_t GetFlag22() const { return GetFlagField(22, 1); }
  void SetFlag22(std::int32_t v) { SetFlagField(22, 1, v); }
  std::int32_t GetFlag23() const { return GetFlagField(23, 1); }
  void SetFlag23(std::int32_t v) { SetFlagField(23, 1, v); }
  std::int32_t GetLoyaltyLevel() const { return GetFlagField(24, 5); }
  std::int32_t GetPersonality() const { return GetFlagField(29, 3); }
  void SetPersonality(std::int32_t v) { SetFlagField(29, 3, v); }
  std::int32_t GetAmbition() const { return GetFlagField(32, 4); }
  std::int32_t GetFuman() const { return GetFlagField(36, 5); }
  std::int32_t GetCounter41() const { return GetFlagField(41, 4); }
  std::int32_t GetField45() const { return GetFlagField(45, 2); }
  void SetField45(std::int32_t v) { SetFlagField(45, 2, v); }
  std::int32_t GetField47() const { return GetFlagField(47, 2); }
  bool HasField47() const { return GetField47() != 0; }
  void SetField47(std::int32_t v) { SetFlagField(47, 2, v); }
  std::int32_t GetFlag49() const { return GetFlagField(49, 1); }
  void SetFlag49(std::int32_t v) { SetFlagField(49, 1, v); }
  std::int32_t GetFlag50() const { return GetFlagField(50, 1); }
  void SetFlag50(std::int32_t v) { SetFlagField(50, 1, v); }
  std::int32_t GetField51() const { return GetFlagField(51, 2); }
  bool HasField51() const { return GetField51() != 0; }
  void SetField51(std::int32_t v) { SetFlagField(51, 2, v); }
  std::int32_t GetSchemeMonths() const { return GetFlagField(53, 3); }
  bool IsSingleWordName() const { return GetFlagField(58, 1) != 0; }
  void SetSingleWordName(std::int32_t v) { SetFlagField(58, 1, v); }

  // ---- fields, in declared order
  char familyName[15];
  char givenName[19];
  char sortName[15];
  std::string biography;
  GameList<CBushou*> likedBushou;
  GameList<CBushou*> dislikedBushou;
  GameList<CSenpou*> senpouList;
  CKahou* kahou;
  CBushou* father;
  CBushou* adoptiveParent;
  CBushou* spouse;
  CKuni* stationKuni;
  CGundan* gundan;
  CSeiryoku* holderSeiryoku;
  CEntityRef location;
  CMeirei* meirei;
  std::int16_t lineage;
  std::int16_t adoptiveLineage;
  std::int16_t kaoId;
  std::int16_t armouredKaoId;
  std::int16_t largeKaoId;
  std::int16_t birthYear;
  std::int16_t debutYear;
  std::int16_t deathYear;
  std::uint8_t pactIndex;
  std::int8_t aishou;
  std::int8_t giri;
  std::int8_t tousotsu;
  std::int8_t buyuu;
  std::int8_t chiryaku;
  std::int8_t seiji;
  std::int8_t hanshin;
  std::uint32_t tokuseiBits[8];
  CKuni* birthKuni;
  CBushou* mother;
  std::int16_t tousotsuExp;
  std::int16_t buyuuExp;
  std::int16_t chiryakuExp;
  std::int16_t seijiExp;
  CGameDate leaveDate;
  CGameDate joinDate;
  std::int8_t chuuseiFactors[26];
  GameMap<CTokusei*, std::int32_t> tempTokusei;
  GameMap<CTokusei*, std::int32_t> tempTokusei2;
  std::uint16_t kouseki;
  BushouStatus status;
  std::uint8_t battleVoice;
  std::uint8_t battleVoiceAlt[2];
  std::uint8_t tokuseiProfile;
  std::uint64_t flags;
  std::int16_t revealMask;

 private:
  const char* FormatName(const char* twoPartFormat) const;
  void TransferTempTokusei(CArchive& archive, GameMap<CTokusei*, std::int32_t>& map);
};

// The name the player may see: the officer's two-line name once the player knows him (the low
// three reveal bits all set), else "New"; the Single form gives the single-line name.
const char* BushouNameOrNewText(const CBushou& officer);
const char* BushouNameOrNewTextSingle(const CBushou& officer);
