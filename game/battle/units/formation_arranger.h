// The formation arranger: turns the formation template (anchor circles read from file 326
// at battle start) into the slots of one unit, the points relative to the unit's centre and
// heading where its sub-units stand. Per unit it copies the template, adapts it to the
// unit's troops, places the officer slots from the officer template and fills the rest by
// sampling the Halton sequence inside the anchor circles. It also keeps the six scatter
// tables that place a sub-unit's figures around it. One process-wide object; its storage
// comes from the battle allocator at battle start and goes back at battle end.
#pragma once

#include "engine/core/memory_allocator.h"
#include "game/core/bucketed_node_pool.h"
#include "game/core/int_vec.h"

#include <cstddef>
#include <cstdint>

// An anchor circle of the template file and of a unit's copy (16 bytes in the file).
struct KaisenAnchor {
  std::int32_t x;
  std::int32_t y;
  std::int32_t radius;
  std::int16_t value;  // carried along for the sub-units
  std::uint16_t flags;
};
static_assert(sizeof(KaisenAnchor) == 16);

// Anchor flag bits.
enum KaisenAnchorFlag : std::uint16_t {
  kKaisenAnchorSkipA = 0x1,  // 0x1 and 0x2 leave the anchor out of the layout
  kKaisenAnchorSkipB = 0x2,
  kKaisenAnchorFlag8 = 0x8,
  kKaisenAnchorFlag10 = 0x10,  // kept only for units whose spawn asks for it
  kKaisenAnchorFlag20 = 0x20,  // likewise; set on spread anchors for such units
  kKaisenAnchorOfficer = 0x40,
  kKaisenAnchorFlag80 = 0x80,   // cleared on every unit's copy
  kKaisenAnchorSpread = 0x100,  // serves the first slots after the officers
  kKaisenAnchorFlag200 = 0x200,
  kKaisenAnchorFlag800 = 0x800,
  kKaisenAnchorOutsideExtent = 0x1000,  // left out of extent 2
};

// A slot of a unit's layout: the offset from the layout's centre (scaled, before rotation
// by the heading), the anchor it came from, its number and its sort key.
struct KaisenSlot {
  battle_math::IntVec offset;
  const KaisenAnchor* anchor;
  std::int32_t index;
  std::int32_t distanceKey;
};

inline constexpr std::uint32_t kKaisenFormationFile = 326;
inline constexpr std::int32_t kKaisenArrangerUnits = 18;
inline constexpr std::uint32_t kKaisenAnchorsPerList = 64;
inline constexpr std::uint32_t kKaisenOfficerAnchors = 6;
inline constexpr std::uint32_t kKaisenSlotsPerUnit = 256;
inline constexpr std::int32_t kKaisenScatterTables = 6;
inline constexpr std::uint32_t kKaisenScatterPoints = 11;
// Samples a layout may draw per slot asked before it gives up on the missing ones.
inline constexpr std::int32_t kKaisenSamplesPerSlot = 64;

// The shape of one unit's layout: bounding box, the extents across (0), along (1) and
// across without the outside anchors (2), and the front, middle and back points on the
// forward axis.
struct KaisenLayoutShape {
  battle_math::IntVec boxMin;
  battle_math::IntVec boxMax;
  std::int32_t extent[3];
  battle_math::IntVec front;
  battle_math::IntVec middle;
  battle_math::IntVec back;
};

// A fixed array taken from the battle allocator.
template <class T>
struct KaisenFixedArray {
  std::uint32_t count = 0;
  std::uint32_t capacity = 0;
  T* items = nullptr;
};

class CKaisenArranger {
 public:
  using AnchorPool = CBucketedNodePool<KaisenAnchor>;

  CKaisenArranger() = default;
  CKaisenArranger(const CKaisenArranger&) = delete;
  CKaisenArranger& operator=(const CKaisenArranger&) = delete;
  virtual ~CKaisenArranger() { Release(); }

  // The anchor lists, the officer anchors, the slot arrays and the scatter tables, all
  // empty; false when an allocation fails.
  bool Init(obgl::IMemoryAllocator* allocator);
  void Release();

  // Reads file 326; false (the template left as it was) when it cannot be read.
  bool LoadTemplate();
  // Reads a template file's bytes: int32 N, N anchors, the 6 officer anchors. A file shorter
  // than its count asks for, or with an anchor beyond the battle field's reach of the centre,
  // leaves the template empty (false, the reason in the process log).
  bool LoadTemplateBytes(const std::uint8_t* data, std::size_t size);
  // The six figure scatter tables from the Halton sequence started at `seed`.
  void MakeScatterTables(std::int32_t seed, std::int32_t divisor);

  // Refills unit u's anchors with the template's and adapts their flags to its troops.
  void ResetUnit(std::int32_t u, bool keep20, bool keep10);
  // Unit u's slots for `count` sub-units with `officers` officer slots and `spread` spread
  // slots after them; offsets scaled by cell / scale. Nothing when u has no anchors.
  void LayoutSlots(std::int32_t officers, std::int32_t spread, std::int32_t count, std::int32_t u,
                   std::int32_t formation, std::int32_t cell, std::int32_t scale);

  std::int32_t SlotCount(std::int32_t u) const;
  // Slot i of unit u; an i beyond the last gives the last slot; null when u has none.
  const KaisenSlot* SlotAt(std::int32_t u, std::int32_t i) const;
  const KaisenAnchor* SlotTemplate(std::int32_t u, std::int32_t i) const;
  // position + shift + the slot's offset turned by the heading (a Q15 direction).
  void SlotPoint(battle_math::IntVec* out, battle_math::IntVec position,
                 battle_math::IntVec heading, std::int32_t u, std::int32_t formation,
                 std::int32_t slotNumber, battle_math::IntVec shift) const;

  const KaisenLayoutShape& Shape(std::int32_t u) const;
  // The template read from the file, and unit u's copy (null outside 0..17).
  const AnchorPool& Template() const { return template_; }
  const AnchorPool* UnitAnchors(std::int32_t u) const;
  const AnchorPool& OfficerAnchors() const { return officers_; }
  // Scatter table t (0..5): up to 11 points.
  const KaisenFixedArray<battle_math::IntVec>& ScatterTable(std::int32_t t) const;
  // Layouts that ran out of samples before they had every slot asked for.
  std::int32_t SampleShortfalls() const { return shortfalls_; }

 private:
  AnchorPool units_[kKaisenArrangerUnits];
  AnchorPool template_;
  AnchorPool officers_;
  KaisenFixedArray<KaisenSlot> slots_[kKaisenArrangerUnits];
  KaisenFixedArray<battle_math::IntVec> scatter_[kKaisenScatterTables];
  KaisenLayoutShape shapes_[kKaisenArrangerUnits]{};
  obgl::IMemoryAllocator* allocator_ = nullptr;
  std::int32_t shortfalls_ = 0;
};

CKaisenArranger& GetArranger();
