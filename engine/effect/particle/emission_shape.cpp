/*
 * Picks random birth points, measures extent, tests membership and wraps stray points for the
 * twelve kinds of emission shape. Calls go through ShapeOps, which picks a row of the function
 * table from the index stored in the record. The functions of a row share the record's parameter
 * area: editable values come first, and values derived from them follow where a kind has any, so
 * UpdateDerived must run after an edit and before the other operations. Random points are built in
 * local space and carried through the transform, while membership and wrapping take local
 * coordinates. The image kind stores image handles there instead, with reference counting and its
 * own sampling helpers.
 */
#include "engine/effect/particle/emission_shape.h"

#include <cmath>
#include <cstring>

#include "engine/effect/effect_random.h"
#include "engine/math/fast_trig.h"

namespace obgl {
namespace {

// Angle widths at or above this count as a full turn.
constexpr float kFullTurnWidth = 6.2831736f;
// A polar range this wide (cos min - cos max) leaves no polar limit to test.
constexpr float kFullPolarRange = 1.9999881f;

// Parameter indices per kind.
namespace sphere {
// The index order is the record's layout: six editable values in the order of kShapeDefaults, then
// five derived ones, matching the counts 11 and 6 in kEmissionShapeLayouts. Each azimuth maximum
// must directly follow its minimum, because Azimuth reads the pair from one index.
constexpr int r = 0, R = 1, azMin = 2, azMax = 3, polMin = 4, polMax = 5, shell = 6, cosPolMax = 7,
              cosPolMin = 8, tanAzMax = 9, tanAzMin = 10;
}
namespace cylinder {
constexpr int r = 0, R = 1, azMin = 2, azMax = 3, height = 4, ring = 5, tanAzMax = 6, tanAzMin = 7;
}
namespace surface {
constexpr int radius = 0, azMin = 1, azMax = 2, polMin = 3, polMax = 4, cosPolMax = 5,
              cosPolMin = 6;
}
namespace disc {
constexpr int r = 0, R = 1, azMin = 2, azMax = 3, ring = 4, tanAzMax = 5, tanAzMin = 6;
}
namespace side {
constexpr int radius = 0, azMin = 1, azMax = 2, height = 3;
}
namespace cone {
// r and R are distances from the apex along the slope, not from the axis. With R = 100 and half =
// 0.5235988 the far rim lies 50 from the axis and about 86.6 along it.
constexpr int r = 0, R = 1, azMin = 2, azMax = 3, half = 4, ring = 5, cosHalf = 6;
}
namespace arc {
constexpr int radius = 0, azMin = 1, azMax = 2;
}

float Tan(float a) { return static_cast<float>(std::tan(static_cast<double>(a))); }
float Cos(float a) { return FastCos(a); }
float Sqrt(float a) { return std::sqrt(a); }
float Cbrt(float a) { return static_cast<float>(std::cbrt(static_cast<double>(a))); }

// A local point (x, y, z, 1) into world space.
void ToWorld(const S_EMISSION_SHAPE& s, float x, float y, float z, float out[4]) {
  // With w = 1 the translation row of the transform is added to the point.
  TransformRow({x, y, z, 1.0f}, s.transform).Store(out);
}
// Angle 0 points along +z and a quarter turn along +x, since the callers put the sine on x and the
// cosine on z. The sector tests below rely on the same convention.
float Azimuth(const float* p, int minIndex) {
  return p[minIndex] + EffectRand() * (p[minIndex + 1] - p[minIndex]);
}
// Determinant of the upper left 3x3 block of a row-major 4x4 matrix, hence the stride of 4. It is
// the volume scale of the transform and turns negative for a mirroring one, which is why the
// volume measures take the absolute value.
float Determinant3(const float* m) {
  return m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) +
         m[2] * (m[4] * m[9] - m[5] * m[8]);
}
float RowLength(const float* m, int row) { return Length3(MatrixRow(m, row)); }

// Brings an angle into [-pi, pi] the way the sector test expects.
float IntoHalfTurnRange(float a) {
  while (a < -fast_trig_detail::kPi) a += fast_trig_detail::kPi;
  while (a > fast_trig_detail::kPi) a -= fast_trig_detail::kPi;
  return a;
}
// Whether (x, z) lies on the inner side of the boundary at angle a (tan t); `strict` false
// allows equality.
bool InsideMinimum(float a, float t, float x, float z, bool strict) {
  // The boundary line is x = t * z. Where its ray runs toward +z, larger angles have larger x;
  // where it runs toward -z the comparison has to flip. For a = 0, t = 0, the points with x >= 0
  // are past the minimum.
  const bool upright = std::fabs(IntoHalfTurnRange(a)) < fast_trig_detail::kHalfPi;
  // Both forms accept a point exactly on the boundary. They part only when an operand is NaN: the
  // negated comparison then answers true, the plain one false.
  if (strict) return upright ? !(x < t * z) : !(x > t * z);
  return upright ? x >= t * z : x <= t * z;
}
bool InsideMaximum(float a, float t, float x, float z, bool strict) {
  const bool upright = std::fabs(IntoHalfTurnRange(a)) < fast_trig_detail::kHalfPi;
  if (strict) return upright ? !(x > t * z) : !(x < t * z);
  return upright ? x <= t * z : x >= t * z;
}
bool InSector(float azMin, float azMax, float tanMin, float tanMax, float x, float z) {
  const float width = azMax - azMin;
  // The limit sits slightly below two pi, so a full range that loses a little to float rounding
  // still skips the boundary tests.
  if (width >= kFullTurnWidth) return true;
  // Below half a turn the sector is where both half planes overlap; from half a turn on it is
  // their union. For -0.75 pi to 0.75 pi the tests are x <= z or x >= -z: (0, -1) fails both and
  // is outside, (1, 0) passes the second and is inside.
  if (width < fast_trig_detail::kPi) {
    return InsideMinimum(azMin, tanMin, x, z, true) && InsideMaximum(azMax, tanMax, x, z, true);
  }
  return InsideMinimum(azMin, tanMin, x, z, false) || InsideMaximum(azMax, tanMax, x, z, false);
}
// A coordinate past half the size by e comes back at the other side, e inside.
float WrapPeriodic(float v, float size) {
  const float half = size * 0.5f;
  // Only one period is shifted. With size 100, 60 becomes -40, but 170 becomes 70 and is still
  // outside.
  if (v > half) return v - size;
  if (v < -half) return v + size;
  return v;
}
// The radial factor of the sphere, cylinder and disc wraps.
float RadialWrapFactor(float d, float r, float R) {
  // The wraps multiply by the negated factor, so a point reappears across the centre, as far
  // inside the limit as it was beyond it. With R = 100, a point at distance 110 gets 90 / 110 and
  // lands at 90 on the opposite side. The factor 1 therefore still mirrors the point through the
  // centre. The test d > 0 keeps a point at the centre from dividing by zero.
  if (d > 0.0f && d < r) return (2.0f * r - d) / d;
  if (d > R) return (2.0f * R - d) / d;
  return 1.0f;
}

int DimensionOf(const S_EMISSION_SHAPE& s) { return kEmissionShapeLayouts[s.kind].dimension; }
void NoDerived(S_EMISSION_SHAPE&) {}
void NoResources(S_EMISSION_SHAPE&, const EffectImageResources&) {}
bool ContainsNothing(const S_EMISSION_SHAPE&, const float*) { return false; }
void WrapUnchanged(const S_EMISSION_SHAPE&, float out[4], const float local[4]) {
  // memmove allows out and local to be the same array. The other wraps permit this too, by reading
  // the components they still need before overwriting them.
  std::memmove(out, local, 16);
}
float UnitMeasure(const S_EMISSION_SHAPE&) { return 1.0f; }
void PointPosition(const S_EMISSION_SHAPE& s, float out[4]) {
  // Elements 12 to 15 are the translation row, so the point is the transform's origin, with w
  // copied as stored rather than computed.
  std::memcpy(out, s.transform + 12, 16);
}

// Sphere volume.
float SphereMeasure(const S_EMISSION_SHAPE& s) {
  // Reads the derived shell and cosines. With the defaults and an identity transform this is
  // 1000000 * 2 * 2 pi / 3, the familiar 4/3 pi R cubed.
  const float* p = s.Params();
  return std::fabs(Determinant3(s.transform) * p[sphere::shell] *
                   (p[sphere::cosPolMin] - p[sphere::cosPolMax]) *
                   (p[sphere::azMax] - p[sphere::azMin]) / 3.0f);
}
void SpherePoint(const S_EMISSION_SHAPE& s, float out[4]) {
  const float* p = s.Params();
  const float phi = Azimuth(p, sphere::azMin);
  // Drawing the cosine of the polar angle evenly, rather than the angle, spreads the points evenly
  // over the sphere; drawing the angle would crowd them at the poles. The polar axis is y.
  const float c =
      p[sphere::cosPolMax] + EffectRand() * (p[sphere::cosPolMin] - p[sphere::cosPolMax]);
  const float sn = Sqrt(1.0f - c * c);
  // Volume grows with the cube of the radius, so the draw is made over the cubed range and the
  // cube root taken. For r = 50 and R = 100, k is 0.125 and a draw of 0.5 gives the cube root of
  // 0.5625, a radius of about 82.5. R must not be zero, as it divides here.
  const float q = p[sphere::r] / p[sphere::R];
  const float k = q * q * q;
  const float rho = p[sphere::R] * Cbrt(k + (1.0f - k) * EffectRand());
  float sine = 0.0f, cosine = 0.0f;
  SinCos(phi, &sine, &cosine);
  ToWorld(s, rho * sn * sine, rho * c, rho * sn * cosine, out);
}
bool SphereContains(const S_EMISSION_SHAPE& s, const float* l) {
  const float* p = s.Params();
  // Squared distances are compared, so the root is taken only when a polar limit applies. Points
  // exactly on either radius count as inside.
  const float d2 = l[0] * l[0] + l[1] * l[1] + l[2] * l[2];
  if (d2 > p[sphere::R] * p[sphere::R] || d2 < p[sphere::r] * p[sphere::r]) return false;
  // Comparing y with cosine * d avoids a division by d, so the centre needs no special case.
  // Skipping a nearly full range also keeps rounding from rejecting points at the poles.
  if (p[sphere::cosPolMin] - p[sphere::cosPolMax] < kFullPolarRange) {
    const float d = Sqrt(d2);
    if (l[1] < p[sphere::cosPolMax] * d || l[1] > p[sphere::cosPolMin] * d) return false;
  }
  return InSector(p[sphere::azMin], p[sphere::azMax], p[sphere::tanAzMin], p[sphere::tanAzMax],
                  l[0], l[2]);
}
// The cosines serve the measure, the random point and the containment test, the tangents only the
// containment test. cosPolMax is the cosine of the largest polar angle, so it is the smaller of
// the two for angles from 0 to pi.
void SphereDerived(S_EMISSION_SHAPE& s) {
  float* p = s.Params();
  p[sphere::shell] =
      p[sphere::R] * p[sphere::R] * p[sphere::R] - p[sphere::r] * p[sphere::r] * p[sphere::r];
  p[sphere::cosPolMax] = Cos(p[sphere::polMax]);
  p[sphere::cosPolMin] = Cos(p[sphere::polMin]);
  p[sphere::tanAzMax] = Tan(p[sphere::azMax]);
  p[sphere::tanAzMin] = Tan(p[sphere::azMin]);
}
void SphereWrap(const S_EMISSION_SHAPE& s, float out[4], const float l[4]) {
  const float* p = s.Params();
  const float d = Sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
  const float f = RadialWrapFactor(d, p[sphere::r], p[sphere::R]);
  // w is saved before the writes and passes through without the radial factor.
  const float w = l[3];
  out[0] = -f * l[0];
  out[1] = -f * l[1];
  out[2] = -f * l[2];
  out[3] = w;
}

// Box.
float BoxMeasure(const S_EMISSION_SHAPE& s) {
  const float* p = s.Params();
  return std::fabs(Determinant3(s.transform) * p[0] * p[1] * p[2]);
}
void BoxPoint(const S_EMISSION_SHAPE& s, float out[4]) {
  const float* p = s.Params();
  // Separate statements fix the order of the draws as x, y, z. Inside one argument list the
  // evaluation order would be unspecified, and the same random sequence could give different
  // points.
  const float x = (EffectRand() - 0.5f) * p[0];
  const float y = (EffectRand() - 0.5f) * p[1];
  const float z = (EffectRand() - 0.5f) * p[2];
  ToWorld(s, x, y, z, out);
}
bool BoxContains(const S_EMISSION_SHAPE& s, const float* l) {
  const float* p = s.Params();
  // The comparisons are strict, so a point on a face is outside, unlike the sphere, cylinder and
  // disc limits, which include their boundary.
  return std::fabs(l[0]) < p[0] * 0.5f && std::fabs(l[1]) < p[1] * 0.5f &&
         std::fabs(l[2]) < p[2] * 0.5f;
}
void BoxWrap(const S_EMISSION_SHAPE& s, float out[4], const float l[4]) {
  const float* p = s.Params();
  const float w = l[3];
  out[0] = WrapPeriodic(l[0], p[0]);
  out[1] = WrapPeriodic(l[1], p[1]);
  out[2] = WrapPeriodic(l[2], p[2]);
  out[3] = w;
}

// Cylinder volume.
float CylinderMeasure(const S_EMISSION_SHAPE& s) {
  const float* p = s.Params();
  // ring is R squared minus r squared, so ring * angle / 2 is the base area. The defaults give 100
  // * 10000 * 2 pi / 2, which is pi R squared times the height.
  return std::fabs(Determinant3(s.transform) * p[cylinder::height] * p[cylinder::ring] *
                   (p[cylinder::azMax] - p[cylinder::azMin]) * 0.5f);
}
void CylinderPoint(const S_EMISSION_SHAPE& s, float out[4]) {
  const float* p = s.Params();
  const float phi = Azimuth(p, cylinder::azMin);
  const float y = (EffectRand() - 0.5f) * p[cylinder::height];
  // Area grows with the squared radius, so the draw runs over the squares. With r = 0 and R = 100
  // a draw of 0.25 gives radius 50, the circle that encloses a quarter of the area.
  const float rho = Sqrt(EffectRand() * p[cylinder::ring] + p[cylinder::r] * p[cylinder::r]);
  float sine = 0.0f, cosine = 0.0f;
  SinCos(phi, &sine, &cosine);
  ToWorld(s, rho * sine, y, rho * cosine, out);
}
bool CylinderContains(const S_EMISSION_SHAPE& s, const float* l) {
  const float* p = s.Params();
  if (std::fabs(l[1]) > p[cylinder::height] * 0.5f) return false;
  const float d2 = l[0] * l[0] + l[2] * l[2];
  if (d2 < p[cylinder::r] * p[cylinder::r] || d2 > p[cylinder::R] * p[cylinder::R]) return false;
  return InSector(p[cylinder::azMin], p[cylinder::azMax], p[cylinder::tanAzMin],
                  p[cylinder::tanAzMax], l[0], l[2]);
}
void CylinderDerived(S_EMISSION_SHAPE& s) {
  float* p = s.Params();
  p[cylinder::ring] = p[cylinder::R] * p[cylinder::R] - p[cylinder::r] * p[cylinder::r];
  p[cylinder::tanAzMax] = Tan(p[cylinder::azMax]);
  p[cylinder::tanAzMin] = Tan(p[cylinder::azMin]);
}
void RadialWrapXZ(float r, float R, float out[4], const float l[4]) {
  const float d = Sqrt(l[0] * l[0] + l[2] * l[2]);
  const float f = RadialWrapFactor(d, r, R);
  // y and w are read before out is written, so the call also works in place.
  const float y = l[1], w = l[3];
  out[0] = -f * l[0];
  out[2] = -f * l[2];
  out[1] = y;
  out[3] = w;
}
void CylinderWrap(const S_EMISSION_SHAPE& s, float out[4], const float l[4]) {
  const float* p = s.Params();
  const float y = WrapPeriodic(l[1], p[cylinder::height]);
  // RadialWrapXZ stores y unchanged, so the wrapped height has to be written after it. The local
  // point (10, 55, 0) with r = 0, R = 100 and height 100 becomes (-10, -45, 0).
  RadialWrapXZ(p[cylinder::r], p[cylinder::R], out, l);
  out[1] = y;
}

// Sphere surface.
float SurfaceMeasure(const S_EMISSION_SHAPE& s) {
  const float* p = s.Params();
  // Computed in local units: a scale in the transform does not enter, in contrast to the volume
  // measures. The side, cone and arc measures work the same way.
  return std::fabs((p[surface::cosPolMin] - p[surface::cosPolMax]) *
                   (p[surface::azMax] - p[surface::azMin])) *
         p[surface::radius] * p[surface::radius];
}
void SurfacePoint(const S_EMISSION_SHAPE& s, float out[4]) {
  const float* p = s.Params();
  const float phi = Azimuth(p, surface::azMin);
  const float c =
      p[surface::cosPolMax] + EffectRand() * (p[surface::cosPolMin] - p[surface::cosPolMax]);
  const float sn = Sqrt(1.0f - c * c);
  const float radius = p[surface::radius];
  float sine = 0.0f, cosine = 0.0f;
  SinCos(phi, &sine, &cosine);
  ToWorld(s, radius * sn * sine, radius * c, radius * sn * cosine, out);
}
void SurfaceDerived(S_EMISSION_SHAPE& s) {
  float* p = s.Params();
  // No tangents are derived, because this kind's row answers containment with ContainsNothing and
  // never runs the sector test.
  p[surface::cosPolMax] = Cos(p[surface::polMax]);
  p[surface::cosPolMin] = Cos(p[surface::polMin]);
}

// Disc.
float DiscMeasure(const S_EMISSION_SHAPE& s) {
  const float* p = s.Params();
  // The lengths of rows 0 and 2 are the scales of local x and z, the axes the disc lies in. Their
  // product is the true area scale only while those two rows are perpendicular.
  return RowLength(s.transform, 0) * RowLength(s.transform, 2) * p[disc::ring] *
         (p[disc::azMax] - p[disc::azMin]) * 0.5f;
}
void DiscPoint(const S_EMISSION_SHAPE& s, float out[4]) {
  const float* p = s.Params();
  const float phi = Azimuth(p, disc::azMin);
  const float rho = Sqrt(EffectRand() * p[disc::ring] + p[disc::r] * p[disc::r]);
  float sine = 0.0f, cosine = 0.0f;
  SinCos(phi, &sine, &cosine);
  ToWorld(s, rho * sine, 0.0f, rho * cosine, out);
}
bool DiscContains(const S_EMISSION_SHAPE& s, const float* l) {
  const float* p = s.Params();
  // Local y is not tested, so the region is a column through the disc rather than the flat disc
  // itself.
  const float d2 = l[0] * l[0] + l[2] * l[2];
  if (d2 < p[disc::r] * p[disc::r] || d2 > p[disc::R] * p[disc::R]) return false;
  return InSector(p[disc::azMin], p[disc::azMax], p[disc::tanAzMin], p[disc::tanAzMax], l[0], l[2]);
}
void DiscDerived(S_EMISSION_SHAPE& s) {
  float* p = s.Params();
  p[disc::ring] = p[disc::R] * p[disc::R] - p[disc::r] * p[disc::r];
  p[disc::tanAzMax] = Tan(p[disc::azMax]);
  p[disc::tanAzMin] = Tan(p[disc::azMin]);
}
void DiscWrap(const S_EMISSION_SHAPE& s, float out[4], const float l[4]) {
  RadialWrapXZ(s.Params()[disc::r], s.Params()[disc::R], out, l);
}

// Rectangle.
float RectangleMeasure(const S_EMISSION_SHAPE& s) {
  const float* p = s.Params();
  return RowLength(s.transform, 0) * RowLength(s.transform, 2) * p[0] * p[1];
}
void RectanglePoint(const S_EMISSION_SHAPE& s, float out[4]) {
  const float* p = s.Params();
  const float x = (EffectRand() - 0.5f) * p[0];
  const float z = (EffectRand() - 0.5f) * p[1];
  ToWorld(s, x, 0.0f, z, out);
}
bool RectangleContains(const S_EMISSION_SHAPE& s, const float* l) {
  const float* p = s.Params();
  // The second parameter is the extent along z, and local y is not limited.
  return std::fabs(l[0]) < p[0] * 0.5f && std::fabs(l[2]) < p[1] * 0.5f;
}
void RectangleWrap(const S_EMISSION_SHAPE& s, float out[4], const float l[4]) {
  const float* p = s.Params();
  const float y = l[1], w = l[3];
  out[0] = WrapPeriodic(l[0], p[0]);
  out[2] = WrapPeriodic(l[2], p[1]);
  out[1] = y;
  out[3] = w;
}

// Cylinder side.
float SideMeasure(const S_EMISSION_SHAPE& s) {
  const float* p = s.Params();
  return std::fabs((p[side::azMax] - p[side::azMin]) * p[side::height] * p[side::radius]);
}
void SidePoint(const S_EMISSION_SHAPE& s, float out[4]) {
  const float* p = s.Params();
  const float phi = Azimuth(p, side::azMin);
  const float y = (EffectRand() - 0.5f) * p[side::height];
  float sine = 0.0f, cosine = 0.0f;
  SinCos(phi, &sine, &cosine);
  ToWorld(s, p[side::radius] * sine, y, p[side::radius] * cosine, out);
}

// Cone surface.
float ConeMeasure(const S_EMISSION_SHAPE& s) {
  const float* p = s.Params();
  // sin(half) * ring * angle / 2 is the area of the cone's side between the two slope distances.
  // The defaults give 0.5 * 10000 * 2 pi / 2, about 15708.
  return std::fabs(FastSin(p[cone::half]) * p[cone::ring] * (p[cone::azMax] - p[cone::azMin]) *
                   0.5f);
}
void ConePoint(const S_EMISSION_SHAPE& s, float out[4]) {
  const float* p = s.Params();
  const float phi = Azimuth(p, cone::azMin);
  const float c = p[cone::cosHalf];
  const float sn = Sqrt(1.0f - c * c);
  // The width of the cone grows linearly with the slope distance, so its area grows with the
  // square, and the draw over squared distances used for the cylinder applies here too.
  const float rho = Sqrt(EffectRand() * p[cone::ring] + p[cone::r] * p[cone::r]);
  float sine = 0.0f, cosine = 0.0f;
  SinCos(phi, &sine, &cosine);
  ToWorld(s, rho * sn * sine, rho * c, rho * sn * cosine, out);
}
void ConeDerived(S_EMISSION_SHAPE& s) {
  float* p = s.Params();
  p[cone::ring] = p[cone::R] * p[cone::R] - p[cone::r] * p[cone::r];
  p[cone::cosHalf] = Cos(p[cone::half]);
}

// Circle arc.
float ArcMeasure(const S_EMISSION_SHAPE& s) {
  const float* p = s.Params();
  return std::fabs((p[arc::azMax] - p[arc::azMin]) * p[arc::radius]);
}
void ArcPoint(const S_EMISSION_SHAPE& s, float out[4]) {
  const float* p = s.Params();
  float sine = 0.0f, cosine = 0.0f;
  SinCos(Azimuth(p, arc::azMin), &sine, &cosine);
  ToWorld(s, p[arc::radius] * sine, 0.0f, p[arc::radius] * cosine, out);
}

// Line.
float LineMeasure(const S_EMISSION_SHAPE& s) { return RowLength(s.transform, 1) * s.Params()[0]; }
void LinePoint(const S_EMISSION_SHAPE& s, float out[4]) {
  ToWorld(s, 0.0f, (EffectRand() - 0.5f) * s.Params()[0], 0.0f, out);
}
bool LineContains(const S_EMISSION_SHAPE& s, const float* l) {
  // Only the position along the line is tested, so the region is the slab between the two planes
  // through its ends.
  return std::fabs(l[1]) < s.Params()[0] * 0.5f;
}
void LineWrap(const S_EMISSION_SHAPE& s, float out[4], const float l[4]) {
  const float x = l[0], z = l[2], w = l[3];
  out[1] = WrapPeriodic(l[1], s.Params()[0]);
  out[0] = x;
  out[2] = z;
  out[3] = w;
}

// Image.
S_IMAGE_SHAPE_PARAMS& ImageParams(S_EMISSION_SHAPE& s) {
  // Valid only for kind 11, whose record of 152 bytes is the 80-byte header plus this 72-byte
  // block.
  return *reinterpret_cast<S_IMAGE_SHAPE_PARAMS*>(s.Params());
}
const S_IMAGE_SHAPE_PARAMS& ImageParams(const S_EMISSION_SHAPE& s) {
  return *reinterpret_cast<const S_IMAGE_SHAPE_PARAMS*>(s.Params());
}
// An image present in both slots is counted twice here and dropped twice by ImageRelease, so the
// two stay balanced. The record itself is not changed.
void ImageAddRef(S_EMISSION_SHAPE& s, const EffectImageResources& res) {
  const S_IMAGE_SHAPE_PARAMS& img = ImageParams(s);
  if (res.addRef == nullptr) return;
  if (img.firstImage != 0) res.addRef(res.user, img.firstImage);
  if (img.secondImage != 0) res.addRef(res.user, img.secondImage);
}
void ImageRelease(S_EMISSION_SHAPE& s, const EffectImageResources& res) {
  S_IMAGE_SHAPE_PARAMS& img = ImageParams(s);
  if (res.release != nullptr) {
    if (img.firstImage != 0) res.release(res.user, img.firstImage);
    if (img.secondImage != 0) res.release(res.user, img.secondImage);
  }
  // The slots are cleared even without a release callback. A second call then finds zeros and
  // releases nothing.
  img.firstImage = 0;
  img.secondImage = 0;
}

// Rows in kind order (the table is the kind's operations).
constexpr EmissionShapeOps Row(float (*measure)(const S_EMISSION_SHAPE&),
                               void (*point)(const S_EMISSION_SHAPE&, float*),
                               bool (*contains)(const S_EMISSION_SHAPE&, const float*),
                               void (*derived)(S_EMISSION_SHAPE&),
                               void (*wrap)(const S_EMISSION_SHAPE&, float*, const float*)) {
  return {DimensionOf, measure, point, contains, derived, wrap, NoResources, NoResources};
}

// The editable parameters' defaults per kind (the image kind has its own block).
constexpr float kShapeDefaults[kEmissionShapeKindCount][6] = {
    {0.0f, 100.0f, -fast_trig_detail::kPi, fast_trig_detail::kPi, 0.0f,
     fast_trig_detail::kPi},                                                // sphere volume
    {100.0f, 100.0f, 100.0f},                                               // box
    {0.0f, 100.0f, -fast_trig_detail::kPi, fast_trig_detail::kPi, 100.0f},  // cylinder volume
    {100.0f, -fast_trig_detail::kPi, fast_trig_detail::kPi, 0.0f,
     fast_trig_detail::kPi},                                                    // sphere surface
    {0.0f, 100.0f, -fast_trig_detail::kPi, fast_trig_detail::kPi},              // disc
    {100.0f, 100.0f},                                                           // rectangle
    {100.0f, -fast_trig_detail::kPi, fast_trig_detail::kPi, 100.0f},            // cylinder side
    {0.0f, 100.0f, -fast_trig_detail::kPi, fast_trig_detail::kPi, 0.5235988f},  // cone surface
    {100.0f, -fast_trig_detail::kPi, fast_trig_detail::kPi},                    // circle arc
    {100.0f},                                                                   // line
    {},                                                                         // point
    {},                                                                         // image
};

// Fills only the editable values; the derived ones stay unset until UpdateDerived runs. For the
// image kind the range [0, 1] keeps the divisor in GetImageDecodeWeights at 1.
void WriteDefaults(S_EMISSION_SHAPE& s) {
  if (s.kind == static_cast<std::uint32_t>(EmissionShapeKind::Image)) {
    S_IMAGE_SHAPE_PARAMS& img = ImageParams(s);
    img = {};
    img.rect[2] = img.rect[3] = 1;
    img.size[0] = img.size[1] = 1;
    img.range[1] = 1.0f;
    return;
  }
  const int editable = kEmissionShapeLayouts[s.kind].editableCount;
  for (int i = 0; i < editable; ++i) s.Params()[i] = kShapeDefaults[s.kind][i];
}

}  // namespace

// The row order must follow EmissionShapeKind, since the kind's number is the index. The surface,
// arc, point and image rows contain nothing and leave wrapped points unchanged.
const EmissionShapeOps kEmissionShapeOps[kEmissionShapeKindCount] = {
    Row(SphereMeasure, SpherePoint, SphereContains, SphereDerived, SphereWrap),
    Row(BoxMeasure, BoxPoint, BoxContains, NoDerived, BoxWrap),
    Row(CylinderMeasure, CylinderPoint, CylinderContains, CylinderDerived, CylinderWrap),
    Row(SurfaceMeasure, SurfacePoint, ContainsNothing, SurfaceDerived, WrapUnchanged),
    Row(DiscMeasure, DiscPoint, DiscContains, DiscDerived, DiscWrap),
    Row(RectangleMeasure, RectanglePoint, RectangleContains, NoDerived, RectangleWrap),
    Row(SideMeasure, SidePoint, ContainsNothing, NoDerived, WrapUnchanged),
    Row(ConeMeasure, ConePoint, ContainsNothing, ConeDerived, WrapUnchanged),
    Row(ArcMeasure, ArcPoint, ContainsNothing, NoDerived, WrapUnchanged),
    Row(LineMeasure, LinePoint, LineContains, NoDerived, LineWrap),
    Row(UnitMeasure, PointPosition, ContainsNothing, NoDerived, WrapUnchanged),
    {DimensionOf, UnitMeasure, PointPosition, ContainsNothing, NoDerived, WrapUnchanged,
     ImageAddRef, ImageRelease},
};

const EmissionShapeOps& ShapeOps(const S_EMISSION_SHAPE& shape) {
  // An index outside the table falls back to the kind, which is not checked itself. A stale index
  // within the table is used as it stands: operations 0 on a rectangle would run the sphere
  // functions, hence the need for BindShapeOperations.
  return kEmissionShapeOps[shape.operations < kEmissionShapeKindCount ? shape.operations
                                                                      : shape.kind];
}

// The previous contents are overwritten without being read, so image references held by an old
// record there must be released first. The kind must be one of the twelve, because it indexes the
// layout table.
void ConstructEmissionShape(void* record, EmissionShapeKind kind) {
  const auto k = static_cast<std::uint32_t>(kind);
  auto& s = *static_cast<S_EMISSION_SHAPE*>(record);
  s.size = kEmissionShapeLayouts[k].recordBytes;
  s.kind = k;
  s.operations = k;
  s.reserved = 0;
  std::memcpy(s.transform, kIdentity44, sizeof s.transform);
  // The order matters: WriteDefaults reads the kind, and UpdateDerived needs both the operations
  // index and the finished parameters.
  WriteDefaults(s);
  UpdateDerived(s);
}

void BindShapeOperations(S_EMISSION_SHAPE& shape) { shape.operations = shape.kind; }

bool VerifyEmissionShape(const void* record, const RecordBounds& bounds) {
  if (bounds.Record(record, sizeof(S_EMISSION_SHAPE)) == nullptr) return false;
  const auto& s = *static_cast<const S_EMISSION_SHAPE*>(record);
  // This has to come before the next line, which uses the kind as a table index. The operations
  // field is not examined, so a stored value there does not affect the result.
  if (s.kind >= kEmissionShapeKindCount) return false;
  if (s.size != kEmissionShapeLayouts[s.kind].recordBytes) return false;
  if (s.kind == static_cast<std::uint32_t>(EmissionShapeKind::Image)) {
    const S_IMAGE_SHAPE_PARAMS& img = ImageParams(s);
    // Stored data never holds a run-time image: the slots are filled by SetImageSource.
    if (img.firstImage != 0 || img.secondImage != 0) return false;
    if (img.format < 0 || img.format > 8) return false;
  }
  return true;
}

void GetRandomPoints(const S_EMISSION_SHAPE& shape, int count, float* out) {
  const EmissionShapeOps& ops = ShapeOps(shape);
  // out must hold 4 * count floats. A count of zero or less writes nothing.
  for (int i = 0; i < count; ++i) ops.getRandomPoint(shape, out + 4 * i);
}
// The image kind reports 0, although its record carries a parameter block, because that block is
// not a list of floats.
int GetParameterCount(const S_EMISSION_SHAPE& s) {
  return kEmissionShapeLayouts[s.kind].parameterCount;
}
int GetEditableParameterCount(const S_EMISSION_SHAPE& s) {
  return kEmissionShapeLayouts[s.kind].editableCount;
}
float ShapeAxisScale(const S_EMISSION_SHAPE& shape, int row) {
  return RowLength(shape.transform, row);
}

void SetImageSource(S_EMISSION_SHAPE& shape, const EffectImageResources& resources,
                    std::uint32_t firstImage, std::uint32_t secondImage, std::int32_t value,
                    std::int32_t format, const std::int32_t* rect,
                    const ImageShapeSizeBlock* sizeBlock, bool useValueRange, bool secondOption) {
  S_IMAGE_SHAPE_PARAMS& img = ImageParams(shape);
  // New references are taken before the old ones go. Setting the same image again would otherwise
  // let its count reach zero in between.
  if (resources.addRef != nullptr) {
    if (firstImage != 0) resources.addRef(resources.user, firstImage);
    if (secondImage != 0) resources.addRef(resources.user, secondImage);
  }
  ImageRelease(shape, resources);
  img.firstImage = firstImage;
  img.secondImage = secondImage;
  img.value = value;
  img.format = format;
  img.options = (useValueRange ? kImageShapeUseValueRange : 0u) |
                (secondOption ? kImageShapeSecondOption : 0u);
  EffectImageInfo info;
  // The second image is described only when there is no first one; a failed description of the
  // first does not fall back to it.
  const std::uint32_t described = firstImage != 0 ? firstImage : secondImage;
  const bool haveInfo = described != 0 && resources.describe != nullptr &&
                        resources.describe(resources.user, described, &info);
  if (rect != nullptr) {
    img.rect[0] = rect[0];
    img.rect[1] = rect[1];
    // Edges become position and size: {10, 20, 110, 70} is stored as {10, 20, 100, 50}.
    img.rect[2] = rect[2] - rect[0];
    img.rect[3] = rect[3] - rect[1];
  } else {
    img.rect[0] = img.rect[1] = 0;
    img.rect[2] = haveInfo ? info.width : 1;
    img.rect[3] = haveInfo ? info.height : 1;
  }
  // Without a size block or image information, the block's own defaults apply: size 1 by 1, offset
  // 0 and range [0, 1].
  ImageShapeSizeBlock block;
  if (sizeBlock != nullptr) {
    block = *sizeBlock;
  } else if (haveInfo) {
    block.width = info.storedWidth;
    block.height = info.storedHeight;
  }
  img.size[0] = block.width;
  img.size[1] = block.height;
  img.offset[0] = block.offset[0];
  img.offset[1] = block.offset[1];
  img.range[0] = block.range[0];
  img.range[1] = block.range[1];
}

Float4 GetImageUvTransform(const S_EMISSION_SHAPE& shape, const EffectImageResources& resources) {
  const S_IMAGE_SHAPE_PARAMS& img = ImageParams(shape);
  EffectImageInfo first;
  // Only the first image counts here, so a shape with just a second image also returns the empty
  // transform.
  if (img.firstImage == 0 || resources.describe == nullptr ||
      !resources.describe(resources.user, img.firstImage, &first)) {
    return {};
  }
  Float4 t;
  if ((img.options & kImageShapeUseValueRange) != 0) {
    // Maps -1..1 to 0..1 over the whole rectangle, with v running opposite to the input
    // coordinate.
    t = {0.5f, 0.5f, -0.5f, 0.5f};
  } else {
    const auto w = static_cast<float>(img.size[0]), h = static_cast<float>(img.size[1]);
    const auto W = static_cast<float>(first.width), H = static_cast<float>(first.height);
    // Places the stored size at its offset within the native size. For w = 50, W = 100 and offset
    // 10, u has scale 0.25 and offset 0.35, so -1 maps to 0.1 and 1 to 0.6.
    t = {w * 0.5f / W, (img.offset[0] + w * 0.5f) / W, h * -0.5f / H,
         (img.offset[1] + h * 0.5f) / H};
  }
  const auto rx = static_cast<float>(img.rect[0]), ry = static_cast<float>(img.rect[1]);
  const auto rw = static_cast<float>(img.rect[2]), rh = static_cast<float>(img.rect[3]);
  // Converts from the rectangle to the texel size, with half a texel added to the offset. A scale
  // and offset of 0.5 on a rectangle 256 wide at x = 0, with texelWidth 256, give scale 0.5 and
  // offset 128.5 / 256. The image's reported sizes are divisors and must not be zero.
  return {t.x * rw / first.texelWidth, (t.y * rw + rx + 0.5f) / first.texelWidth,
          t.z * rh / first.texelHeight, (t.w * rh + ry + 0.5f) / first.texelHeight};
}

Float4 GetImageDecodeWeights(const S_EMISSION_SHAPE& shape) {
  const S_IMAGE_SHAPE_PARAMS& img = ImageParams(shape);
  // The range only scales: [0, 4] gives a = 0.25, and the minimum is not subtracted here. The two
  // ends must differ when the flag is set.
  const float a =
      (img.options & kImageShapeUseValueRange) != 0 ? 1.0f / (img.range[1] - img.range[0]) : 1.0f;
  // Formats 1 and 5 spread the value over x, y, z with x weighing most, and 2 and 6 mirror that
  // from w down to y. Formats 3 and 7 take x alone, 4 and 8 take w alone, and format 0 yields zero
  // weights.
  switch (img.format) {
    case 1:
    case 5:
      return {a * 255.0f / 256.0f, a * 255.0f / 65536.0f, a * 256.0f / 16777216.0f, 0.0f};
    case 2:
    case 6:
      return {0.0f, a * 256.0f / 16777216.0f, a * 255.0f / 65536.0f, a * 255.0f / 256.0f};
    case 3:
    case 7:
      return {a, 0.0f, 0.0f, 0.0f};
    case 4:
    case 8:
      return {0.0f, 0.0f, 0.0f, a};
    default:
      return {};
  }
}

}  // namespace obgl
