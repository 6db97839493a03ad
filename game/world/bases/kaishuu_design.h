// CKaishuuDesign: the 85 renovation designs: upgrades installed in one of the seven part
// slots of a castle, with a two-part name, a description, a slot category, costs, a
// durability bonus and numbered statistics that the base formulas add up. Filled from the
// scenario's fixed data.
#pragma once

#include "game/world/world_record.h"

#include <cstdint>

class CShisetsu;

class CKaishuuDesign : public CBasicRecord {
 public:
  static constexpr int kType = 35;
  static constexpr std::int32_t kCount = 85;
  static constexpr std::int32_t kStatCount = 33;
  // Designs 48..84 may stand for special facilities.
  static constexpr std::int32_t kFirstFacilityDesign = 48;

  CKaishuuDesign() { Reset(); }

  int GetType() const override { return kType; }
  // The first character of the name is set.
  bool IsValid() const override { return name[0] != '\0'; }
  // The seventh operation of a design does nothing.
  void Refresh() override {}
  bool SerializeFixed(CArchive& archive) override;
  // The name alone when name2 begins with a blank, else "%s %s".
  const char* GetName() const override;

  void Reset();
  std::int32_t GetIndex() const;

  // Statistic n (0..32); 0 for any other n. Inline: the base formulas sum fixed statistics
  // of every design of every base at every step.
  constexpr std::int32_t GetStat(std::int32_t n) const {
    if (n < 0 || n >= kStatCount) return 0;
    if (n < 10 && kStat16Slot[n] >= 0) return stats16[kStat16Slot[n]];
    switch (n) {
      case 2:
        return (flags & kFlagStat2) != 0 ? 1 : 0;
      case 7:
        return stat7;
      case 10:
        return stat10;
      case 11:
        return stat11;
      case 12:
        return (flags & kFlagStat12) != 0 ? 1 : 0;
      default:
        return stats8[n - kFirstByteStat];
    }
  }
  // Statistic n of the 16-bit table (0, 1, 3..6, 8 and 9; any other n is ignored), told to
  // the world: bases keep what they derive from their designs' statistics.
  void SetStat(std::int32_t n, std::int32_t value);
  // The statistic at a slot of the 16-bit table (kStat16Slot); 0 outside it.
  std::int32_t GetStat16AtSlot(std::int32_t slot) const {
    return slot >= 0 && slot < 8 ? stats16[slot] : 0;
  }
  std::int32_t GetTaikyuuBonus() const { return taikyuuBonus; }
  std::int32_t GetCost() const { return cost; }
  std::int32_t GetCategory() const { return category; }
  std::int32_t GetDesignClass() const { return designClass; }
  std::int32_t GetModelId() const { return static_cast<std::uint8_t>(modelId); }
  std::int32_t GetWorkAmount() const { return workAmount; }
  std::int32_t GetGoldCost() const { return goldCost; }
  std::int32_t GetAuxValue() const { return auxValue; }
  std::int32_t GetAuxByte() const { return auxByte; }
  // Extra value i (0..2); 0 for any other i.
  std::int32_t GetExtraValue(std::int32_t i) const { return i >= 0 && i < 3 ? extraValues[i] : 0; }
  // Requirement i; an index outside 0..1 reads requirement 0.
  std::int32_t GetRequirementKind(std::int32_t i) const { return requirementKind[i == 1 ? 1 : 0]; }
  std::int32_t GetRequirementValue(std::int32_t i) const {
    return requirementValue[i == 1 ? 1 : 0];
  }
  // Linked facility kind i (0..3); -1 for any other i.
  std::int32_t GetLinkedKind(std::int32_t i) const { return i >= 0 && i < 4 ? linkedKinds[i] : -1; }
  // Bit n (0..7) of the flag byte.
  bool HasFlag(std::int32_t n) const { return n >= 0 && n < 8 && (flags >> n & 1u) != 0; }
  // The design whose id is nextDesign; null when there is none.
  CKaishuuDesign* GetNextDesign() const;
  // The description for i <= 0, "" otherwise.
  const char* GetDescription(std::int32_t i) const;
  const char* GetNameTwoLines() const;
  // Valid and of a cost above 0.
  bool IsChoosable() const { return IsValid() && cost > 0; }

  // The first design among 48..84 whose second or third linked kind is the facility kind;
  // null otherwise.
  static CKaishuuDesign* FindDesignForFacility(const CShisetsu* kind);
  // The greatest gold cost of the 85 designs (0 when none is larger).
  static std::int32_t GetLargestGoldCost();

  char name[13];
  char name2[13];
  char description[201];
  std::int8_t category;
  std::int16_t taikyuuBonus;
  std::int16_t workAmount;
  std::int16_t goldCost;
  std::int8_t cost;
  std::int8_t designClass;
  std::int8_t modelId;
  // Position in stats16 of statistics 0..9 (-1 for 2 and 7, which live elsewhere).
  static constexpr std::int32_t kStat16Slot[10] = {0, 1, -1, 2, 3, 4, 5, -1, 6, 7};
  static constexpr std::int32_t kFirstByteStat = 13;
  static constexpr std::uint8_t kFlagStat2 = 1u << 2;
  static constexpr std::uint8_t kFlagStat12 = 1u << 3;
  std::int8_t stat7;
  std::int16_t extraValues[3];
  std::int32_t requirementKind[2];
  std::int8_t requirementValue[2];
  std::int32_t nextDesign;
  std::int16_t auxValue;
  std::int8_t auxByte;
  std::int8_t stat10;
  std::int8_t stat11;
  std::int32_t linkedKinds[4];
  std::int8_t stats8[20];  // stats 13..32
  std::uint8_t flags;

 private:
  // Every change is told to the world (NoteDesignStatsChanged).
  std::int16_t stats16[8];  // stats 0, 1, 3, 4, 5, 6, 8, 9
};
