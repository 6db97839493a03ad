// Small screen-space helpers of the stage: pixels to normalised device coordinates of the
// current render target, the world ray under a pixel, the inverse of a rigid frame, the
// comparison of four-byte tags and the screenshot of the back buffer.
#pragma once

#include <cstdint>

#include "engine/math/matrix_builders.h"
#include "platform/gfx9/image_writer.h"
#include "platform/gfx9/types.h"

namespace obgl {
struct S_CAMERA;
}
namespace gfx9 {
class IDirect3DDevice9;
}

// Pixel (x, y) of the current render target's viewport (w x h) as normalised device
// coordinates: ((x - floor(w / 2)) / w x 2, ((h - floor(h / 2)) - y) / h x 2, 0, 1). False,
// out unchanged, while no render target is bound.
bool ScreenToNdc(int32_t x, int32_t y, Vector4* out);
// The rectangle (left, top, right, bottom) in pixels as (left, top, right, bottom) in
// normalised device coordinates, both corners through ScreenToNdc.
bool ScreenRectToNdc(const gfx9::RECT& rect, Vector4* out);
// The same for the callers that pass their own object first; it is not read.
bool ScreenRectToNdc(const void* caller, const gfx9::RECT& rect, Vector4* out);
// The world point on the camera's near plane under the pixel and the unit direction (w 0)
// from the eye through it. False while no render target is bound.
bool ScreenPointToRay(const obgl::S_CAMERA& camera, int32_t x, int32_t y, Vector4* outPoint,
                      Vector4* outDirection);
// The inverse of a rigid frame whose rows 0..2 are its axes and row 3 its position: the
// axes transposed, the last row minus the position projected on each axis.
void MakeInverseFrameMatrix(Matrix44* out, const Matrix44& frame);
// 0 when the four bytes agree, else the difference of the first differing bytes taken as
// signed characters.
int32_t CompareTag4(const void* a, const void* b);

// Saves back buffer 0 of swap chain 0 as an image file (format 0 BMP, 1 JPEG) and answers
// the saving's result, or the error of the surface call that failed. The front buffer and
// the desktop size have no meaning here: with fromFrontBuffer the back buffer is saved as
// well. An existing file is never overwritten (E_FAIL).
gfx9::HRESULT SaveScreenshot(gfx9::IDirect3DDevice9* device, const char* path, bool fromFrontBuffer,
                             gfx9::D3DXIMAGE_FILEFORMAT fileFormat);
