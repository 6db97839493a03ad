// The map-object effects over the null effect engine with a scripted view: the game view's
// zoom, the stage camera, the subjects' points and a frame loop on the manual clock that runs
// the player's update and then the effect manager's frame, as the game view does.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/scene/camera.h"
#include "game/map/view/map_object_effects.h"
#include "platform/os/clock.h"
#include "tests/game/map/stage/map_effect_test_support.h"

class ScriptedEffectsView final : public IMapObjectEffectsView {
 public:
  bool HasGameView() override { return gameView; }
  std::int32_t MapZoomLevel() override { return zoom; }
  bool IsBattleRunning() override { return battle; }
  std::int32_t BattleZoomLevel() override { return battleZoom; }
  std::optional<std::int32_t> EnvironmentSeason() override { return season; }
  Vector4 CameraEye() override { return eye; }
  Vector4 CameraTarget() override { return target; }
  float TerrainHeightAt(float, float) override { return ground; }
  float RandomFraction() override { return random; }
  Matrix44 ViewProjection() override { return viewProjection; }
  Vector4 SubjectPoint(const void* subject, EffectSubjectKind) override {
    const auto it = points.find(subject);
    return it != points.end() ? it->second : Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  }
  Vector4 SubjectPosition(const void* subject, EffectSubjectKind kind,
                          const Vector4& current) override {
    if (kind == EffectSubjectKind::kNone) return current;
    const auto it = positions.find(subject);
    return it != positions.end() ? it->second : SubjectPoint(subject, kind);
  }
  bool IsMainCastle(const void* subject, EffectSubjectKind) override {
    return mainCastles.count(subject) != 0;
  }
  bool HighlightFlag(const void* subject, EffectSubjectKind) override {
    return flagged.count(subject) != 0;
  }
  bool IsFacilityShown(const CShisetsuObj& facility) override {
    return shownFacilities.count(&facility) != 0;
  }
  Vector4 KyotenEffectPoint(const CKyoten& base) override { return SubjectPoint(&base, {}); }
  Vector4 FinePointToWorld(FinePosition p) override {
    return {float(p.x) * 5.0f / 64.0f, ground, float(p.y) * 5.0f / 64.0f, 1.0f};
  }
  bool IsFinePointVisible(FinePosition p) override { return p.x < visibleBelowX; }
  void StopLandmarkEffects() override { ++landmarkStops; }
  void SetHudInputBlocked(bool blocked) override { hudLocks.push_back(blocked); }
  void RunOneFrame(float seconds) override {
    frameTimes.push_back(seconds);
    if (onFrame) onFrame();
  }

  bool gameView = true;
  std::int32_t zoom = 1;
  bool battle = false;
  std::int32_t battleZoom = 0;
  std::optional<std::int32_t> season = 0;
  Vector4 eye{0.0f, 60.0f, 20.0f, 1.0f};
  Vector4 target{0.0f, 0.0f, 100.0f, 1.0f};
  float ground = 0.0f;
  float random = 0.5f;
  // Everything with z in [0, 10000) and |x|, |y| below 10,000 is on screen.
  Matrix44 viewProjection = [] {
    Matrix44 m = IdentityMatrix44();
    m.m[3][3] = 10000.0f;
    return m;
  }();
  std::map<const void*, Vector4> points;
  std::map<const void*, Vector4> positions;
  std::map<const void*, bool> mainCastles;
  std::map<const void*, bool> flagged;
  std::map<const void*, bool> shownFacilities;
  std::int32_t visibleBelowX = 1 << 30;
  std::int32_t landmarkStops = 0;
  std::vector<bool> hudLocks;
  std::vector<float> frameTimes;
  std::function<void()> onFrame;
};

class MapObjectEffectsTest : public MapEffectTest {
 protected:
  void SetUp() override {
    MapEffectTest::SetUp();
    if (HasFatalFailure()) return;
    Initialize();
    clock_.emplace(plat::os::TestClockMode::Manual, 0);
    lastNs_ = plat::os::TestClockNow();
    player_ = CreateMapObjectEffects(&view_, &effects_, &slots_);
    ASSERT_NE(player_, nullptr);
    camera_.eye = view_.eye;
    camera_.viewProjectionMatrix = view_.viewProjection;
  }
  void TearDown() override {
    DestroyMapObjectEffects();
    clock_.reset();
    MapEffectTest::TearDown();
  }

  // One frame of `ms` on the manual clock: the player's update with the elapsed seconds, then
  // the effect manager's frame (where the following effects' callbacks run).
  void Frame(std::uint64_t ms = 16) {
    plat::os::AdvanceTestClockMs(ms);
    const std::uint64_t now = plat::os::TestClockNow();
    const float seconds = float(now - lastNs_) / 1e9f;
    lastNs_ = now;
    player_->Update(seconds);
    effects_.Update(false, &camera_, seconds, 0xFF);
  }
  // An opaque subject: the scripted view answers for it, nothing reads through it.
  template <class T>
  static const T* Subject(const int& tag) {
    return reinterpret_cast<const T*>(&tag);
  }
  // Instances of the effect that are not free, both pools.
  std::int32_t Playing(std::int32_t id) const { return Busy(true, id) + Busy(false, id); }

  ScriptedEffectsView view_;
  CMapEffectSlotTable slots_;
  CMapObjectEffects* player_ = nullptr;
  obgl::S_CAMERA camera_;
  std::optional<plat::os::ScopedTestClock> clock_;
  std::uint64_t lastNs_ = 0;
};

// The map-object effects over the null effect engine on a panel test's device, the stage
// fixture's effect files loaded, with the scripted view's defaults (every subject on screen
// near the eye).
class EffectsStage {
 public:
  EffectsStage() {
    effects_.SetFileLoader([this](std::uint32_t id, std::vector<std::uint8_t>& data) {
      const auto it = entries_.find(id);
      if (it == entries_.end() || it->second.empty()) return false;
      data = it->second;
      return true;
    });
    ready_ =
        effects_.Initialize() == 0 && CreateMapObjectEffects(&view_, &effects_, &slots_) != nullptr;
  }
  ~EffectsStage() {
    DestroyMapObjectEffects();
    effects_.Release();
  }
  EffectsStage(const EffectsStage&) = delete;
  EffectsStage& operator=(const EffectsStage&) = delete;

  bool Ready() const { return ready_; }
  // The records of the effects that follow the subject.
  std::int32_t RecordsOf(const void* subject) {
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < kMapEffectSlots; ++i)
      n += slots_.Slot(i).InUse() && slots_.Slot(i).subject == subject ? 1 : 0;
    return n;
  }
  // Instances of the effect that are not free, both pools.
  std::int32_t Playing(std::int32_t id) const {
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < kTransientMapEffects; ++i)
      count += IsPlaying(effects_.TransientInstance(i), id) ? 1 : 0;
    for (std::int32_t i = 0; i < kPersistentMapEffects; ++i)
      count += IsPlaying(effects_.PersistentInstance(i), id) ? 1 : 0;
    return count;
  }

 private:
  static bool IsPlaying(const CMapEffect* effect, std::int32_t id) {
    return !effect->IsFree() && effect->GetId() == id;
  }

  std::map<std::uint32_t, std::vector<std::uint8_t>> entries_ = fixtures::StageFixtureEntries();
  CMapEffectManager effects_;
  ScriptedEffectsView view_;
  CMapEffectSlotTable slots_;
  bool ready_ = false;
};
