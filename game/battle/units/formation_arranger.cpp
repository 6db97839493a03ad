// The formation arranger: template loading, per-unit anchors, slot layouts and the figure
// scatter tables.
#include "game/battle/units/formation_arranger.h"

#include "game/battle/terrain_grid.h"
#include "game/core/halton_sequence.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/system/process_log.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Turns a template of anchor circles into slot points for a battle unit and makes the tables of
// points that scatter figures. Order matters: Init takes the storage, LoadTemplateBytes fills the
// shared template and officer pools, ResetUnit copies the template into one unit's list, and
// LayoutSlots turns that list into the unit's slots and shape. The lookups at the end only read
// those results, and SlotPoint turns a slot into a field position. Slots keep pointers into the
// unit and officer pools, so refilling a pool calls for a new layout before slot anchors are read
// again.
constexpr std::uint32_t kArrangerTemplateBucket = 0;
constexpr std::uint32_t kArrangerOfficerBuckets = 3;
constexpr std::size_t kArrangerFileAnchorBytes = 16;
constexpr std::size_t kArrangerCountBytes = 4;
// Anchors within this distance of the centre line give the front, middle and back points.
constexpr std::int32_t kArrangerCentreLineReach = 4096;
constexpr std::int32_t kArrangerScatterPointsMade = 6;
// Sequence steps between the starts of neighbouring tables; being larger than the six points made,
// it keeps the tables on separate stretches.
constexpr std::int32_t kArrangerScatterStride = 16;
// An anchor and its radius lie within the battle field's reach of the formation's centre; one
// farther off is no formation's (its box and the sampling of its spread would overflow).
constexpr std::int64_t kArrangerAnchorReach = std::int64_t{kKaisenGridCells} * kKaisenCellUnits;

// Either bit is enough. The loops over a unit's list in LayoutSlots all ask this, so box, centre
// line and samples agree on which anchors count.
bool SkippedAnchor(const KaisenAnchor& a) {
  return (a.flags & (kKaisenAnchorSkipA | kKaisenAnchorSkipB)) != 0;
}

// Multiplies in 64 bits before dividing and truncates towards zero: 4096 with cell 3 and scale 2
// gives 12288 / 2 = 6144. The caller must rule out a scale of 0.
std::int32_t ScaledBy(std::int64_t value, std::int32_t cell, std::int32_t scale) {
  return static_cast<std::int32_t>(value * cell / scale);
}

// Appends the anchor, or overwrites the bucket's anchor of the same x and y.
void PutAnchor(CBucketedNodePool<KaisenAnchor>& pool, std::uint32_t bucket,
               const KaisenAnchor& anchor) {
  // An overwritten node keeps its place in the list. Order counts, since LayoutSlots gives a
  // sample to the first circle that holds it.
  for (auto* n = pool.Head(bucket); n != nullptr; n = n->next) {
    if (n->payload.x == anchor.x && n->payload.y == anchor.y) {
      n->payload = anchor;
      return;
    }
  }
  pool.Append(bucket, anchor);
}

KaisenAnchor ReadFileAnchor(const std::uint8_t* at) {
  KaisenAnchor anchor{};
  // File records start at byte 4 of the data and need not be aligned for KaisenAnchor, so the
  // bytes are copied rather than read through a cast pointer.
  std::memcpy(&anchor, at, sizeof(anchor));
  return anchor;
}

template <class T>
bool TakeFixedArray(KaisenFixedArray<T>& array, std::uint32_t capacity,
                    obgl::IMemoryAllocator* allocator) {
  array.items = TakeZeroedManagerBlock<T>(allocator, capacity);
  array.count = 0;
  // A failed allocation leaves capacity 0, so PushFixed drops values instead of writing through
  // null.
  array.capacity = array.items != nullptr ? capacity : 0;
  return array.items != nullptr;
}

template <class T>
void GiveFixedArray(KaisenFixedArray<T>& array, obgl::IMemoryAllocator* allocator) {
  if (array.items != nullptr) allocator->Free(array.items);
  array = {};
}

template <class T>
void PushFixed(KaisenFixedArray<T>& array, const T& value) {
  if (array.count < array.capacity) array.items[array.count++] = value;
}

// Ascending distance keys; an element moves in front of an equal predecessor, so equal
// keys end in reverse order.
void SortSlotsByDistance(KaisenFixedArray<KaisenSlot>& slots) {
  // Insertion sort. Keys 5, 3, 5 of slots A, B, C become B, A and then B, C, A, because C passes
  // the equal A.
  for (std::uint32_t i = 1; i < slots.count; ++i) {
    const KaisenSlot moving = slots.items[i];
    std::uint32_t j = i;
    for (; j > 0 && moving.distanceKey <= slots.items[j - 1].distanceKey; --j) {
      slots.items[j] = slots.items[j - 1];
    }
    slots.items[j] = moving;
  }
  // Numbers are given again after sorting, so index equals the position in the array, as it does
  // for the slots sampled later.
  for (std::uint32_t i = 0; i < slots.count; ++i)
    slots.items[i].index = static_cast<std::int32_t>(i);
}

bool ValidArrangerUnit(std::int32_t u) { return u >= 0 && u < kKaisenArrangerUnits; }

}  // namespace

bool CKaisenArranger::Init(obgl::IMemoryAllocator* allocator) {
  Release();
  // Stored before anything is taken, so that after a false return Release can still free the
  // arrays already allocated.
  allocator_ = allocator;
  for (AnchorPool& list : units_) {
    if (list.Init(kKaisenAnchorsPerList, 1, allocator, false) == 0) return false;
  }
  if (template_.Init(kKaisenAnchorsPerList, 1, allocator, false) == 0) return false;
  if (officers_.Init(kKaisenOfficerAnchors, kArrangerOfficerBuckets, allocator, false) == 0) {
    return false;
  }
  for (auto& slots : slots_) {
    if (!TakeFixedArray(slots, kKaisenSlotsPerUnit, allocator)) return false;
  }
  for (auto& table : scatter_) {
    if (!TakeFixedArray(table, kKaisenScatterPoints, allocator)) return false;
  }
  return true;
}

void CKaisenArranger::Release() {
  for (AnchorPool& list : units_) list.Release();
  template_.Release();
  officers_.Release();
  // A null allocator means that no slot or scatter array was taken, as on the first Init.
  if (allocator_ != nullptr) {
    for (auto& slots : slots_) GiveFixedArray(slots, allocator_);
    for (auto& table : scatter_) GiveFixedArray(table, allocator_);
  }
  for (KaisenLayoutShape& shape : shapes_) shape = {};
  allocator_ = nullptr;
  shortfalls_ = 0;
}

bool CKaisenArranger::LoadTemplate() {
  void* bytes = nullptr;
  std::uint32_t length = 0;
  std::int32_t ioError = 0;
  if (!CDataFileLoader::LoadFileUnpacked(kKaisenFormationFile, 0, 0, true, &bytes, &length,
                                         &ioError)) {
    return false;
  }
  return LoadTemplateBytes(static_cast<const std::uint8_t*>(bytes), length);
}

bool CKaisenArranger::LoadTemplateBytes(const std::uint8_t* data, std::size_t size) {
  template_.Clear();
  officers_.Clear();
  // Stays -1 for null data or fewer than four bytes, so these fail the same test as a negative
  // count in the file.
  std::int32_t count = -1;
  if (data != nullptr && size >= kArrangerCountBytes) std::memcpy(&count, data, sizeof(count));
  // A count of 10 asks for 4 + 16 * (10 + 6) = 260 bytes; bytes beyond that are ignored. The clamp
  // keeps a negative count from turning into a huge size_t.
  const std::size_t wanted =
      kArrangerCountBytes +
      kArrangerFileAnchorBytes *
          (static_cast<std::size_t>(std::max(count, 0)) + kKaisenOfficerAnchors);
  if (count < 0 || size < wanted) {
    CProcessLog::Instance().Printf("formation template: %zu bytes do not hold %d anchors\n", size,
                                   count);
    return false;
  }
  const std::size_t anchors = static_cast<std::size_t>(count) + kKaisenOfficerAnchors;
  // Checks all anchors before storing the first, so a bad one near the end cannot leave a
  // half-filled template.
  for (std::size_t i = 0; i < anchors; ++i) {
    const KaisenAnchor a =
        ReadFileAnchor(data + kArrangerCountBytes + i * kArrangerFileAnchorBytes);
    // Widened first because the absolute value of the smallest int32 does not fit in an int32.
    if (std::abs(std::int64_t{a.x}) > kArrangerAnchorReach ||
        std::abs(std::int64_t{a.y}) > kArrangerAnchorReach ||
        std::abs(std::int64_t{a.radius}) > kArrangerAnchorReach) {
      CProcessLog::Instance().Printf(
          "formation template: anchor %zu at (%d, %d) of radius %d reaches beyond the battle "
          "field\n",
          i, a.x, a.y, a.radius);
      return false;
    }
  }
  const std::uint8_t* at = data + kArrangerCountBytes;
  for (std::int32_t i = 0; i < count; ++i, at += kArrangerFileAnchorBytes) {
    PutAnchor(template_, kArrangerTemplateBucket, ReadFileAnchor(at));
  }
  // One anchor for one officer, two for two, three for three.
  for (std::uint32_t bucket = 0; bucket < kArrangerOfficerBuckets; ++bucket) {
    // Continues where the template anchors ended: bucket 0 takes one record, bucket 1 the next two
    // and bucket 2 the last three.
    for (std::uint32_t k = 0; k <= bucket; ++k, at += kArrangerFileAnchorBytes) {
      KaisenAnchor anchor = ReadFileAnchor(at);
      anchor.flags = kKaisenAnchorOfficer;
      PutAnchor(officers_, bucket, anchor);
    }
  }
  return true;
}

void CKaisenArranger::MakeScatterTables(std::int32_t seed, std::int32_t divisor) {
  if (divisor == 0) return;
  for (std::int32_t t = 0; t < kKaisenScatterTables; ++t) {
    KaisenFixedArray<battle_math::IntVec>& table = scatter_[t];
    table.count = 0;
    CHaltonSequence h(static_cast<std::uint32_t>(seed));
    // Table 0 uses steps 1 to 6 of the sequence, table 1 steps 17 to 22, and so on, so the tables
    // differ although they share a seed.
    for (std::int32_t i = 0; i < kArrangerScatterStride * t; ++i) h.Step();
    // The division is done in integers before the conversion. Seed 3 and divisor 2 give 1536 for
    // the first three tables, so their points lie within 768 of the centre on both axes; the other
    // three spread twice as wide.
    const float spread = static_cast<float>((t < 3 ? 1024 : 2048) * seed / divisor);
    for (std::int32_t i = 0; i < kArrangerScatterPointsMade; ++i) {
      h.Step();
      PushFixed(table, battle_math::IntVec{static_cast<std::int32_t>((h.H2() - 0.5f) * spread),
                                           static_cast<std::int32_t>((h.H3() - 0.5f) * spread)});
    }
    // Puts the first point on the line x = 0; its y stays as sampled.
    if (table.count > 0) table.items[0].x = 0;
  }
}

// Starts from a fresh copy of the template, so flags from an earlier reset do not carry over. The
// unit's slots still point at the old list until LayoutSlots runs again.
void CKaisenArranger::ResetUnit(std::int32_t u, bool keep20, bool keep10) {
  if (!ValidArrangerUnit(u)) return;
  AnchorPool& list = units_[u];
  list.Clear();
  for (auto* n = template_.Head(kArrangerTemplateBucket); n != nullptr; n = n->next) {
    KaisenAnchor anchor = n->payload;
    std::uint16_t flags = anchor.flags;
    if (!keep20) flags &= static_cast<std::uint16_t>(~kKaisenAnchorFlag20);
    if (!keep10) flags &= static_cast<std::uint16_t>(~kKaisenAnchorFlag10);
    // Must follow the clearing above: with keep20 a spread anchor gains the bit even if the file
    // did not set it.
    if ((flags & kKaisenAnchorSpread) != 0 && keep20) flags |= kKaisenAnchorFlag20;
    flags &= static_cast<std::uint16_t>(~kKaisenAnchorFlag80);
    anchor.flags = flags;
    list.Append(kArrangerTemplateBucket, anchor);
  }
}

// Works in four steps: measure the box of the usable anchors, find front and back near its centre
// line, place the officer slots, then sample points until the count is reached. Offsets are taken
// from the box centre, so the first step must come before the others.
void CKaisenArranger::LayoutSlots(std::int32_t officers, std::int32_t spread, std::int32_t count,
                                  std::int32_t u, std::int32_t formation, std::int32_t cell,
                                  std::int32_t scale) {
  // The scale test protects the divisions in ScaledBy.
  if (!ValidArrangerUnit(u) || scale == 0 || formation < 0) return;
  const AnchorPool& list = units_[u];
  const auto bucket = static_cast<std::uint32_t>(formation);
  std::int32_t minX = INT_MAX, minY = INT_MAX, maxX = 0, maxY = 0;
  std::int32_t yLow = INT_MAX, yHigh = 0;
  bool any = false, anyInside = false;
  for (const auto* n = list.Head(bucket); n != nullptr; n = n->next) {
    const KaisenAnchor& a = n->payload;
    if (SkippedAnchor(a)) continue;
    any = true;
    minX = std::min(minX, a.x - a.radius);
    minY = std::min(minY, a.y - a.radius);
    maxX = std::max(maxX, a.x + a.radius);
    maxY = std::max(maxY, a.y + a.radius);
    // An outside anchor still widens the box and the first two extents; only extent 2 ignores it.
    if ((a.flags & kKaisenAnchorOutsideExtent) == 0) {
      anyInside = true;
      yLow = std::min(yLow, a.y - a.radius);
      yHigh = std::max(yHigh, a.y + a.radius);
    }
  }
  // No anchor to lay out: the slots stay as they were.
  if (!any) return;

  KaisenLayoutShape& shape = shapes_[u];
  shape.boxMin = {minX, minY};
  shape.boxMax = {maxX, maxY};
  shape.extent[0] = ScaledBy(std::int64_t{maxY} - minY, cell, scale);
  shape.extent[1] = ScaledBy(std::int64_t{maxX} - minX, cell, scale);
  shape.extent[2] = anyInside ? ScaledBy(std::int64_t{yHigh} - yLow, cell, scale) : 0;
  const auto centreX = static_cast<std::int32_t>((std::int64_t{minX} + maxX) / 2);
  const auto centreY = static_cast<std::int32_t>((std::int64_t{minY} + maxY) / 2);

  // Front and back along the forward axis, from the anchors near the centre line.
  std::int32_t frontX = INT_MIN, backX = INT_MAX;
  for (const auto* n = list.Head(bucket); n != nullptr; n = n->next) {
    const KaisenAnchor& a = n->payload;
    if (SkippedAnchor(a)) continue;
    const std::int64_t across = std::int64_t{a.y} - centreY;
    // Compares the anchor's own y with the box centre; its radius plays no part, and a distance of
    // exactly 4096 is already too far.
    if (across <= -kArrangerCentreLineReach || across >= kArrangerCentreLineReach) continue;
    frontX = std::max(frontX, a.x);
    backX = std::min(backX, a.x);
  }
  // Still at its start value, so no usable anchor lay near the centre line and the three points
  // fall on the centre.
  if (frontX == INT_MIN) {
    shape.front = shape.middle = shape.back = {};
  } else {
    shape.front = {ScaledBy(std::int64_t{frontX} - centreX, cell, scale), 0};
    shape.back = {ScaledBy(std::int64_t{backX} - centreX, cell, scale), 0};
    shape.middle = {(shape.front.x + shape.back.x) / 2, 0};
  }

  CHaltonSequence h(0);
  // Skips as many steps as there are slots asked for, so units of different size start at
  // different places, while the same input gives the same layout.
  for (std::int32_t i = 0; i < count; ++i) h.Step();

  KaisenFixedArray<KaisenSlot>& slots = slots_[u];
  slots.count = 0;
  // Two officers with formation 0 give bucket 1, the one filled with two anchors.
  const std::uint32_t officerBucket = static_cast<std::uint32_t>(officers + 3 * formation - 1);
  std::int32_t i = 0;
  for (const auto* n = officers_.Head(officerBucket); n != nullptr; n = n->next, ++i) {
    const KaisenAnchor& q = n->payload;
    const battle_math::IntVec delta{q.x - centreX, q.y - centreY};
    PushFixed(slots, KaisenSlot{{ScaledBy(delta.x, cell, scale), ScaledBy(delta.y, cell, scale)},
                                &q,
                                i,
                                battle_math::IntVecLength(delta)});
  }
  // Sorted before sampling starts, so slot 0 goes to the officer anchor nearest the centre and
  // officers stay ahead of the sampled slots.
  SortSlotsByDistance(slots);

  const auto wanted =
      static_cast<std::uint32_t>(std::clamp(count, 0, static_cast<std::int32_t>(slots.capacity)));
  // Bounds the loop when circles are missing or tiny: 10 slots may draw 640 samples, and a sample
  // that hits no circle counts too.
  const std::int64_t samplesAllowed = std::int64_t{kKaisenSamplesPerSlot} * std::max(count, 0);
  const float width = static_cast<float>(std::int64_t{maxX} - minX);
  const float height = static_cast<float>(std::int64_t{maxY} - minY);
  std::int64_t samples = 0;
  while (slots.count < wanted && samples < samplesAllowed) {
    ++samples;
    h.Step();
    // Maps the sequence values onto the unscaled box; scaling waits until the point is accepted,
    // because the circles are unscaled.
    const std::int32_t r = minX + static_cast<std::int32_t>(h.H2() * width);
    const std::int32_t v = minY + static_cast<std::int32_t>(h.H3() * height);
    const auto m = static_cast<std::int32_t>(slots.count);
    // With 2 officers, a spread of 3 and a count of 10, slots 2 to 4 take spread anchors and slots
    // 5 to 9 the others.
    const bool wantSpread = m - officers < spread;
    for (const auto* n = list.Head(bucket); n != nullptr; n = n->next) {
      const KaisenAnchor& p = n->payload;
      if (SkippedAnchor(p) || ((p.flags & kKaisenAnchorSpread) != 0) != wantSpread) continue;
      if (battle_math::IntVecLength({r - p.x, v - p.y}) >= p.radius) continue;
      PushFixed(slots, KaisenSlot{{ScaledBy(std::int64_t{r} - centreX, cell, scale),
                                   ScaledBy(std::int64_t{v} - centreY, cell, scale)},
                                  &p,
                                  m,
                                  r});
      // One sample makes at most one slot, even where circles overlap.
      break;
    }
  }
  if (slots.count < wanted) {
    // The template lacks anchors of a kind asked for: the missing slots take the last one,
    // and a layout without any gets the centre so that every slot lookup finds one.
    if (slots.count == 0) {
      // The search finds an anchor, since a list without a usable one returned early.
      const KaisenAnchor* first = nullptr;
      for (const auto* n = list.Head(bucket); n != nullptr && first == nullptr; n = n->next) {
        if (!SkippedAnchor(n->payload)) first = &n->payload;
      }
      PushFixed(slots, KaisenSlot{{0, 0}, first, 0, 0});
    }
    // Counts each shortfall but logs only the first since the last Release.
    if (shortfalls_++ == 0) {
      CProcessLog::Instance().Printf(
          "formation template: unit %d found %u of %u slots in %lld samples\n", u, slots.count,
          wanted, static_cast<long long>(samples));
    }
  }
}

std::int32_t CKaisenArranger::SlotCount(std::int32_t u) const {
  return ValidArrangerUnit(u) ? static_cast<std::int32_t>(slots_[u].count) : 0;
}

const KaisenSlot* CKaisenArranger::SlotAt(std::int32_t u, std::int32_t i) const {
  if (!ValidArrangerUnit(u) || slots_[u].count == 0) return nullptr;
  const KaisenFixedArray<KaisenSlot>& slots = slots_[u];
  const auto last = static_cast<std::int32_t>(slots.count) - 1;
  // The clamp lets callers ask for more slots than were found; they share the last one.
  return &slots.items[std::clamp(i, 0, last)];
}

const KaisenAnchor* CKaisenArranger::SlotTemplate(std::int32_t u, std::int32_t i) const {
  const KaisenSlot* slot = SlotAt(u, i);
  return slot != nullptr ? slot->anchor : nullptr;
}

void CKaisenArranger::SlotPoint(battle_math::IntVec* out, battle_math::IntVec position,
                                battle_math::IntVec heading, std::int32_t u, std::int32_t formation,
                                std::int32_t slotNumber, battle_math::IntVec shift) const {
  // Layouts are made with formation 0, so the layout of unit u is u's whatever the formation.
  static_cast<void>(formation);
  // Without a slot the result is position plus shift, so the caller still gets a usable point.
  const KaisenSlot* slot = SlotAt(u, slotNumber);
  const battle_math::IntVec turned =
      slot != nullptr ? battle_math::RotateIntVec(slot->offset, heading) : battle_math::IntVec{};
  *out = {position.x + shift.x + turned.x, position.y + shift.y + turned.y};
}

const KaisenLayoutShape& CKaisenArranger::Shape(std::int32_t u) const {
  // A reference must name something, so a unit number out of range gets the shape of unit 0.
  return shapes_[ValidArrangerUnit(u) ? u : 0];
}

const CKaisenArranger::AnchorPool* CKaisenArranger::UnitAnchors(std::int32_t u) const {
  return ValidArrangerUnit(u) ? &units_[u] : nullptr;
}

const KaisenFixedArray<battle_math::IntVec>& CKaisenArranger::ScatterTable(std::int32_t t) const {
  return scatter_[std::clamp(t, 0, kKaisenScatterTables - 1)];
}

CKaisenArranger& GetArranger() {
  // Made on the first call. Its destructor calls Release, so the allocator has to outlive any
  // storage still held then.
  static CKaisenArranger arranger;
  return arranger;
}
