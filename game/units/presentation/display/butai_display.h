// CButaiDisplay: the 3D presence of one army unit on the strategy map. It keeps where the
// unit's marker stands (integer map points, moved once per game step and interpolated per
// frame by the manager's step clock), which way it faces (Q15 headings), its fade in and out,
// the four map effects that hang on it, its dust emitter, how it draws as a marker (level 0)
// and which figure groups it owns when it is shown as soldiers (level 1). The 700 objects
// live in MapObjectDisplay's pool, which binds one to each active unit.
#pragma once

#include "engine/math/matrix_builders.h"
#include "game/core/int_vec.h"
#include "game/units/presentation/display/figure_owner.h"

#include <array>
#include <cstdint>
#include <limits>

namespace obgl {
struct S_CAMERA;
}
class CButai;
class CMapEffect;
class MapObjectDisplay;
struct ButaiDustEmitter;
struct DisplayBannerSource;

// Display flags.
inline constexpr std::uint16_t kDisplayVisible = 0x001;
inline constexpr std::uint16_t kDisplayWasVisible = 0x002;
inline constexpr std::uint16_t kDisplayCulled = 0x004;
inline constexpr std::uint16_t kDisplayInWater = 0x008;
inline constexpr std::uint16_t kDisplayFadingOut = 0x010;
inline constexpr std::uint16_t kDisplayOrphan = 0x020;
inline constexpr std::uint16_t kDisplayAtTarget = 0x080;
inline constexpr std::uint16_t kDisplayReseat = 0x200;
inline constexpr std::uint16_t kDisplayTrait75 = 0x400;

inline constexpr std::uint16_t kNoGroupBucket = 0xFFFF;
inline constexpr std::uint8_t kNoLaunchEffect = 255;
// A unit that sets out cries one of six launch cries.
inline constexpr std::int32_t kButaiLaunchCries = 6;
inline constexpr std::uint16_t kDisplayFadeMs = 500;
inline constexpr std::int32_t kMaxFigureGroups = 16;

// Effect slots of a display.
enum class ButaiEffectSlot : std::int32_t { kMarchGround = 0, kLaunchCry, kStatus, kTrait };

// The triangle-wave action clock: sway (length 15), lunge (20) or none (1).
struct ButaiActionClock {
  std::int16_t frame = 0;
  std::int16_t length = 1;
  std::int32_t rising = 1;
};

struct ButaiFade {
  std::uint16_t elapsed = 1;
  std::uint16_t duration = 1;
};

// The colours a marker is drawn with this frame, as the manager decides them.
struct ButaiMarkerStyle {
  float pulse = 0.5f;
  std::int32_t highlightKind = -1;
  bool highlighted = false;
};

class CButaiDisplay final : public IFigureOwner {
 public:
  static constexpr std::int32_t kSwayLength = 15;
  static constexpr std::int32_t kLungeLength = 20;
  static constexpr std::int32_t kMarchSpeed = 64;
  static constexpr std::int32_t kRestSpeed = 42;
  // The heading turns by at most this much per step.
  static constexpr std::int32_t kMaxTurnPerStep = 16384;
  // Below this dot product of two Q15 headings (about 109.5 degrees) a turn goes through a
  // perpendicular.
  static constexpr std::int64_t kReverseTurnDot = -357913941;
  // Banners show only above this opacity.
  static constexpr std::int32_t kBannerMinAlpha = 79;

  // Back to the free state (no unit, fade finished, no effects).
  void Reset();
  // Reset, then bound to the unit: placed at its map point with its heading, a random phase
  // from the stage's stream, 16 groups wanted, its clan's colour, a 500 ms fade-in.
  void BindButai(CButai* unit, MapObjectDisplay& manager);
  // All three points at point + the group offset, both headings at heading, the groups
  // placed anew.
  void Place(battle_math::IntVec point, battle_math::IntVec heading, MapObjectDisplay& manager);
  // Place at the unit's map point facing its leader's heading (or, beside another side at a
  // node, back toward the group centre).
  void PlaceFromButai(MapObjectDisplay& manager);
  void ResetAt(battle_math::IntVec point, battle_math::IntVec heading, MapObjectDisplay& manager);

  // The per-frame update with the step flag: motion and figure steps, the action clock,
  // effects, dust and the groups' interpolation.
  void Update(bool step, MapObjectDisplay& manager);
  // The frame hook: the fade clock.
  void AdvanceFade(std::uint32_t deltaMs);
  // Releases the effects, the dust emitter and the figures.
  void Release(MapObjectDisplay& manager);
  void ReleaseEffects(MapObjectDisplay& manager);
  // Gives back the group bucket and the groups' figure buckets; with keepCount the number of
  // groups wanted becomes the number held.
  void ReleaseFigures(bool keepCount, MapObjectDisplay& manager);
  // Takes the group bucket and the groups for level 1; false when the pools ran short.
  bool AllocateFigures(MapObjectDisplay& manager);
  void PlaceGroups(battle_math::IntVec point, battle_math::IntVec heading,
                   MapObjectDisplay& manager);
  void LoseFigure(MapObjectDisplay& manager);
  void ReviveFigure(battle_math::IntVec point, MapObjectDisplay& manager);

  // Relation, formation ids and strength ratio from the unit, before drawing.
  void UpdateStatus();
  // Banner instances the marker will push (the counting pass), and the drawing.
  std::int32_t CountMarkerInstances(MapObjectDisplay& manager) const;
  void DrawMarker(const ButaiMarkerStyle& style, MapObjectDisplay& manager);
  bool HitTest(const obgl::S_CAMERA& camera, float cursorX, float cursorY,
               MapObjectDisplay& manager) const;

  // A trait's effect shown on the next step unless one of a higher tier is pending.
  void SetTraitEffect(std::int32_t trait, std::int32_t tier);
  // The trait whose effect starts at the next step (kNoLaunchEffect: none) and its tier.
  std::uint8_t PendingTraitEffect() const { return traitEffect_; }
  std::int32_t PendingTraitTier() const { return traitTier_; }
  // The unit set out: countdown 32 and the cry 0..5.
  void SetLaunch(std::uint8_t cry);

  void StartFadeIn(std::uint16_t ms);
  void StartFadeOut(std::uint16_t ms);
  float FadeProgress() const;
  std::int32_t FadeAlpha() const;
  float GetScale(bool withStrength) const;
  float GetRadius() const;
  void RefreshRadius() { radius_ = GetRadius(); }

  // The unit bound (null when free); the unit when it is still on the map, else null.
  CButai* Unit() const { return unit_; }
  CButai* ActiveUnit() const;
  void SetUnit(CButai* unit) { unit_ = unit; }
  std::uint16_t Flags() const { return flags_; }
  bool HasFlag(std::uint16_t flag) const { return (flags_ & flag) != 0; }
  void SetFlag(std::uint16_t flag, bool on) {
    flags_ = static_cast<std::uint16_t>(on ? flags_ | flag : flags_ & ~flag);
  }
  std::uint16_t GroupBucket() const { return groupBucket_; }
  std::uint8_t GroupCount() const { return groupCount_; }
  std::uint8_t Level() const { return level_; }
  void SetLevel(std::uint8_t level) { level_ = level; }
  battle_math::IntVec Current() const { return current_; }
  battle_math::IntVec Previous() const { return previous_; }
  battle_math::IntVec Drawn() const { return drawn_; }
  battle_math::IntVec Heading() const { return heading_; }
  battle_math::IntVec PrevHeading() const { return prevHeading_; }
  battle_math::IntVec DrawnHeading() const { return drawnHeading_; }
  battle_math::IntVec GroupOffset() const { return groupOffset_; }
  const Vector4& WorldPos() const { return worldPos_; }
  const Matrix44& Rotation() const { return rotation_; }
  const ButaiActionClock& Action() const { return action_; }
  const ButaiFade& Fade() const { return fade_; }
  float Distance() const { return distance_; }
  void SetDistance(float distance) { distance_ = distance; }
  float Scale() const { return scale_; }
  float Radius() const { return radius_; }
  float StrengthRatio() const { return strengthRatio_; }
  std::uint8_t Relation() const { return relation_; }
  std::uint8_t RandomPhase() const { return randomPhase_; }
  std::uint8_t LaunchCountdown() const { return launchCountdown_; }
  std::uint8_t LaunchCry() const { return launchCry_; }
  std::uint8_t TraitEffect() const { return traitEffect_; }
  CMapEffect* Effect(ButaiEffectSlot slot) const { return effects_[std::size_t(slot)]; }
  ButaiDustEmitter* DustEmitter() const { return dust_; }
  // The marker's world matrix: translation to worldPos, the rotation and the scale with
  // strength, with the action's sway or lunge.
  Matrix44 MarkerMatrix(MapObjectDisplay& manager) const;

  // The manager that drives the object (set once when the pool is made).
  void SetManager(MapObjectDisplay* manager) { manager_ = manager; }

  // ---- what its figure groups read (IFigureOwner)
  bool UnitActive() const override { return ActiveUnit() != nullptr; }
  std::int32_t Soldiers() const override;
  std::int32_t ActivityKind() const override;
  std::int32_t FormationA() const override { return formationA_; }
  std::int32_t FormationB() const override { return formationB_; }
  bool InContactWithEnemy() const override;
  bool IsGrouped() const override;
  bool IsInsideMapObject() const override;
  std::int32_t GroupStepLength() const override { return StepSpeed(); }
  std::int32_t LeaderBannerDesign() const override;
  std::int32_t ClanBannerDesign() const override;
  battle_math::IntVec DisplayPoint() const override { return current_; }
  battle_math::IntVec DisplayHeading() const override { return heading_; }
  bool DisplayInWater() const override { return HasFlag(kDisplayInWater); }
  bool HasTraitLeader() const override { return HasFlag(kDisplayTrait75); }
  Vector4 ClanColour() const override { return clanColour_; }
  std::int32_t RandomInt(std::int32_t n) const override;
  Vector4 MapPointToWorld(battle_math::IntVec point) const override;
  bool IsWaterAt(battle_math::IntVec point) const override;

  // Pool links of the manager's active and free lists.
  CButaiDisplay* next = nullptr;
  CButaiDisplay* prev = nullptr;

 private:
  std::int32_t BannerCount(DisplayBannerSource* source) const;
  battle_math::IntVec ComputeGroupOffset() const;
  battle_math::IntVec WantedHeading() const;
  std::int32_t StepSpeed() const;
  void StepMotion();
  void StepHeading(battle_math::IntVec wanted);
  void AdvanceAction();
  void UpdateWorldPos(MapObjectDisplay& manager);
  void UpdateRotation();
  void UpdateEffects(bool step, MapObjectDisplay& manager);
  void UpdateMarchDust(MapObjectDisplay& manager);
  void StopEffect(std::size_t slot, MapObjectDisplay& manager);
  bool IsShownForEffects(MapObjectDisplay& manager) const;
  bool HitTestMarker(const obgl::S_CAMERA& camera, float cursorX, float cursorY,
                     MapObjectDisplay& manager) const;

  std::uint16_t groupBucket_ = kNoGroupBucket;
  std::uint8_t groupCount_ = 0;
  std::uint8_t level_ = 0;
  battle_math::IntVec current_{};
  battle_math::IntVec previous_{};
  battle_math::IntVec drawn_{};
  battle_math::IntVec heading_{battle_math::kQ15One, 0};
  battle_math::IntVec prevHeading_{battle_math::kQ15One, 0};
  battle_math::IntVec drawnHeading_{battle_math::kQ15One, 0};
  Vector4 worldPos_{0.0f, 0.0f, 0.0f, 1.0f};
  Matrix44 rotation_ = IdentityMatrix44();
  CButai* unit_ = nullptr;
  std::uint16_t flags_ = 0;
  ButaiActionClock action_{};
  std::array<CMapEffect*, 4> effects_{};
  float distance_ = std::numeric_limits<float>::max();
  float scale_ = 1.0f;
  battle_math::IntVec groupOffset_{};
  ButaiFade fade_{};
  std::uint8_t relation_ = 0;
  std::uint8_t formationA_ = 0;
  std::uint8_t formationB_ = 0;
  std::uint8_t randomPhase_ = 0;
  std::uint8_t launchCountdown_ = 0;
  std::uint8_t launchCry_ = kNoLaunchEffect;
  std::uint8_t traitEffect_ = kNoLaunchEffect;
  std::int32_t traitTier_ = 0;
  std::uint8_t dustCounter_ = 0;
  float radius_ = 0.0f;
  float strengthRatio_ = 1.0f;
  ButaiDustEmitter* dust_ = nullptr;
  const void* movement_ = nullptr;
  Vector4 clanColour_{0.5f, 0.5f, 0.5f, 1.0f};
  MapObjectDisplay* manager_ = nullptr;
};

// The effect id a trait's index shows (319 = none).
std::int32_t TraitEffectId(std::int32_t traitIndex);
