// CMapManagerBase: the common base of the map's per-frame managers (the army-unit display
// and the field battle's unit manager). It keeps the step clock every manager shares: the
// owner raises `stepRequest` when a game step has happened, `Step` consumes it once per frame
// and keeps a running estimate of the time between steps, and the displays interpolate
// their motion by `phase` / `stepInterval` between two steps.
#pragma once

#include "engine/core/memory_allocator.h"
#include "engine/math/matrix_builders.h"

#include <array>
#include <cstdint>
#include <vector>

namespace obgl {
struct S_CAMERA;
}
class CMapObject;
class CStageRender;

// One axis-aligned box of the bounds a manager collects (w = 1 at both corners).
struct ManagerBoundsBox {
  Vector4 min{};
  Vector4 max{};
};

class CMapManagerBase {
 public:
  static constexpr std::uint32_t kResetInterval = 100;
  static constexpr std::uint32_t kRingSize = 8;
  // The interval estimate grows by at most this much per step.
  static constexpr std::uint32_t kMaxIntervalGrowth = 8;

  CMapManagerBase() { ResetTiming(); }
  virtual ~CMapManagerBase() = default;
  CMapManagerBase(const CMapManagerBase&) = delete;
  CMapManagerBase& operator=(const CMapManagerBase&) = delete;

  // Resets the timing and clears the request, the stepped mark, the camera heading and the
  // pause; the base takes nothing from the allocator.
  virtual bool Init(obgl::IMemoryAllocator* allocator);
  virtual void Term() {}
  // The per-frame update with the frame delta; returns whether a game step was consumed.
  virtual std::uint32_t Update(std::uint32_t deltaMs, CStageRender* stage, std::int32_t mode) = 0;
  virtual std::uint32_t UpdateSeconds(float seconds, CStageRender* stage, std::int32_t mode) = 0;
  // The base's part of drawing: BeginRender.
  virtual void Render(const obgl::S_CAMERA& camera) { BeginRender(camera); }
  // One forced step: called after every game step.
  virtual void Tick() = 0;
  virtual void DrawHook() = 0;
  virtual void CollectBounds(std::vector<ManagerBoundsBox>& boxes) = 0;
  // The map object under the cursor, or null.
  virtual CMapObject* PickFocus() = 0;

  // Advances the clock by the frame delta and consumes a pending step request; returns the
  // request (nonzero when a step was taken).
  std::uint32_t Step(std::uint32_t deltaMs);
  std::uint32_t StepSeconds(float seconds) {
    return Step(static_cast<std::uint32_t>(seconds * 1000.0f));
  }
  // Clears `stepped` and stores the camera's ground direction index in `cameraHeading`.
  void BeginRender(const obgl::S_CAMERA& camera);

  void RequestStep() { stepRequest_ = 1; }
  void SetPaused(bool paused) { paused_ = paused ? 1u : 0u; }

  // min(phase, interval) and the interpolation previous + (current - previous) * t / interval
  // (integer, multiply first, truncating).
  std::uint32_t InterpolationTime() const {
    return phase_ < stepInterval_ ? phase_ : stepInterval_;
  }
  std::int32_t Interpolate(std::int32_t previous, std::int32_t current) const {
    const std::int64_t t = InterpolationTime();
    return previous + static_cast<std::int32_t>((static_cast<std::int64_t>(current) - previous) *
                                                t / stepInterval_);
  }

  std::uint32_t Elapsed() const { return elapsed_; }
  std::uint32_t LastDelta() const { return lastDelta_; }
  std::uint32_t SinceStep() const { return sinceStep_; }
  std::uint32_t StepCount() const { return stepCount_; }
  std::uint32_t StepRequest() const { return stepRequest_; }
  std::uint32_t Stepped() const { return stepped_; }
  std::uint32_t CameraHeading() const { return cameraHeading_; }
  std::uint32_t Paused() const { return paused_; }
  std::uint32_t Phase() const { return phase_; }
  std::uint32_t StepInterval() const { return stepInterval_; }
  const std::array<std::uint32_t, kRingSize>& DeltaRing() const { return deltaRing_; }
  std::int32_t RingIndex() const { return ringIndex_; }
  // The mean of the ring, 1 while its sum is below 16: the delta a forced step runs with.
  std::uint32_t TickDelta() const;

 protected:
  void ResetTiming();

 private:
  std::uint32_t elapsed_ = 0;
  std::uint32_t lastDelta_ = 0;
  std::uint32_t sinceStep_ = 0;
  std::uint32_t stepCount_ = 0;
  std::uint32_t stepRequest_ = 0;
  std::uint32_t stepped_ = 0;
  std::uint32_t cameraHeading_ = 0;
  std::uint32_t paused_ = 0;
  std::uint32_t phase_ = 0;
  std::uint32_t stepInterval_ = kResetInterval;
  std::array<std::uint32_t, kRingSize> deltaRing_{};
  std::int32_t ringIndex_ = 0;
};
