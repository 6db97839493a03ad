#include "game/units/presentation/display/figure_formation.h"

#include <algorithm>
#include <array>

using battle_math::IntVec;

namespace {

// Figures whose point a multi-step move remembers, per group slot.
constexpr std::size_t kRememberedFigures = 8;
// A marker move of this many map units makes one behaviour step.
constexpr std::int32_t kMapUnitsPerBehaviourStep = 64;

IntVec AddFormationVec(IntVec a, IntVec b) { return {a.x + b.x, a.y + b.y}; }

bool FormationMarches(const IFigureOwner& owner) {
  const std::int32_t kind = owner.ActivityKind();
  return owner.UnitActive() && (kind == 2 || kind == 3);
}

// The groups of a bucket by formation slot (null where no group stands).
std::array<CFigureGroup*, kGroupsPerDisplay> GroupsBySlot(std::uint16_t groupBucket) {
  std::array<CFigureGroup*, kGroupsPerDisplay> bySlot{};
  FigureGroupPool().ForEach(groupBucket, [&](CFigureGroup& group) {
    CFigureGroup*& entry = bySlot[static_cast<std::size_t>(group.Slot())];
    if (entry == nullptr) entry = &group;
  });
  return bySlot;
}

}  // namespace

std::int32_t AllocateFigureGroups(IFigureOwner* owner, std::uint16_t* groupBucket,
                                  std::uint8_t* groupCount, IntVec current, IntVec heading) {
  CFigureGroupPool& groups = FigureGroupPool();
  CFigurePool& figures = FigurePool();
  if (*groupBucket == kNoPoolIndex) {
    *groupBucket = groups.TakeBucketIndex();
    if (*groupBucket == kNoPoolIndex) return 0;
  }
  if (groups.Count(*groupBucket) > 0) return 1;
  for (std::int32_t i = 0; i < *groupCount; ++i) {
    CFigureGroup* group = groups.PushBack(*groupBucket);
    const std::uint16_t figureBucket = group != nullptr ? figures.TakeBucketIndex() : kNoPoolIndex;
    if (figureBucket == kNoPoolIndex) {
      // The half-made group holds no figures: it goes back before the others are counted.
      if (group != nullptr) groups.Remove(*groupBucket, group);
      ReleaseFigureGroups(groupBucket, groupCount, true);
      return 0;
    }
    const std::int32_t slot = std::min(i, kGroupsPerDisplay - 1);
    const IntVec start =
        AddFormationVec(current, battle_math::RotateIntVec(FormationSlotOffset(slot, 0), heading));
    group->Init(owner, start, heading, figureBucket, slot);
  }
  return 1;
}

void ReleaseFigureGroups(std::uint16_t* groupBucket, std::uint8_t* groupCount, bool keepCount) {
  CFigureGroupPool& groups = FigureGroupPool();
  if (*groupBucket == kNoPoolIndex) return;
  const std::uint32_t held = groups.Count(*groupBucket);
  if (held == 0) return;
  if (keepCount) *groupCount = static_cast<std::uint8_t>(held);
  groups.ForEach(*groupBucket, [](CFigureGroup& group) { group.ReleaseFigures(); });
  groups.ReleaseBucket(*groupBucket);
  groups.GiveBucketIndex(*groupBucket);
  *groupBucket = kNoPoolIndex;
}

void PlaceFigureGroups(std::uint16_t groupBucket, IntVec point, IntVec heading, bool spread) {
  FigureGroupPool().ForEach(groupBucket, [&](CFigureGroup& group) {
    group.Place(AddFormationVec(point, group.FormationOffset(heading)), heading, spread);
  });
}

void StepFigureGroups(const IFigureOwner& owner, std::uint16_t groupBucket) {
  CFigureGroupPool& groups = FigureGroupPool();
  const std::uint32_t count = groups.Count(groupBucket);
  if (count == 0) return;
  const bool marches = FormationMarches(owner);
  if (!marches || owner.FormationA() != 0) {
    if (!marches || owner.InContactWithEnemy() || owner.FormationA() != 1) {
      groups.ForEach(groupBucket, [](CFigureGroup& group) {
        group.SetBehaviour(CFigureGroup::Behaviour::kKeepFormation);
      });
    } else {
      // A marching column: runs of 1 + followers groups, each follower behind the one
      // before it.
      const std::int32_t followers = static_cast<std::int32_t>(count) / 2 - 1;
      std::int32_t position = 0;
      const CFigureGroup* before = nullptr;
      groups.ForEach(groupBucket, [&](CFigureGroup& group) {
        if (followers <= 0 || position % (followers + 1) == 0) {
          group.SetBehaviour(CFigureGroup::Behaviour::kKeepFormation);
        } else {
          group.SetBehaviour(CFigureGroup::Behaviour::kFollow);
          group.SetFollowed(before);
        }
        before = &group;
        ++position;
      });
    }
    groups.ForEach(groupBucket, [](CFigureGroup& group) { group.RunBehaviour(); });
  } else {
    // A marching block: every row of four follows the row ahead; the rear moves first.
    const auto bySlot = GroupsBySlot(groupBucket);
    for (std::size_t slot = 0; slot < bySlot.size(); ++slot) {
      CFigureGroup* group = bySlot[slot];
      if (group == nullptr) continue;
      if (slot >= 4 && bySlot[slot - 4] != nullptr) {
        group->SetBehaviour(CFigureGroup::Behaviour::kFollow);
        group->SetFollowed(bySlot[slot - 4]);
      } else {
        group->SetBehaviour(CFigureGroup::Behaviour::kKeepFormation);
      }
    }
    for (std::size_t slot = bySlot.size(); slot-- > 0;) {
      if (bySlot[slot] != nullptr) bySlot[slot]->RunBehaviour();
    }
  }
  const bool spread = FiguresSpread(owner);
  groups.ForEach(groupBucket, [&](CFigureGroup& group) { group.StepFigures(true, spread); });
}

void StepDisplayFigures(const IFigureOwner& owner, std::uint16_t groupBucket, bool step,
                        std::int32_t markerMoved) {
  if (!step || FigureGroupPool().Count(groupBucket) == 0) return;
  const std::int32_t steps = markerMoved / kMapUnitsPerBehaviourStep;
  if (steps < 2) {
    StepFigureGroups(owner, groupBucket);
    return;
  }
  const auto bySlot = GroupsBySlot(groupBucket);
  CFigurePool& figures = FigurePool();
  std::array<std::array<IntVec, kRememberedFigures>, kGroupsPerDisplay> remembered{};
  for (std::size_t slot = 0; slot < bySlot.size(); ++slot) {
    if (bySlot[slot] == nullptr) continue;
    std::size_t k = 0;
    figures.ForEach(bySlot[slot]->FigureBucket(), [&](CFigure& figure) {
      if (k < kRememberedFigures) remembered[slot][k++] = figure.current;
    });
  }
  for (std::int32_t i = 0; i < steps; ++i) StepFigureGroups(owner, groupBucket);
  for (std::size_t slot = 0; slot < bySlot.size(); ++slot) {
    if (bySlot[slot] == nullptr) continue;
    std::size_t k = 0;
    figures.ForEach(bySlot[slot]->FigureBucket(), [&](CFigure& figure) {
      if (k < kRememberedFigures) figure.previous = remembered[slot][k++];
    });
  }
}

void InterpolateFigureGroups(std::uint16_t groupBucket, const FigureClock& clock, bool snapFallen) {
  FigureGroupPool().ForEach(groupBucket,
                            [&](CFigureGroup& group) { group.Interpolate(clock, snapFallen); });
}

bool LoseDisplayFigure(std::uint16_t groupBucket) {
  CFigureGroup* most = nullptr;
  FigureGroupPool().ForEach(groupBucket, [&](CFigureGroup& group) {
    if (most == nullptr || group.StandingCount() > most->StandingCount()) most = &group;
  });
  return most != nullptr && most->LoseFigure();
}

bool ReviveDisplayFigure(std::uint16_t groupBucket, IntVec point, IntVec heading, bool spread) {
  CFigureGroup* most = nullptr;
  FigureGroupPool().ForEach(groupBucket, [&](CFigureGroup& group) {
    if (most == nullptr || group.FallenCount() > most->FallenCount()) most = &group;
  });
  if (most == nullptr || !most->ReviveFigure(point)) return false;
  if (most->StandingCount() == 1) most->Place(most->Current(), heading, spread);
  return true;
}

bool HitTestFigureGroups(std::uint16_t groupBucket, const Matrix44& viewProjection, float cursorX,
                         float cursorY) {
  const CFigureGroupPool& groups = FigureGroupPool();
  for (const CFigureGroup* group = groups.First(groupBucket); group != nullptr;
       group = groups.Next(group)) {
    if (group->HitTest(viewProjection, cursorX, cursorY)) return true;
  }
  return false;
}

std::uint32_t CountStandingFigures(std::uint16_t groupBucket) {
  std::uint32_t total = 0;
  FigureGroupPool().ForEach(groupBucket,
                            [&](const CFigureGroup& group) { total += group.StandingCount(); });
  return total;
}

std::uint32_t CountFallenFigures(std::uint16_t groupBucket) {
  std::uint32_t total = 0;
  FigureGroupPool().ForEach(groupBucket,
                            [&](const CFigureGroup& group) { total += group.FallenCount(); });
  return total;
}
