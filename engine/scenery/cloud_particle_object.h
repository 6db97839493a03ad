// One cloud of many textured pieces scattered over a disc around its centre: each particle
// has a random position, rotation, size, piece and corner jitter, fades in and out, drifts
// with the wind, bends its corners along it and fades out by its distance from the centre,
// so that the cloud renews itself slowly while keeping a wanted number of visible pieces.
// The random state is the object's own, so a cloud repeats from its seed.
#pragma once

#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/math/matrix_builders.h"
#include "engine/model/model_tables.h"

namespace obgl {

class CCloudParticleTexture;

// The cloud's shape, eight 32-bit words.
struct S_CLOUD_SHAPE {
  float centreX = 0.0f;
  float centreZ = 0.0f;
  float innerRadius = 0.0f;  // where particles begin to fade
  float outerRadius = 0.0f;  // where they are gone; also the spawn radius
  float domeRadius = 0.0f;
  float fadeTime = 0.0f;   // seconds
  float quadScale = 1.0f;  // 1: as built
  uint32_t spare = 0;      // read by nothing
};
static_assert(sizeof(S_CLOUD_SHAPE) == 32);

// One particle, 29 words.
struct S_CLOUD_PARTICLE {
  float position[2];       // (x, z) from the cloud's centre
  float cornerOffsets[4];  // half size x the two corner directions
  float cosine, sine;      // of the rotation
  float depth;             // 0..1; nearer 1 is slower, larger and higher in the dome
  float opacity;
  float targetOpacity;  // 0 or 1
  int32_t piece;
  float visibleOpacity;  // after the distance fade
  float jitter[4];
  float directions[4];  // the corners (1, 1) and (1, -1) rotated
  float bends[8];       // (x, z) added to each corner
};
static_assert(sizeof(S_CLOUD_PARTICLE) == 29 * 4);

// A particle's quad under the dome around a viewer: the world corners, the corners relative
// to the viewer before the rim scaling, and their alphas.
struct S_CLOUD_QUAD {
  Vector4 corners[4];
  float relative[4][2];
  float alpha[4];
};

class CCloudParticleObject final : public CResource {
 public:
  static constexpr uint32_t kInitialRandomState = 1;
  static constexpr float kDefaultFadeRate = 0.03f;
  // The fade time a reset by radius uses when the stored shape has none: the rate then is
  // the default one.
  static constexpr float kDefaultFadeTime = 1.0f / (30.0f * kDefaultFadeRate);
  static constexpr float kSmallestQuadScale = 2.38418579e-05f;

  // `count` particles with one reference; null for a null allocator or a count of 0. The
  // piece texture (may be null) gains a reference.
  static CCloudParticleObject* Create(IMemoryAllocator* allocator, uint32_t count,
                                      CCloudParticleTexture* pieces);
  void Destroy() override;

  // Stores the shape and size and puts every particle back to its default, dead.
  void Reset(float size, const S_CLOUD_SHAPE& shape);
  // Reset with a centred shape of the given radius (outer radius x sqrt 2); the fade time is
  // the stored shape's, or kDefaultFadeTime when it has none.
  void ResetWithRadius(float size, float radius);
  // Scatters every particle anew; the first `wanted` start visible. Null keeps the stored
  // shape and sets the default fade rate.
  void Randomize(const S_CLOUD_SHAPE* shape);
  void SetLiveCount(uint32_t n, const S_CLOUD_SHAPE* shape);
  void SetLiveFraction(float fraction, const S_CLOUD_SHAPE* shape);
  // The wanted count alone, as the map's cloud layer sets it.
  void SetWantedCount(uint32_t n);
  // False above the capacity; else the count in use, reset and randomized when it changed.
  bool SetParticleCount(uint32_t n);
  void Update(float seconds);
  // The quad of particle `index` for a viewer at `camera`; all zero past the count.
  void BuildQuad(uint32_t index, const Vector4& camera, S_CLOUD_QUAD& out) const;

  // Editors of single particles; an index past the count is ignored.
  void ClearParticle(uint32_t index);
  void PlaceParticle(uint32_t index, float x, float z, float size, float depth, int32_t piece,
                     const float* angle);
  void SetParticleSize(uint32_t index, float size);
  void SetParticleOpacity(uint32_t index, float opacity, float target);
  void SetParticleDepth(uint32_t index, float depth);
  void ScaleParticle(uint32_t index, float factor, bool position);
  void SetParticleJitter(uint32_t index, const float factors[4]);

  void SetWind(float x, float z);
  const float* Wind() const { return wind_; }
  void SetJitter(float jitter) { jitter_ = jitter; }
  void SetStretch(float stretch) { stretch_ = stretch; }
  void SetBrightness(float brightness) { brightness_ = brightness; }
  float Brightness() const { return brightness_; }
  void SetFadeRate(float rate) { fadeRate_ = rate; }
  float FadeRate() const { return fadeRate_; }
  S_CLOUD_SHAPE& Shape() { return shape_; }
  const S_CLOUD_SHAPE& Shape() const { return shape_; }
  float Size() const { return size_; }
  uint32_t RandomState() const { return random_; }
  void SetRandomState(uint32_t state) { random_ = state; }
  uint32_t LiveCount() const { return live_; }
  uint32_t WantedCount() const { return wanted_; }
  uint32_t ParticleCount() const { return count_; }
  uint32_t Capacity() const { return capacity_; }
  const S_CLOUD_PARTICLE* Particles() const { return Storage(); }
  S_CLOUD_PARTICLE* Particles() { return Storage(); }
  CCloudParticleTexture* PieceTexture() const { return pieces_; }
  const Vector4* ShadingColours() const { return shading_; }
  uint32_t ShadingWord() const { return shadingWord_; }
  const ModelMaterial& BindingList() const { return binding_; }

 private:
  CCloudParticleObject() = default;
  ~CCloudParticleObject() override;
  S_CLOUD_PARTICLE* Storage() { return reinterpret_cast<S_CLOUD_PARTICLE*>(this + 1); }
  const S_CLOUD_PARTICLE* Storage() const {
    return reinterpret_cast<const S_CLOUD_PARTICLE*>(this + 1);
  }
  uint32_t Draw();
  float Fraction();
  uint32_t RandomIndex();
  void ResetParticle(S_CLOUD_PARTICLE& p) const;
  void SetDirections(S_CLOUD_PARTICLE& p, float cosine, float sine, float halfSize) const;
  void UpdateParticle(S_CLOUD_PARTICLE& p, float step, float seconds) const;

  IMemoryAllocator* allocator_ = nullptr;
  CCloudParticleTexture* pieces_ = nullptr;
  S_CLOUD_SHAPE shape_;
  float wind_[2] = {0.0f, 0.0f};
  float size_ = 10000.0f;
  float jitter_ = 0.0f;
  float stretch_ = 0.0f;
  float brightness_ = 1.0f;
  Vector4 shading_[4] = {{1.0f, 1.0f, 1.0f, 1.0f},
                         {1.0f, 1.0f, 1.0f, 1.0f},
                         {0.0f, 0.0f, 0.0f, 1.0f},
                         {0.5f, 0.5f, 0.5f, 1.0f}};
  uint32_t shadingWord_ = 0x1022;
  ModelMaterial binding_;
  uint32_t random_ = kInitialRandomState;
  float fadeRate_ = 1.0f;
  uint32_t capacity_ = 0;
  uint32_t count_ = 0;
  uint32_t wanted_ = 0;
  uint32_t live_ = 0;
};

}  // namespace obgl
