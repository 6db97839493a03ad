// A battle unit's formation: handing its sub-units to the slots of a layout, its footprint,
// dropping dead sub-units, shedding figures as troops fall, and the per-frame sub-unit steps.
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/units/formation_arranger.h"
#include "game/battle/units/kaisen_butai.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>

using battle_math::IntVec;

namespace {

constexpr std::uint32_t kPendingNodes = 256;
constexpr std::uint32_t kSlotNodes = 256;
// The base step of a unit that re-forms, a formed unit (or a block at its slot), a block
// catching up with its slot.
constexpr std::int32_t kBaseSteps[3] = {0, 2048, 3072};
// About a sixth of the formed step of 2,048.
constexpr std::int32_t kPanicStep = 341;
constexpr std::int32_t kDarkLight = 3;
constexpr std::int32_t kDuskLight = 2;
constexpr std::uint32_t kNightSightEffect = 28;

// The arranger's working lists of a re-forming unit: its pending blocks and its slots.
struct FormationLists {
  CNodeListPool<CKaisenSubUnit*> pending;
  CNodeListPool<const KaisenSlot*> slots;
};

// One pair of lists serves all units, so ArrangeFormation must finish with one unit before it
// begins another. InitShared has to run before the first use.
FormationLists& GetFormationLists() {
  static FormationLists lists;
  return lists;
}

// A stable insertion sort of a list's payloads: a node that goes before its predecessor is
// moved back past every predecessor it goes before.
template <class T, class Before>
void SortListStable(CNodeListPool<T>& list, Before before) {
  using Node = typename CNodeListPool<T>::Node;
  // Only payloads move and the nodes stay linked as they are, so the walk can go on from the same
  // node. The comparison must be strict, otherwise equal payloads would swap and lose their order.
  for (Node* node = list.Head() != nullptr ? list.Head()->next : nullptr; node != nullptr;
       node = node->next) {
    const T value = node->payload;
    Node* place = node;
    while (place->prev != nullptr && before(value, place->prev->payload)) {
      place->payload = place->prev->payload;
      place = place->prev;
    }
    place->payload = value;
  }
}

std::int32_t SlotKey(const KaisenSlot* slot) {
  // A slot without an anchor has key 0 and so sorts to the end in the descending order
  // ArrangeFormation uses.
  const std::uint16_t flags = slot->anchor != nullptr ? slot->anchor->flags : 0;
  return (flags & kKaisenAnchorOfficer) * 65536 + (flags & kKaisenAnchorSpread) * 256 +
         (flags & kKaisenAnchorFlag20);
}

std::int32_t PendingKey(const CKaisenSubUnit* s) {
  // The weights keep the criteria apart: an officer's block has at least 65,536, a guard block
  // without an officer 256 or 257, and the flag decides only between blocks otherwise equal.
  return (s->officer != nullptr ? 65536 : 0) + (s->kind == kGuardBlockKind ? 256 : 0) +
         ((s->SlotFlags() & kKaisenAnchorFlag20) != 0 ? 1 : 0);
}

std::uint8_t SlotRole(std::uint16_t flags) {
  // Tested first, so an officer slot gets the guard kind even when it also carries one of the
  // flags below.
  if ((flags & kKaisenAnchorOfficer) != 0 ||
      ((flags & kKaisenAnchorFlag20) != 0 && (flags & kKaisenAnchorSpread) != 0))
    return kGuardBlockKind;
  if ((flags & kKaisenAnchorFlag8) != 0) return 1;
  if ((flags & kKaisenAnchorFlag10) != 0) return 2;
  return 0;
}

// The pending block nearest to the point that passes the test; the first of equal distances.
template <class Test>
CNodeListPool<CKaisenSubUnit*>::Node* NearestPending(IntVec point, Test test) {
  CNodeListPool<CKaisenSubUnit*>::Node* best = nullptr;
  std::int64_t bestDistance = 0;
  for (auto* node = GetFormationLists().pending.Head(); node != nullptr; node = node->next) {
    if (!test(*node->payload)) continue;
    const std::int64_t d = battle_math::SquaredDistance(node->payload->position, point);
    if (best == nullptr || d < bestDistance) {
      best = node;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

int CKaisenButai::InitShared(obgl::IMemoryAllocator* allocator) {
  FormationLists& lists = GetFormationLists();
  return GetSubUnitPool().Init(allocator) != 0 &&
                 lists.pending.Init(kPendingNodes, allocator) != 0 &&
                 lists.slots.Init(kSlotNodes, allocator) != 0
             ? 1
             : 0;
}

void CKaisenButai::ReleaseShared() {
  FormationLists& lists = GetFormationLists();
  // The pending list holds pointers to sub-units, so the lists go before the pool that owns those.
  lists.pending.Release();
  lists.slots.Release();
  GetSubUnitPool().Release();
}

// Lays out the slots for the present number of blocks, then walks the slots from the highest key
// down and gives each one a block, removing it from the pending list. The walk ends when either
// list runs out.
void CKaisenButai::ArrangeFormation(std::int32_t formationNumber) {
  FormationLists& lists = GetFormationLists();
  lists.pending.Clear();
  std::int32_t n = 0;
  std::int32_t f = 0;
  for (CKaisenSubUnit* s = FirstSubUnit(); s != nullptr; s = NextSubUnit(s)) {
    if (auto* node = lists.pending.Take(true)) node->payload = s;
    ++n;
    // Counted from the slots the blocks hold before the new layout is made, since the layout call
    // needs this number as input.
    if (s->officer == nullptr && (s->SlotFlags() & kKaisenAnchorSpread) != 0) ++f;
  }
  SortListStable(lists.pending, [](const CKaisenSubUnit* a, const CKaisenSubUnit* b) {
    return PendingKey(a) > PendingKey(b);
  });
  // The width grows with the number of blocks and is cut down to a multiple of 64: 60 blocks give
  // 76 + 184 = 260, which becomes 256.
  const std::int32_t cell = std::max(n * 123 / 96 + 184, 184) / 64 * 64;
  CKaisenArranger& arranger = GetArranger();
  arranger.LayoutSlots(officerCount, f, n, index, formationNumber, cell, 1024);

  lists.slots.Clear();
  for (std::int32_t i = 0; i < arranger.SlotCount(index); ++i)
    if (auto* node = lists.slots.Take(true)) node->payload = arranger.SlotAt(index, i);
  SortListStable(lists.slots,
                 [](const KaisenSlot* a, const KaisenSlot* b) { return SlotKey(a) > SlotKey(b); });

  for (auto* slotNode = lists.slots.Head(); slotNode != nullptr && lists.pending.Head() != nullptr;
       slotNode = slotNode->next) {
    const KaisenSlot& slot = *slotNode->payload;
    const IntVec point = [&] {
      IntVec out{};
      arranger.SlotPoint(&out, position, heading, index, formationNumber, slot.index, {0, 0});
      return out;
    }();
    const std::uint16_t slotFlags = slot.anchor != nullptr ? slot.anchor->flags : 0;
    const std::uint8_t role = SlotRole(slotFlags);
    auto* first = lists.pending.Head();
    // Both lists are sorted with officers in front, so an officer's slot finds an officer's block
    // at the head while there is one. Distance plays no part here and the block keeps its kind.
    if ((slotFlags & kKaisenAnchorOfficer) != 0 && first->payload->officer != nullptr) {
      first->payload->SetSlotNumber(static_cast<std::uint16_t>(slot.index));
      lists.pending.Unlink(first);
      continue;
    }
    CNodeListPool<CKaisenSubUnit*>::Node* chosen = nullptr;
    // The choice narrows by preference: a guard slot first wants the nearest guard block, a slot
    // with flag 20 then one led by an officer model, and whatever is still open takes the nearest
    // block.
    if (role == kGuardBlockKind)
      chosen =
          NearestPending(point, [](const CKaisenSubUnit& s) { return s.kind == kGuardBlockKind; });
    if (chosen == nullptr && (slotFlags & kKaisenAnchorFlag20) != 0) {
      chosen = NearestPending(point, [](const CKaisenSubUnit& s) {
        const CKaisenFigure* lead = s.GetLeadFigure();
        return lead != nullptr && lead->IsOfficerModel();
      });
    }
    // This test accepts every block and the loop condition ensures one is pending, so chosen is
    // not null from here on.
    if (chosen == nullptr)
      chosen = NearestPending(point, [](const CKaisenSubUnit&) { return true; });
    chosen->payload->SetKind(role);
    chosen->payload->SetSlotNumber(static_cast<std::uint16_t>(slot.index));
    lists.pending.Unlink(chosen);
  }
  // The layout may have moved the anchors every block's template points into.
  for (CKaisenSubUnit* s = FirstSubUnit(); s != nullptr; s = NextSubUnit(s)) s->GetSlotTemplate();
}

// Derives three boxes, their radii and the unit radius from the layout, heading and position. They
// are stored values and go stale when any of these changes. Box 0 uses the first extent for its
// second side, while boxes 1 and 2 use the third, with box 2 drawn in.
void CKaisenButai::ComputeFootprint() {
  const KaisenLayoutShape& shape = GetArranger().Shape(index);
  for (std::int32_t i = 0; i < 3; ++i) {
    std::int32_t a = shape.extent[1];
    std::int32_t b = i == 0 ? shape.extent[0] : shape.extent[2];
    if (i == 2) {
      a -= 1024;
      b -= 2048;
    }
    KaisenFootprintBox& box = boxes[i];
    box.sideA = battle_math::RotateIntVec({a, 0}, heading);
    box.sideB = battle_math::RotateIntVec({0, b}, heading);
    // Half of each side is taken off the position, so the position is the centre of the box
    // whatever the heading.
    box.corner = {position.x - box.sideB.x / 2 - box.sideA.x / 2,
                  position.y - box.sideB.y / 2 - box.sideA.y / 2};
    const std::int32_t m = std::max(a, b);
    // Five eighths of the longer side: 4,096 gives 2,048 + 512 = 2,560.
    radius[i] = m / 2 + m / 8;
  }
  // A third of the diagonal of the smallest box: sides of 3,000 and 4,000 have a diagonal of 5,000
  // and give 1,666.
  unitRadius =
      static_cast<std::uint16_t>(battle_math::IntVecLength({-boxes[2].sideB.x - boxes[2].sideA.x,
                                                            -boxes[2].sideB.y - boxes[2].sideA.y}) /
                                 3);
}

// The box number selects only the radius of the first, coarse test. The second test measures the
// corners of box 0 and needs one strictly closer than r.
int CKaisenButai::TouchesFootprint(IntVec point, std::int32_t r, std::int32_t box) const {
  const std::int64_t reach = std::int64_t{r} + radius[std::clamp(box, 0, 2)];
  if (battle_math::SquaredDistance(point, position) > reach * reach) return 0;
  const KaisenFootprintBox& b = boxes[0];
  const IntVec corners[4] = {
      b.corner,
      {b.corner.x + b.sideA.x, b.corner.y + b.sideA.y},
      {b.corner.x + b.sideB.x, b.corner.y + b.sideB.y},
      {b.corner.x + b.sideA.x + b.sideB.x, b.corner.y + b.sideA.y + b.sideB.y}};
  for (const IntVec& corner : corners)
    if (battle_math::SquaredDistance(point, corner) < std::int64_t{r} * r) return 1;
  return 0;
}

void CKaisenButai::RemoveDeadSubUnits() {
  bool removed = false;
  CKaisenSubUnitPool& pool = GetSubUnitPool();
  for (CKaisenSubUnit* s = FirstSubUnit(); s != nullptr;) {
    // Fetched before the block can be dropped, because the walk could not continue from a dropped
    // one.
    CKaisenSubUnit* next = NextSubUnit(s);
    // A block whose last standing figure is falling is gone already: its fall is the view's.
    if (s->StandingCount() == 0) {
      RemoveOfficer(SlotOfBlock(s));
      pool.Drop(index, s);
      removed = true;
    }
    s = next;
  }
  if (!removed) return;
  // A formation that has settled is marked by 1, so the real number is put back before arranging.
  // The unit then counts as re-forming until FormationHolds sets 1 again.
  if (appliedFormation == 1) appliedFormation = formation;
  ArrangeFormation(appliedFormation);
}

// Maps the troops above the rout threshold onto the figures beyond one per sub-unit. With 1,000
// troops at most, a threshold of 200, 90 figures and 10 sub-units, a fall from 700 to 600 troops
// takes the shown number from 50 to 40, and ten figures go.
void CKaisenButai::ShedFigures() {
  const std::int64_t s = subUnitsAtSpawn;
  const std::int64_t figures = figuresAtSpawn;
  const std::int64_t span = std::int64_t{maxTroops} - routThreshold;
  if (span > 0) {
    const std::int64_t wanted = (std::int64_t{troops} - routThreshold) * (figures - s) / span;
    std::int64_t shown = (std::int64_t{troopsAtShedding} - routThreshold) * (figures - s) / span;
    for (; shown > wanted; --shown) {
      CKaisenSubUnit* chosen = nullptr;
      std::uint32_t bestKey = 0;
      for (CKaisenSubUnit* b = FirstSubUnit(); b != nullptr; b = NextSubUnit(b)) {
        const std::uint32_t count = b->StandingCount();
        // The last figure of an officer's block is kept, so losing troops does not remove the
        // officer here.
        if (count == 0 || (b->officer != nullptr && count == 1)) continue;
        // Damage counts first, in steps of 8, then the number of figures. Damage 20 with 5 figures
        // gives 131,077 and beats damage 15 with 30 figures at 65,566. Among equal keys the later
        // block wins.
        const std::uint32_t key = (std::uint32_t{b->shownDamage} / 8) * 65536 + count;
        if (chosen == nullptr || key >= bestKey) {
          chosen = b;
          bestKey = key;
        }
      }
      if (chosen == nullptr) break;
      chosen->RemoveFigure(chosen->IsVisible());
      // Lowers this block's key, so the next figure comes from another damaged block before this
      // one is hit again.
      chosen->shownDamage = 0;
    }
  }
  // Stored even when nothing was shed, so the next call measures only from here. A rise in troops
  // brings no figures back.
  troopsAtShedding = troops;
}

void CKaisenButai::StepSubUnits(bool full) {
  if (full) {
    const bool inPlay = !IsOutOfPlay();
    for (CKaisenSubUnit* s = FirstSubUnit(); s != nullptr; s = NextSubUnit(s)) {
      // Once the unit is out of play only officers' blocks still go to their slots, and the others
      // switch to following.
      if (inPlay || s->officer != nullptr) {
        s->UpdateFormationPoint(false);
        if ((s->SlotFlags() & kKaisenAnchorFlag200) != 0 || !s->IsAtFormationPoint(0) || !inPlay)
          s->SetMode(kModeSlot);
      } else {
        s->SetMode(kModeFollow);
      }
      s->StepMode();
    }
  }
  for (CKaisenSubUnit* s = FirstSubUnit(); s != nullptr; s = NextSubUnit(s)) s->FrameStep(full);
  // Must come after the frame steps, which may bring down a last figure, and before the terrain
  // counts, so that dead blocks do not count.
  RemoveDeadSubUnits();
  if (!full) return;
  std::int32_t water = 0, dry = 0, rough = 0, even = 0;
  for (const CKaisenSubUnit* s = FirstSubUnit(); s != nullptr; s = NextSubUnit(s)) {
    ((s->flags & kSubUnitInWater) != 0 ? water : dry) += 1;
    ((s->flags & kSubUnitOnRough) != 0 ? rough : even) += 1;
  }
  // The flag needs more than a third of the blocks in water: of 12 blocks, 4 are not enough as 8 <
  // 8 fails, while 5 are, as 7 < 10. With no blocks left it is cleared.
  flags = dry < 2 * water ? flags | kUnitInWater : flags & ~std::uint32_t{kUnitInWater};
  flags = even < 2 * rough ? flags | kUnitOnRough : flags & ~std::uint32_t{kUnitOnRough};
}

void CKaisenButai::RefreshThinkPeriods() {
  for (CKaisenSubUnit* s = FirstSubUnit(); s != nullptr; s = NextSubUnit(s)) {
    if (s->engagedTarget != nullptr) {
      s->ResetThinkPeriod();
      continue;
    }
    const std::uint8_t period =
        s->approachTarget != nullptr || s->approachTarget2 != nullptr ? 2 : 8;
    // A block whose period stays the same keeps its phase. Drawing again at each call would keep
    // shifting its turn.
    if (period == s->thinkPeriod) continue;
    s->thinkPeriod = period;
    // A random phase spreads blocks of the same period over different ticks.
    s->thinkPhase = static_cast<std::uint8_t>(RandomInt(period));
  }
}

void CKaisenButai::FormationHolds() {
  if (appliedFormation == 1) return;
  std::int32_t total = 0;
  std::int32_t away = 0;
  for (const CKaisenSubUnit* s = FirstSubUnit(); s != nullptr; s = NextSubUnit(s)) {
    ++total;
    if ((s->flags & kSubUnitAway) != 0) ++away;
  }
  // The formation counts as reached when under half of the blocks are away: with 10 blocks, 4 away
  // settle it and 5 do not. A unit without blocks stays as it is.
  if (total > 0 && away * 100 / total < 50) appliedFormation = 1;
}

std::int32_t CKaisenButai::BaseStep(const CKaisenSubUnit* subUnit,
                                    const CKaisenFigure* figure) const {
  if (subUnit != nullptr || figure != nullptr)
    return kBaseSteps[subUnit != nullptr && (subUnit->flags & kSubUnitAway) != 0 ? 2 : 1];
  // Tested before the formation, so a panicking unit moves on even while it is re-forming, when
  // its step would otherwise be 0.
  if (panicTime > 0) return kPanicStep;
  return appliedFormation == 1 ? kBaseSteps[stepColumn] : kBaseSteps[0];
}

// Reduces the base step in turn for slow march, poor light and ground, but never below a quarter
// of it. A step of 2,048 in the dark becomes 1,638, then 546 in water, still above the floor of
// 512. A slow march already stands at 512, so the later reductions cannot lower it.
std::int32_t CKaisenButai::SubUnitStep(const CKaisenSubUnit* subUnit,
                                       const CKaisenFigure* figure) const {
  const std::int32_t o = BaseStep(subUnit, figure);
  const std::int32_t q = o / 4;
  std::int32_t w = (flags & kUnitSlowMarch) != 0 ? q : o;
  const std::int32_t light = GetUnitManager().lightPreset;
  if (light == kDarkLight || (light == kDuskLight && !IsEffectActive(kNightSightEffect)))
    w = w * 4 / 5;
  bool water = (flags & kUnitInWater) != 0;
  bool rough = (flags & kUnitOnRough) != 0;
  // The ground is read from the most exact object given: the figure, else the sub-unit, else the
  // unit as a whole.
  if (figure != nullptr) {
    water = (figure->flags & kKaisenFigureInWater) != 0;
    rough = (figure->flags & kKaisenFigureOnRough) != 0;
  } else if (subUnit != nullptr) {
    water = (subUnit->flags & kSubUnitInWater) != 0;
    rough = (subUnit->flags & kSubUnitOnRough) != 0;
  }
  // Water is tested first, so a place that is both wet and rough gets only the water reduction.
  if (water) return std::max(q, w / 3);
  if (rough) return std::max(q, w * 3 / 4);
  return std::max(q, w);
}
