// Reflection and refraction cameras and the Fresnel reflectance of water.
#include "engine/shaders/map/water_camera.h"

#include <cmath>

namespace obgl {

namespace {

Vector4 Point(const Vector4& v) { return Vector4{v.x, v.y, v.z, 1.0f}; }

// Subtracts twice the signed distance along the normal, which requires a plane normal of unit
// length. For the plane (0, 1, 0, -2) a point at y = 5 has distance 3 and lands at y = -1.
Vector4 Mirror(const Vector4& p, const Vector4& plane) {
  const float k = 2.0f * Dot4(plane, Point(p));
  return Vector4{p.x - k * plane.x, p.y - k * plane.y, p.z - k * plane.z, 1.0f};
}

// Adds a third of the signed distance along the normal, so the distance grows by the refractive
// index. With the plane (0, 1, 0, -2), y = 5 becomes about 5.999, as in the horizontal form.
Vector4 Stretch(const Vector4& p, const Vector4& plane) {
  const float k = Dot4(plane, Point(p)) * 0.33299005f;
  return Vector4{p.x + k * plane.x, p.y + k * plane.y, p.z + k * plane.z, 1.0f};
}

void SetUpFrom(CCamera& out, const S_CAMERA& source, const Vector4& eye, const Vector4& target,
               float roll, float fovScale) {
  out.Setup(eye, target, source.up, roll, source.fovY * fovScale, source.nearZ, source.farZ,
            source.aspect, 1.0f);
}

}  // namespace

float Dot4(const Vector4& a, const Vector4& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

void MakeReflectionCamera(CCamera& out, const S_CAMERA& source, const Vector4& plane,
                          float fovScale) {
  // Mirroring reverses the sense of rotation about the view axis, hence the negated roll. The
  // refraction cameras only stretch distances and keep its sign.
  SetUpFrom(out, source, Mirror(source.eye, plane), Mirror(source.target, plane), -source.roll,
            fovScale);
}

void MakeReflectionCameraY(CCamera& out, const S_CAMERA& source, float height, float fovScale) {
  const auto mirror = [height](const Vector4& p) {
    return Vector4{p.x, 2.0f * height - p.y, p.z, 1.0f};
  };
  SetUpFrom(out, source, mirror(source.eye), mirror(source.target), -source.roll, fovScale);
}

void MakeRefractionCamera(CCamera& out, const S_CAMERA& source, const Vector4& plane,
                          float fovScale) {
  SetUpFrom(out, source, Stretch(source.eye, plane), Stretch(source.target, plane), source.roll,
            fovScale);
}

void MakeRefractionCameraY(CCamera& out, const S_CAMERA& source, float height, float fovScale) {
  const auto stretch = [height](const Vector4& p) {
    return Vector4{p.x, (p.y - height) * 1.33299f + height, p.z, 1.0f};
  };
  SetUpFrom(out, source, stretch(source.eye), stretch(source.target), source.roll, fovScale);
}

// Expects c from 0 to 1. At c = 1 the ratio is 1 and the result is about 0.0204; at c = 0, grazing
// light, it is 1. The root's argument stays positive because the squared index exceeds 1.
float WaterFresnel(float c) {
  constexpr float kIndexSquared = 1.7768625f;
  const float g = std::sqrt(c * c + kIndexSquared - 1.0f);
  const float sum = g + c;
  const float difference = g - c;
  const float ratio = (c * sum - 1.0f) / (c * difference + 1.0f);
  return difference * difference / (2.0f * sum * sum) * (1.0f + ratio * ratio);
}

}  // namespace obgl
