/*
 * Produces pseudo-random numbers and the lattice noise built on them, from one process-wide state.
 * The init functions reseed the generator, fill a table of scalars or of vectors once, and publish
 * it through an atomic flag; the noise functions then read the tables without a lock, so the
 * matching init must come first. A noise lookup scales the position to lattice cells, hashes the
 * cells through a fixed permutation and blends the entries found there. The fractal variants add
 * octaves of doubled frequency and halved weight. Draws are serialized by a reference-counted
 * engine lock, or by a static one when none is set.
 */
#include "engine/effect/effect_random.h"

#include <array>
#include <atomic>
#include <cmath>

#include "engine/core/system.h"
#include "platform/os/critical_section.h"

namespace obgl {
namespace {

// Entries are bytes, so a looked-up value can index the table again, which is how the
// multi-coordinate hashes chain their lookups. Altering an entry reshapes the noise that reads it.
constexpr std::array<uint8_t, 256> kEffectPermutation{
    225, 155, 210, 108, 175, 199, 221, 144, 203, 116, 70,  213, 69,  158, 33,  252, 5,   82,  173,
    133, 222, 139, 174, 27,  9,   71,  90,  246, 75,  130, 91,  191, 169, 138, 2,   151, 194, 235,
    81,  7,   25,  113, 228, 159, 205, 253, 134, 142, 248, 65,  224, 217, 22,  121, 229, 63,  89,
    103, 96,  104, 156, 17,  201, 129, 36,  8,   165, 110, 237, 117, 231, 56,  132, 211, 152, 20,
    181, 111, 239, 218, 170, 163, 51,  172, 157, 47,  80,  212, 176, 250, 87,  49,  99,  242, 136,
    189, 162, 115, 44,  43,  124, 94,  150, 16,  141, 247, 32,  10,  198, 223, 255, 72,  53,  131,
    84,  57,  220, 197, 58,  50,  208, 11,  241, 28,  3,   192, 62,  202, 18,  215, 153, 24,  76,
    41,  15,  179, 39,  46,  55,  6,   128, 167, 23,  188, 106, 34,  187, 140, 164, 73,  112, 182,
    244, 195, 227, 13,  35,  77,  196, 185, 26,  200, 226, 119, 31,  123, 168, 125, 249, 68,  183,
    230, 177, 135, 160, 180, 12,  1,   243, 148, 102, 166, 38,  238, 251, 37,  240, 126, 64,  74,
    161, 40,  184, 149, 171, 178, 101, 66,  29,  59,  146, 61,  254, 107, 42,  86,  154, 4,   236,
    232, 120, 21,  233, 209, 45,  98,  193, 114, 78,  19,  206, 14,  118, 127, 48,  79,  147, 85,
    30,  207, 219, 54,  88,  234, 190, 122, 95,  67,  143, 109, 137, 214, 145, 93,  92,  100, 245,
    0,   216, 186, 60,  83,  105, 97,  204, 52};

// Sixteen cells per unit of input. Since cells wrap at 256, the noise repeats every 16 units: 0
// and 16 both land in cell 0.
constexpr float kNoiseLatticeScale = 16.0f;

// The generator's state and tables. The state changes only under the lock; the filled flags
// publish the tables to readers that take no lock.
struct NoiseState {
  uint32_t state = 1;
  std::array<float, kEffectNoiseTableSize> values{};
  std::array<Vector4, kEffectNoiseTableSize> vectors{};
  std::atomic<bool> valuesFilled{false};
  std::atomic<bool> vectorsFilled{false};
  std::atomic<CDX9CriticalSection*> lock{nullptr};
};

NoiseState& NoiseTables() {
  static NoiseState noise;
  return noise;
}

// The lock the draws take when no effect system holds an engine lock.
plat::os::CriticalSection& NoiseFallbackLock() {
  static plat::os::CriticalSection section;
  return section;
}

// Scoped holder of the lock that guards the generator state. The section is chosen once and
// remembered, so the destructor leaves the same one it entered even if the shared pointer has
// changed meanwhile.
class NoiseLock {
 public:
  NoiseLock() {
    CDX9CriticalSection* engine = NoiseTables().lock.load(std::memory_order_acquire);
    section_ = engine != nullptr ? &engine->Section() : &NoiseFallbackLock();
    section_->Enter();
  }
  ~NoiseLock() { section_->Leave(); }
  NoiseLock(const NoiseLock&) = delete;
  NoiseLock& operator=(const NoiseLock&) = delete;

 private:
  plat::os::CriticalSection* section_;
};

// Linear congruential step modulo 2^32; the caller must hold NoiseLock. Only the upper 16 bits are
// returned, so results span 0..65535. The added 1 keeps a zero state from sticking: 0 steps to 1
// and returns 0.
uint32_t RandStepLocked() {
  NoiseState& noise = NoiseTables();
  noise.state = noise.state * kEffectRandomMultiplier + 1;
  return noise.state >> 16;
}

// Dividing by 65535 rather than 65536 makes both ends reachable: 0 gives 0.0 and 65535 gives
// exactly 1.0.
float RandUnitDraw(uint32_t high) { return static_cast<float>(high) / 65535.0f; }

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1 with zero slope at both ends, so neighbouring cells join
// without a kink.
float NoiseSmooth(float t) { return t * t * (3.0f - 2.0f * t); }
float NoiseLerp(float a, float b, float t) { return a + (b - a) * t; }

// The lattice cell of a coordinate modulo 256, with the fractional part; every hash only
// looks at the cell modulo 256, so far coordinates stay defined.
int32_t NoiseLatticeCell(float coordinate, float* fraction) {
  const float cell = std::floor(coordinate);
  *fraction = coordinate - cell;
  // Infinity and NaN have no cell, and converting them to an integer is undefined, so they are
  // treated as the origin of cell 0.
  if (!std::isfinite(cell)) {
    *fraction = 0.0f;
    return 0;
  }
  // fmod keeps the sign of its input, so negative cells are shifted up. For -0.25 the floor is -1,
  // the fraction 0.75 and the cell 255.
  double wrapped = std::fmod(static_cast<double>(cell), 256.0);
  if (wrapped < 0) wrapped += 256.0;
  return static_cast<int32_t>(wrapped);
}

// The unsigned mask accepts any index: -1 reads entry 255 and 256 reads entry 0, so callers can
// pass cell + 1 without wrapping it.
uint32_t Perm(int32_t index) { return kEffectPermutation[static_cast<uint32_t>(index) & 255u]; }

void NoiseLerpVector(Vector4* out, const Vector4& a, const Vector4& b, float t) {
  *out = {NoiseLerp(a.x, b.x, t), NoiseLerp(a.y, b.y, t), NoiseLerp(a.z, b.z, t),
          NoiseLerp(a.w, b.w, t)};
}

void NoiseAddScaled(Vector4* out, const Vector4& v, float scale) {
  out->x += v.x * scale;
  out->y += v.y * scale;
  out->z += v.z * scale;
  out->w += v.w * scale;
}

// One term of the 1-D vector noise at 16 x position (already scaled by its octave).
void VectorNoiseAt(Vector4* out, float latticePosition, int32_t offset) {
  float t = 0;
  // The offset selects another stretch of the same noise; offsets 256 apart read the same entries.
  const int32_t f = offset + NoiseLatticeCell(latticePosition, &t);
  const Vector4* g = NoiseTables().vectors.data();
  NoiseLerpVector(out, g[Perm(f)], g[Perm(f + 1)], NoiseSmooth(t));
}

}  // namespace

void EffectRandSeed(uint32_t seed) {
  NoiseLock lock;
  NoiseTables().state = seed;
}

uint32_t EffectRandInt() {
  NoiseLock lock;
  return RandStepLocked();
}

float EffectRand() { return RandUnitDraw(EffectRandInt()); }

float EffectRandSigned() { return (EffectRand() - 0.5f) * 2.0f; }

uint32_t EffectRandState() {
  NoiseLock lock;
  return NoiseTables().state;
}

// Counts one more user of the shared lock, creating it for the first. Without an engine system it
// returns false and draws keep using the static lock, so a false result needs no matching release.
bool EffectNoiseAddRef() {
  NoiseState& noise = NoiseTables();
  CDX9System* system = CDX9System::Get();
  plat::os::CriticalSection& systemLock = CDX9System::SystemLock();
  systemLock.Enter();
  CDX9CriticalSection* lock = noise.lock.load(std::memory_order_acquire);
  if (lock != nullptr) {
    lock->SetRefCount(lock->GetRefCount() + 1);
  } else if (system != nullptr) {
    lock = system->CreateCriticalSection();
    noise.lock.store(lock, std::memory_order_release);
  }
  systemLock.Leave();
  return lock != nullptr;
}

int EffectNoiseRelease() {
  NoiseState& noise = NoiseTables();
  plat::os::CriticalSection& systemLock = CDX9System::SystemLock();
  systemLock.Enter();
  CDX9CriticalSection* lock = noise.lock.load(std::memory_order_acquire);
  int remaining = 0;
  if (lock != nullptr) {
    remaining = lock->GetRefCount() - 1;
    if (remaining > 0) {
      lock->SetRefCount(remaining);
    } else {
      noise.lock.store(nullptr, std::memory_order_release);
    }
  }
  systemLock.Leave();
  // The final release happens after the system lock is left and after the pointer was cleared, so
  // new draws no longer pick up this lock.
  if (lock != nullptr && remaining == 0) {
    lock->SetRefCount(1);
    lock->Release();
  }
  return remaining;
}

void EffectNoiseInitValues(uint32_t seed) {
  NoiseState& noise = NoiseTables();
  // Checked again under the lock because two threads can both pass this first test. Only the first
  // fill counts; later calls ignore their seed and leave the generator alone.
  if (noise.valuesFilled.load(std::memory_order_acquire)) return;
  NoiseLock lock;
  if (noise.valuesFilled.load(std::memory_order_relaxed)) return;
  // Filling overwrites the shared generator state, so later draws continue from wherever the fill
  // stopped.
  noise.state = seed;
  for (float& value : noise.values) value = RandUnitDraw(RandStepLocked());
  noise.valuesFilled.store(true, std::memory_order_release);
}

void EffectNoiseInitVectors(uint32_t seed) {
  NoiseState& noise = NoiseTables();
  if (noise.vectorsFilled.load(std::memory_order_acquire)) return;
  NoiseLock lock;
  if (noise.vectorsFilled.load(std::memory_order_relaxed)) return;
  noise.state = seed;
  Vector4 sum{0, 0, 0, 0};
  for (Vector4& entry : noise.vectors) {
    // The cube root spreads points evenly through the unit ball instead of crowding its centre.
    // Each entry uses three draws in the order radius, angle, z; reordering them changes the table
    // for a given seed.
    const float r = EffectCubeRoot(RandUnitDraw(RandStepLocked()));
    const float angle = RandUnitDraw(RandStepLocked()) * 6.2831855f;
    const float z = (RandUnitDraw(RandStepLocked()) - 0.5f) * 2.0f;
    const float s = static_cast<float>(std::sqrt(static_cast<double>(1.0f - z * z)));
    const float sine = static_cast<float>(std::sin(static_cast<double>(angle)));
    const float cosine = static_cast<float>(std::cos(static_cast<double>(angle)));
    entry = {s * sine * r, s * cosine * r, z * r, 0.0f};
    sum.x += entry.x;
    sum.y += entry.y;
    sum.z += entry.z;
  }
  // 0.00390625 is 1/256, so this is the mean only for a table of 256 entries. Subtracting it
  // centres the vectors on zero, leaving the noise without a net drift.
  const Vector4 mean{sum.x * 0.00390625f, sum.y * 0.00390625f, sum.z * 0.00390625f, 0.0f};
  for (Vector4& entry : noise.vectors) {
    entry.x -= mean.x;
    entry.y -= mean.y;
    entry.z -= mean.z;
  }
  noise.vectorsFilled.store(true, std::memory_order_release);
}

const float* EffectNoiseValues() { return NoiseTables().values.data(); }
const Vector4* EffectNoiseVectors() { return NoiseTables().vectors.data(); }

uint32_t EffectPermutation(int32_t index) { return Perm(index); }
uint32_t EffectPermutation2(int32_t a, int32_t b) {
  return Perm(a + static_cast<int32_t>(Perm(b)));
}
uint32_t EffectPermutation3(int32_t a, int32_t b, int32_t c) {
  return Perm(a + static_cast<int32_t>(Perm(b + static_cast<int32_t>(Perm(c)))));
}

// Hashes from the first coordinate outward, the reverse of EffectPermutation3: the chain over {c,
// b, a} equals EffectPermutation3(a, b, c). The first coordinate is read unconditionally, so count
// must be at least 1.
uint32_t EffectPermutationChain(const int32_t* coordinates, int count) {
  uint32_t h = static_cast<uint32_t>(coordinates[0]) & 255u;
  for (int j = 1; j < count; ++j) h = (Perm(static_cast<int32_t>(h)) + coordinates[j]) & 255u;
  return Perm(static_cast<int32_t>(h));
}

float EffectNoise1(float x) {
  float t = 0;
  const int32_t f = NoiseLatticeCell(x * kNoiseLatticeScale, &t);
  const float* v = NoiseTables().values.data();
  return NoiseLerp(v[Perm(f)], v[Perm(f + 1)], NoiseSmooth(t));
}

float EffectNoise1Signed(float x) { return 2.0f * EffectNoise1(x) - 1.0f; }

// The sum is not normalized: four octaves weigh 1 + 0.5 + 0.25 + 0.125, so results reach up to
// 1.875. Zero or fewer octaves give 0.
float EffectFbm1(float x, int32_t octaves) {
  float sum = 0, weight = 1, scale = 1;
  for (int32_t k = 0; k < octaves; ++k, weight *= 0.5f, scale *= 2.0f) {
    sum += weight * EffectNoise1(scale * x);
  }
  return sum;
}

float EffectFbm1Signed(float x, int32_t octaves) {
  float sum = 0, weight = 1, scale = 1;
  for (int32_t k = 0; k < octaves; ++k, weight *= 0.5f, scale *= 2.0f) {
    sum += weight * EffectNoise1Signed(scale * x);
  }
  return sum;
}

void EffectVectorNoise1(Vector4* out, float x, int32_t offset) {
  VectorNoiseAt(out, x * kNoiseLatticeScale, offset);
}

// The first octave is evaluated outside the loop, so even an octave count of 0 yields one term,
// unlike EffectFbm1.
void EffectVectorFbm1(Vector4* out, float x, int32_t octaves, int32_t offset) {
  VectorNoiseAt(out, x * kNoiseLatticeScale, offset);
  float weight = 0.5f, scale = 2.0f;
  for (int32_t k = 1; k < octaves; ++k, weight *= 0.5f, scale *= 2.0f) {
    Vector4 term;
    VectorNoiseAt(&term, scale * x * kNoiseLatticeScale, offset);
    NoiseAddScaled(out, term, weight);
  }
}

// Blends the 2^count corners of the enclosing cell; count may not exceed 4, the size of the local
// arrays. The fractions are used as they are, without the smoothing of the 1-D noise.
void EffectVectorNoiseN(Vector4* out, const float* point, int32_t count) {
  int32_t cells[4] = {};
  float fractions[4] = {};
  for (int32_t j = 0; j < count; ++j)
    cells[j] = NoiseLatticeCell(point[j] * kNoiseLatticeScale, &fractions[j]);
  *out = {0, 0, 0, 0};
  const Vector4* g = NoiseTables().vectors.data();
  for (uint32_t corner = 0; corner < (1u << count); ++corner) {
    int32_t at[4] = {};
    float weight = 1.0f;
    for (int32_t j = 0; j < count; ++j) {
      // Bit j of the corner number picks the upper or lower side on axis j. With fractions 0.25
      // and 0.5, corner 1 is upper on the first axis only and weighs 0.25 * 0.5 = 0.125; all the
      // weights add up to 1.
      const bool upper = ((corner >> j) & 1u) != 0;
      at[j] = cells[j] + (upper ? 1 : 0);
      weight *= upper ? fractions[j] : 1.0f - fractions[j];
    }
    NoiseAddScaled(out, g[EffectPermutationChain(at, count)], weight);
  }
}

// The point is read again for each later octave after out has been written, so the two must not
// overlap. The amplitude scales every octave, including the first.
void EffectVectorFbmN(Vector4* out, const float* point, float amplitude, int32_t octaves,
                      int32_t count) {
  EffectVectorNoiseN(out, point, count);
  *out = {out->x * amplitude, out->y * amplitude, out->z * amplitude, out->w * amplitude};
  float weight = 0.5f, scale = 2.0f;
  for (int32_t k = 1; k < octaves; ++k, weight *= 0.5f, scale *= 2.0f) {
    float scaled[4] = {};
    for (int32_t j = 0; j < count; ++j) scaled[j] = point[j] * scale;
    Vector4 term;
    EffectVectorNoiseN(&term, scaled, count);
    NoiseAddScaled(out, term, amplitude * weight);
  }
}

// Gives forward differences of the scalar lattice along the first three axes, not a blended noise
// value. The result is constant within a cell of those axes and varies linearly with the fourth
// coordinate.
void EffectNoise4Diff(Vector4* out, const float point[4]) {
  float fx = 0, fy = 0, fz = 0, s = 0;
  const int32_t i = NoiseLatticeCell(point[0] * kNoiseLatticeScale, &fx);
  const int32_t j = NoiseLatticeCell(point[1] * kNoiseLatticeScale, &fy);
  const int32_t k = NoiseLatticeCell(point[2] * kNoiseLatticeScale, &fz);
  const int32_t l = NoiseLatticeCell(point[3] * kNoiseLatticeScale, &s);
  const float* v = NoiseTables().values.data();
  const auto lattice = [v](int32_t a, int32_t b, int32_t c, int32_t d) {
    return v[Perm(static_cast<int32_t>(EffectPermutation3(a, b, c)) + d)];
  };
  const float base1 = lattice(i, j, k, l + 1);
  const float base0 = lattice(i, j, k, l);
  // Difference to the neighbouring cell, taken at both ends of the fourth axis and mixed by s.
  // With differences 0.4 at l + 1 and 0.2 at l, s = 0.25 gives 0.1 + 0.15 = 0.25.
  const auto axis = [&](int32_t di, int32_t dj, int32_t dk) {
    return (lattice(i + di, j + dj, k + dk, l + 1) - base1) * s +
           (lattice(i + di, j + dj, k + dk, l) - base0) * (1.0f - s);
  };
  *out = {axis(1, 0, 0), axis(0, 1, 0), axis(0, 0, 1), 0.0f};
}

void EffectFbm4Diff(Vector4* out, const float point[4], float amplitude, int32_t octaves) {
  EffectNoise4Diff(out, point);
  *out = {out->x * amplitude, out->y * amplitude, out->z * amplitude, out->w * amplitude};
  float weight = 0.5f, scale = 2.0f;
  for (int32_t k = 1; k < octaves; ++k, weight *= 0.5f, scale *= 2.0f) {
    const float scaled[4] = {point[0] * scale, point[1] * scale, point[2] * scale,
                             point[3] * scale};
    Vector4 term;
    EffectNoise4Diff(&term, scaled);
    NoiseAddScaled(out, term, amplitude * weight);
  }
}

float EffectSmoothLerp(float a, float b, float t) { return NoiseLerp(a, b, NoiseSmooth(t)); }

float EffectCubeRoot(float x) {
  // Zero needs its own exit, because the polynomial below would turn a mantissa of 0 into about
  // 0.41.
  if (x == 0.0f) return 0.0f;
  int e = 0;
  const float m = std::frexp(std::fabs(x), &e);
  // frexp leaves the mantissa in [0.5, 1), so the polynomial is expanded around the middle of that
  // range, where its constant term is the cube root of 0.75.
  const float d = m - 0.75f;
  const float q =
      0.9085603f + d * (0.40380457f + d * (-0.1794687f + d * (0.13293977f + d * -0.11816869f)));
  constexpr float kCubeRootOfTwoPowers[3] = {1.0f, 1.2599211f, 1.587401f};
  // Divides the exponent by 3 rounding down, so the remainder stays in 0..2 and is a valid table
  // index. For 8, m = 0.5 and e = 4 give third 1 and remainder 1: 0.7937 * 2 * 1.2599 = 2. For e =
  // -1, third is -1 and the remainder 2.
  const int third = e >= 0 ? e / 3 : -((-e + 2) / 3);
  const float root = std::ldexp(q, third) * kCubeRootOfTwoPowers[e - 3 * third];
  return x < 0 ? -root : root;
}

// Returns the floor and leaves the fraction in place, which is non-negative for negative input
// too: -1.25 returns -2 and leaves 0.75.
float SplitFloor(float* value) {
  const float whole = std::floor(*value);
  *value -= whole;
  return whole;
}

}  // namespace obgl
