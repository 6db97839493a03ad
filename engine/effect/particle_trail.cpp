/*
 * Keeps each particle's trail as a ring of nodes stored inside the particle record itself, with
 * the newest and oldest indices as bytes beside it. New nodes go into the slot below the newest,
 * so stepping upwards through the ring runs from new to old. ResetTrail marks the trail as
 * unplaced; UpdateTrail then places the first node or fades and inserts, trims the tail, writes
 * the draw size and finally calls SmoothTrail if the element asks for it. The tangent and second
 * vectors saved in the particle carry the curve from one step to the next.
 */
#include "engine/effect/particle_trail.h"

#include <cmath>
#include <cstring>

#include "engine/effect/effect_curves.h"
#include "engine/effect/particle/effect_record.h"
#include "engine/effect/particle/particle_vector.h"

namespace obgl {
namespace {

constexpr int kElementTypeOffset = 4;
constexpr int kElementSourceLink = 24;
constexpr int kSourceLevelOffset = 52;
// Insertions of one step beyond this many nodes only rewrite the ring again and again.
constexpr std::int32_t kTrailMaxInsertions = 4 * static_cast<std::int32_t>(kTrailMaxNodes);

// A spline over the particle and up to 255 keys: P, C, B and A of four floats, W of one.
constexpr std::size_t kTrailSplineScratchBytes = (kTrailMaxNodes + 1) * (4 * 16 + 4) + 64;

// A view without state of its own: the accessors return references into the particle, so a write
// to Newest() or Oldest() shows at once in LiveCount() and the index steps.
struct TrailView {
  const std::uint8_t* element;
  std::uint8_t* particle;
  const TrailLayout& layout;
  std::int32_t capacity;

  std::uint16_t Flags() const { return RecordField<std::uint16_t>(element, kTrailFlagsOffset); }
  float Spacing() const { return RecordFloat(element, kTrailSpacingOffset); }
  float FadeRate() const { return RecordFloat(element, kTrailFadeOffset); }
  float Smoothing() const { return RecordFloat(element, kTrailSmoothingOffset); }

  std::uint8_t& Newest() const { return particle[layout.newest]; }
  std::uint8_t& Oldest() const { return particle[layout.oldest]; }
  std::uint8_t* Node(std::int32_t i) const {
    return particle + layout.nodes + i * layout.nodeBytes;
  }
  float* Point(std::int32_t i, int j) const { return RecordFloats(Node(i), 16 * j); }
  // The scalar fields follow the points, so they start at byte 16 of a line node and at byte 32 of
  // a ribbon node.
  float& Field(std::int32_t i, int field) const {
    return RecordFloat(Node(i), 16 * layout.points + field);
  }
  float& Age(std::int32_t i) const { return Field(i, kTrailNodeAge); }
  float& Fade(std::int32_t i) const { return Field(i, kTrailNodeFade); }
  std::uint32_t& Colour(std::int32_t i) const {
    return RecordField<std::uint32_t>(Node(i), 16 * layout.points + kTrailNodeColour);
  }
  std::uint8_t& Key(std::int32_t i) const {
    return *RecordBytes(Node(i), 16 * layout.points + kTrailNodeKey);
  }
  // Previous leads to the newer neighbour and Next to the older one, both wrapping at the
  // capacity.
  std::int32_t Previous(std::int32_t i) const { return i == 0 ? capacity - 1 : i - 1; }
  std::int32_t Next(std::int32_t i) const { return i + 1 == capacity ? 0 : i + 1; }

  float Level() const {
    if ((Flags() & kTrailScaleBySourceLevel) == 0) return 1.0f;
    const void* source = RelativeTarget(element, kElementSourceLink);
    return source == nullptr ? 1.0f : RecordFloat(source, kSourceLevelOffset);
  }
  // The particle's colour with the node alpha of fade f in its high byte.
  std::uint32_t ColourFor(float f, float level) const {
    const float a = f * level * 255.0f + 0.5f;
    // The negated test sends a NaN to 0 as well, and both ends are clamped before the cast. A fade
    // of 0.5 at level 1 gives 128.
    const std::uint32_t alpha = !(a > 0.0f)   ? 0u
                                : a >= 255.0f ? 255u
                                              : static_cast<std::uint32_t>(a);
    return (RecordU32(particle, layout.colour) & 0x00FFFFFFu) | (alpha << 24);
  }
  // The particle's current point j: its position (the value at 92 as the fourth component
  // while nodes are inserted) or the edge point position + edge direction x width.
  Float4 Current(int j) const {
    Float4 p = RecordVector(particle, layout.position);
    p.w = RecordFloat(particle, kTrailInsertValueOffset);
    // Point 1 is for ribbons only: the line layout has -1 for edge and width, which are no offsets
    // to read from.
    if (j == 0) return p;
    const Float4 edge = RecordVector(particle, layout.edge);
    const float width = RecordFloat(particle, layout.width);
    return {p.x + edge.x * width, p.y + edge.y * width, p.z + edge.z * width, p.w};
  }
  float* Tangent(int j) const { return RecordFloats(particle, layout.tangent[j]); }
  float* Second(int j) const { return RecordFloats(particle, layout.second[j]); }
  std::int32_t LiveCount() const {
    const std::int32_t h = Newest();
    const std::int32_t t = Oldest();
    // Adding the capacity keeps the remainder from going negative. With capacity 8, newest 6 and
    // oldest 1 the result is 3 + 1 = 4, for nodes 6, 7, 0 and 1.
    return (t - h + capacity) % capacity + 1;
  }
};

float TrailDot4(Float4 a, Float4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// The curve from the newest node to the particle: either the straight line of a trail with a
// single node, or the cubic that joins the last curve state smoothly.
struct TrailCurve {
  Float4 p0;
  Float4 v;
  Float4 b;
  Float4 u;
  bool straight;
  Float4 target;

  Float4 At(float s, float e) const {
    if (straight) return target - v * (e - s);
    return p0 + v * s + b * (s * s) + u * (s * s * s);
  }
};

// Builds a curve over s from 0 at the newest node to e at the particle. Since b is derived from u
// as -q / e - u * e, the cubic ends exactly on the target whatever weight w takes. The caller must
// ensure e > 0, as it is a divisor throughout.
TrailCurve JoinCurve(const TrailView& trail, int j, float e, float dt, bool single) {
  TrailCurve c{};
  c.p0 = Float4::Load(trail.Point(trail.Newest(), j));
  c.target = trail.Current(j);
  const Float4 d = c.target - c.p0;
  if (single) {
    c.straight = true;
    c.v = d * (1.0f / e);
    return c;
  }
  c.v = Float4::Load(trail.Tangent(j));
  const Float4 a = Float4::Load(trail.Second(j));
  const float r = dt - e;
  const float m = (e - dt) * 0.5f;
  // With h = e - dt, the newest node's age before this step, miss equals d - (v * h + a * h * h /
  // 2): the distance of the target from the old curve carried on by h.
  const Float4 miss = d + (a * m + c.v) * r;
  const float dev = TrailDot4(miss, miss) / (e * e);
  const Float4 q = c.v - d * (1.0f / e);
  // With dev at 0 the weight is close to 1 / (e * e); as dev outgrows the smoothing term it falls
  // towards 0 and the cubic term vanishes. The epsilon keeps the divisor from being 0 when dev and
  // q both are.
  const float w =
      (1.0f - dev / (TrailDot4(q, q) * trail.Smoothing() + dev + kParticleEpsilon)) / (e * e);
  c.u = q * w;
  c.b = q * (-1.0f / e) - c.u * e;
  return c;
}

// Runs before InsertNodes, which reads the newest node's age with dt already added and gives its
// own nodes their final age and fade. With dt 0.5 and a fade rate of 2, the divisor is 2 and each
// fade halves.
void FadeNodes(const TrailView& trail, float dt, float level) {
  const float divisor = dt * trail.FadeRate() + 1.0f;
  std::int32_t i = trail.Newest();
  for (std::int32_t n = trail.LiveCount(); n > 0; --n, i = trail.Next(i)) {
    trail.Age(i) += dt;
    trail.Fade(i) /= divisor;
    trail.Colour(i) = trail.ColourFor(trail.Fade(i), level);
  }
}

void InsertNodes(const TrailView& trail, float dt, float level) {
  const float spacing = trail.Spacing();
  const float e = trail.Age(trail.Newest());
  // Written as negations so that a NaN also ends here. An age exactly equal to the spacing inserts
  // nothing yet.
  if (!(spacing > 0.0f) || !(e > spacing)) return;
  // An age of 0.35 at spacing 0.1 gives 3 nodes, aged 0.25, 0.15 and 0.05. The limit is applied
  // before the cast because converting a float beyond the integer range is undefined.
  const float whole = std::floor(e / spacing);
  const std::int32_t n = whole < static_cast<float>(kTrailMaxInsertions)
                             ? static_cast<std::int32_t>(whole)
                             : kTrailMaxInsertions;
  // This and the curves must be taken before the loop below moves the ring indices, since
  // JoinCurve starts from the newest node.
  const bool single = trail.Newest() == trail.Oldest();
  const bool smooth = (trail.Flags() & kTrailSmooth) != 0;
  TrailCurve curves[2];
  for (int j = 0; j < trail.layout.points; ++j) curves[j] = JoinCurve(trail, j, e, dt, single);
  const float baseFade = RecordFloat(trail.particle, trail.layout.baseFade);
  // Past a full ring each insertion overwrites the oldest node, so only the last `capacity`
  // insertions stay: the ring starts from where the earlier ones would have left its newest
  // node, holding that node alone.
  std::int32_t first = 1;
  if (n > trail.capacity) {
    // With n = 10, capacity 4 and newest 1, first is 7 and start is (1 - 6) wrapped to 3. The four
    // insertions then fill nodes 2, 1, 0 and 3.
    first = n - trail.capacity + 1;
    const std::int32_t start =
        ((trail.Newest() - (first - 1)) % trail.capacity + trail.capacity) % trail.capacity;
    trail.Newest() = trail.Oldest() = static_cast<std::uint8_t>(start);
  }
  for (std::int32_t i = first; i <= n; ++i) {
    const float s = static_cast<float>(i) * spacing;
    const std::int32_t index = trail.Previous(trail.Newest());
    // In a full ring the slot to be written is the oldest node, so the tail moves one node newer
    // before that slot is reused.
    if (index == trail.Oldest()) trail.Oldest() = static_cast<std::uint8_t>(trail.Previous(index));
    trail.Newest() = static_cast<std::uint8_t>(index);
    const float age = e - s;
    trail.Age(index) = age;
    // The fade is computed as if the node had existed for its whole age, which matches nodes that
    // FadeNodes has been ageing.
    trail.Fade(index) = baseFade / (age * trail.FadeRate() + 1.0f);
    trail.Colour(index) = trail.ColourFor(trail.Fade(index), level);
    // Only the last node of a step is a key. In smooth mode the others get no point here; that is
    // left to SmoothTrail.
    trail.Key(index) = i == n ? 1 : 0;
    if (!smooth || i == n) {
      for (int j = 0; j < trail.layout.points; ++j) curves[j].At(s, e).Store(trail.Point(index, j));
    }
  }
  // The position of the newest node on the curve, n times the spacing. The tangent stored for the
  // next join is the curve's first derivative there.
  const float total = static_cast<float>(n) * spacing;
  for (int j = 0; j < trail.layout.points; ++j) {
    const TrailCurve& c = curves[j];
    if (c.straight) {
      c.v.Store(trail.Tangent(j));
      Float4{}.Store(trail.Second(j));
    } else {
      (c.v + c.b * (2.0f * total) + c.u * (3.0f * total * total)).Store(trail.Tangent(j));
      (c.u * (3.0f * total) + c.b * 2.0f).Store(trail.Second(j));
    }
  }
  // SmoothTrail stops after the last key, so the tail must be one for the spline to span the whole
  // trail.
  trail.Key(trail.Oldest()) = 1;
}

// Shortens the tail by moving the oldest point, not by removing a node. With capacity 5 and
// spacing 0.1 the limit is 0.4; an oldest age of 0.5 and a neighbour age of 0.3 give x = 0.5, so
// the point moves halfway. If the neighbour is also at or past the limit, its point is taken as it
// is.
void TrimOldest(const TrailView& trail) {
  const float limit = static_cast<float>(trail.capacity - 1) * trail.Spacing();
  const std::int32_t t = trail.Oldest();
  const float g = trail.Age(t);
  if (!(g > limit) || t == trail.Newest()) return;
  const std::int32_t neighbour = trail.Previous(t);
  const float a = trail.Age(neighbour);
  for (int j = 0; j < trail.layout.points; ++j) {
    const Float4 near = Float4::Load(trail.Point(neighbour, j));
    if (limit > a) {
      const float x = (limit - a) / (g - a);
      (near * (1.0f - x) + Float4::Load(trail.Point(t, j)) * x).Store(trail.Point(t, j));
    } else {
      near.Store(trail.Point(t, j));
    }
  }
  trail.Age(t) = limit;
}

void WriteDrawSize(const TrailView& trail) {
  // A wrapped ring uses slots at both ends, so the whole array counts; otherwise slots 0 to oldest
  // do. A line trail with newest 1 and oldest 3 gives 4 * 32 + 112 = 240.
  const std::int32_t count = trail.Oldest() < trail.Newest() ? trail.capacity : trail.Oldest() + 1;
  RecordField<std::uint32_t>(trail.particle, kTrailDrawSizeOffset) =
      static_cast<std::uint32_t>(count * trail.layout.nodeBytes + trail.layout.drawBase);
}

bool MakeTrail(const S_PARTICLE_ELEMENT* element, std::uint8_t* particle, const TrailLayout** out,
               std::int32_t* capacity) {
  const TrailLayout* layout = TrailLayoutOf(element);
  if (layout == nullptr) return false;
  const auto n = RecordField<std::uint16_t>(element, kTrailCapacityOffset);
  if (n == 0 || n > kTrailMaxNodes || particle == nullptr) return false;
  // The ring's two indices are particle bytes: a template or a particle field of a damaged file
  // can leave one past the ring, which then starts again at node 0.
  std::uint8_t& newest = particle[layout->newest];
  std::uint8_t& oldest = particle[layout->oldest];
  if (newest >= n || oldest >= n) newest = oldest = 0;
  *out = layout;
  *capacity = n;
  return true;
}

}  // namespace

const TrailLayout* TrailLayoutOf(const S_PARTICLE_ELEMENT* element) {
  switch (RecordU32(element, kElementTypeOffset)) {
    case 4:
    case 5:
      return &kLineTrailLayout;
    case 6:
      return &kRibbonTrailLayout;
    default:
      return nullptr;
  }
}

void ResetTrail(S_PARTICLE_ELEMENT* element, std::uint8_t* particle) {
  const TrailLayout* layout = nullptr;
  std::int32_t capacity = 0;
  if (!MakeTrail(element, particle, &layout, &capacity)) return;
  const TrailView trail{reinterpret_cast<const std::uint8_t*>(element), particle, *layout,
                        capacity};
  trail.Newest() = 0;
  trail.Oldest() = 0;
  // The negative age is the mark by which UpdateTrail knows that node 0 still has to be placed at
  // the particle.
  trail.Age(0) = -1.0f;
  for (int j = 0; j < layout->points; ++j) {
    Float4{}.Store(trail.Tangent(j));
    Float4{}.Store(trail.Second(j));
  }
  WriteDrawSize(trail);
}

void UpdateTrail(S_PARTICLE_ELEMENT* element, std::uint8_t* particle, float dt) {
  const TrailLayout* layout = nullptr;
  std::int32_t capacity = 0;
  if (!MakeTrail(element, particle, &layout, &capacity)) return;
  const TrailView trail{reinterpret_cast<const std::uint8_t*>(element), particle, *layout,
                        capacity};
  const float level = trail.Level();
  if (trail.Newest() == 0 && trail.Oldest() == 0 && trail.Age(0) < 0.0f) {
    trail.Age(0) = dt;
    trail.Fade(0) = RecordFloat(particle, layout->baseFade) / (dt * trail.FadeRate() + 1.0f);
    trail.Colour(0) = trail.ColourFor(trail.Fade(0), level);
    trail.Key(0) = 1;
    for (int j = 0; j < layout->points; ++j) trail.Current(j).Store(trail.Point(0, j));
  } else {
    FadeNodes(trail, dt, level);
    InsertNodes(trail, dt, level);
  }
  // The nodes took the value at 92 as their fourth component; the particle's own position leaves
  // the step with 1 there.
  RecordFloat(particle, layout->position + 12) = 1.0f;
  TrimOldest(trail);
  WriteDrawSize(trail);
  if ((trail.Flags() & kTrailSmooth) != 0) SmoothTrail(element, particle);
}

void SmoothTrail(S_PARTICLE_ELEMENT* element, std::uint8_t* particle) {
  const TrailLayout* layout = nullptr;
  std::int32_t capacity = 0;
  if (!MakeTrail(element, particle, &layout, &capacity)) return;
  const TrailView trail{reinterpret_cast<const std::uint8_t*>(element), particle, *layout,
                        capacity};
  const std::int32_t live = trail.LiveCount();
  std::int32_t keys[kTrailMaxNodes];
  std::int32_t keyCount = 0;
  std::int32_t i = trail.Newest();
  for (std::int32_t n = live; n > 0; --n, i = trail.Next(i)) {
    if (trail.Key(i) != 0) keys[keyCount++] = i;
  }
  // Without two keys there is no span to fill, and if every node is a key there is nothing in
  // between to move.
  if (keyCount < 2 || keyCount == live) return;
  // The particle's current point is the first key, at age 0.
  const std::int32_t points = keyCount + 1;
  // One buffer of 256 * 68 + 64 = 17472 bytes on the stack, reused for each point of the node.
  alignas(16) std::uint8_t scratch[kTrailSplineScratchBytes];
  for (int j = 0; j < layout->points; ++j) {
    TrailSpline spline = LayoutTrailSpline(scratch, points);
    spline.P[0] = trail.Current(j);
    for (std::int32_t k = 0; k < keyCount; ++k)
      spline.P[k + 1] = Float4::Load(trail.Point(keys[k], j));
    BuildTrailSpline(spline);
    std::int32_t key = 0;  // the key before the node: 0 is the particle
    float keyAge = 0.0f;
    i = trail.Newest();
    for (std::int32_t n = live; n > 0; --n, i = trail.Next(i)) {
      if (key < keyCount && i == keys[key]) {
        keyAge = trail.Age(i);
        ++key;
        continue;
      }
      if (key >= keyCount) break;
      const float span = trail.Age(keys[key]) - keyAge;
      // The whole part picks the span and the fraction is the node's share of it by age. Between
      // keys[0] aged 0.1 and keys[1] aged 0.4, a node aged 0.2 has key = 1 and gets u = 1 + 0.1 /
      // 0.3, about 1.33.
      const float u = static_cast<float>(key) + SafeRatio(trail.Age(i) - keyAge, span);
      EvaluateTrailSpline(spline, u).Store(trail.Point(i, j));
    }
  }
}

bool VerifyTrailOptions(const S_EFFECT_BLOCK& image, std::uint32_t elementOffset,
                        std::uint32_t particleBytes) {
  std::uint32_t type = 0;
  std::uint16_t capacity = 0;
  float spacing = 0.0f;
  // The order matters: Holds has to succeed before the last test reads the record's first word
  // straight from the image.
  if (!image.Read(elementOffset + kElementTypeOffset, &type) ||
      !image.Read(elementOffset + kTrailCapacityOffset, &capacity) ||
      !image.Read(elementOffset + kTrailSpacingOffset, &spacing) ||
      !image.Holds(elementOffset, kTrailSmoothingOffset + 4) ||
      RecordU32(image.bytes + elementOffset, 0) < kTrailSmoothingOffset + 4) {
    return false;
  }
  const TrailLayout* layout = type == 4 || type == 5 ? &kLineTrailLayout
                              : type == 6            ? &kRibbonTrailLayout
                                                     : nullptr;
  // The negated test rejects a NaN spacing. Zero passes, and InsertNodes then adds no nodes.
  if (layout == nullptr || capacity == 0 || capacity > kTrailMaxNodes || !(spacing >= 0.0f)) {
    return false;
  }
  // At the full capacity of 255, a line trail needs 144 + 32 * 255 = 8304 bytes and a ribbon 240 +
  // 48 * 255 = 12480.
  const std::uint64_t end = static_cast<std::uint64_t>(layout->nodes) +
                            static_cast<std::uint64_t>(layout->nodeBytes) * capacity;
  return end <= particleBytes;
}

}  // namespace obgl
