// CTokusei: the 247 traits officers carry; CTokuseiJouken: the 44 trait requirements;
// CTokuseiProfile: the 109 growth types. All three are fixed game data filled from the
// fixed-data file through their fixed parts; their saved parts are empty, so saves carry
// only the table counts. Also the list builders over the trait table that the court,
// command, AI, list and editor screens share.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/world_record.h"

#include <cstdint>

class CSeiryoku;

class CTokusei : public CBasicRecord {
 public:
  static constexpr int kType = 23;
  static constexpr std::int32_t kValueCount = 32;
  static constexpr std::int32_t kNameSize = 15;
  static constexpr std::int32_t kDescriptionSize = 124;
  // Categories with their own rules.
  static constexpr std::int32_t kCategoryRank = 6;
  static constexpr std::int32_t kCategoryOffice = 7;
  static constexpr std::int32_t kCategoryNeverOffered = 9;
  // The highest category of the ordinary trait lists.
  static constexpr std::int32_t kLastOrdinaryCategory = 5;

  int GetType() const override { return kType; }
  bool IsValid() const override { return name[0] != '\0'; }
  // The hook after the fix-up does nothing for a trait.
  void Refresh() override {}
  bool SerializeFixed(CArchive& archive) override;
  // The full name: "first second", or the first part alone when the second begins with a
  // blank; in a scratch text buffer.
  const char* GetName() const override;
  void Reset();
  std::int32_t GetIndex() const;

  // The two parts on two lines (the first alone when the second begins with a blank).
  const char* GetTwoLineName() const;
  // The first part alone.
  const char* GetFirstName() const;
  const char* GetDescription() const { return description; }
  const char* GetDescription2() const { return description2; }
  CTokusei* GetNext() const { return next; }
  CTokusei* GetPrevious() const { return previous; }

  std::int32_t GetTier() const { return tier; }
  std::int32_t GetCategory() const { return category; }
  std::int32_t GetWorth() const { return worth; }
  std::int32_t GetSkipWorth() const { return skipWorth; }
  std::int32_t GetActivationClass() const { return activationClass; }
  std::int32_t GetThreshold() const { return threshold; }
  std::int32_t GetCondition() const { return condition; }
  std::int32_t GetChance() const { return chance; }
  std::int32_t GetDuration() const { return duration; }
  std::int32_t GetKind() const { return kind; }
  // The grade of a court rank or office, 0..14.
  std::int32_t GetByte302() const { return grade; }
  std::int32_t GetSortOrder() const { return sortOrder; }
  // Effect value i for i in 0..31; 0 for any other index.
  std::int32_t GetValue(std::int32_t i) const { return i >= 0 && i < kValueCount ? values[i] : 0; }
  // Valid, not one of the nine traits kept out of ordinary use, and not of category 9.
  bool IsOrdinary() const;
  // A trait that carries a duration is held for a time: officers hold it in their
  // temporary-trait maps rather than in their trait bits.
  bool IsTemporary() const { return duration != 0; }

  char name[kNameSize] = {};
  char name2[kNameSize] = {};
  char description[kDescriptionSize] = {};
  char description2[kDescriptionSize] = {};
  CTokusei* next = nullptr;
  CTokusei* previous = nullptr;
  std::int8_t tier = 0;
  std::int8_t category = 0;
  std::int8_t worth = 0;
  std::int8_t skipWorth = 0;
  std::int8_t activationClass = 0;
  std::int8_t threshold = 0;
  std::int8_t condition = 0;
  std::int8_t chance = 0;
  std::int8_t duration = 0;
  std::int8_t kind = 0;
  std::int8_t grade = 0;
  std::uint8_t sortOrder = 0;
  std::int16_t values[kValueCount] = {};
};

class CTokuseiJouken : public CBasicRecord {
 public:
  static constexpr int kType = 24;

  int GetType() const override { return kType; }
  bool IsValid() const override { return true; }
  bool SerializeFixed(CArchive& archive) override;
  void Reset();
  std::int32_t GetIndex() const;

  // Abilities in whole points. Never met with a negative minimum, nor by a male officer
  // when the requirement is for female officers only.
  bool IsMet(std::int32_t lea, std::int32_t val, std::int32_t intel, std::int32_t pol,
             bool isFemale) const;
  // The requirement as one line ("Default Traits " when every minimum is 0), in a scratch
  // text buffer.
  const char* GetText() const;

  std::int8_t minLea = -1;
  std::int8_t minVal = -1;
  std::int8_t minInt = -1;
  std::int8_t minPol = -1;
  std::uint8_t femaleOnly = 0;
};

class CTokuseiProfile : public CBasicRecord {
 public:
  static constexpr int kType = 25;
  static constexpr std::int32_t kTraitCount = 247;
  // A requirement entry naming no requirement: the trait is not in this growth type.
  static constexpr std::uint8_t kNotInProfile = 255;

  CTokuseiProfile();
  int GetType() const override { return kType; }
  bool IsValid() const override { return name[0] != '\0'; }
  bool SerializeFixed(CArchive& archive) override;
  const char* GetName() const override;
  void Reset();
  std::int32_t GetIndex() const;

  // The requirement that applies to the trait; null when the trait is not valid, its id
  // is above 246 or the trait is not in this growth type.
  CTokuseiJouken* GetRequirement(const CTokusei* trait) const;
  CTokuseiJouken* GetRequirement(std::int32_t traitId) const;
  // The name wrapped to 90 pixels, in a scratch text buffer.
  const char* GetNameText() const;
  std::int32_t GetSortOrder() const { return sortOrder; }

  char name[32] = {};
  std::uint8_t requirement[kTraitCount];
  std::uint8_t sortOrder = 0;
};

// Entry id of the clan's per-trait table, read as the signed byte it is in files.
std::int32_t GetClanTokuseiEntry(const CSeiryoku* clan, std::int32_t id);

// The offices (category 7, in grade order) the court command may grant the clan with the
// flag and context; traits 95..97 never. Empties outList first; returns it.
GameList<CTokusei*>& ListGrantableTokusei(const CSeiryoku* clan, GameList<CTokusei*>& outList,
                                          std::int32_t flag, std::int32_t context);
// The traits of the clan's per-trait table (entries above 0, no court ranks or offices)
// that at least one officer of the clan can acquire without the growth-type test. Empties
// outList first; returns the number appended.
std::int32_t ListTeachableTokusei(const CSeiryoku* clan, GameList<CTokusei*>& outList);
// Every trait of category 5 or less, in table order. Empties outList first.
void ListOrdinaryTokusei(GameList<CTokusei*>& outList);
