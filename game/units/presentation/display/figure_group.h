// A block of 4 to 8 soldier figures of an army unit shown close to the camera: its point at
// the last two game steps and this frame, its headings, the smoothed trail its figures
// follow, and the behaviour that moves it each game step (hold, move to a point, keep its
// place in the formation, follow another group).
//
// Groups and figures come from two pools (created by the unit display manager's Init): 256
// groups in 16 buckets, one bucket per unit display at level 1, and 2,048 figures in 512
// buckets; a group with figure bucket b keeps its standing figures in bucket b and its
// fallen ones in bucket b + 256.
#pragma once

#include "game/core/int_vec.h"
#include "game/units/presentation/display/figure.h"
#include "game/units/presentation/display/figure_owner.h"
#include "game/units/presentation/display/index_bucket_pool.h"

#include <array>
#include <cstdint>

inline constexpr std::uint32_t kFigureGroupCapacity = 256;
inline constexpr std::uint32_t kFigureGroupBuckets = 16;
inline constexpr std::uint32_t kFigureCapacity = 2048;
inline constexpr std::uint32_t kFigureBuckets = 512;
// A group's fallen figures lie this many buckets after its standing ones.
inline constexpr std::uint32_t kFallenBucketOffset = 256;
// The groups of one unit display (slots 0..15).
inline constexpr std::int32_t kGroupsPerDisplay = 16;
// Figures per group: 4, and one more for every 500 soldiers up to 8.
inline constexpr std::int32_t kMinFiguresPerGroup = 4;
inline constexpr std::int32_t kMaxFiguresPerGroup = 8;

// A group's place in its unit's formation, in map units (x forward along the heading, y to
// the side), for slot 0..15 (capped at 15) of formation 0 (block) or 1 (wings).
battle_math::IntVec FormationSlotOffset(std::int32_t slot, std::int32_t formation);

// The 32 scatter offsets of the figures around their trail point (-64..63 on each axis).
battle_math::IntVec FigureScatterOffset(std::int32_t index);

class CFigureGroup {
 public:
  enum class Behaviour : std::int32_t { kHold = 0, kMoveTo = 1, kKeepFormation = 2, kFollow = 3 };

  // Owned by `owner` in formation slot `slot`, at `start` facing `heading`, with figure
  // bucket b: 4 + min(soldiers / 500, 4) figures (4 without an active unit) are taken into
  // bucket b around the start (fewer when the pool runs out); the first figure of slot 5 is
  // the leader. The scatter start and the figures' phases come from the owner's random
  // stream.
  void Init(IFigureOwner* owner, battle_math::IntVec start, battle_math::IntVec heading,
            std::uint16_t figureBucket, std::int32_t slot);
  // Every point and the trail at `point`, both headings `heading`, every standing figure at
  // its scatter offset (doubled when spread) facing the heading.
  void Place(battle_math::IntVec point, battle_math::IntVec heading, bool spread);
  // The group's place relative to its unit, turned by `heading`.
  battle_math::IntVec FormationOffset(battle_math::IntVec heading) const;

  // The behaviour run on the next game steps.
  void SetBehaviour(Behaviour behaviour) { state_ = behaviour; }
  void SetMoveTarget(battle_math::IntVec target) { moveTarget_ = target; }
  void SetFollowed(const CFigureGroup* followed) { followed_ = followed; }
  // Runs the behaviour once; a behaviour that is done leaves the group holding.
  void RunBehaviour();
  // One step toward `target` at the unit's step length; arriving takes `heading` (when one
  // is given) as the target heading.
  void MoveToward(battle_math::IntVec target, const battle_math::IntVec* heading);

  // On a game step: the trail follows the group and every standing figure steps to its
  // trail point plus its scatter offset (doubled when spread).
  void StepFigures(bool step, bool spread);
  // The frame's point and heading, and every figure's point.
  void Interpolate(const FigureClock& clock, bool snapFallen);

  // One standing figure falls (the last one): false without a standing figure, without a
  // fallen bucket (b >= 256) or without a free figure.
  bool LoseFigure();
  // The last fallen figure stands up again at `point`: false without a fallen figure.
  bool ReviveFigure(battle_math::IntVec point);
  // Both figure buckets back to the pool whole and the bucket index given back.
  void ReleaseFigures();

  // Whether the cursor (projected units) lies on a standing figure (in water only on those
  // with an even phase).
  bool HitTest(const Matrix44& viewProjection, float cursorX, float cursorY) const;

  // The world position of the frame's point.
  Vector4 WorldPosition() const;

  std::uint32_t StandingCount() const;
  std::uint32_t FallenCount() const;
  std::uint16_t FigureBucket() const { return figureBucket_; }
  std::uint32_t FallenBucket() const { return figureBucket_ + kFallenBucketOffset; }
  std::uint8_t ScatterStart() const { return scatterStart_; }
  std::int32_t Slot() const { return slot_; }
  IFigureOwner* Owner() const { return owner_; }
  Behaviour State() const { return state_; }
  Behaviour PrevState() const { return prevState_; }
  const CFigureGroup* Followed() const { return followed_; }
  battle_math::IntVec Current() const { return current_; }
  battle_math::IntVec Previous() const { return previous_; }
  battle_math::IntVec Drawn() const { return drawn_; }
  battle_math::IntVec TargetHeading() const { return targetHeading_; }
  battle_math::IntVec DrawnHeading() const { return drawnHeading_; }
  const std::array<battle_math::IntVec, 4>& Trail() const { return trail_; }

  IndexBucketLinks poolLinks;

 private:
  // Each returns true to go on, false when done.
  bool RunHold();
  bool RunMoveTo();
  bool RunKeepFormation();
  bool RunFollow();
  void AdvanceTrail();

  std::uint16_t figureBucket_ = kNoPoolIndex;
  std::uint8_t scatterStart_ = 0;
  std::uint8_t slot_ = 0;
  battle_math::IntVec current_;
  battle_math::IntVec previous_;
  battle_math::IntVec drawn_;
  battle_math::IntVec targetHeading_{battle_math::kQ15One, 0};
  battle_math::IntVec drawnHeading_{battle_math::kQ15One, 0};
  std::array<battle_math::IntVec, 4> trail_{};
  IFigureOwner* owner_ = nullptr;
  Behaviour state_ = Behaviour::kHold;
  Behaviour prevState_ = Behaviour::kHold;
  battle_math::IntVec moveTarget_;
  const CFigureGroup* followed_ = nullptr;
};

using CFigureGroupPool = CIndexBucketPool<CFigureGroup>;
using CFigurePool = CIndexBucketPool<CFigure>;

// The manager's two pools (empty until created).
CFigureGroupPool& FigureGroupPool();
CFigurePool& FigurePool();
// Creates the figure pool (2,048 in 512 buckets), then the group pool (256 in 16); false at
// the first failure (what was created stays until DestroyFigurePools).
bool CreateFigurePools(obgl::IMemoryAllocator* allocator);
// Every group of buckets 0..15 gives its figure buckets back; then both pools are emptied
// and their arrays returned.
void DestroyFigurePools();
