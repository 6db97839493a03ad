/*
 * Keeps the map display of one army unit: a smoothed position and heading, a marker plate with
 * banners, figure groups, attached effects and a fade. BindButai ties the display to a unit, and
 * Update then runs each frame. On a simulation step Update moves `current_` toward the unit's
 * place in its group; on every frame it interpolates `drawn_` between `previous_` and `current_`,
 * and the world position follows from that. Drawing, hit testing and effects read these derived
 * values, so they rely on Update or a placing call having run.
 */
#include "game/units/presentation/display/butai_display.h"

#include "engine/scene/camera.h"
#include "game/army/butai.h"
#include "game/core/vector4_ops.h"
#include "game/units/presentation/banner_designs.h"
#include "game/units/presentation/display/butai_display_services.h"
#include "game/units/presentation/display/figure_formation.h"
#include "game/units/presentation/display/figure_group.h"
#include "game/units/presentation/display/map_object_display.h"
#include "game/units/presentation/figure_placement.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <cmath>

using battle_math::IntVec;

namespace {

constexpr std::int32_t kBdTrait75 = 75;
constexpr std::uint8_t kBdLaunchCountdownSteps = 32;
// One past the highest id TraitEffectId gives for a trait (318), used to mean that nothing is to
// be started.
constexpr std::int32_t kBdNoEffectId = 319;
// The unit's flag word bits the display reads.
constexpr std::uint32_t kBdUnitTribeBit = 0x02;
constexpr std::uint32_t kBdUnitBesideSideBit = 0x80;
constexpr std::uint32_t kBdUnitStatusBits = 0x400030;
// Both bits have to be set for the stronger status effect: 0x400030 and 0x400020 qualify, while
// 0x30 shows the ordinary one.
constexpr std::uint32_t kBdUnitStatusStrongBits = 0x400020;
// The slots of a joint army around its spot, in the leader's frame.
constexpr IntVec kDisplaySlotOffsets[4] = {{89, 0}, {-96, -224}, {-96, 224}, {-268, 0}};
constexpr std::int32_t kDisplaySideDistance = 196;
// The effects of the launch cries.
constexpr std::int32_t kBdLaunchCryEffects[kButaiLaunchCries] = {99, 98, 97, 94, 95, 96};
constexpr std::int32_t kBdMarchGroundEffect = 71;
constexpr std::int32_t kBdMarchGroundEffectFirm = 73;
constexpr std::int32_t kBdMarchWaterEffect = 75;
constexpr std::int32_t kBdStatusEffect = 100;
constexpr std::int32_t kBdStatusEffectStrong = 101;
constexpr float kBdMarchEffectDistance = 362.0f;
constexpr std::int32_t kBdDustCycle = 32;
constexpr float kBdDustDistance = 200.0f;
constexpr std::int32_t kBdDustEffect = 90;
constexpr std::int32_t kBdDustWaterEffect = 67;
constexpr std::int32_t kBdDustSceneKind = 10;
// A marker's sway (+-3 degrees) and the figure drawables of banner designs.
constexpr float kDisplaySwayRadians = 0.10471976f;
constexpr std::int32_t kBdFigureDrawableCount = 107;
// The banner scatter has kFormationSlotCount entries too, so capping the count here keeps the
// per-banner index into it within range.
constexpr std::int32_t kBdMaxBanners = kFormationSlotCount;

std::int32_t DisplayActivityKind(const CButai& unit) { return unit.Actions().Top().GetKind(); }

bool DisplayUnitMarches(const CButai& unit) {
  const std::int32_t kind = DisplayActivityKind(unit);
  return kind == 2 || kind == 3;
}

// The unit follows another one (it marches inside a joint army it does not lead).
bool DisplayUnitFollows(const CButai& unit) {
  const CMapObject* link = unit.GetGroupLink();
  return link != nullptr && link != &unit;
}

// A missing object or clan yields the largest 32-bit value, so in comparisons for the smaller
// index it loses to any real clan.
std::int32_t DisplayClanIndex(const CMapObject* object) {
  const CSeiryoku* clan = object != nullptr ? object->GetSeiryoku() : nullptr;
  return clan != nullptr ? clan->GetIndex() : 0x7FFFFFFF;
}

IntVec DisplayMapPoint(MapPoint p) { return {p.x, p.y}; }

IntVec DisplayAdd(IntVec a, IntVec b) { return {a.x + b.x, a.y + b.y}; }
IntVec DisplaySub(IntVec a, IntVec b) { return {a.x - b.x, a.y - b.y}; }

IntVec DisplayNormalised(IntVec v) {
  IntVec out{};
  battle_math::NormalizeIntVec(&out, v);
  return out;
}

std::int64_t DisplayDot(IntVec a, IntVec b) {
  return std::int64_t(a.x) * b.x + std::int64_t(a.y) * b.y;
}

const std::array<FigureGroundOffset, kFormationSlotCount>& DisplayBannerScatter() {
  static const std::array<FigureGroundOffset, kFormationSlotCount> slots = BuildFormationSlots();
  return slots;
}

}  // namespace

// The unit's banner reading: its id, its commander and its clan.
struct DisplayBannerSource {
  BannerOfficer officer;
  BannerClan clan;
  BannerUnit unit;
};

// Stores pointers to the source's own officer and clan in its unit, so the source has to stay
// where it is while the unit part is read; a copy would still point into the first one. Without a
// commander or clan the pointer keeps its initial value.
static void FillBannerSource(const CButai& unit, DisplayBannerSource* source) {
  source->unit.id = unit.GetIndex();
  source->unit.active = unit.IsOnMap();
  source->unit.soldiers = unit.GetSoldiers();
  if (const CBushou* commander = unit.GetCommander()) {
    source->officer.id = commander->GetIndex();
    source->unit.commander = &source->officer;
  }
  if (const CSeiryoku* clan = unit.GetSeiryoku()) {
    source->clan.id = clan->GetIndex();
    source->clan.crest = clan->GetKamon();
    source->unit.clan = &source->clan;
  }
}

// Maps a trait index to its effect id. The first 95 indices run straight from 194; the later ones
// have single ids, share one by groups or have none: 94 gives 288, 113 gives 310, 127 gives 316,
// and 98 gives the no-effect id.
std::int32_t TraitEffectId(std::int32_t index) {
  if (index < 0) return kBdNoEffectId;
  if (index <= 94) return 194 + index;
  switch (index) {
    case 95:
      return 289;
    case 96:
      return 290;
    case 97:
      return 291;
    case 100:
      return 304;
    case 105:
      return 305;
    case 106:
      return 306;
    case 107:
      return 307;
    case 108:
      return 308;
    case 109:
      return 309;
    default:
      break;
  }
  if (index >= 112 && index <= 114) return 310;
  if (index >= 115 && index <= 117) return 311;
  if (index >= 118 && index <= 120) return 312;
  if (index >= 121 && index <= 123) return 313;
  if (index == 124 || index == 125) return 314;
  if (index >= 126 && index <= 129) return 315 + (index - 126);
  return kBdNoEffectId;
}

// Puts the display back to an unbound state. Effect and dust handles are simply dropped, so they
// have to be released beforehand if any are playing; the figure group bucket and its count are not
// touched here.
void CButaiDisplay::Reset() {
  level_ = 0;
  current_ = previous_ = drawn_ = {};
  // Headings are Q15 vectors and must not be zero, as the rotation is built from them; the default
  // points along +x.
  heading_ = prevHeading_ = drawnHeading_ = {battle_math::kQ15One, 0};
  worldPos_ = {0.0f, 0.0f, 0.0f, 1.0f};
  rotation_ = IdentityMatrix44();
  flags_ = 0;
  unit_ = nullptr;
  action_ = {0, 1, 1};
  effects_.fill(nullptr);
  distance_ = std::numeric_limits<float>::max();
  scale_ = 1.0f;
  groupOffset_ = {};
  fade_ = {1, 1};
  relation_ = formationA_ = formationB_ = randomPhase_ = 0;
  launchCountdown_ = 0;
  launchCry_ = traitEffect_ = kNoLaunchEffect;
  traitTier_ = 0;
  dustCounter_ = 0;
  strengthRatio_ = 1.0f;
  dust_ = nullptr;
  movement_ = nullptr;
}

// Gives the bound unit only while it is on the map, so callers handle an unbound display and an
// off-map unit in the same way.
CButai* CButaiDisplay::ActiveUnit() const {
  return unit_ != nullptr && unit_->IsOnMap() ? unit_ : nullptr;
}

void CButaiDisplay::BindButai(CButai* unit, MapObjectDisplay& manager) {
  Reset();
  unit_ = unit;
  if (unit == nullptr) return;
  flags_ = 0;
  for (const CBushou* officer : unit->Officers())
    if (officer != nullptr && officer->HasTokusei(kBdTrait75) != 0) flags_ |= kDisplayTrait75;
  action_ = {0, std::int16_t(kSwayLength), 1};
  // The offset is worked out before the headings are read: if WantedHeading finds none, it returns
  // the +x default that Reset left, and the group slot is turned by that.
  groupOffset_ = ComputeGroupOffset();
  current_ = previous_ = drawn_ = DisplayAdd(DisplayMapPoint(unit->GetPosition()), groupOffset_);
  heading_ = drawnHeading_ = prevHeading_ = DisplayMapPoint(unit->GetHeadingPoint());
  if (heading_.x == 0 && heading_.y == 0)
    heading_ = drawnHeading_ = prevHeading_ = {battle_math::kQ15One, 0};
  UpdateWorldPos(manager);
  UpdateRotation();
  randomPhase_ = std::uint8_t(manager.Services().RandomStream().Int(255));
  groupCount_ = kMaxFigureGroups;
  const CSeiryoku* clan = unit->GetSeiryoku();
  // Channels are scaled so that 128 becomes 1.0; the grey 0x808080 for a unit without a clan
  // therefore gives 1.0 in each channel, the same factors an untinted banner gets.
  const std::uint32_t colour = clan != nullptr ? clan->GetColour() : 0x808080u;
  clanColour_ = {float((colour >> 16) & 0xFF) / 128.0f, float((colour >> 8) & 0xFF) / 128.0f,
                 float(colour & 0xFF) / 128.0f, 1.0f};
  StartFadeIn(kDisplayFadeMs);
}

// Finds where the unit stands relative to its map point, so that units sharing a node stand apart.
// The low four bits of the node slot pick one of four places; slots above 3 add nothing.
IntVec CButaiDisplay::ComputeGroupOffset() const {
  const CButai* unit = ActiveUnit();
  if (unit == nullptr) return {};
  if ((unit->GetFlags() & kBdUnitBesideSideBit) != 0) {
    // Two sides at one node: the side with the smaller clan index stands on the +x side.
    std::int32_t own = DisplayClanIndex(unit);
    std::int32_t other = 0x7FFFFFFF;
    for (const CButai* opponent : unit->Opponents())
      other = std::min(other, DisplayClanIndex(opponent));
    // With clans 3 and 7 opposed, clan 3 gets (196, 0) and clan 7 gets (-196, 0); the slot offset
    // is then turned to face the node between them.
    const IntVec side{own < other ? kDisplaySideDistance : -kDisplaySideDistance, 0};
    const IntVec towardCentre = DisplayNormalised({-side.x, -side.y});
    const std::int32_t k = unit->GetNodeSlot() & 15;
    const IntVec slot =
        k <= 3 ? battle_math::RotateIntVec(kDisplaySlotOffsets[k], towardCentre) : IntVec{};
    return DisplayAdd(side, slot);
  }
  const std::int32_t k = unit->GetNodeSlot() & 15;
  if (k > 3) return {};
  // WantedHeading reads `groupOffset_` only for units with the beside-side bit, which have
  // returned above, so the offset does not depend on its own old value.
  return battle_math::RotateIntVec(kDisplaySlotOffsets[k], WantedHeading());
}

// Picks the direction to turn toward. A unit standing beside a node faces back against its offset;
// otherwise a unit that follows nobody takes the heading of its group head if that one is on the
// map. A zero heading is replaced by the current one, so that no empty direction is passed on.
IntVec CButaiDisplay::WantedHeading() const {
  const CButai* unit = ActiveUnit();
  if (unit == nullptr) return heading_;
  if ((unit->GetFlags() & kBdUnitBesideSideBit) != 0 &&
      (groupOffset_.x != 0 || groupOffset_.y != 0))
    return DisplayNormalised({-groupOffset_.x, -groupOffset_.y});
  const CButai* leader = unit;
  if (!DisplayUnitFollows(*unit)) {
    const CButai* head = unit->GetGroupHead();
    if (head != nullptr && head->IsOnMap()) leader = head;
  }
  const IntVec heading = DisplayMapPoint(leader->GetHeadingPoint());
  return heading.x == 0 && heading.y == 0 ? heading_ : heading;
}

// Chooses the step length. A follower may stand still by its own map position and yet be shifted
// as its group slot turns, so it also counts as marching when its last displayed move was long
// enough: (4, 4) squares to 32 and rests, (5, 3) squares to 34 and marches.
std::int32_t CButaiDisplay::StepSpeed() const {
  const CButai* unit = ActiveUnit();
  if (unit == nullptr) return kRestSpeed;
  const bool moving = unit->GetPosition() != unit->GetPreviousPosition();
  if (moving) return kMarchSpeed;
  if (DisplayUnitFollows(*unit)) {
    const IntVec moved = DisplaySub(current_, previous_);
    if (DisplayDot(moved, moved) > 32) return kMarchSpeed;
  }
  return kRestSpeed;
}

void CButaiDisplay::StepMotion() {
  const CButai* unit = ActiveUnit();
  if (unit == nullptr) return;
  groupOffset_ = ComputeGroupOffset();
  const IntVec target = DisplayAdd(DisplayMapPoint(unit->GetPosition()), groupOffset_);
  const IntVec wanted = WantedHeading();
  // Has to be read before `previous_` is overwritten, because StepSpeed measures the move of the
  // preceding step from it.
  const std::int32_t speed = StepSpeed();
  previous_ = current_;
  const IntVec toTarget = DisplaySub(target, current_);
  const std::int32_t distance = battle_math::IntVecLength(toTarget);
  if (distance > speed) {
    IntVec step{};
    battle_math::ScaleIntVec(&step, toTarget, speed, distance);
    current_ = DisplayAdd(current_, step);
    SetFlag(kDisplayAtTarget, false);
  } else {
    // The last stretch is taken in one go, so the point lands exactly on the target and does not
    // swing around it.
    current_ = target;
    SetFlag(kDisplayAtTarget, true);
  }
  StepHeading(wanted);
}

void CButaiDisplay::StepHeading(IntVec wanted) {
  prevHeading_ = heading_;
  IntVec goal = wanted;
  // A difference toward a nearly opposite direction would run through zero and give no side to
  // turn to. The goal is then the perpendicular closer to the wanted heading, left on a tie, and
  // later steps finish the turn.
  if (DisplayDot(heading_, wanted) < kReverseTurnDot) {
    const IntVec left{-heading_.y, heading_.x};
    const IntVec right{heading_.y, -heading_.x};
    goal = DisplayDot(left, wanted) >= DisplayDot(right, wanted) ? left : right;
  }
  IntVec difference = DisplaySub(goal, heading_);
  const std::int32_t length = battle_math::IntVecLength(difference);
  if (length > kMaxTurnPerStep)
    battle_math::ScaleIntVec(&difference, difference, kMaxTurnPerStep, length);
  const IntVec turned = DisplayAdd(heading_, difference);
  if (turned.x != 0 || turned.y != 0) heading_ = DisplayNormalised(turned);
}

void CButaiDisplay::Place(IntVec point, IntVec heading, MapObjectDisplay& manager) {
  groupOffset_ = ComputeGroupOffset();
  current_ = previous_ = drawn_ = DisplayAdd(point, groupOffset_);
  heading_ = prevHeading_ = drawnHeading_ = heading;
  UpdateWorldPos(manager);
  UpdateRotation();
  PlaceGroups(point, heading, manager);
}

void CButaiDisplay::PlaceFromButai(MapObjectDisplay& manager) {
  const CButai* unit = ActiveUnit();
  if (unit == nullptr) return;
  // WantedHeading below may read `groupOffset_`, and it is evaluated before Place refreshes it.
  groupOffset_ = ComputeGroupOffset();
  Place(DisplayMapPoint(unit->GetPosition()), WantedHeading(), manager);
}

void CButaiDisplay::ResetAt(IntVec point, IntVec heading, MapObjectDisplay& manager) {
  current_ = previous_ = drawn_ = point;
  worldPos_ = manager.Services().MapPointToWorld(point);
  heading_ = prevHeading_ = drawnHeading_ = heading;
  PlaceGroups(point, heading, manager);
}

// Spreads the group further as the display scale grows. `drawn_` already holds the offset once;
// this adds (scale - 0.5) x 1.2 of it, so at scale 1.0 the factor is 614/1024 and an offset of 89
// adds 53, while at 0.5 nothing is added.
void CButaiDisplay::UpdateWorldPos(MapObjectDisplay& manager) {
  const std::int64_t k = std::int64_t((scale_ - 0.5f) * 1.2f * 1024.0f);
  const IntVec point{drawn_.x + std::int32_t(groupOffset_.x * k / 1024),
                     drawn_.y + std::int32_t(groupOffset_.y * k / 1024)};
  worldPos_ = manager.Services().MapPointToWorld(point);
  worldPos_.y += 0.1f;
  worldPos_.w = 1.0f;
}

void CButaiDisplay::UpdateRotation() {
  LookAtBasis(&rotation_, Vector4{float(drawnHeading_.x), 0.0f, float(drawnHeading_.y), 1.0f},
              Vector4{0.0f, 1.0f, 0.0f, 1.0f});
}

// Runs the marker's movement up and down again: `frame` climbs to `length`, sinks to 0, and only
// there is a new length chosen, so a change of activity does not cut a movement short. With length
// 1 the cycle takes two steps, which lets an idle unit pick up a new activity soon.
void CButaiDisplay::AdvanceAction() {
  if (action_.rising != 0) {
    if (++action_.frame >= action_.length) action_.rising = 0;
    return;
  }
  if (--action_.frame > 0) return;
  action_.frame = 0;
  action_.rising = 1;
  const CButai* unit = ActiveUnit();
  const std::int32_t kind = unit != nullptr ? DisplayActivityKind(*unit) : 0;
  if (kind == 4 || kind == 5 || (unit != nullptr && unit->GetSiegeTarget() != nullptr))
    action_.length = kLungeLength;
  else if (kind == 1)
    action_.length = kSwayLength;
  else
    action_.length = 1;
}

void CButaiDisplay::Update(bool step, MapObjectDisplay& manager) {
  if (HasFlag(kDisplayOrphan) || ActiveUnit() == nullptr) return;
  if (HasFlag(kDisplayVisible)) {
    if (step) StepMotion();
    const IntVec moved = DisplaySub(current_, previous_);
    StepDisplayFigures(*this, groupBucket_, step, battle_math::IntVecLength(moved));
  }
  if (step) {
    if (HasFlag(kDisplayVisible) && !HasFlag(kDisplayCulled)) AdvanceAction();
    // A cry or trait effect that could not be shown in time is dropped when the count reaches 0,
    // so that it does not start long after its cause.
    if (launchCountdown_ > 0 && --launchCountdown_ == 0) {
      launchCry_ = kNoLaunchEffect;
      traitEffect_ = kNoLaunchEffect;
    }
  }
  // Every frame: the interpolated point and heading.
  drawn_ = {manager.Interpolate(previous_.x, current_.x),
            manager.Interpolate(previous_.y, current_.y)};
  UpdateWorldPos(manager);
  // A cheap test for a turn worth interpolating: headings whose component sums differ by more than
  // 127 are blended every frame, smaller turns are taken over whole on the step.
  const std::int32_t turn = (prevHeading_.x + prevHeading_.y) - (heading_.x + heading_.y);
  if (turn < -127 || turn > 127) {
    const IntVec between{manager.Interpolate(prevHeading_.x, heading_.x),
                         manager.Interpolate(prevHeading_.y, heading_.y)};
    // Halfway between opposite headings the blend can be zero; the last drawn heading is kept
    // then.
    if (between.x != 0 || between.y != 0) drawnHeading_ = DisplayNormalised(between);
    UpdateRotation();
  } else if (step) {
    drawnHeading_ = heading_;
    UpdateRotation();
  }
  UpdateEffects(step, manager);
  UpdateMarchDust(manager);
  InterpolateFigureGroups(groupBucket_, manager.Clock(), false);
}

bool CButaiDisplay::IsShownForEffects(MapObjectDisplay& manager) const {
  return !manager.Services().IsFieldBattleRunning() && HasFlag(kDisplayVisible) &&
         !HasFlag(kDisplayCulled);
}

void CButaiDisplay::StopEffect(std::size_t slot, MapObjectDisplay& manager) {
  if (effects_[slot] == nullptr) return;
  manager.Services().StopEffect(effects_[slot]);
  effects_[slot] = nullptr;
}

// Goes through the effect slots: first ends what has finished or lost its condition, then moves
// what still runs or starts what the slot asks for. An effect ended in this pass can be started
// again in the same pass, which keeps the marching effect going.
void CButaiDisplay::UpdateEffects(bool step, MapObjectDisplay& manager) {
  const CButai* unit = ActiveUnit();
  if (unit == nullptr) return;
  IButaiDisplayServices& services = manager.Services();
  const bool shown = IsShownForEffects(manager);
  const std::uint32_t unitFlags = unit->GetFlags();
  const bool column = DisplayUnitMarches(*unit) && unit->GetSiegeTarget() == nullptr &&
                      distance_ < kBdMarchEffectDistance;
  // Indexed by effect slot. The launch cry and trait slots have no condition of their own, since
  // their pending requests decide.
  const bool gates[4] = {column, true, (unitFlags & kBdUnitStatusBits) != 0, true};
  Matrix44 lifted{};
  MatrixTranslation(&lifted, Vector4{worldPos_.x, worldPos_.y + 0.04f, worldPos_.z, 1.0f});
  for (std::size_t e = 0; e < effects_.size(); ++e) {
    if (effects_[e] != nullptr && (services.IsEffectFinished(effects_[e]) || !shown || !gates[e])) {
      StopEffect(e, manager);
    }
    if (!shown || !gates[e]) continue;
    Matrix44 matrix = lifted;
    std::int32_t start = kBdNoEffectId;
    switch (ButaiEffectSlot(e)) {
      case ButaiEffectSlot::kMarchGround: {
        Matrix44 orientation{};
        LookAtBasis(&orientation, Vector4{float(heading_.x), 0.0f, float(heading_.y), 1.0f},
                    Vector4{0.0f, 1.0f, 0.0f, 1.0f});
        Matrix44 scaled{};
        MatrixScaling(&scaled, Vector4{scale_, scale_, scale_, 1.0f});
        // The products apply from left to right: scale first, then turn to the heading, then move
        // to the raised ground point.
        matrix = MatrixProduct(MatrixProduct(scaled, orientation), lifted);
        if (HasFlag(kDisplayInWater))
          start = kBdMarchWaterEffect;
        else
          start =
              services.TestGroundAt(worldPos_) ? kBdMarchGroundEffectFirm : kBdMarchGroundEffect;
        break;
      }
      case ButaiEffectSlot::kLaunchCry:
        // The request is cleared as it is taken, so one call of SetLaunch starts at most one
        // effect.
        if (step && launchCry_ < kButaiLaunchCries) {
          start = kBdLaunchCryEffects[launchCry_];
          launchCry_ = kNoLaunchEffect;
        }
        break;
      case ButaiEffectSlot::kStatus: {
        MatrixPostScale(&matrix, lifted, Vector4{scale_, scale_, scale_, 1.0f});
        matrix.m[3][1] += scale_ * 0.5f;
        start = (unitFlags & kBdUnitStatusStrongBits) == kBdUnitStatusStrongBits
                    ? kBdStatusEffectStrong
                    : kBdStatusEffect;
        break;
      }
      case ButaiEffectSlot::kTrait:
        MatrixPostScale(&matrix, lifted,
                        Vector4{scale_ * 0.5f, scale_ * 0.5f, scale_ * 0.5f, 1.0f});
        if (step && traitEffect_ != kNoLaunchEffect) {
          start = TraitEffectId(traitEffect_);
          traitEffect_ = kNoLaunchEffect;
        }
        break;
    }
    if (effects_[e] != nullptr)
      services.MoveEffect(effects_[e], matrix);
    else if (start != kBdNoEffectId)
      effects_[e] = services.PlayEffect(start, matrix);
  }
}

// Decides on every 32nd call whether dust should rise and which kind, and keeps the running one if
// it already matches and is looping. In between only its position is followed, so dust may outlast
// the end of a march by up to 31 calls.
void CButaiDisplay::UpdateMarchDust(MapObjectDisplay& manager) {
  IButaiDisplayServices& services = manager.Services();
  if (dustCounter_ == 0) {
    const CButai* unit = ActiveUnit();
    std::int32_t wanted = -1;
    const bool moved = current_ != previous_;
    if (unit != nullptr && HasFlag(kDisplayVisible) && !HasFlag(kDisplayCulled) &&
        distance_ < kBdDustDistance && moved && unit->Contacts().empty() &&
        services.SceneKind() == kBdDustSceneKind)
      wanted = HasFlag(kDisplayInWater) ? kBdDustWaterEffect : kBdDustEffect;
    const bool differs = dust_ == nullptr
                             ? wanted >= 0
                             : services.DustId(dust_) != wanted || !services.IsDustLooping(dust_);
    if (differs) {
      if (dust_ != nullptr) services.ReleaseDust(dust_);
      dust_ = wanted >= 0 ? services.StartDust(wanted, worldPos_) : nullptr;
    }
  }
  dustCounter_ = std::uint8_t((dustCounter_ + 1) % kBdDustCycle);
  if (dust_ != nullptr) services.MoveDust(dust_, worldPos_);
}

// Counts the fade forward. The cap at the duration keeps the sum within 16 bits, and a duration of
// 0 marks the fade as over.
void CButaiDisplay::AdvanceFade(std::uint32_t deltaMs) {
  if (fade_.duration == 0) return;
  const std::uint32_t elapsed = std::min<std::uint32_t>(fade_.elapsed + deltaMs, fade_.duration);
  fade_.elapsed = std::uint16_t(elapsed);
  if (elapsed >= fade_.duration) fade_.duration = 0;
}

void CButaiDisplay::StartFadeIn(std::uint16_t ms) {
  SetFlag(kDisplayFadingOut, false);
  fade_ = {0, ms};
}

void CButaiDisplay::StartFadeOut(std::uint16_t ms) {
  SetFlag(kDisplayFadingOut, true);
  fade_ = {0, ms};
}

float CButaiDisplay::FadeProgress() const {
  if (fade_.duration == 0) return 1.0f;
  return std::clamp(float(fade_.elapsed) / float(fade_.duration), 0.0f, 1.0f);
}

// Alpha from 0 to 255: 100 ms into a 400 ms fade gives 63 when fading in and 191 when fading out.
// A fade out that is over stays at 0, since the direction flag is kept.
std::int32_t CButaiDisplay::FadeAlpha() const {
  const float progress = FadeProgress();
  return std::int32_t((HasFlag(kDisplayFadingOut) ? 1.0f - progress : progress) * 255.0f);
}

float CButaiDisplay::GetScale(bool withStrength) const {
  if (!withStrength || unit_ == nullptr) return scale_;
  const std::int32_t soldiers = std::min(unit_->GetSoldiers(), 3000);
  return scale_ * (1.0f - float(3000 - soldiers) * 0.1f / 3000.0f);
}

float CButaiDisplay::GetRadius() const {
  if (!HasFlag(kDisplayVisible) || HasFlag(kDisplayCulled) || HasFlag(kDisplayFadingOut))
    return 0.0f;
  return scale_ * 3.5f;
}

// A pending trait effect gives way only to a higher tier; once it has been started or dropped, any
// tier is accepted again. Negative traits are ignored.
void CButaiDisplay::SetTraitEffect(std::int32_t trait, std::int32_t tier) {
  if (trait < 0) return;
  if (traitEffect_ != kNoLaunchEffect && tier <= traitTier_) return;
  launchCountdown_ = kBdLaunchCountdownSteps;
  traitEffect_ = std::uint8_t(trait);
  traitTier_ = tier;
}

void CButaiDisplay::SetLaunch(std::uint8_t cry) {
  launchCountdown_ = kBdLaunchCountdownSteps;
  launchCry_ = cry;
}

void CButaiDisplay::ReleaseEffects(MapObjectDisplay& manager) {
  if (!manager.HasServices()) return;
  for (std::size_t e = 0; e < effects_.size(); ++e) StopEffect(e, manager);
  if (dust_ != nullptr) {
    manager.Services().ReleaseDust(dust_);
    dust_ = nullptr;
  }
}

void CButaiDisplay::Release(MapObjectDisplay& manager) {
  ReleaseEffects(manager);
  ReleaseFigures(false, manager);
}

// Derives the marker's relation number. Hostile clans outside a covering pact give 2; in the
// player's clan the lord's corps gives 0 and other corps give 3; the rest give 1. Without a player
// clan, units with the tribe bit give 1 and the others 2.
void CButaiDisplay::UpdateStatus() {
  const CButai* unit = ActiveUnit();
  if (unit == nullptr || HasFlag(kDisplayOrphan)) return;
  const CSeiryoku* player = GetPlayerSeiryoku();
  const std::uint32_t unitFlags = unit->GetFlags();
  if (player != nullptr) {
    const CSeiryoku* clan = unit->GetSeiryoku();
    const bool hostile = clan != nullptr && clan != player && !IsButaiCoveredByPact(unit, player) &&
                         CheckSeiryokuHostility(player, clan, false, nullptr);
    const CGundan* corps = unit->GetGundan();
    if (hostile)
      relation_ = 2;
    else if (corps == nullptr || !corps->IsPlayerClan() || (unitFlags & kBdUnitTribeBit) != 0)
      relation_ = 1;
    else
      relation_ = corps->IsPlayerLordCorps() ? 0 : 3;
  } else {
    relation_ = (unitFlags & kBdUnitTribeBit) != 0 ? 1 : 2;
  }
  formationA_ = unit->GetPosture();
  formationB_ = unit->GetPostureState();
  strengthRatio_ = 1.0f;
}

Matrix44 CButaiDisplay::MarkerMatrix(MapObjectDisplay& manager) const {
  const float s = GetScale(true);
  Matrix44 scaled{};
  MatrixScaling(&scaled, Vector4{s, s, s, 1.0f});
  Matrix44 rotation = rotation_;
  Vector4 at = worldPos_;
  if (action_.length == kSwayLength) {
    // The marker rocks about its forward axis.
    MatrixRotationZ(&rotation,
                    (float(action_.frame) / float(action_.length) - 0.5f) * kDisplaySwayRadians);
    // The rock is applied before the heading's rotation, so it tilts about the marker's own axis
    // and not a world axis.
    rotation = MatrixProduct(rotation, rotation_);
  } else if (action_.length == kLungeLength && action_.frame > 0) {
    // At scale 1.0 and frame 10 the truncated value is 16, which gives 80 divided by the map unit
    // scale. Dividing the Q15 heading by 32768 makes it a unit direction.
    const float forward = std::trunc(s * 32.0f * float(action_.frame) / 20.0f) * 5.0f /
                          manager.Services().MapUnitScale();
    at.x += forward * float(drawnHeading_.x) / 32768.0f;
    at.z += forward * float(drawnHeading_.y) / 32768.0f;
  }
  Matrix44 translation{};
  MatrixTranslation(&translation, at);
  return MatrixProduct(MatrixProduct(scaled, rotation), translation);
}

std::int32_t CButaiDisplay::BannerCount(DisplayBannerSource* source) const {
  const CButai* unit = ActiveUnit();
  if (unit == nullptr) return 0;
  FillBannerSource(*unit, source);
  // A boat carries one banner; on land the troop marker's size says how many.
  return HasFlag(kDisplayInWater) ? 1
                                  : std::min(TroopMarkerSize(source->unit, false), kBdMaxBanners);
}

// Applies the same alpha, design and drawable tests as DrawMarker, so that the figures announced
// match those drawn later. A test changed in one has to be changed in the other.
std::int32_t CButaiDisplay::CountMarkerInstances(MapObjectDisplay& manager) const {
  if (FadeAlpha() <= kBannerMinAlpha) return 0;
  DisplayBannerSource source;
  const std::int32_t n = BannerCount(&source);
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t design =
        UnitBannerDesign(source.unit, std::uint32_t(i), HasFlag(kDisplayInWater));
    if (design == 0) continue;
    const std::int32_t drawable = BannerDrawable(design, (i & 1) != 0);
    if (drawable >= kBdFigureDrawableCount) continue;
    manager.Services().Drawing().CountFigure(drawable);
    ++count;
  }
  return count;
}

void CButaiDisplay::DrawMarker(const ButaiMarkerStyle& style, MapObjectDisplay& manager) {
  const std::int32_t alpha = FadeAlpha();
  if (alpha <= 0) return;
  IButaiDisplayServices& services = manager.Services();
  IButaiDisplayDrawing& drawing = services.Drawing();
  const Matrix44 world = MarkerMatrix(manager);
  const CButai* unit = ActiveUnit();
  ButaiMarkerPlate plate;
  plate.world = world;
  plate.relation = relation_;
  plate.alpha = alpha;
  plate.highlighted = style.highlighted;
  if (!style.highlighted) {
    plate.clanColoured = GetPlayerSeiryoku() == nullptr;
    plate.clanColour = clanColour_;
    plate.blend = unit != nullptr && alpha == 255 && (IsInKaisen(unit) || style.highlightKind >= 0);
    plate.highlightKind = style.highlightKind;
    plate.pulse = style.pulse;
  }
  plate.formationA = formationA_;
  plate.formationB = formationB_;
  plate.strengthRatio = strengthRatio_;
  plate.fadeProgress = FadeProgress();
  plate.inWater = HasFlag(kDisplayInWater);
  drawing.DrawMarkerPlate(plate);

  if (alpha <= kBannerMinAlpha) return;
  DisplayBannerSource source;
  const std::int32_t n = BannerCount(&source);
  if (n <= 0) return;
  const float s = GetScale(true);
  // `unit` is non-null from here on, as BannerCount gives 0 without an active unit.
  const std::int32_t soldiers = std::clamp(unit->GetSoldiers(), 500, 8000);
  // Banner size grows with the soldiers: 500 or fewer give 0.0056, 4250 give 0.0078 and 8000 or
  // more give 0.01, each times the marker scale.
  const float b = (float(soldiers - 500) * 0.0044f / 7500.0f + 0.0056f) * s;
  const float baseHeight = worldPos_.y + s * 0.5f;
  const float toWorld = 5.0f / services.MapUnitScale() * s;
  const Matrix44* tilts = services.TiltMatrices();
  const auto& scatter = DisplayBannerScatter();
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t design =
        UnitBannerDesign(source.unit, std::uint32_t(i), HasFlag(kDisplayInWater));
    if (design == 0) continue;
    const std::int32_t drawable = BannerDrawable(design, (i & 1) != 0);
    if (drawable >= kBdFigureDrawableCount) continue;
    Matrix44 banner{};
    MatrixScaling(&banner, Vector4{b, b, b, 1.0f});
    Vector4 at{worldPos_.x, baseHeight, worldPos_.z, 1.0f};
    const bool centred = design == 98 || (design >= 108 && design <= 110);
    if (!centred) {
      // The scatter point in the marker's frame, turned with it.
      const FigureGroundOffset& offset = scatter[std::size_t(i)];
      const Vector4 local{float(offset.x) * toWorld, 0.0f, float(offset.z) * toWorld, 0.0f};
      const Vector4 turned = Vec4Transform(local, rotation_);
      at.x += turned.x;
      at.z += turned.z;
      // Multiplied in before the translation, the tilt leans the banner about its own origin; the
      // 32 matrices repeat for larger counts.
      if (tilts != nullptr) banner = MatrixProduct(banner, tilts[i & 31]);
    }
    Matrix44 translation{};
    MatrixTranslation(&translation, at);
    banner = MatrixProduct(banner, translation);
    const bool tinted = design >= 43 && design <= 46;
    const float extra[6] = {tinted ? clanColour_.x : 1.0f, tinted ? clanColour_.y : 1.0f,
                            tinted ? clanColour_.z : 1.0f, float(alpha) / 255.0f,
                            BannerOffsetU(design),         BannerOffsetV(design)};
    drawing.DrawFigure(drawable, banner, extra);
  }
}

// Projects the plate's four corners and tests the cursor against the upright screen rectangle
// around them, so the cursor has to be in the same divided clip coordinates, -1 to 1 across the
// view. A corner with w of 0 cannot be divided and counts as a miss.
bool CButaiDisplay::HitTestMarker(const obgl::S_CAMERA& camera, float cursorX, float cursorY,
                                  MapObjectDisplay& manager) const {
  const float s = GetScale(true);
  const float w = (formationB_ == 2 ? 1.5f : 0.8f) * s;
  const Matrix44 world = MatrixProduct(MarkerMatrix(manager), camera.viewProjectionMatrix);
  float minX = std::numeric_limits<float>::max(), maxX = -minX;
  float minY = minX, maxY = -minX;
  const float corners[4][2] = {{-w, -0.8f * s}, {w, -0.8f * s}, {-w, 0.8f * s}, {w, 0.8f * s}};
  for (const auto& c : corners) {
    const Vector4 p = Vec4Transform(Vector4{c[0], 0.2f, c[1], 1.0f}, world);
    if (p.w == 0.0f) return false;
    minX = std::min(minX, p.x / p.w);
    maxX = std::max(maxX, p.x / p.w);
    minY = std::min(minY, p.y / p.w);
    maxY = std::max(maxY, p.y / p.w);
  }
  return cursorX >= minX && cursorX <= maxX && cursorY >= minY && cursorY <= maxY;
}

bool CButaiDisplay::HitTest(const obgl::S_CAMERA& camera, float cursorX, float cursorY,
                            MapObjectDisplay& manager) const {
  if (ActiveUnit() == nullptr) return false;
  if (groupBucket_ != kNoGroupBucket)
    return HitTestFigureGroups(groupBucket_, camera.viewProjectionMatrix, cursorX, cursorY);
  return HitTestMarker(camera, cursorX, cursorY, manager);
}

// ---- figures -----------------------------------------------------------------------------

bool CButaiDisplay::AllocateFigures(MapObjectDisplay&) {
  // Groups seated anew spread out where the unit's figures stand apart.
  if (groupBucket_ == kNoGroupBucket || FigureGroupPool().Count(groupBucket_) == 0) {
    if (ActiveUnit() != nullptr && FiguresSpread(*this)) SetFlag(kDisplayReseat, true);
  }
  return AllocateFigureGroups(this, &groupBucket_, &groupCount_, current_, heading_) != 0;
}

void CButaiDisplay::ReleaseFigures(bool keepCount, MapObjectDisplay&) {
  ReleaseFigureGroups(&groupBucket_, &groupCount_, keepCount);
}

void CButaiDisplay::PlaceGroups(IntVec point, IntVec heading, MapObjectDisplay&) {
  if (groupBucket_ == kNoGroupBucket) return;
  PlaceFigureGroups(groupBucket_, point, heading, ActiveUnit() != nullptr && FiguresSpread(*this));
}

void CButaiDisplay::LoseFigure(MapObjectDisplay&) {
  if (groupBucket_ != kNoGroupBucket) LoseDisplayFigure(groupBucket_);
}

void CButaiDisplay::ReviveFigure(IntVec point, MapObjectDisplay&) {
  if (groupBucket_ == kNoGroupBucket) return;
  ReviveDisplayFigure(groupBucket_, point, heading_,
                      ActiveUnit() != nullptr && FiguresSpread(*this));
}

// ---- what the figure groups read ----------------------------------------------------------

std::int32_t CButaiDisplay::Soldiers() const {
  const CButai* unit = ActiveUnit();
  // The mask clears the top two bits, so the result is never negative.
  return unit != nullptr ? unit->GetSoldiers() & 0x3FFFFFFF : 0;
}

std::int32_t CButaiDisplay::ActivityKind() const {
  const CButai* unit = ActiveUnit();
  return unit != nullptr ? DisplayActivityKind(*unit) : 0;
}

bool CButaiDisplay::InContactWithEnemy() const {
  const CButai* unit = ActiveUnit();
  if (unit == nullptr || !DisplayUnitMarches(*unit)) return false;
  for (const CButai* opponent : unit->Opponents())
    if (opponent != nullptr && opponent->IsOnMap()) return true;
  return false;
}

// Unlike DisplayUnitFollows, this also holds for a unit linked to itself.
bool CButaiDisplay::IsGrouped() const {
  const CButai* unit = ActiveUnit();
  return unit != nullptr && unit->GetGroupLink() != nullptr;
}

// A unit on the map stands inside no other object; entering a base takes it off the map.
bool CButaiDisplay::IsInsideMapObject() const { return false; }

std::int32_t CButaiDisplay::LeaderBannerDesign() const {
  const CButai* unit = ActiveUnit();
  if (unit == nullptr) return 0;
  DisplayBannerSource source;
  FillBannerSource(*unit, &source);
  return UnitBannerDesign(source.unit, 0, false);
}

std::int32_t CButaiDisplay::ClanBannerDesign() const {
  const CButai* unit = ActiveUnit();
  if (unit == nullptr) return 0;
  DisplayBannerSource source;
  FillBannerSource(*unit, &source);
  // The leading :: picks the free function; the member of the same name would hide it.
  return ::ClanBannerDesign(source.unit.clan, source.unit.tribe);
}

// Gives 0 without a manager or services, so figure code can call it on an unattached display.
std::int32_t CButaiDisplay::RandomInt(std::int32_t n) const {
  return manager_ != nullptr && manager_->HasServices() ? manager_->Services().RandomStream().Int(n)
                                                        : 0;
}

Vector4 CButaiDisplay::MapPointToWorld(IntVec point) const {
  return manager_ != nullptr && manager_->HasServices()
             ? manager_->Services().MapPointToWorld(point)
             : Vector4{float(point.x), 0.0f, float(point.y), 1.0f};
}

bool CButaiDisplay::IsWaterAt(IntVec point) const {
  return manager_ != nullptr && manager_->HasServices() &&
         manager_->Services().IsWaterAt(manager_->Services().MapPointToWorld(point));
}
