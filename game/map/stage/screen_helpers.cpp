/*
 * Turns screen pixels into normalised device coordinates and these into world-space rays, beside a
 * tag comparison and a back-buffer screenshot. The conversions all rest on ScreenToNdc, which
 * takes its size from the device's current render surface, so the same pixel can give another
 * result once a different target is bound. When a conversion returns false, its outputs are left
 * as they were.
 */
#include "game/map/stage/screen_helpers.h"

#include <cmath>

#include "engine/gfx/graphics_device.h"
#include "engine/math/projection.h"
#include "engine/scene/camera.h"
#include "game/map/view/map_projection.h"
#include "platform/gfx9/device.h"

bool ScreenToNdc(int32_t x, int32_t y, Vector4* out) {
  const obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  const obgl::CDX9Surface* target = device != nullptr ? device->CurrentRenderSurface() : nullptr;
  if (target == nullptr || target->Viewport().width <= 0 || target->Viewport().height <= 0)
    return false;
  // The y axis is flipped, since pixels count downwards. At 800 by 600, pixel (0, 0) gives (-1,
  // 1), (400, 300) gives (0, 0), and x = 799 gives 0.9975, just short of the edge.
  const int32_t w = target->Viewport().width;
  const int32_t h = target->Viewport().height;
  *out = Vector4{float(x - w / 2) / float(w) * 2.0f, float(h - h / 2 - y) / float(h) * 2.0f, 0.0f,
                 1.0f};
  return true;
}

// Packs two corners into one vector: x and y are the top left, z and w the bottom right, so w is
// no divisor here.
bool ScreenRectToNdc(const gfx9::RECT& rect, Vector4* out) {
  Vector4 topLeft{};
  Vector4 bottomRight{};
  if (!ScreenToNdc(rect.left, rect.top, &topLeft) ||
      !ScreenToNdc(rect.right, rect.bottom, &bottomRight))
    return false;
  *out = Vector4{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  return true;
}

bool ScreenRectToNdc(const void* /*caller*/, const gfx9::RECT& rect, Vector4* out) {
  return ScreenRectToNdc(rect, out);
}

bool ScreenPointToRay(const obgl::S_CAMERA& camera, int32_t x, int32_t y, Vector4* outPoint,
                      Vector4* outDirection) {
  Vector4 p{};
  if (!ScreenToNdc(x, y, &p)) return false;
  // The near plane's depth in the projection's convention, so the point lies on it.
  if ((obgl::GetProjectionConvention() & obgl::kDepthZeroToOne) == 0) p.z = -1.0f;
  Matrix44 inverseProjection{};
  // The inverse comes back null for a matrix that cannot be inverted, and then there is no ray.
  if (gfx9::D3DXMatrixInverse(&inverseProjection, nullptr, &camera.projectionMatrix) == nullptr)
    return false;
  Vector4 view = TransformRowVector(p, inverseProjection);
  // Undoes the perspective scaling, so the point is a true view-space position with w = 1.
  if (view.w != 0.0f) view = Vector4{view.x / view.w, view.y / view.w, view.z / view.w, 1.0f};
  const float length = std::sqrt(view.x * view.x + view.y * view.y + view.z * view.z);
  // The eye is the origin of view space, so the point's own position, normalised, is the
  // direction. Its w of 0 keeps the camera's translation out of it below, while the point's w of 1
  // lets it in.
  const Vector4 direction = length > 0.0f
                                ? Vector4{view.x / length, view.y / length, view.z / length, 0.0f}
                                : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
  Matrix44 inverseView{};
  MakeInverseFrameMatrix(&inverseView, camera.viewMatrix);
  *outPoint = TransformRowVector(view, inverseView);
  *outDirection = TransformRowVector(direction, inverseView);
  return true;
}

// Transposes the rotation and turns the negated translation into the frame's axes. This is the
// inverse only while the three axes are unit length and at right angles; a scaled frame would come
// out wrong. Without rotation, a translation of (1, 2, 3) becomes (-1, -2, -3). The local matrix
// lets out be the frame itself.
void MakeInverseFrameMatrix(Matrix44* out, const Matrix44& frame) {
  Matrix44 m{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m.m[i][j] = frame.m[j][i];
    m.m[3][i] = -(frame.m[3][0] * frame.m[i][0] + frame.m[3][1] * frame.m[i][1] +
                  frame.m[3][2] * frame.m[i][2]);
  }
  m.m[3][3] = 1.0f;
  *out = m;
}

int32_t CompareTag4(const void* a, const void* b) {
  const auto* p = static_cast<const unsigned char*>(a);
  const auto* q = static_cast<const unsigned char*>(b);
  for (int i = 0; i < 4; ++i) {
    // Bytes compare as signed, unlike memcmp: 0x80 counts as -128 and sorts before 0x7F. A zero
    // byte does not end the comparison.
    const int32_t d = int32_t(static_cast<signed char>(p[i])) - static_cast<signed char>(q[i]);
    if (d != 0) return d;
  }
  return 0;
}

gfx9::HRESULT SaveScreenshot(gfx9::IDirect3DDevice9* device, const char* path,
                             bool /*fromFrontBuffer*/, gfx9::D3DXIMAGE_FILEFORMAT fileFormat) {
  if (device == nullptr || path == nullptr) return gfx9::D3DERR_INVALIDCALL;
  gfx9::IDirect3DSurface9* surface = nullptr;
  const gfx9::HRESULT got =
      device->GetBackBuffer(0, 0, gfx9::D3DBACKBUFFER_TYPE::D3DBACKBUFFER_TYPE_MONO, &surface);
  // A success code without a surface is turned into a failure, so the caller need only test the
  // result.
  if (got < 0 || surface == nullptr) return got < 0 ? got : gfx9::E_FAIL;
  const gfx9::HRESULT saved =
      gfx9::D3DXSaveSurfaceToFileA(path, fileFormat, surface, nullptr, nullptr);
  // GetBackBuffer added a reference, which is given back whether or not the save succeeded.
  surface->Release();
  return saved;
}
