// CSenpou: the 103 tactics, named special actions that officers learn and use in the field
// battle. Their data comes from the fixed-data part of the scenario files; nothing of a
// tactic changes during play, so a save holds none of it.
#pragma once

#include "game/world/world_record.h"

#include <cstdint>

class CSenpou : public CBasicRecord {
 public:
  static constexpr int kType = 12;
  static constexpr std::int32_t kEffectSlots = 8;
  static constexpr std::int32_t kFirstUnitSpecial = 68;
  static constexpr std::int32_t kLastUnitSpecial = 69;

  // One effect entry; an id of -1 means no effect.
  struct Effect {
    std::int16_t id = -1;
    std::int16_t value1 = 0;
    std::int16_t targetClass = 0;
    std::int16_t value2 = 0;
  };

  CSenpou() { Reset(); }

  int GetType() const override { return kType; }
  // The type is not -1.
  bool IsValid() const override { return type_ != -1; }
  // The seventh operation of a tactic does nothing.
  void Refresh() override {}
  bool SerializeFixed(CArchive& archive) override;
  // The two name parts joined with a blank, or the first alone when the second begins with
  // a blank.
  const char* GetName() const override;

  void Reset();
  std::int32_t GetIndex() const;

  const char* GetNameTwoLines() const;
  const char* GetDescription() const { return description_; }
  std::int32_t GetUseCondition() const { return useCondition_; }
  std::int32_t GetTacticType() const { return type_; }
  bool HasFlag() const { return flag_ != 0; }
  // The flag byte itself: a trait tactic (type 3) names the trait that sets it off with it
  // (247 and above: none).
  std::uint8_t GetFlagByte() const { return flag_; }
  std::int32_t GetCategory() const { return category_; }
  std::int32_t GetEffectCount() const { return effectCount_; }
  std::uint16_t GetCost() const { return cost_; }
  std::uint16_t GetDuration() const { return duration_; }
  std::uint32_t GetEffectMask() const { return effectMask_; }
  // Entry i (0..7); entry 0 for any other index.
  const Effect& GetEffect(std::int32_t i) const {
    return effects_[i >= 0 && i < kEffectSlots ? i : 0];
  }
  // Bit id of the effect mask.
  bool HasEffect(std::int32_t id) const {
    return id >= 0 && id < 32 && (effectMask_ >> id & 1u) != 0;
  }
  // The first of the in-use entries whose id is id; the first entry when there is none.
  const Effect& FindEffect(std::int32_t id) const;
  // The type's label: "Strengthen", "Restore", "Obstruct", "Traits", "Charge", "Release";
  // "" for 6 and -1.
  const char* GetTypeLabel() const;
  // One of the two special tactics (68 and 69) that an army unit uses by its own rules rather
  // than an officer; the tactic lists leave them out.
  bool IsUnitSpecial() const;

  // Fixed-data fields, for the fixtures that write them.
  void SetNames(const char* first, const char* second, const char* description);
  void SetBasics(std::int8_t useCondition, std::int8_t type, std::uint8_t flag,
                 std::uint8_t category, std::uint16_t cost, std::uint16_t duration);
  void SetEffect(std::int32_t i, const Effect& effect);

 private:
  void RebuildEffectMask();

  char name_[13];
  char name2_[13];
  char description_[49];
  std::int8_t useCondition_;
  std::int8_t type_;
  std::uint8_t flag_;
  std::uint8_t category_;
  std::uint8_t effectCount_;
  std::uint16_t cost_;
  std::uint16_t duration_;
  Effect effects_[kEffectSlots];
  std::uint32_t effectMask_;
};
