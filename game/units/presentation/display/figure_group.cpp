#include "game/units/presentation/display/figure_group.h"

#include "engine/math/matrix_builders.h"
#include "game/core/vector4_ops.h"
#include "game/units/presentation/figure_placement.h"

#include <algorithm>
#include <array>

using battle_math::IntVec;

namespace {

constexpr std::int32_t kFormationSlots = 16;
constexpr std::array<std::array<IntVec, 2>, kFormationSlots> kFormationSlotOffsets{{
    {{{64, -168}, {352, -392}}},
    {{{80, -56}, {240, -280}}},
    {{{64, 56}, {64, -168}}},
    {{{80, 168}, {80, -56}}},
    {{{0, -196}, {64, 56}}},
    {{{0, -84}, {80, 168}}},
    {{{0, 84}, {240, 280}}},
    {{{0, 196}, {352, 392}}},
    {{{-64, -168}, {288, -392}}},
    {{{-48, -56}, {160, -280}}},
    {{{-64, 56}, {16, -168}}},
    {{{-48, 168}, {0, -56}}},
    {{{-128, -196}, {16, 56}}},
    {{{-128, -84}, {0, 168}}},
    {{{-128, 84}, {160, 280}}},
    {{{-128, 196}, {288, 392}}},
}};

// The slot whose first figure leads the unit.
constexpr std::int32_t kLeaderSlot = 5;
// A marching follower keeps this far behind the group it follows.
constexpr std::int32_t kFollowDistance = 56;
// The soldiers a figure stands for, and the bits of the count that hold them.
constexpr std::int32_t kSoldiersPerFigure = 500;
constexpr std::int32_t kSoldierCountMask = 0x3FFFFFFF;
// A frame turns a group's drawn heading by at most this much.
constexpr std::int32_t kHeadingTurnPerFrame = 1024;
// The half-size of a figure's pick square, and the lift of one in water.
constexpr float kFigurePickHalfSize = 0.2f;
constexpr float kFigureWaterLift = 0.1f;

IntVec AddGroupVec(IntVec a, IntVec b) { return {a.x + b.x, a.y + b.y}; }
IntVec SubtractGroupVec(IntVec a, IntVec b) { return {a.x - b.x, a.y - b.y}; }

bool UnitMarches(const IFigureOwner& owner) {
  const std::int32_t kind = owner.ActivityKind();
  return owner.UnitActive() && (kind == 2 || kind == 3);
}

}  // namespace

IntVec FormationSlotOffset(std::int32_t slot, std::int32_t formation) {
  const std::int32_t row = std::clamp(slot, 0, kFormationSlots - 1);
  return kFormationSlotOffsets[static_cast<std::size_t>(row)][formation == 1 ? 1 : 0];
}

IntVec FigureScatterOffset(std::int32_t index) {
  static const FigureGroundOffsetTables tables = BuildFigureGroundOffsetTables();
  const FigureGroundOffset& offset = tables.a[static_cast<std::size_t>(index & 31)];
  return {offset.x, offset.z};
}

bool FiguresSpread(const IFigureOwner& owner) {
  if (owner.DisplayInWater()) return true;
  if (!owner.UnitActive()) return false;
  return owner.IsGrouped() || owner.IsInsideMapObject() ||
         (owner.ActivityKind() == 1 && owner.FormationB() == 1);
}

void CFigureGroup::Init(IFigureOwner* owner, IntVec start, IntVec heading,
                        std::uint16_t figureBucket, std::int32_t slot) {
  figureBucket_ = figureBucket;
  scatterStart_ = static_cast<std::uint8_t>(owner != nullptr ? owner->RandomInt(255) : 0);
  slot_ = static_cast<std::uint8_t>(std::clamp(slot, 0, kFormationSlots - 1));
  current_ = previous_ = drawn_ = start;
  trail_.fill(start);
  targetHeading_ = drawnHeading_ = heading;
  const bool active = owner != nullptr && owner->UnitActive();
  const std::int32_t soldiers = active ? owner->Soldiers() & kSoldierCountMask : 0;
  const std::int32_t count =
      kMinFiguresPerGroup +
      (active ? std::min(soldiers / kSoldiersPerFigure, kMaxFiguresPerGroup - kMinFiguresPerGroup)
              : 0);
  CFigurePool& figures = FigurePool();
  for (std::int32_t i = 0; i < count; ++i) {
    CFigure* figure = figures.PushBack(figureBucket);
    if (figure == nullptr) break;
    figure->InitAt(AddGroupVec(start, FigureScatterOffset(scatterStart_ + i)),
                   owner != nullptr ? owner->RandomInt(kFigurePhaseRange) : 0);
    if (i == 0 && slot_ == kLeaderSlot) {
      figure->flags = static_cast<std::uint8_t>(figure->flags | kFigureLeader);
      figure->phase = 0;
    }
  }
  owner_ = owner;
  state_ = prevState_ = Behaviour::kHold;
  moveTarget_ = start;
  followed_ = nullptr;
}

void CFigureGroup::Place(IntVec point, IntVec heading, bool spread) {
  current_ = previous_ = drawn_ = point;
  trail_.fill(point);
  targetHeading_ = drawnHeading_ = heading;
  const std::int32_t scale = spread ? 2 : 1;
  std::int32_t k = 0;
  FigurePool().ForEach(figureBucket_, [&](CFigure& figure) {
    const IntVec offset = FigureScatterOffset(scatterStart_ + k++);
    const IntVec at = AddGroupVec(point, {offset.x * scale, offset.y * scale});
    figure.Place(at, heading, owner_ != nullptr && owner_->IsWaterAt(at));
  });
}

IntVec CFigureGroup::FormationOffset(IntVec heading) const {
  const bool active = owner_ != nullptr && owner_->UnitActive();
  IntVec o = FormationSlotOffset(slot_, active && owner_->FormationB() == 2 ? 1 : 0);
  if (active) {
    if (UnitMarches(*owner_) && owner_->FormationA() == 1 && !owner_->InContactWithEnemy()) {
      o.y /= 4;
    } else if (owner_->DisplayInWater()) {
      o = {o.x * 2, o.y * 2};
    } else if (owner_->IsGrouped() || owner_->IsInsideMapObject()) {
      o = {o.x * 2 / 3, o.y * 2};
    }
  }
  return battle_math::RotateIntVec(o, heading);
}

void CFigureGroup::MoveToward(IntVec target, const IntVec* heading) {
  const IntVec difference = SubtractGroupVec(target, current_);
  const std::int32_t distance = battle_math::IntVecLength(difference);
  const std::int32_t stepLength = owner_ != nullptr ? owner_->GroupStepLength() : 42;
  previous_ = current_;
  if (stepLength < distance) {
    IntVec step;
    battle_math::ScaleIntVec(&step, difference, stepLength, distance);
    current_ = AddGroupVec(current_, step);
    battle_math::NormalizeIntVec(&targetHeading_, difference);
    return;
  }
  current_ = target;
  if (heading != nullptr) targetHeading_ = *heading;
}

bool CFigureGroup::RunHold() {
  previous_ = current_;
  return true;
}

bool CFigureGroup::RunMoveTo() {
  if (current_ == moveTarget_) {
    previous_ = current_;
    return false;
  }
  IntVec direction;
  battle_math::NormalizeIntVec(&direction, SubtractGroupVec(moveTarget_, current_));
  MoveToward(moveTarget_, &direction);
  return true;
}

bool CFigureGroup::RunKeepFormation() {
  if (owner_ == nullptr) return RunHold();
  const IntVec heading = owner_->DisplayHeading();
  const IntVec target = AddGroupVec(owner_->DisplayPoint(), FormationOffset(heading));
  if (current_ == target) {
    previous_ = current_;
  } else {
    MoveToward(target, &heading);
  }
  return true;
}

bool CFigureGroup::RunFollow() {
  if (followed_ == nullptr || owner_ == nullptr) return RunHold();
  const IntVec leader = followed_->current_;
  const IntVec leaderHeading = followed_->targetHeading_;
  if (UnitMarches(*owner_)) {
    const IntVec behind = SubtractGroupVec(current_, leader);
    const std::int64_t squared = static_cast<std::int64_t>(behind.x) * behind.x +
                                 static_cast<std::int64_t>(behind.y) * behind.y;
    IntVec target = current_;
    if (squared > static_cast<std::int64_t>(kFollowDistance) * kFollowDistance) {
      IntVec offset;
      battle_math::ScaleIntVec(&offset, behind, kFollowDistance, battle_math::IntVecLength(behind));
      target = AddGroupVec(leader, offset);
    }
    if (target != current_) {
      MoveToward(target, &leaderHeading);
    } else {
      previous_ = current_;
    }
    return true;
  }
  const IntVec target = AddGroupVec(leader, FormationOffset(owner_->DisplayHeading()));
  if (current_ == target) {
    previous_ = current_;
    return followed_->state_ != Behaviour::kHold;
  }
  MoveToward(target, &leaderHeading);
  return true;
}

void CFigureGroup::RunBehaviour() {
  bool goOn = true;
  switch (state_) {
    case Behaviour::kHold:
      goOn = RunHold();
      break;
    case Behaviour::kMoveTo:
      goOn = RunMoveTo();
      break;
    case Behaviour::kKeepFormation:
      goOn = RunKeepFormation();
      break;
    case Behaviour::kFollow:
      goOn = RunFollow();
      break;
  }
  if (!goOn) {
    prevState_ = state_;
    state_ = Behaviour::kHold;
  }
}

void CFigureGroup::AdvanceTrail() {
  for (std::size_t i = 0; i < trail_.size(); ++i) {
    const IntVec source = i + 1 < trail_.size() ? trail_[i + 1] : current_;
    const IntVec moved{(source.x + 2 * trail_[i].x) / 3, (source.y + 2 * trail_[i].y) / 3};
    trail_[i] = moved == trail_[i] ? source : moved;
  }
}

void CFigureGroup::StepFigures(bool step, bool spread) {
  if (!step) return;
  AdvanceTrail();
  const std::int32_t scale = spread ? 2 : 1;
  std::int32_t k = 0;
  FigurePool().ForEach(figureBucket_, [&](CFigure& figure) {
    const IntVec trailPoint = trail_[static_cast<std::size_t>(k & 3)];
    const IntVec offset = FigureScatterOffset(scatterStart_ + k);
    const IntVec target = AddGroupVec(trailPoint, {offset.x * scale, offset.y * scale});
    figure.flags =
        static_cast<std::uint8_t>(trailPoint == current_ ? figure.flags | kFigureOnTrailPoint
                                                         : figure.flags & ~kFigureOnTrailPoint);
    figure.Step(target, owner_ != nullptr && owner_->IsWaterAt(target));
    ++k;
  });
}

void CFigureGroup::Interpolate(const FigureClock& clock, bool snapFallen) {
  drawn_ = InterpolateMapPoint(previous_, current_, clock);
  IntVec turn = SubtractGroupVec(targetHeading_, drawnHeading_);
  const std::int32_t length = battle_math::IntVecLength(turn);
  if (length > kHeadingTurnPerFrame) {
    battle_math::ScaleIntVec(&turn, turn, kHeadingTurnPerFrame, length);
  }
  battle_math::NormalizeIntVec(&drawnHeading_, AddGroupVec(drawnHeading_, turn));
  CFigurePool& figures = FigurePool();
  figures.ForEach(figureBucket_, [&](CFigure& figure) { figure.Interpolate(clock, snapFallen); });
  figures.ForEach(FallenBucket(), [&](CFigure& figure) { figure.Interpolate(clock, snapFallen); });
}

bool CFigureGroup::LoseFigure() {
  if (figureBucket_ == kNoPoolIndex || FallenBucket() >= kFigureBuckets) return false;
  CFigurePool& figures = FigurePool();
  CFigure* standing = figures.Last(figureBucket_);
  if (standing == nullptr) return false;
  CFigure* fallen = figures.PushBack(FallenBucket());
  if (fallen == nullptr) return false;
  fallen->CopyFrom(*standing);
  fallen->flags = kFigureFallen;
  fallen->phase = 0;
  figures.Remove(figureBucket_, standing);
  return true;
}

bool CFigureGroup::ReviveFigure(IntVec point) {
  if (figureBucket_ == kNoPoolIndex) return false;
  CFigurePool& figures = FigurePool();
  CFigure* fallen = figures.Last(FallenBucket());
  if (fallen == nullptr) return false;
  figures.Remove(FallenBucket(), fallen);
  CFigure* standing = figures.PushBack(figureBucket_);
  if (standing == nullptr) return false;
  standing->InitAt(point, owner_ != nullptr ? owner_->RandomInt(kFigurePhaseRange) : 0);
  return true;
}

void CFigureGroup::ReleaseFigures() {
  if (figureBucket_ == kNoPoolIndex) return;
  CFigurePool& figures = FigurePool();
  figures.ReleaseBucket(figureBucket_);
  figures.ReleaseBucket(FallenBucket());
  figures.GiveBucketIndex(figureBucket_);
  figureBucket_ = kNoPoolIndex;
}

bool CFigureGroup::HitTest(const Matrix44& viewProjection, float cursorX, float cursorY) const {
  if (owner_ == nullptr) return false;
  const CFigurePool& figures = FigurePool();
  for (const CFigure* figure = figures.First(figureBucket_); figure != nullptr;
       figure = figures.Next(figure)) {
    if (figure->IsInWater() && !figure->HasEvenPhase()) continue;
    Vector4 at = owner_->MapPointToWorld(figure->drawn);
    if (figure->IsInWater()) at.y += kFigureWaterLift;
    if (IsPointInProjectedSquare(viewProjection, cursorX, cursorY, at, kFigurePickHalfSize)) {
      return true;
    }
  }
  return false;
}

Vector4 CFigureGroup::WorldPosition() const {
  return owner_ != nullptr ? owner_->MapPointToWorld(drawn_) : Vector4{0.0f, 0.0f, 0.0f, 1.0f};
}

std::uint32_t CFigureGroup::StandingCount() const { return FigurePool().Count(figureBucket_); }
std::uint32_t CFigureGroup::FallenCount() const {
  return figureBucket_ == kNoPoolIndex ? 0 : FigurePool().Count(FallenBucket());
}

CFigureGroupPool& FigureGroupPool() {
  static CFigureGroupPool pool;
  return pool;
}

CFigurePool& FigurePool() {
  static CFigurePool pool;
  return pool;
}

bool CreateFigurePools(obgl::IMemoryAllocator* allocator) {
  return FigurePool().Create(allocator, kFigureCapacity, kFigureBuckets) &&
         FigureGroupPool().Create(allocator, kFigureGroupCapacity, kFigureGroupBuckets);
}

void DestroyFigurePools() {
  CFigureGroupPool& groups = FigureGroupPool();
  for (std::uint32_t b = 0; b < groups.BucketCount(); ++b) {
    groups.ForEach(b, [](CFigureGroup& group) { group.ReleaseFigures(); });
  }
  groups.Destroy();
  FigurePool().Destroy();
}
