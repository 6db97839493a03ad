/*
 * Keeps one pooled display per army unit on the map, decides each frame which are shown, and draws
 * them as markers or as groups of figures. AttachButai and DetachButai move displays between an
 * active and a free list, with byUnit_ as the lookup by unit index. Update advances the active
 * displays and launches clash effects on game steps; Render rebuilds the visible list, sorts it
 * near to far, chooses levels, moves the fades on and draws. Update still reads the visible list
 * left by the last Render, so Destroy has to take a display out of both lists.
 */
#include "game/units/presentation/display/map_object_display.h"

#include "engine/scene/camera.h"
#include "game/army/butai.h"
#include "game/core/vector4_ops.h"
#include "game/units/presentation/display/figure_formation.h"
#include "game/units/presentation/display/figure_group.h"
#include "game/units/presentation/figure_placement.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/kaidou.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/process_log.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

using battle_math::IntVec;

namespace {

constexpr float kModUnboundedDistance = std::numeric_limits<float>::max();
constexpr std::uint32_t kModZoomTimerLimit = 200;
// A gone unit whose flag word has this bit fades out with its object only when detached.
constexpr std::uint32_t kModUnitKeepShownBit = 0x2000;
constexpr std::uint8_t kModRoadHidesOthers = 0x02;
// Clash effects: the eight phases of a marker's effects and the size rule.
constexpr std::int32_t kModClashPhases[8] = {4, 40, 7, 32, 16, 49, 23, 53};
constexpr std::int32_t kModMaxClashOpponents = 8;
constexpr float kModEqualDistance = 1.1920929e-5f;
const Vector4 kModHighlightColour{10.0f, 10.0f, 0.0f, 1.0f};
const Vector4 kModPlainColour{2.0f, 2.0f, 2.0f, 1.0f};

float DisplayDistance(const Vector4& a, const Vector4& b) { return Vec3Distance(a, b); }

const std::array<FigureGroundOffset, kGroundOffsetCount>& DisplayScatterOffsets() {
  static const FigureGroundOffsetTables tables = BuildFigureGroundOffsetTables();
  return tables.a;
}

// Stops at the cap, as 190 plus 16 gives 200, so a zoom state held for a very long time cannot
// wrap the counter.
void DisplaySaturate(std::uint32_t* timer, std::uint32_t delta) {
  *timer = std::min(*timer + delta, kModZoomTimerLimit);
}

}  // namespace

MapObjectDisplay::MapObjectDisplay() = default;

MapObjectDisplay::~MapObjectDisplay() { Term(); }

bool MapObjectDisplay::Init(obgl::IMemoryAllocator* allocator) {
  Term();
  highlightedUnit_ = nullptr;
  blinkPhase_ = 0;
  blinkPeriod_ = kBlinkPeriod;
  blinkRising_ = 1;
  // Set before the first allocation, because Term does nothing while allocator_ is null; an Init
  // that fails half way can then still be undone by Term.
  allocator_ = allocator;
  if (allocator == nullptr || !CreateFigurePools(allocator)) return false;
  void* block = allocator->Allocate(sizeof(CButaiDisplay) * kCapacity, kIndexBucketPoolTag);
  if (block == nullptr) return false;
  objects_ = static_cast<CButaiDisplay*>(block);
  capacity_ = kCapacity;
  for (std::int32_t i = 0; i < kCapacity; ++i) {
    // The allocator hands out raw memory, so each display is constructed in place, and Term calls
    // the destructors by hand before it frees the block.
    CButaiDisplay* object = new (&objects_[i]) CButaiDisplay();
    object->SetManager(this);
    object->Reset();
    object->next = i + 1 < kCapacity ? &objects_[i + 1] : nullptr;
  }
  freeHead_ = objects_;
  activeHead_ = activeTail_ = nullptr;
  activeCount_ = 0;
  void* units = allocator->Allocate(sizeof(CButaiDisplay*) * kCapacity, kIndexBucketPoolTag);
  if (units == nullptr) return false;
  byUnit_ = static_cast<CButaiDisplay**>(units);
  std::fill(byUnit_, byUnit_ + kCapacity, nullptr);
  void* nodes = allocator->Allocate(sizeof(VisibleNode) * kCapacity, kIndexBucketPoolTag);
  if (nodes == nullptr) return false;
  visible_ = static_cast<VisibleNode*>(nodes);
  visibleCapacity_ = kCapacity;
  for (std::int32_t i = 0; i < kCapacity; ++i) new (&visible_[i]) VisibleNode();
  ClearVisible();
  return CMapManagerBase::Init(allocator);
}

void MapObjectDisplay::Term() {
  if (allocator_ == nullptr) return;
  if (visible_ != nullptr) allocator_->Free(visible_);
  visible_ = nullptr;
  visibleCapacity_ = visibleCount_ = 0;
  visibleHead_ = visibleTail_ = visibleFree_ = -1;
  // Active displays are released while the figure pools still exist, so DestroyFigurePools has to
  // stay below this block.
  if (objects_ != nullptr) {
    for (CButaiDisplay* object = activeHead_; object != nullptr; object = object->next)
      object->Release(*this);
    for (std::int32_t i = 0; i < capacity_; ++i) objects_[i].~CButaiDisplay();
    allocator_->Free(objects_);
  }
  objects_ = activeHead_ = activeTail_ = freeHead_ = nullptr;
  activeCount_ = capacity_ = 0;
  if (byUnit_ != nullptr) allocator_->Free(byUnit_);
  byUnit_ = nullptr;
  DestroyFigurePools();
  highlightedUnit_ = nullptr;
  allocator_ = nullptr;
}

// ---- the display-object pool -------------------------------------------------------------

CButaiDisplay* MapObjectDisplay::TakeFree() {
  CButaiDisplay* object = freeHead_;
  if (object == nullptr) return nullptr;
  freeHead_ = object->next;
  object->prev = activeTail_;
  object->next = nullptr;
  if (activeTail_ != nullptr)
    activeTail_->next = object;
  else
    activeHead_ = object;
  activeTail_ = object;
  ++activeCount_;
  return object;
}

void MapObjectDisplay::ReturnToFree(CButaiDisplay* object) {
  if (object->prev != nullptr)
    object->prev->next = object->next;
  else
    activeHead_ = object->next;
  if (object->next != nullptr)
    object->next->prev = object->prev;
  else
    activeTail_ = object->prev;
  --activeCount_;
  object->prev = nullptr;
  object->next = freeHead_;
  freeHead_ = object;
}

void MapObjectDisplay::Destroy(CButaiDisplay* object) {
  object->Release(*this);
  if (CButai* unit = object->Unit()) {
    const std::int32_t id = unit->GetIndex();
    // An orphan may carry the unit of its group's head after DetachButai. The slot then belongs to
    // the head's own display and must stay, hence the comparison with object.
    if (id >= 0 && id < kCapacity && byUnit_[id] == object) byUnit_[id] = nullptr;
  }
  // An orphan's borrowed unit must not take the highlight off the head, while a display that is no
  // orphan clears it, so the pointer does not outlast the display.
  if (highlightedUnit_ != nullptr && object->Unit() == highlightedUnit_ &&
      !object->HasFlag(kDisplayOrphan))
    highlightedUnit_ = nullptr;
  // Out of this frame's visible list as well.
  for (std::int32_t i = visibleHead_; i >= 0;) {
    const std::int32_t next = visible_[i].next;
    if (visible_[i].object == object) {
      if (visible_[i].prev >= 0)
        visible_[visible_[i].prev].next = next;
      else
        visibleHead_ = next;
      if (next >= 0)
        visible_[next].prev = visible_[i].prev;
      else
        visibleTail_ = visible_[i].prev;
      visible_[i] = {nullptr, visibleFree_, -1};
      visibleFree_ = i;
      --visibleCount_;
    }
    i = next;
  }
  object->Reset();
  ReturnToFree(object);
}

CButaiDisplay* MapObjectDisplay::Find(const CMapObject* unit) const {
  const CButai* butai = AsButai(unit);
  if (butai == nullptr || byUnit_ == nullptr) return nullptr;
  const std::int32_t id = butai->GetIndex();
  return id >= 0 && id < kCapacity ? byUnit_[id] : nullptr;
}

CButaiDisplay* MapObjectDisplay::FindShown(const CMapObject* unit) const {
  CButaiDisplay* object = Find(unit);
  return object != nullptr && object->HasFlag(kDisplayVisible) && !object->HasFlag(kDisplayCulled)
             ? object
             : nullptr;
}

CButaiDisplay* MapObjectDisplay::AttachButai(CButai* unit) {
  if (objects_ == nullptr || services_ == nullptr || unit == nullptr) return nullptr;
  const std::int32_t id = unit->GetIndex();
  if (id < 0 || id >= kCapacity) return nullptr;
  if (CButaiDisplay* old = byUnit_[id]) Destroy(old);
  // Orphans still fading out keep their place in the pool without a byUnit_ slot, so the pool can
  // be empty even for a valid id.
  CButaiDisplay* object = TakeFree();
  if (object == nullptr) return nullptr;
  object->BindButai(unit, *this);
  byUnit_[id] = object;
  CProcessLog::Instance().Printf("army display: unit %d on the map\n", id);
  return object;
}

void MapObjectDisplay::DetachButai(CButai* unit, bool fade) {
  CButaiDisplay* object = Find(unit);
  if (object == nullptr) return;
  object->ReleaseEffects(*this);
  // The slot is emptied before the fade starts, so the unit can be attached again with a new
  // display while the old one is still fading.
  byUnit_[unit->GetIndex()] = nullptr;
  CProcessLog::Instance().Printf("army display: unit %d off the map\n", unit->GetIndex());
  if (!object->HasFlag(kDisplayVisible) || object->HasFlag(kDisplayCulled) || !fade) {
    Destroy(object);
    return;
  }
  // The marker fades out where the unit it merged into stands.
  CButai* head = unit->GetGroupHead();
  if (head != nullptr && head != unit && head->IsOnMap()) object->SetUnit(head);
  // From here OrphanSweep owns the ending: it destroys the display once the fade is over or the
  // visible flag is gone.
  object->SetFlag(kDisplayOrphan, true);
  object->StartFadeOut(kDisplayFadeMs);
}

void MapObjectDisplay::RebuildAfterLoad() {
  if (objects_ == nullptr) return;
  for (CButaiDisplay* object = activeHead_; object != nullptr;) {
    CButaiDisplay* next = object->next;
    if (object->ActiveUnit() == nullptr) Destroy(object);
    object = next;
  }
  for (CButaiDisplay* object = activeHead_; object != nullptr; object = object->next) {
    object->PlaceFromButai(*this);
    // With both flags down, the next VisibilityPass treats a unit in view as newly appeared, which
    // reseats it and fades it in.
    object->SetFlag(kDisplayVisible | kDisplayWasVisible, false);
  }
  if (services_ != nullptr) services_->Drawing().ResetAfterLoad();
}

// ---- per frame ---------------------------------------------------------------------------

void MapObjectDisplay::OrphanSweep() {
  for (CButaiDisplay* object = activeHead_; object != nullptr;) {
    // The remaining fade is cut to whole steps of 255: a progress of 0.99 leaves 2 and the display
    // stays, 0.997 leaves 0 and it goes.
    const bool gone = object->HasFlag(kDisplayOrphan) &&
                      (!object->HasFlag(kDisplayVisible) ||
                       (object->HasFlag(kDisplayFadingOut) &&
                        (std::int32_t((1.0f - object->FadeProgress()) * 255.0f) & 0xFF) == 0));
    if (!gone) {
      object = object->next;
      continue;
    }
    Destroy(object);
    // Destroy has turned this display's next into a free-list link, so the walk starts over from
    // the head.
    object = activeHead_;
  }
}

std::uint32_t MapObjectDisplay::Update(std::uint32_t deltaMs, CStageRender*, std::int32_t) {
  const std::uint32_t request = Step(deltaMs);
  if (Stepped() != 0 && request == 0) return 0;
  if (objects_ == nullptr || services_ == nullptr) return request;
  OrphanSweep();
  for (CButaiDisplay* object = activeHead_; object != nullptr; object = object->next)
    object->Update(request != 0, *this);
  if (request != 0) SpawnClashEffects();
  return request;
}

void MapObjectDisplay::Tick() {
  RequestStep();
  Update(TickDelta(), nullptr, 3);
}

FigureClock MapObjectDisplay::Clock() const {
  return {Phase(), StepInterval(), LastDelta(), Elapsed(), CameraHeading()};
}

void MapObjectDisplay::UpdateZoomState(const obgl::S_CAMERA& camera) {
  zoom_.zoomValue = services_->ZoomValue();
  // Rounds to the nearest whole level: 4.4 gives 4 and is not zoomed out, 4.5 gives 5 and is; 0.4
  // counts as zoomed in, 0.5 does not.
  const std::int32_t k = std::int32_t(zoom_.zoomValue + 0.5f);
  zoom_.zoomedOut = k > 4;
  zoom_.zoomedIn = k == 0;
  const std::uint32_t d = LastDelta();
  if (zoom_.zoomedOut) {
    DisplaySaturate(&zoom_.zoomedOutMs, d);
    zoom_.notZoomedOutMs = 0;
  } else {
    DisplaySaturate(&zoom_.notZoomedOutMs, d);
    zoom_.zoomedOutMs = 0;
  }
  if (zoom_.zoomedIn) {
    DisplaySaturate(&zoom_.zoomedInMs, d);
    zoom_.notZoomedInMs = 0;
  } else {
    DisplaySaturate(&zoom_.notZoomedInMs, d);
    zoom_.zoomedInMs = 0;
  }
  zoom_.cameraDistance = services_->CameraDistance();
  zoom_.eye = camera.eye;
}

void MapObjectDisplay::ClearVisible() {
  visibleHead_ = visibleTail_ = -1;
  visibleCount_ = 0;
  visibleFree_ = visibleCapacity_ > 0 ? 0 : -1;
  for (std::int32_t i = 0; i < visibleCapacity_; ++i)
    visible_[i] = {nullptr, i + 1 < visibleCapacity_ ? i + 1 : -1, -1};
}

void MapObjectDisplay::AppendVisible(CButaiDisplay* object) {
  if (visibleFree_ < 0) return;
  const std::int32_t i = visibleFree_;
  visibleFree_ = visible_[i].next;
  visible_[i] = {object, -1, visibleTail_};
  if (visibleTail_ >= 0)
    visible_[visibleTail_].next = i;
  else
    visibleHead_ = i;
  visibleTail_ = i;
  ++visibleCount_;
}

CButaiDisplay* MapObjectDisplay::VisibleAt(std::int32_t index) const {
  std::int32_t i = visibleHead_;
  for (std::int32_t k = 0; i >= 0 && k < index; ++k) i = visible_[i].next;
  return i >= 0 ? visible_[i].object : nullptr;
}

void MapObjectDisplay::SortVisible() {
  // Stable insertion sort over the list: each node moves in front of the farther ones.
  if (visibleHead_ < 0) return;
  std::int32_t i = visible_[visibleHead_].next;
  while (i >= 0) {
    const std::int32_t next = visible_[i].next;
    const float d = visible_[i].object->Distance();
    // The walk back passes nodes that are strictly farther, so equal distances keep their order.
    // With distances 5, 3, 4 the 3 moves to the head, then the 4 stops behind it, giving 3, 4, 5.
    std::int32_t before = visible_[i].prev;
    while (before >= 0 && visible_[before].object->Distance() > d) before = visible_[before].prev;
    // The two differ only after at least one step back, so i has a real predecessor here. The node
    // to insert before is real too, because the nodes passed over lie behind the new place.
    if (before != visible_[i].prev) {
      // Unlink i, then insert it after `before` (at the head when none).
      visible_[visible_[i].prev].next = next;
      if (next >= 0)
        visible_[next].prev = visible_[i].prev;
      else
        visibleTail_ = visible_[i].prev;
      const std::int32_t after = before >= 0 ? visible_[before].next : visibleHead_;
      visible_[i].prev = before;
      visible_[i].next = after;
      visible_[after].prev = i;
      if (before >= 0)
        visible_[before].next = i;
      else
        visibleHead_ = i;
    }
    i = next;
  }
}

bool MapObjectDisplay::PassesRoadTest(const CButai& unit) const {
  const CSeiryoku* clan = unit.GetSeiryoku();
  if (clan != nullptr && clan == GetPlayerSeiryoku()) return true;
  const std::int32_t kind = unit.Actions().Top().GetKind();
  if (kind == 4 || kind == 5) return true;
  const CKaidou* road = unit.GetCurrentRoad();
  return road == nullptr || (road->GetFlags() & kModRoadHidesOthers) == 0;
}

void MapObjectDisplay::VisibilityPass(const obgl::S_CAMERA& camera) {
  if (services_->IsFieldBattleRunning()) {
    for (CButaiDisplay* object = activeHead_; object != nullptr; object = object->next)
      object->SetFlag(kDisplayVisible | kDisplayWasVisible, false);
    return;
  }
  const std::int32_t zoomLevel = services_->ZoomLevel();
  // At the culled zoom level distance hides nothing, so units in view keep their visible flag
  // there, while the culled flag keeps them off the visible list.
  const float limit = zoomLevel == kCulledZoomLevel ? kModUnboundedDistance : kDistanceLimit;
  for (CButaiDisplay* object = activeHead_; object != nullptr; object = object->next) {
    const bool wasVisible = object->HasFlag(kDisplayWasVisible);
    CButai* unit = object->ActiveUnit();
    Vector4 p{};
    // A display already shown is measured where it stands on screen, a hidden one at its unit's
    // map position, since PlaceFromButai runs for it further down, when it appears. Without an
    // active unit the last drawn point serves.
    if (unit != nullptr)
      p = object->HasFlag(kDisplayVisible)
              ? object->WorldPos()
              : services_->MapPointToWorld({unit->GetPosition().x, unit->GetPosition().y});
    else
      p = services_->MapPointToWorld(object->Drawn());
    object->SetDistance(DisplayDistance(p, camera.eye));
    const bool gone = unit == nullptr || unit->GetCommander() == nullptr || unit->GetSoldiers() < 1;
    // A gone unit skips the distance, frustum and road tests, so its visible flag stays as it was
    // and the fade-out can play to its end.
    if (gone) {
      if (!object->HasFlag(kDisplayFadingOut) &&
          !(unit != nullptr && (unit->GetFlags() & kModUnitKeepShownBit) != 0))
        object->StartFadeOut(kDisplayFadeMs);
    } else {
      object->SetFlag(kDisplayVisible, object->Distance() < limit &&
                                           services_->IsInFrustum(camera, p) &&
                                           PassesRoadTest(*unit));
    }
    const bool visible = object->HasFlag(kDisplayVisible);
    object->SetFlag(kDisplayCulled, visible && zoomLevel == kCulledZoomLevel);
    if (visible) object->SetFlag(kDisplayInWater, services_->IsWaterAt(p));
    // Holds for a display that has just come into view and for one that returns while fading out,
    // whose fade is turned round. The orphan test stands beside the gone test because DetachButai
    // may bind an orphan to a living head, and its fade-out must go on.
    if (!gone && !object->HasFlag(kDisplayOrphan) && visible &&
        (!wasVisible || object->HasFlag(kDisplayFadingOut))) {
      object->PlaceFromButai(*this);
      object->SetFlag(kDisplayReseat, true);
      object->RefreshRadius();
      object->StartFadeIn(kDisplayFadeMs);
    } else if (wasVisible && !visible) {
      // The fade starts once, and the visible flag is put back while some alpha is left. The next
      // pass then finds kDisplayWasVisible set and comes here again if the unit is still out of
      // view, until alpha reaches 0 and the flag stays down.
      if (!object->HasFlag(kDisplayFadingOut)) object->StartFadeOut(kDisplayFadeMs);
      if (object->FadeAlpha() > 0) object->SetFlag(kDisplayVisible, true);
    }
    object->SetFlag(kDisplayWasVisible, object->HasFlag(kDisplayVisible));
    if (object->HasFlag(kDisplayVisible) && !object->HasFlag(kDisplayCulled)) {
      AppendVisible(object);
      object->SetDistance(DisplayDistance(p, camera.eye));
    }
  }
}

std::uint8_t MapObjectDisplay::ChooseLevel(const CButaiDisplay& object,
                                           const obgl::S_CAMERA& camera) const {
  const float d = DisplayDistance(services_->MapPointToWorld(object.Drawn()), camera.eye);
  const std::uint8_t level = d >= kFigureDistance ? 0 : 1;
  return std::min<std::uint8_t>(level, std::uint8_t(object.Level() + 1));
}

void MapObjectDisplay::LevelOfDetail(const obgl::S_CAMERA& camera) {
  // The list runs near to far, so when figure buckets are short, the nearer of the displays asking
  // for them in this frame are served first.
  for (std::int32_t i = visibleHead_; i >= 0; i = visible_[i].next) {
    CButaiDisplay& object = *visible_[i].object;
    std::uint8_t level = ChooseLevel(object, camera);
    if (level == 1 && !object.AllocateFigures(*this)) level = 0;
    if (level == 0) object.ReleaseFigures(false, *this);
    object.SetLevel(level);
    // Waits until the figures have been allocated, as the groups to place may not have existed
    // when VisibilityPass raised the flag.
    if (object.HasFlag(kDisplayReseat)) {
      object.PlaceGroups(object.Current(), object.Heading(), *this);
      object.SetFlag(kDisplayReseat, false);
    }
  }
}

void MapObjectDisplay::AdvanceBlink() {
  const std::int32_t delta = std::int32_t(LastDelta());
  std::int32_t phase = blinkPhase_;
  const std::int32_t period = blinkPeriod_;
  if (blinkRising_ == 0) {
    phase -= delta;
    if (phase < 1) {
      phase = -phase;
      blinkRising_ = 1;
    }
  } else {
    phase += delta;
    // The overshoot is folded back, not dropped: with a period of 100, phase 95 and delta 10, 105
    // becomes 95 and starts to fall.
    if (phase >= period) {
      phase = 2 * period - phase;
      blinkRising_ = 0;
    }
  }
  phase = std::clamp(phase, 0, period);
  blinkPhase_ = std::int16_t(phase);
  // Kept at 1 or more, as a period of 0 or 1 would make h 0, and the pulses divide by it.
  const std::int32_t h = std::max(1, period * period / 2);
  const std::int32_t x = phase - period / 2;
  // Two parabolas that meet at both ends make one wave. With a period of 100, h is 5000:
  // fullPulse_ is 0.5 at phases 0 and 100, and at phase 50 it is 1 while rising and 0 while
  // falling. softPulse_ squeezes the same wave into 0.5 to 1.
  const std::int32_t v = blinkRising_ == 0 ? x * x : h - x * x;
  softPulse_ = float(v) * 0.5f / float(h) + 0.5f;
  fullPulse_ = float(v) / float(h);
}

FigureDrawContext MapObjectDisplay::DrawContext(const Vector4& colour) const {
  FigureDrawContext context;
  context.clock = Clock();
  context.colour = colour;
  context.tilts = services_->TiltMatrices();
  context.motions = services_->MotionTables();
  return context;
}

void MapObjectDisplay::CountAndDraw(const obgl::S_CAMERA& camera) {
  IButaiDisplayDrawing& drawing = services_->Drawing();
  drawing.BeginUnitFrame(LastDelta(), float(Elapsed()) / 1000.0f);
  const FigureDrawContext plain = DrawContext(kModPlainColour);
  // Counting has to cover the whole list before PrepareInstances. The drawing walk further down
  // takes the same marker or figure branch for each object, since LevelOfDetail has already
  // settled the levels.
  for (std::int32_t i = visibleHead_; i >= 0; i = visible_[i].next) {
    CButaiDisplay& object = *visible_[i].object;
    object.UpdateStatus();
    if (object.Level() == 0)
      object.CountMarkerInstances(*this);
    else
      CountFigureGroups(object.GroupBucket(), plain, drawing);
  }
  drawing.PrepareInstances(camera, Elapsed());
  AdvanceBlink();
  const FigureDrawContext highlighted = DrawContext(kModHighlightColour);
  for (std::int32_t i = visibleHead_; i >= 0; i = visible_[i].next) {
    CButaiDisplay& object = *visible_[i].object;
    const bool isHighlighted = object.Unit() != nullptr && object.Unit() == highlightedUnit_ &&
                               !object.HasFlag(kDisplayOrphan);
    ButaiMarkerStyle style;
    style.highlighted = isHighlighted;
    style.pulse = softPulse_;
    if (object.Level() == 0)
      object.DrawMarker(style, *this);
    else
      DrawFigureGroups(object.GroupBucket(), isHighlighted ? highlighted : plain, drawing);
  }
  drawing.FinishUnitFrame();
}

void MapObjectDisplay::Render(const obgl::S_CAMERA& camera) {
  BeginRender(camera);
  if (objects_ == nullptr || services_ == nullptr) return;
  UpdateZoomState(camera);
  ClearVisible();
  VisibilityPass(camera);
  SortVisible();
  LevelOfDetail(camera);
  // Covers the whole active list and comes before the early return, so fades go on even when the
  // visible list is empty.
  for (CButaiDisplay* object = activeHead_; object != nullptr; object = object->next)
    object->AdvanceFade(LastDelta());
  if (visibleCount_ == 0) return;
  CountAndDraw(camera);
}

// ---- clash effects ------------------------------------------------------------------------

void MapObjectDisplay::SpawnClashEffects() {
  const auto& scatter = DisplayScatterOffsets();
  for (std::int32_t i = visibleHead_; i >= 0; i = visible_[i].next) {
    CButaiDisplay& object = *visible_[i].object;
    const CButai* unit = object.ActiveUnit();
    if (unit == nullptr) continue;
    Vector4 opponents[kModMaxClashOpponents];
    std::int32_t n = 0;
    for (const CButai* opponent : unit->Opponents()) {
      if (n >= kModMaxClashOpponents) break;
      if (opponent == nullptr || !opponent->IsOnMap()) continue;
      const CButaiDisplay* shown = Find(opponent);
      opponents[n++] =
          shown != nullptr
              ? shown->WorldPos()
              : services_->MapPointToWorld({opponent->GetPosition().x, opponent->GetPosition().y});
    }
    if (n < kModMaxClashOpponents && unit->Actions().Top().GetKind() == 4)
      if (const CKyoten* base = unit->GetSiegeTarget())
        opponents[n++] = services_->MapPointToWorld({base->GetPosition().x, base->GetPosition().y});
    // SpawnClashEffect picks its target with a % n, so n must not be 0 there.
    if (n == 0) continue;
    if (object.Level() == 1) {
      FigureGroupPool().ForEach(object.GroupBucket(), [&](CFigureGroup& group) {
        SpawnClashEffect(group.WorldPosition(), group.ScatterStart(), opponents, n);
      });
      continue;
    }
    const FigureGroundOffset& offset =
        scatter[std::size_t((object.RandomPhase() + Elapsed()) & 31)];
    Vector4 at = object.WorldPos();
    at.x += float(offset.x) * 5.0f / services_->MapUnitScale();
    at.z += float(offset.z) * 5.0f / services_->MapUnitScale();
    // All eight phases are offered on each game step, and the modulo-10 test in SpawnClashEffect
    // lets the due ones through: a step count ending in 6 launches phase 4, one ending in 7 both
    // 23 and 53, and one ending in 2 none.
    for (std::int32_t phase : kModClashPhases) SpawnClashEffect(at, phase, opponents, n);
  }
}

void MapObjectDisplay::SpawnClashEffect(const Vector4& at, std::int32_t a, const Vector4* opponents,
                                        std::int32_t n) {
  if ((std::uint32_t(a) + StepCount()) % 10 != 0) return;
  const auto& scatter = DisplayScatterOffsets();
  const FigureGroundOffset& offset = scatter[std::size_t((std::uint32_t(a) + Elapsed()) & 31)];
  // The phase also fixes the opponent: with two of them, phases 4, 40, 32 and 16 aim at the first
  // and 7, 49, 23 and 53 at the second.
  Vector4 target = opponents[a % n];
  target.x += float(offset.x) * 5.0f / services_->MapUnitScale();
  target.z += float(offset.z) * 5.0f / services_->MapUnitScale();
  target.y += 0.1f;
  const float distance = zoom_.cameraDistance;
  const float size =
      distance < 12.0f ? 0.2f : std::min(0.2f + (distance - 0.2f) * 1.2f / 100.0f, 1.4f);
  services_->Drawing().LaunchClashEffect(at, target, size);
}

// ---- bounds and picking -------------------------------------------------------------------

void MapObjectDisplay::CollectBounds(std::vector<ManagerBoundsBox>& boxes) {
  std::int32_t added = 0;
  for (std::int32_t i = visibleHead_; i >= 0 && added < kMaxBounds; i = visible_[i].next) {
    const CButaiDisplay& object = *visible_[i].object;
    if (object.ActiveUnit() == nullptr) continue;
    const float s = object.GetScale(true);
    const Vector4& c = object.WorldPos();
    // The box stands on the unit's point and grows with its scale: at scale 2 it is 6 wide, 6 deep
    // and 10.5 high.
    boxes.push_back({{c.x - 1.5f * s, c.y, c.z - 1.5f * s, 1.0f},
                     {c.x + 1.5f * s, c.y + 5.25f * s, c.z + 1.5f * s, 1.0f}});
    ++added;
  }
}

void MapObjectDisplay::SetCursor(float x, float y, const obgl::S_CAMERA& camera) {
  cursorX_ = x;
  cursorY_ = y;
  // Keeps the address, not a copy, so the camera must outlive the picking calls that follow.
  cursorCamera_ = &camera;
  hasCursor_ = true;
}

void MapObjectDisplay::CollectUnderCursor(std::vector<CButai*>& list, bool (*filter)(const CButai*),
                                          std::int32_t maximum) const {
  if (!hasCursor_ || cursorCamera_ == nullptr || objects_ == nullptr) return;
  // Entries the caller passed in are held to the filter too, and those that stay count towards the
  // maximum: with two kept and a maximum of 3, one more unit can be added. A negative maximum
  // means no limit.
  if (filter != nullptr)
    std::erase_if(list, [filter](const CButai* unit) { return !filter(unit); });
  for (CButaiDisplay* object = activeHead_; object != nullptr; object = object->next) {
    if (maximum >= 0 && std::int32_t(list.size()) >= maximum) return;
    CButai* unit = object->ActiveUnit();
    if (unit == nullptr || (filter != nullptr && !filter(unit))) continue;
    if (std::find(list.begin(), list.end(), unit) != list.end()) continue;
    if (!object->HasFlag(kDisplayVisible) || object->HasFlag(kDisplayFadingOut)) continue;
    if (object->HitTest(*cursorCamera_, cursorX_, cursorY_, const_cast<MapObjectDisplay&>(*this)))
      list.push_back(unit);
  }
}

CMapObject* MapObjectDisplay::PickFocus() {
  highlightedUnit_ = nullptr;
  std::vector<CButai*> hits;
  CollectUnderCursor(hits, nullptr, -1);
  if (hits.size() == 1) {
    highlightedUnit_ = hits.front();
    return highlightedUnit_;
  }
  if (hits.empty() || cursorCamera_ == nullptr) return nullptr;
  float best = std::numeric_limits<float>::max();
  std::int32_t bestPriority = std::numeric_limits<std::int32_t>::max();
  for (CButai* unit : hits) {
    // Followers inside a joint army are picked through their leader.
    if (unit->GetGroupLink() != nullptr && unit->GetGroupHead() != unit) continue;
    const CButaiDisplay* object = Find(unit);
    if (object == nullptr) continue;
    const float d = DisplayDistance(object->WorldPos(), cursorCamera_->eye);
    const std::int32_t priority = unit->GetIndex();
    // Nearly equal distances go to the lower unit index: with best at 10.0 from unit 7, unit 3 at
    // 10.000005 takes over.
    if (d < best - kModEqualDistance ||
        (std::fabs(d - best) <= kModEqualDistance && priority < bestPriority)) {
      // The smaller distance is kept on a tie, so a row of nearly equal hits cannot push best
      // outward bit by bit.
      best = std::min(best, d);
      bestPriority = priority;
      highlightedUnit_ = unit;
    }
  }
  return highlightedUnit_;
}

MapObjectDisplay& GetObjectDisplay() {
  // Built on the first call. Its destructor runs Term at program exit, so the allocator given to
  // Init must still be alive then unless Term has been called before.
  static MapObjectDisplay display;
  return display;
}
