// The rules by which the officer editor's traits dialog checks and unchecks traits: the
// ordinary traits it shows (categories 0..5, by sort byte), which of them the growth type
// grants from the start (innate, never unchecked) or lets be learned, the lines (a trait and
// its lower forms, a trait and its side-linked one) whose members exclude each other, the
// traits shown unavailable, the 20 trait places the checked list fills, and the gauge counts.
// Also the growth types the editor offers.
#pragma once

#include <cstdint>
#include <vector>

class CEditBushouData;
class CTokusei;
class CTokuseiProfile;
class CWorld;

// Every valid growth type of the world, by its sort byte (equal bytes keep table order).
void ListEditGrowthTypes(const CWorld& world, std::vector<CTokuseiProfile*>& out);
// The traits the growth type names a requirement for, by sort byte.
void ListGrowthTypeTraits(const CWorld& world, const CTokuseiProfile& profile,
                          std::vector<CTokusei*>& out);
// Fixes the growth type's default traits into a record whose trait list was never edited.
void FixEditDefaultTraits(CEditBushouData& record);

// a stands among b's lower forms (b's chain, at most 247 steps).
bool EditTraitPrecedes(const CTokusei* a, const CTokusei* b);
// One is the other's side-linked trait.
bool EditTraitsLinked(const CTokusei* a, const CTokusei* b);
// Either precedes the other, or they are linked.
bool EditTraitsRelated(const CTokusei* a, const CTokusei* b);

class CEditTraitChoice {
 public:
  // The shown traits of the world and the checked ones from the record's slots (in slot
  // order, every valid id, shown or not).
  void Start(const CWorld& world, const CEditBushouData& record);

  // The record's growth type grants the trait with every ability 0 (innate) or 20 (learnable);
  // a requirement for women only counts for a woman.
  bool IsInnate(const CTokusei* trait) const;
  bool IsLearnable(const CTokusei* trait) const;

  // The list's checked traits changed to these: the line rules applied, the record's 20 slots
  // rewritten from the checked list (a 21st or later is not stored) and the unavailable set
  // recomputed.
  void ApplyChecked(const std::vector<CTokusei*>& now, CEditBushouData& record);
  // Recomputes the unavailable traits from the checked list and the record.
  void Refresh(const CEditBushouData& record);

  const std::vector<CTokusei*>& Shown() const { return shown_; }
  const std::vector<CTokusei*>& Checked() const { return checked_; }
  bool IsChecked(const CTokusei* trait) const;
  bool IsUnavailable(const CTokusei* trait) const;
  // The shown traits held or learnable from nothing (A) and learnable with abilities (B).
  void CountGauge(const CEditBushouData& record, std::int32_t& held, std::int32_t& learnable) const;

 private:
  void WriteSlots(CEditBushouData& record) const;

  const CTokuseiProfile* profile_ = nullptr;
  bool female_ = false;
  std::vector<CTokusei*> shown_;
  std::vector<CTokusei*> checked_;
  std::vector<const CTokusei*> unavailable_;
};
