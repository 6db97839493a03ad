// CShisetsu: the 75 facility kinds that can stand on the map: the main buildings of bases,
// ordinary facilities and the special resource sites. Their content comes from the
// fixed-data file; a game or scenario saves nothing of them.
#pragma once

#include "game/world/world_record.h"

#include <array>
#include <cstddef>
#include <cstdint>

class CSeisaku;

class CShisetsu : public CBasicRecord {
 public:
  static constexpr int kType = 4;
  static constexpr std::int32_t kCount = 75;
  // Kind groups by id.
  static constexpr std::int32_t kLastMainKind = 6;
  static constexpr std::int32_t kFirstKeepKind = 7;
  static constexpr std::int32_t kLastKeepKind = 8;
  static constexpr std::int32_t kFirstFacilityKind = 9;
  static constexpr std::int32_t kLastFacilityKind = 50;
  static constexpr std::int32_t kFirstResourceKind = 66;
  static constexpr std::int32_t kLastResourceKind = 74;
  // The basic facility of each development category (0..2).
  static constexpr std::array<std::int32_t, 3> kBasicFacilityKinds = {9, 21, 33};
  // The byte parameter that holds the innovation byte, just before the development bonus.
  static constexpr std::size_t kByteInnovation = 10;

  CShisetsu() { Reset(); }

  int GetType() const override { return kType; }
  // The name is not empty.
  bool IsValid() const override { return Name[0] != '\0'; }
  bool SerializeFixed(CArchive& archive) override;
  // Name alone when SubName begins with a blank, else "%s %s" of both.
  const char* GetName() const override;

  void Reset();
  std::int32_t GetIndex() const;

  // Message id of the kind's description.
  std::int32_t GetDescriptionMsg() const;
  // The label of the resource site for ResourceKind 66..74, otherwise "OFF".
  const char* GetResourceLabel() const;
  // BuildAmount of the kind; 0 for none.
  static std::int32_t GetBuildAmount(const CShisetsu* kind);
  // Among the valid ordinary facilities (9..50) the one with the smallest Grade, the first
  // in id order on ties; null when none is valid.
  static CShisetsu* FindLowestGradeFacility();
  // The largest Grade among the valid ordinary facilities; 0 when none is larger.
  static std::int32_t GetHighestGrade();

  // The kind's innovation byte (signed), which the clans' innovation sums; 0 for null.
  static std::int32_t GetInnovation(const CShisetsu* kind) {
    return kind != nullptr ? static_cast<std::int8_t>(kind->ByteParams[kByteInnovation]) : 0;
  }

  // Kind groups (null is in none).
  static bool IsMainKind(const CShisetsu* kind);
  static bool IsKeepKind(const CShisetsu* kind);
  static bool IsFacilityKind(const CShisetsu* kind);
  static bool IsResourceKind(const CShisetsu* kind);
  // Kinds 9, 21 and 33.
  static bool IsSpecialKind(std::int32_t id) { return id == 9 || id == 21 || id == 33; }
  // A Category of 0: the kind's build amount comes from the base the building stands at.
  static bool IsBaseCategory(const CShisetsu* kind) {
    return kind != nullptr && kind->Category == 0;
  }

  // What the kind produces: bits 1, 2 and 3 of its flag word (Param10).
  bool ProducesCrops() const { return (Param10 & 0x2) != 0; }
  bool ProducesCrafts() const { return (Param10 & 0x4) != 0; }
  bool ProducesConscripts() const { return (Param10 & 0x8) != 0; }

  // The play-record screen's group of the kind from Param10: 0 with bit 1 set, else 1
  // with bit 2, else 2 with bit 3, else 0.
  std::int32_t GetListGroup() const;
  // Strict ordering by list group.
  static bool LessByListGroup(const CShisetsu* a, const CShisetsu* b);

  char Name[16];
  char SubName[16];
  std::uint8_t Params[151];
  std::int32_t Param1;
  std::int32_t Param2;
  std::int32_t Category;
  std::int32_t Param4;
  CSeisaku* Seisaku;
  CShisetsu* LinkedShisetsu;
  std::int16_t BuildAmount;
  std::int16_t Grade;
  std::int16_t Param7;
  std::int16_t Param8;
  std::int16_t Param9;
  std::int16_t ResourceKind;
  std::uint8_t ByteParams[17];
  std::int16_t Param10;
};
