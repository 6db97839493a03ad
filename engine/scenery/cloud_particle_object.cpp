// Scattering, renewal, drift and fading of a cloud's particles, and their quads under the dome.
#include "engine/scenery/cloud_particle_object.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/math/fast_trig.h"
#include "engine/scenery/cloud_particle_texture.h"

namespace obgl {

namespace {

// Each cloud is one allocation, the object followed directly by its particle array, and every
// method works on that shared array. Reset or Randomize fills the records, Update then ages, moves
// and respawns them, and BuildQuad only reads them to make four corners and alphas for one viewer.
// An opacity of exactly 0 marks a slot that Update may respawn, while visibleOpacity is the
// derived value that BuildQuad shows. All randomness comes from one state word, so adding,
// dropping or reordering a draw changes every later result for the same seed.
constexpr S_ALLOCATION_TAG kCloudObjectTag{27, 0};
constexpr float kCloudTwoPi = 6.2831855f;
constexpr float kCloudSqrt2 = 1.4142135f;
constexpr float kCloudDefaultCornerOffset = 50.0f;
constexpr uint16_t kCloudPieceSampler = 3;

float ClampCloud(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

// The result is opacity change per unit of the seconds passed to Update; a fade time of 2 gives
// 1/60.
float CloudFadeRate(float fadeTime) {
  // A fade time of 0 (or less) would divide by zero: such a shape fades at the default rate.
  return fadeTime > 0.0f ? 1.0f / (30.0f * fadeTime) : CCloudParticleObject::kDefaultFadeRate;
}

// Clamping to the target makes the value land on it exactly, which the equality tests in
// UpdateParticle and Update rely on.
float MoveCloudOpacity(float value, float target, float step) {
  if (value < target) return std::min(value + step, target);
  if (value > target) return std::max(value - step, target);
  return value;
}

}  // namespace

CCloudParticleObject* CCloudParticleObject::Create(IMemoryAllocator* allocator, uint32_t count,
                                                   CCloudParticleTexture* pieces) {
  if (!allocator || count == 0) return nullptr;
  // The particles sit right behind the object, where Storage() finds them at this + 1, so the
  // capacity is fixed for the object's lifetime.
  const size_t bytes = sizeof(CCloudParticleObject) + size_t{count} * sizeof(S_CLOUD_PARTICLE);
  void* memory = allocator->AllocateAlignedZeroed(bytes, 16, kCloudObjectTag);
  if (!memory) return nullptr;
  auto* cloud = new (memory) CCloudParticleObject();
  cloud->allocator_ = allocator;
  cloud->capacity_ = count;
  cloud->count_ = count;
  cloud->binding_.textureCount = 1;
  cloud->binding_.usedCount = 1;
  cloud->binding_.sphereMapStage = -1;
  cloud->binding_.textures[0].values[2] = kCloudPieceSampler;
  if (pieces) pieces->AddRef();
  cloud->pieces_ = pieces;
  cloud->SetRefCount(1);
  return cloud;
}

CCloudParticleObject::~CCloudParticleObject() {
  if (pieces_) pieces_->Release();
}

// The allocator pointer is copied first because the member may not be read once the destructor has
// run. The object was built by placement new, so it is destroyed explicitly and its block,
// particles included, is freed once.
void CCloudParticleObject::Destroy() {
  IMemoryAllocator* allocator = allocator_;
  this->~CCloudParticleObject();
  allocator->Free(this);
}

// A linear congruential step that wraps modulo 2^32; state 1 becomes 69070.
uint32_t CCloudParticleObject::Draw() {
  random_ = random_ * 69069u + 1u;
  return random_;
}

// Uses the upper 16 bits, since the low bits of such a generator repeat with short periods. Both 0
// and 1 are possible results.
float CCloudParticleObject::Fraction() { return static_cast<float>(Draw() >> 16) / 65535.0f; }

uint32_t CCloudParticleObject::RandomIndex() {
  const auto index = static_cast<uint32_t>(Fraction() * static_cast<float>(count_));
  // A fraction of exactly 1 gives count_, one past the end, so it is clamped. The count must not
  // be 0 here, or count_ - 1 wraps; Update returns early in that case.
  return std::min(index, count_ - 1);
}

// Stores two neighbouring corners of the rotated square; BuildQuad gets the opposite two by
// negation. With cosine 1, sine 0 and half size 50 the offsets are (50, 50) and (50, -50).
void CCloudParticleObject::SetDirections(S_CLOUD_PARTICLE& p, float cosine, float sine,
                                         float halfSize) const {
  p.cosine = cosine;
  p.sine = sine;
  p.directions[0] = cosine - sine;
  p.directions[1] = cosine + sine;
  p.directions[2] = cosine + sine;
  p.directions[3] = sine - cosine;
  for (int k = 0; k < 4; ++k) p.cornerOffsets[k] = halfSize * p.directions[k];
}

void CCloudParticleObject::ResetParticle(S_CLOUD_PARTICLE& p) const {
  p = S_CLOUD_PARTICLE{};
  p.depth = 0.2f;
  for (float& j : p.jitter) j = 1.0f;
  SetDirections(p, 1.0f, 0.0f, kCloudDefaultCornerOffset);
}

// The wanted count, wind and random state survive, so a later Randomize continues the same random
// sequence.
void CCloudParticleObject::Reset(float size, const S_CLOUD_SHAPE& shape) {
  shape_ = shape;
  size_ = size;
  fadeRate_ = CloudFadeRate(shape.fadeTime);
  for (uint32_t i = 0; i < count_; ++i) ResetParticle(Storage()[i]);
  live_ = 0;
}

void CCloudParticleObject::ResetWithRadius(float size, float radius) {
  // Built in a local because the fade time and spare word are still read from shape_, which Reset
  // then overwrites.
  S_CLOUD_SHAPE shape;
  shape.innerRadius = radius;
  shape.outerRadius = radius * kCloudSqrt2;
  shape.domeRadius = radius;
  shape.fadeTime = shape_.fadeTime > 0.0f ? shape_.fadeTime : kDefaultFadeTime;
  shape.quadScale = 1.0f;
  shape.spare = shape_.spare;
  Reset(size, shape);
}

void CCloudParticleObject::Randomize(const S_CLOUD_SHAPE* shape) {
  if (shape) shape_ = *shape;
  const uint32_t n = count_;
  const uint32_t records = pieces_ ? pieces_->GetRecordCount() : 0;
  const uint32_t t = std::max(records, 1u);
  const float r0 = shape_.outerRadius;
  live_ = 0;
  for (uint32_t i = 0; i < n; ++i) {
    S_CLOUD_PARTICLE& p = Storage()[i];
    p.opacity = 0.0f;
    p.targetOpacity = 0.0f;
    p.piece = static_cast<int32_t>((Draw() >> 16) % t);
    const float e = Fraction() - 0.5f;
    const float d = Fraction() - 0.5f;
    // The radius, not the area, is uniform, so pieces crowd towards the centre: about half land
    // within half the outer radius, a quarter of the disc.
    const float radius = Fraction() * r0;
    const float length = std::sqrt(d * d + e * e);
    // Both draws at exactly one half give no direction: the particle sits at the centre.
    p.position[0] = length > 0.0f ? radius * e / length : 0.0f;
    p.position[1] = length > 0.0f ? radius * d / length : 0.0f;
    const float angle = Fraction() * kCloudTwoPi;
    float sine = 0.0f, cosine = 0.0f;
    SinCos(angle, &sine, &cosine);
    // Depth rises with the index, from 0 to just under 1, and size follows it: with size 10000 the
    // half size runs from 3000 to nearly 5000. The particles lit first are therefore the lowest
    // and smallest.
    const float share = static_cast<float>(i) / static_cast<float>(n);
    p.depth = ClampCloud(share, 0.0f, 1.0f);
    SetDirections(p, cosine, sine, std::fabs((0.4f * share + 0.6f) * size_ / 2.0f));
    // A jitter_ of 0 gives factors of 1; 0.25 gives factors from 0.75 to 1.25.
    for (float& j : p.jitter) j = (2.0f * Fraction() - 1.0f) * jitter_ + 1.0f;
    for (float& b : p.bends) b = 0.0f;
    if (i < wanted_) {
      p.opacity = 1.0f;
      p.targetOpacity = 1.0f;
      ++live_;
    }
    p.visibleOpacity = p.opacity;
  }
  fadeRate_ = shape ? CloudFadeRate(shape->fadeTime) : kDefaultFadeRate;
}

void CCloudParticleObject::SetLiveCount(uint32_t n, const S_CLOUD_SHAPE* shape) {
  // Must be set before Randomize, which lights the first wanted_ particles.
  wanted_ = std::min(n, count_);
  Randomize(shape);
}

// The product is truncated, so 0.25 of 10 particles gives 2.
void CCloudParticleObject::SetLiveFraction(float fraction, const S_CLOUD_SHAPE* shape) {
  SetWantedCount(static_cast<uint32_t>(
      std::max(0.0f, static_cast<float>(count_) * ClampCloud(fraction, 0.0f, 1.0f))));
  Randomize(shape);
}

// Nothing is scattered anew; later Update calls move the live count towards this number gradually.
void CCloudParticleObject::SetWantedCount(uint32_t n) { wanted_ = std::min(n, count_); }

// An unchanged count keeps the current particles. A new count is stored before Reset and Randomize
// because both loop over count_, and wanted_ is lowered so it never exceeds it.
bool CCloudParticleObject::SetParticleCount(uint32_t n) {
  if (n > capacity_) return false;
  if (n == count_) return true;
  count_ = n;
  wanted_ = std::min(wanted_, n);
  Reset(size_, shape_);
  Randomize(&shape_);
  return true;
}

void CCloudParticleObject::SetWind(float x, float z) {
  wind_[0] = x;
  wind_[1] = z;
}

void CCloudParticleObject::UpdateParticle(S_CLOUD_PARTICLE& p, float step, float seconds) const {
  p.opacity = MoveCloudOpacity(p.opacity, p.targetOpacity, step);
  // A dead particle neither drifts nor bends.
  if (p.opacity == 0.0f) {
    p.visibleOpacity = 0.0f;
    return;
  }
  // Depth 0 moves at the full wind speed, depth 1 at 0.6 of it.
  const float pace = ((1.0f - p.depth) * 0.4f + 0.6f) * seconds;
  const float drift[2] = {wind_[0] * pace, wind_[1] * pace};
  p.position[0] += drift[0];
  p.position[1] += drift[1];
  const float windLength = std::sqrt(wind_[0] * wind_[0] + wind_[1] * wind_[1]);
  if (stretch_ > 0.0f && windLength > 0.0f) {
    const float wx = wind_[0] / windLength, wz = wind_[1] / windLength;
    const float g = (p.depth * 0.4f + 0.6f) * stretch_;
    // t and m measure how far the two stored corners lie along the wind. With the signs in bend,
    // corners on the downwind side are pushed further downwind and those upwind are pushed back,
    // so the quad lengthens along the wind. The bends add up over updates until a respawn clears
    // them.
    const float t = (p.directions[1] * wz + p.directions[0] * wx) * g;
    const float m = (p.directions[2] * wx + p.directions[3] * wz) * g;
    const float bend[4] = {-t, -m, m, t};
    for (int k = 0; k < 4; ++k) {
      p.bends[2 * k] += drift[0] * bend[k];
      p.bends[2 * k + 1] += drift[1] * bend[k];
    }
  }
  const float d = std::sqrt(p.position[0] * p.position[0] + p.position[1] * p.position[1]);
  const float inner = shape_.innerRadius, outer = shape_.outerRadius;
  float factor = 1.0f;
  // With radii 100 and 200, a distance of 150 gives 0.5. When the outer radius is not larger than
  // the inner one, the fade becomes a hard cut instead of a division by zero or less.
  if (d > inner) factor = outer > inner ? 1.0f - (d - inner) / (outer - inner) : 0.0f;
  if (factor <= 0.0f) {
    factor = 0.0f;
    // Past the outer radius a particle that has finished fading is dropped to 0, the value Update
    // looks for when it respawns; one still fading keeps its opacity and still counts as live.
    if (p.opacity == p.targetOpacity) p.opacity = 0.0f;
  }
  p.visibleOpacity = factor * p.opacity;
}

void CCloudParticleObject::Update(float seconds) {
  const uint32_t n = count_;
  if (n == 0) return;
  // At most one particle is told to fade per call. When there is no surplus this still happens in
  // about 5% of calls, which keeps the cloud renewing itself. The random pick may hit a particle
  // that is already dead or fading.
  if (live_ > wanted_) {
    Storage()[RandomIndex()].targetOpacity = 0.0f;
  } else if (Fraction() > 0.95f) {
    Storage()[RandomIndex()].targetOpacity = 0.0f;
  }
  // Starts from the previous live count and follows changes during the loop, so respawning stops
  // once the wanted number is reached. With 8 live, 10 wanted and no deaths, the first two dead
  // slots are used.
  uint32_t estimate = live_;
  uint32_t live = 0;
  const float step = fadeRate_ * seconds;
  for (uint32_t i = 0; i < n; ++i) {
    S_CLOUD_PARTICLE& p = Storage()[i];
    if (p.opacity == 0.0f && estimate < wanted_) {
      float dir[2] = {Fraction() - 0.5f, Fraction() - 0.5f};
      // A direction pointing downwind is reversed, so new particles start on the upwind side and
      // drift across the cloud.
      if (dir[0] * wind_[0] + dir[1] * wind_[1] > 0.0f) {
        dir[0] = -dir[0];
        dir[1] = -dir[1];
      }
      const float distance = Fraction() * shape_.outerRadius;
      const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1]);
      p.position[0] = length > 0.0f ? dir[0] / length * distance : 0.0f;
      p.position[1] = length > 0.0f ? dir[1] / length * distance : 0.0f;
      for (float& b : p.bends) b = 0.0f;
      p.targetOpacity = 1.0f;
    }
    // Read before the update; a particle respawned just above still has opacity 0 here, so its
    // first fade step is counted as an appearance.
    const bool wasVisible = p.opacity > 0.0f;
    UpdateParticle(p, step, seconds);
    const bool visible = p.opacity > 0.0f;
    if (visible && !wasVisible) ++estimate;
    if (wasVisible && !visible && estimate > 0) --estimate;
    if (visible) ++live;
  }
  live_ = live;
}

void CCloudParticleObject::BuildQuad(uint32_t index, const Vector4& camera,
                                     S_CLOUD_QUAD& out) const {
  out = S_CLOUD_QUAD{};
  if (index >= count_) return;
  const S_CLOUD_PARTICLE& p = Storage()[index];
  const float o[4] = {p.cornerOffsets[0], p.cornerOffsets[1], p.cornerOffsets[2],
                      p.cornerOffsets[3]};
  // Corners 0 and 3 are opposite, as are 1 and 2. Unrotated with half size 50 and no jitter they
  // are (-50, -50), (-50, 50), (50, -50) and (50, 50).
  const float jitterTerms[4][2] = {{-p.jitter[0] * o[0], -p.jitter[0] * o[1]},
                                   {-p.jitter[1] * o[2], -p.jitter[1] * o[3]},
                                   {p.jitter[2] * o[2], p.jitter[2] * o[3]},
                                   {p.jitter[3] * o[0], p.jitter[3] * o[1]}};
  const float baseX = shape_.centreX + p.position[0] - camera.x;
  const float baseZ = shape_.centreZ + p.position[1] - camera.z;
  const float dome = shape_.domeRadius;
  const float v = 0.9f * dome;
  for (int k = 0; k < 4; ++k) {
    float x = baseX + jitterTerms[k][0] + p.bends[2 * k];
    float z = baseZ + jitterTerms[k][1] + p.bends[2 * k + 1];
    out.relative[k][0] = x;
    out.relative[k][1] = z;
    const float q = x * x + z * z;
    // A paraboloid, highest above the viewer. With a dome radius of 1000, v is 900, and a particle
    // of depth 0.5 is 126 up overhead and 36 at the rim.
    float height = q * (-0.1f / v) + (p.depth * 0.08f + 0.1f) * v;
    if (q >= v * v && q > 0.0f) {
      // On the rim.
      const float s = v / std::sqrt(q);
      x *= s;
      z *= s;
      height *= s;
    }
    out.corners[k] = Vector4{camera.x + x, camera.y + height, camera.z + z, camera.w};
    // Uses the distance before the rim scaling. With a dome radius of 1000 alpha is full up to
    // 750, 0.75 of it at 825 and 0 from 900, so corners pulled back to the rim are invisible.
    const float d = std::sqrt(out.relative[k][0] * out.relative[k][0] +
                              out.relative[k][1] * out.relative[k][1]);
    float alpha = p.visibleOpacity;
    if (d >= 0.9f * dome) {
      alpha = 0.0f;
    } else if (d > 0.75f * dome) {
      const float t = (d - 0.75f * dome) / (0.15f * dome);
      alpha = (1.0f - t * t) * p.visibleOpacity;
    }
    out.alpha[k] = alpha;
  }
  // Scaling is about the mean of the corners and comes last, so the alphas and relative positions
  // stay those of the unscaled quad. The lower bound keeps a zero or negative scale from
  // collapsing or mirroring it.
  const float scale = std::max(shape_.quadScale, kSmallestQuadScale);
  if (scale != 1.0f) {
    Vector4 mean{0.0f, 0.0f, 0.0f, 0.0f};
    for (const Vector4& c : out.corners) {
      mean.x += c.x / 4.0f;
      mean.y += c.y / 4.0f;
      mean.z += c.z / 4.0f;
      mean.w += c.w / 4.0f;
    }
    for (Vector4& c : out.corners) {
      c.x = mean.x + (c.x - mean.x) * scale;
      c.y = mean.y + (c.y - mean.y) * scale;
      c.z = mean.z + (c.z - mean.z) * scale;
      c.w = mean.w + (c.w - mean.w) * scale;
    }
  }
}

// Only the position and bends are cleared; opacity, size, rotation and piece stay.
void CCloudParticleObject::ClearParticle(uint32_t index) {
  if (index >= count_) return;
  S_CLOUD_PARTICLE& p = Storage()[index];
  p.position[0] = p.position[1] = 0.0f;
  for (float& b : p.bends) b = 0.0f;
}

// A null angle keeps the stored rotation and only resizes. Bends, jitter and opacity are left as
// they were.
void CCloudParticleObject::PlaceParticle(uint32_t index, float x, float z, float size, float depth,
                                         int32_t piece, const float* angle) {
  if (index >= count_) return;
  S_CLOUD_PARTICLE& p = Storage()[index];
  p.position[0] = x;
  p.position[1] = z;
  p.depth = ClampCloud(depth, 0.0f, 1.0f);
  p.piece = piece;
  if (angle) {
    float sine = 0.0f, cosine = 0.0f;
    SinCos(*angle, &sine, &cosine);
    SetDirections(p, cosine, sine, std::fabs(size / 2.0f));
  } else {
    SetParticleSize(index, size);
  }
}

void CCloudParticleObject::SetParticleSize(uint32_t index, float size) {
  if (index >= count_) return;
  S_CLOUD_PARTICLE& p = Storage()[index];
  // Rebuilt from the stored directions, so the size is absolute and replaces any earlier
  // ScaleParticle.
  for (int k = 0; k < 4; ++k) p.cornerOffsets[k] = std::fabs(size / 2.0f) * p.directions[k];
}

// visibleOpacity and the live count keep their old values until the next Update.
void CCloudParticleObject::SetParticleOpacity(uint32_t index, float opacity, float target) {
  if (index >= count_) return;
  Storage()[index].opacity = opacity;
  Storage()[index].targetOpacity = target;
}

void CCloudParticleObject::SetParticleDepth(uint32_t index, float depth) {
  if (index < count_) Storage()[index].depth = ClampCloud(depth, 0.0f, 1.0f);
}

// Multiplies the current offsets, so repeated calls compound: two calls with 2 give four times the
// size.
void CCloudParticleObject::ScaleParticle(uint32_t index, float factor, bool position) {
  if (index >= count_) return;
  S_CLOUD_PARTICLE& p = Storage()[index];
  if (position) {
    p.position[0] *= factor;
    p.position[1] *= factor;
  }
  for (float& c : p.cornerOffsets) c *= factor;
}

// Reads exactly four factors, one per corner in BuildQuad's order; 1 leaves a corner where it is.
void CCloudParticleObject::SetParticleJitter(uint32_t index, const float factors[4]) {
  if (index >= count_) return;
  std::copy(factors, factors + 4, Storage()[index].jitter);
}

}  // namespace obgl
