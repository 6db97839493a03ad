// The working copy of the base edit dialog and its commits: the base's three development
// values, population, popular support, soldiers, main-building durability and morale with
// the maxima that follow from them, the seven working renovation designs, the cost-limit
// release, and the commit that writes it all into the base.
//
// The copy is addressed by the index layout the dialogs use (Get/Set); the entries that
// hold a design or the base give its id there, and typed accessors give the records.
#pragma once

#include <array>
#include <cstdint>

class CKaishuuDesign;
class CKyoten;

class KyotenEditValues {
 public:
  // Indexes of Get and Set.
  static constexpr std::int32_t kFirstMaximum = 0;  // 0..7: maxima of the eight values
  static constexpr std::int32_t kMaxSupport = 4;
  static constexpr std::int32_t kMaxSoldiers = 5;
  static constexpr std::int32_t kMaxDurability = 6;
  static constexpr std::int32_t kFirstValue = 8;  // 8..15: the eight edited values
  static constexpr std::int32_t kDevelopment0 = 8;
  static constexpr std::int32_t kDevelopment2 = 10;
  static constexpr std::int32_t kPopulation = 11;
  static constexpr std::int32_t kSupport = 12;
  static constexpr std::int32_t kSoldiers = 13;
  static constexpr std::int32_t kDurability = 14;
  static constexpr std::int32_t kMorale = 15;
  static constexpr std::int32_t kEffectiveMax2 = 16;
  static constexpr std::int32_t kFirstDesign = 17;  // 17..23: design id per category, -1 none
  static constexpr std::int32_t kSavedDesign = 24;  // design id before the choice dialog
  static constexpr std::int32_t kChoosing = 25;     // category being chosen, -1 none
  static constexpr std::int32_t kChanged = 26;
  static constexpr std::int32_t kKyoten = 27;  // the base's id
  static constexpr std::int32_t kRelease = 28;
  static constexpr std::int32_t kIndexCount = 29;
  static constexpr std::int32_t kValueCount = 8;
  static constexpr std::int32_t kCategories = 7;

  // Copies the base: maxima, values, installed designs and the release bit.
  void InitFromKyoten(CKyoten* base);
  // Index 0..28; the maxima of support, soldiers and durability and the effective kind-2
  // maximum are computed from the working values and designs on every read. 0 outside.
  std::int32_t Get(std::int32_t index) const;
  // Stores a number: the values 8..15 within their fixed ranges, a design by id at 17..23,
  // the release flag, the choice state; then UpdateChanged. Computed indexes are ignored.
  void Set(std::int32_t index, std::int32_t value);
  // Index 26: any value, design or the release flag differs from the base.
  void UpdateChanged();
  bool IsChanged() const { return changed_; }

  CKyoten* GetKyoten() const { return base_; }
  CKaishuuDesign* GetDesign(std::int32_t category) const;
  void SetDesign(std::int32_t category, CKaishuuDesign* design);
  bool IsReleased() const { return release_; }

  // Sum of design stat n over the seven working designs, at this base.
  std::int32_t SumDesignStat(std::int32_t n) const;
  // The cost capacity: the released capacity while the release flag is set, else the base's
  // own.
  std::int32_t GetCapacity() const;
  std::int32_t GetTotalCost() const;
  // What the base's planned designs of the categories left as installed cost beyond their
  // installed designs.
  std::int32_t GetPlannedExtraCost() const;
  // The design fits in its category's slot within the capacity.
  bool FitsCapacity(const CKaishuuDesign* design) const;
  // Brings the designs within the capacity: the category-3 design the base cannot hold is
  // stepped down, then categories 4, 3, 6, 5, 1, 0 and 2 fall back to their base designs
  // one at a time until the designs fit.
  void TrimDesigns();
  // Clamps value i (0..7) into 0..maximum.
  void ClampValue(std::int32_t i, std::int32_t maximum);
  // The dialog's store of an edited value (index 8..15): Set, then the values whose maxima
  // follow from it are clamped (conscripts, soldiers, durability).
  void SetValue(std::int32_t index, std::int32_t value);
  // After a design changed: conscripts, soldiers, durability and support clamped to their
  // new maxima.
  void ClampToMaxima();
  // The release button: the flag toggles; when the designs with the base's planned work no
  // longer fit, they are trimmed and the values clamped.
  void ToggleRelease();

 private:
  std::int32_t GetStored(std::int32_t index) const;

  std::array<std::int32_t, kValueCount> maxima_{};
  std::array<std::int32_t, kValueCount> values_{};
  std::array<CKaishuuDesign*, kCategories> designs_{};
  std::int32_t savedDesign_ = 0;
  std::int32_t choosing_ = -1;
  bool changed_ = false;
  bool release_ = false;
  CKyoten* base_ = nullptr;
};

// Writes the copy into its base: renovation orders on changed designs (and, when the
// designs no longer fit, on the others) end with all their officers, changed designs are
// installed with their durability effect and their pending work cleared, then the values
// and the release bit. Nothing without a base.
void CommitKyotenEditValues(const KyotenEditValues& values);
// The value part of the commit: development values with the cell and district checks,
// population, support, soldiers, main-building durability and morale. Nothing for a null
// base.
void ApplyKyotenEditValues(const KyotenEditValues& values, CKyoten* base);
