// What the renovation pages and the base panels read of a castle's parts: which design a
// slot of a part category's upgrade tree offers at a base, the castle's appearance class
// (the pictures' key) and the comparison of a new design with the installed one. None of
// these writes the world.
#pragma once

#include <array>
#include <cstdint>

class CKaishuuDesign;
class CKyoten;

namespace kaishuu_views {
// Slots 0..5 are the trees of categories 0..5; slots 6..16 the castle facilities.
inline constexpr std::int32_t kSlotCount = 17;
inline constexpr std::int32_t kTreeSlots = 6;
inline constexpr std::int32_t kFacilityCategory = 6;
inline constexpr std::int32_t kFirstFacilitySlot = 6;
// Facility slot n offers design n + 42 (slots 6..16: designs 48..58).
inline constexpr std::int32_t kFacilitySlotDesignOffset = 42;
inline constexpr std::int32_t kNoDesign = -1;
// The appearance class of no base.
inline constexpr std::int32_t kNoAppearance = 17;

// A slot of a category's tree: its design, and whether it is open on a mountain site and
// in a branch castle.
struct SlotRow {
  std::array<std::int32_t, kTreeSlots> design;
  std::array<bool, kTreeSlots> onMountain;
  std::array<bool, kTreeSlots> inBranch;
};
inline constexpr std::array<SlotRow, 7> kSlotRows = {{
    {{0, 1, 4, 2, 5, 3}, {1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 1}},
    {{8, 9, 10, 11, 12, -1}, {1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 0}},
    {{16, 17, 18, -1, -1, -1}, {1, 1, 1, 0, 0, 0}, {1, 1, 1, 0, 0, 0}},
    {{24, 25, 27, 26, 28, -1}, {1, 1, 1, 0, 1, 0}, {1, 1, 1, 1, 0, 0}},
    {{32, 33, 34, 35, 36, -1}, {1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 0}},
    {{40, 41, 42, -1, -1, -1}, {1, 1, 1, 0, 0, 0}, {1, 1, 1, 0, 0, 0}},
    {{-1, -1, -1, -1, -1, -1}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
}};

// The value kinds the comparison lists, in their order; kNoValue shows no row.
enum ValueKind : std::int32_t {
  kMaxHp = 0,
  kBlockade = 1,
  kStorm = 2,
  kMaxSoldiers = 3,
  kMaxPopularity = 4,
  kPopulationIncrease = 5,
  kHarvest = 6,
  kIncome = 7,
  kDeliveredHorses = 8,
  kDeliveredMuskets = 9,
  kNoValue = 10,
};
inline constexpr std::int32_t kValueKinds = 10;
// The delivery classes of the facility designs.
inline constexpr std::int32_t kHorseDeliveryClass = 2;
inline constexpr std::int32_t kMusketDeliveryClass = 3;
}  // namespace kaishuu_views

// The design index slot (0..16) of the category's tree offers at the base, or -1: category 6
// offers slot + 42 in slots 6..16; categories 0..5 their table's design in slots 0..5 unless
// the slot is closed on the base's mountain site or in a branch castle.
std::int32_t GetKaishuuSlotDesign(const CKyoten* base, std::int32_t category, std::int32_t slot);

// The guide text (a message id, 0 for none) of a design of the design page's slot button:
// an enabled button tells whether the design takes cost points (19359, 19372); a disabled
// one why it cannot be chosen, the first rule that applies: the installed design (19360,
// 19373), the clan's unlock flags A and B (19361, 19362), the districts (19417), the attached
// facility (19418), the walls (19419), the development requirements (19420), a successor of
// the installed design beyond the cost capacity (19355) or the corps' gold (19356); else
// 19363.
std::int32_t GetKaishuuDesignReason(const CKyoten* base, const CKaishuuDesign* design,
                                    bool enabled);
// The guide text of the condition page's category button: enabled, 19353 while the part can
// be renovated; disabled, the first rule that applies: a renovation order works on it
// (19354), no other design of its slots fits the capacity (19355), the enclosure's and the
// facilities' plain designs (19422, 19423), an installed design of the final grade (19424),
// then the candidates: none affordable (19356), none at all (19357), else no text (0).
std::int32_t GetKaishuuCategoryReason(const CKyoten* base, std::int32_t category, bool enabled);

// The picture key of a castle: 4 x (level & 3) + 2 on a mountain site + 1 for a branch
// castle (0..15); 17 without a base.
std::int32_t GetKaishuuAppearance(const CKyoten* base);

// The first two value kinds (kNoValue where fewer) that the design changes at the base
// against the installed design of its category, with their values before and after.
struct KaishuuStatComparison {
  std::array<std::int32_t, 2> kinds = {kaishuu_views::kNoValue, kaishuu_views::kNoValue};
  std::array<std::int32_t, 2> before = {};
  std::array<std::int32_t, 2> after = {};
};
// The after values come from a working copy of the base's designs (the base edit dialog's),
// never from the live base. Nothing is listed without a base, a design or an installed design
// of its category.
KaishuuStatComparison CompareKaishuuStats(const CKyoten* base, const CKaishuuDesign* design);
