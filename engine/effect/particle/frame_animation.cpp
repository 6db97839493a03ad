/*
 * Each frame animation kind is one row of five functions in FrameAnimationOps, and the public
 * functions at the end only pick the row by the record's kind. A start frame is picked first, then
 * the frame value is moved on, either in the particle's state (advance) or as a plain returned
 * value (evaluate), and the rect function turns that value into a rectangle of the sheet. The row
 * lookup has no range check and the modulo picks divide by the frame count, so a record has to
 * pass VerifyFrameAnimation before any other call.
 */
#include "engine/effect/particle/frame_animation.h"

#include <cmath>
#include <cstring>

namespace obgl {
namespace {

using FrameRecord = S_FRAME_ANIMATION;

float FrameCountOf(const FrameRecord& a) { return static_cast<float>(a.frameCount); }

// fmod that keeps the dividend's sign, and gives 0 (instead of NaN) for a zero divisor.
float FrameFmod(float x, float y) {
  // An infinite or NaN dividend also gives 0, so a bad age or speed falls back to frame 0 and does
  // not spread NaN into the state.
  if (y == 0.0f || !std::isfinite(x)) return 0.0f;
  return static_cast<float>(std::fmod(static_cast<double>(x), static_cast<double>(y)));
}

// The rectangle of a frame value's whole part, reduced into the frame table.
const float* FrameRectOf(const FrameRecord& a, float frame) {
  // Works in double, which holds every 32-bit frame count exactly. With 4 frames, -1.5 floors to
  // -2, keeps its sign through fmod and becomes 2 after the count is added.
  double whole = std::isfinite(frame) ? std::floor(static_cast<double>(frame)) : 0.0;
  whole = std::fmod(whole, static_cast<double>(a.frameCount));
  if (whole < 0) whole += a.frameCount;
  return a.Rect(static_cast<uint32_t>(whole));
}

void CopyFrameRect(Vector4* out, const float* r) { *out = {r[0], r[1], r[2], r[3]}; }

// ---- kinds 0 (fixed), 1 (loop by time), 2 (loop over life), 4 (scroll) ----
void FrameNoAdvance(const FrameRecord&, S_FRAME_STATE&) {}
float FrameSameValue(const FrameRecord&, float value, float, float, float) { return value; }

// With 8 frames, speed 10, start 2 and age 0.7 the sum is 9, which wraps to frame 1.
float FrameByTime(const FrameRecord& a, float start, float age) {
  return FrameFmod(age * a.speed + start, FrameCountOf(a));
}
// A particle without a lifetime stays on its start frame.
float FrameOverLife(const FrameRecord& a, float start, float age, float lifetime) {
  if (lifetime == 0.0f) return FrameFmod(start, FrameCountOf(a));
  // Here speed is the number of frames passed over a whole life: speed 8, age 1 and lifetime 2 put
  // the particle 4 frames past its start.
  return FrameFmod(age * a.speed / lifetime + start, FrameCountOf(a));
}

// Computed from the start and the age, not from the previous value, so skipped or repeated calls
// do not accumulate an error.
void AdvanceByTime(const FrameRecord& a, S_FRAME_STATE& s) {
  s.current = FrameByTime(a, static_cast<float>(s.start), s.age);
}
float EvaluateByTime(const FrameRecord& a, float, float start, float age, float) {
  return FrameByTime(a, start, age);
}
void AdvanceOverLife(const FrameRecord& a, S_FRAME_STATE& s) {
  s.current = FrameOverLife(a, static_cast<float>(s.start), s.age, s.lifetime);
}
float EvaluateOverLife(const FrameRecord& a, float, float start, float age, float lifetime) {
  return FrameOverLife(a, start, age, lifetime);
}

// Sets the current frame too, because kinds 0 and 4 have no advance step that would derive it from
// the start.
void PickModulo(const FrameRecord& a, S_FRAME_STATE& s, uint32_t random) {
  s.start = random % a.frameCount;
  s.current = static_cast<float>(s.start);
}
int32_t PickIndexModulo(const FrameRecord& a, uint32_t random) {
  return static_cast<int32_t>(random % a.frameCount);
}
void RectAtFrame(const FrameRecord& a, Vector4* out, float frame, float) {
  CopyFrameRect(out, FrameRectOf(a, frame));
}

// Scroll: both u values move by the scroll over time, wrapped by the rectangle's whole
// width; an empty rectangle does not move.
void ScrollRect(const FrameRecord& a, Vector4* out, float frame, float time) {
  const float* r = FrameRectOf(a, frame);
  // The wrap length is a whole number of texture units, so on a repeating texture the jump back
  // does not show. A rectangle 0.25 wide wraps at 1: scroll 512 at time 3 gives 1.5, which becomes
  // a shift of 0.5.
  const float du = FrameFmod(a.scroll[0] * time / 1024.0f, std::ceil(std::fabs(r[2] - r[0])));
  const float dv = FrameFmod(a.scroll[1] * time / 1024.0f, std::ceil(std::fabs(r[3] - r[1])));
  *out = {r[0] + du, r[1] + dv, r[2] + du, r[3] + dv};
}

// ---- kind 3 (step per update): each rectangle held for `speed` updates ----
float FrameSteps(const FrameRecord& a) { return FrameCountOf(a) * a.speed; }
// In this kind the current value counts updates, not frames. With 4 frames and speed 3 it runs
// from 0 to 11 and then returns to 0; a speed of 0 keeps it at 0.
void AdvanceStep(const FrameRecord& a, S_FRAME_STATE& s) {
  s.current = FrameFmod(s.current + 1.0f, FrameSteps(a));
}
// Depends only on the previous value, so the caller has to feed each result back in; start, age
// and lifetime play no part.
float EvaluateStep(const FrameRecord& a, float value, float, float, float) {
  return FrameFmod(value + 1.0f, FrameSteps(a));
}
void PickStep(const FrameRecord& a, S_FRAME_STATE& s, uint32_t random) {
  // Scaling by speed puts the start in update counts: random 5 with 4 frames and speed 3 gives 15,
  // wrapped by 12 to 3, the first update of rectangle 1.
  const float whole = std::floor(FrameFmod(static_cast<float>(random) * a.speed, FrameSteps(a)));
  s.start = static_cast<uint32_t>(whole);
  s.current = whole;
}
void RectStep(const FrameRecord& a, Vector4* out, float frame, float) {
  // Turns the update count back into a frame: count 7 at speed 3 is 2.33, so rectangle 2 is shown.
  // The zero test avoids the division and shows rectangle 0.
  CopyFrameRect(out, FrameRectOf(a, a.speed == 0.0f ? 0.0f : std::floor(frame) / a.speed));
}
int32_t PickIndexStep(const FrameRecord& a, uint32_t random) {
  return static_cast<int32_t>(static_cast<float>(random % a.frameCount) * a.speed);
}

}  // namespace

// Rows stand in kind order, 0 to 4, and the columns follow the member order of
// S_FRAME_ANIMATION_OPS; moving a row changes what existing records do.
const std::array<S_FRAME_ANIMATION_OPS, kFrameAnimationKindCount> FrameAnimationOps{{
    {FrameNoAdvance, FrameSameValue, PickModulo, RectAtFrame, PickIndexModulo},
    {AdvanceByTime, EvaluateByTime, PickModulo, RectAtFrame, PickIndexModulo},
    {AdvanceOverLife, EvaluateOverLife, PickModulo, RectAtFrame, PickIndexModulo},
    {AdvanceStep, EvaluateStep, PickStep, RectStep, PickIndexStep},
    {FrameNoAdvance, FrameSameValue, PickModulo, ScrollRect, PickIndexModulo},
}};

void AdvanceFrame(const S_FRAME_ANIMATION& animation, S_FRAME_STATE& state) {
  FrameAnimationOps[animation.kind].advance(animation, state);
}
float EvaluateFrame(const S_FRAME_ANIMATION& animation, float value, float start, float age,
                    float lifetime) {
  return FrameAnimationOps[animation.kind].evaluate(animation, value, start, age, lifetime);
}
void PickStartFrame(const S_FRAME_ANIMATION& animation, S_FRAME_STATE& state, uint32_t random) {
  FrameAnimationOps[animation.kind].pickStart(animation, state, random);
}
void GetFrameRect(const S_FRAME_ANIMATION& animation, Vector4* out, float frame, float time) {
  FrameAnimationOps[animation.kind].rect(animation, out, frame, time);
}
int32_t PickStartIndex(const S_FRAME_ANIMATION& animation, uint32_t random) {
  return FrameAnimationOps[animation.kind].pickStartIndex(animation, random);
}

bool VerifyFrameAnimation(const void* record, size_t bytes) {
  if (record == nullptr || bytes < sizeof(S_FRAME_ANIMATION)) return false;
  // The header is copied out, so the check itself does not need the record to be aligned.
  S_FRAME_ANIMATION header;
  std::memcpy(&header, record, sizeof(header));
  if (header.kind < 0 || header.kind >= kFrameAnimationKindCount) return false;
  if (header.frameCount == 0) return false;
  // Dividing the space left avoids an overflow that multiplying a huge frame count could cause.
  // The subtraction cannot wrap, since the size was tested first: 80 bytes leave room for 4
  // rectangles.
  return header.frameCount <= (bytes - sizeof(S_FRAME_ANIMATION)) / 16;
}

}  // namespace obgl
