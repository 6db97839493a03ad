// The graphics device's 2D batch: quads, triangles and lines appended to one dynamic vertex
// buffer and one dynamic index buffer and drawn with one call per batch; 2D stream sets.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#include "engine/core/critical_section.h"
#include "engine/gfx/device_tables.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/stream_set_2d.h"

namespace obgl {

using namespace gfx9;
using namespace gfxtables;

namespace {

// Four position floats (16 bytes), a packed colour (4) and two texture coordinates (8).
// Set2DVertex and CDX92DStreamset::AddVertex both write this layout by hand, so a change here must
// be made in both.
constexpr uint32_t kVertexSize = 28;
constexpr uint32_t kVertexCapacity = 1024;
// Quads need the most indices per vertex, 6 for 4, so 1024 / 4 * 6 = 1536 indices cover a full
// vertex buffer. PrepareAppend relies on this: it tests only the vertex count.
constexpr uint32_t kIndexCapacity = 1536;
// A batch that would start beyond this vertex goes back to the start of both buffers, so a batch
// is not opened on a short tail.
constexpr int32_t kRestartVertex = 959;
constexpr int32_t kLineList = static_cast<int32_t>(D3DPRIMITIVETYPE::D3DPT_LINELIST);
constexpr int32_t kTriangleList = static_cast<int32_t>(D3DPRIMITIVETYPE::D3DPT_TRIANGLELIST);
constexpr uint64_t kDigestBasis = 0xCBF29CE484222325ull;  // the FNV-1a offset basis
// Bounds that hold every pixel of any target.
constexpr int32_t kBoundsReach = 1 << 30;

// The sum is made in 64 bits and held within the reach, so moving a bound already at 1 << 30 by a
// viewport offset leaves it there instead of overflowing.
int32_t SaturatedAdd(int32_t a, int32_t b) {
  return int32_t(std::clamp(int64_t(a) + b, -int64_t(kBoundsReach), int64_t(kBoundsReach)));
}

// The pixels a 2D primitive may touch: its corners' box, a pixel wider on every side (the 2D
// batch's half-pixel shift and a line's pixel).
RECT PrimitiveBounds(const S_DX9_GD_POINT2* points, uint32_t count) {
  // Needs at least one point, since the box starts as the first of them.
  float left = points[0].x, top = points[0].y, right = left, bottom = top;
  for (uint32_t i = 1; i < count; ++i) {
    left = std::min(left, points[i].x);
    top = std::min(top, points[i].y);
    right = std::max(right, points[i].x);
    bottom = std::max(bottom, points[i].y);
  }
  const auto bound = [](float v, float add) {
    // A NaN edge opens the box to the full reach on its side, so the primitive counts as touching
    // the clip rather than being dropped. It also keeps NaN out of the integer conversion, which
    // is undefined for it.
    if (std::isnan(v)) return add < 0.0f ? -kBoundsReach : kBoundsReach;
    // Clamped before the cast, because converting a float beyond the int range is undefined. The
    // reach is a power of two, so it is exact as a float.
    return int32_t(std::clamp(v + add, -float(kBoundsReach), float(kBoundsReach)));
  };
  // Rounds outwards before widening: x from 10.25 to 20.5 gives left 10 - 1 = 9 and right 21 + 1 =
  // 22.
  return RECT{bound(std::floor(left), -1.0f), bound(std::floor(top), -1.0f),
              bound(std::ceil(right), 1.0f), bound(std::ceil(bottom), 1.0f)};
}

struct PixelModeOps {
  DWORD colour;
  DWORD alpha;
};
// Indexed by pixel mode 0 to 4. Mode 0 ignores the texture and leaves the vertex colour, 1 and 2
// modulate the colour alone, 3 and 4 modulate alpha as well, and the even modes above 0 double the
// result. Mode 5, the pixel shader, has no row and is handled in ApplyStage0PixelMode.
constexpr PixelModeOps kPixelModes[5] = {{D3DTOP_DISABLE, D3DTOP_DISABLE},
                                         {D3DTOP_MODULATE, D3DTOP_DISABLE},
                                         {D3DTOP_MODULATE2X, D3DTOP_DISABLE},
                                         {D3DTOP_MODULATE, D3DTOP_MODULATE},
                                         {D3DTOP_MODULATE2X, D3DTOP_MODULATE2X}};

}  // namespace

// Switches the device to 2D drawing and fails when there is no current set or 2D is already on, so
// calls do not nest. Depth, culling and clip planes are turned off on the device directly while
// m_zEnable, m_zWrite, m_cull and m_clipPlaneWord keep the wanted 3D values, from which End2D
// restores them.
bool CDX9GraphicsDevice::Begin2D() {
  if (!CurrentSet() || m_2dMode) return false;
  m_2dMode = true;
  m_2dStreamsDirty = true;
  // Starting at vertex 0 makes the first PrepareAppend lock with DISCARD, whatever the previous 2D
  // section left in the buffers.
  m_firstVertex = 0;
  m_firstIndex = 0;
  IDirect3DDevice9* d = m_d3dDevice;
  if (m_pixelShader) {
    FlushIfLocked();
    SetPixelShader(nullptr);
  }
  m_2dBoundPixelShader = nullptr;
  if (HasDepthTarget()) {
    // The suspended flag, not m_zEnable, tells End2D that depth testing was turned off here, and
    // the applied flag follows what the device now holds.
    if (m_zEnable && !m_zEnableSuspended) {
      d->SetRenderState(D3DRENDERSTATETYPE::D3DRS_ZENABLE, 0);
      m_zEnableSuspended = true;
      m_appliedZEnable = false;
    }
    if (m_zWrite && !m_zWriteSuspended) {
      d->SetRenderState(D3DRENDERSTATETYPE::D3DRS_ZWRITEENABLE, 0);
      m_zWriteSuspended = true;
      m_appliedZWrite = false;
    }
  }
  if (m_cull != D3DCULL_NONE) d->SetRenderState(D3DRENDERSTATETYPE::D3DRS_CULLMODE, D3DCULL_NONE);
  if (m_clipPlaneWord) d->SetRenderState(D3DRENDERSTATETYPE::D3DRS_CLIPPLANEENABLE, 0);
  d->SetTextureStageState(0, D3DTEXTURESTAGESTATETYPE::D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTEXTURESTAGESTATETYPE::D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTEXTURESTAGESTATETYPE::D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTEXTURESTAGESTATETYPE::D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  // With a 2D vertex shader the declaration is set once here and no matrices are needed. Without
  // one, the choice between pretransformed and transformed vertices depends on the viewport and is
  // left to Set2DTransform at the first draw.
  SetVertexShader(m_2dVertexShader);
  if (m_2dVertexShader) {
    d->SetVertexDeclaration(m_2dDeclTransformed);
    m_2dTransformDirty = false;
  } else {
    m_2dTransformDirty = true;
  }
  if (m_softwareProcessing != 0) {
    d->SetSoftwareVertexProcessing(0);
    m_softwareProcessing = 0;
  }
  return true;
}

void CDX9GraphicsDevice::End2D() {
  if (!m_2dMode) return;
  // The open batch must be drawn while the 2D states still hold, so this comes before anything is
  // restored.
  FlushIfLocked();
  IDirect3DDevice9* d = m_d3dDevice;
  if (m_clipPlaneWord)
    d->SetRenderState(D3DRENDERSTATETYPE::D3DRS_CLIPPLANEENABLE, ClipMask(m_clipPlaneWord));
  if (m_zEnableSuspended) {
    m_zEnableSuspended = false;
    if (HasDepthTarget()) {
      d->SetRenderState(D3DRENDERSTATETYPE::D3DRS_ZENABLE, 1);
      m_appliedZEnable = true;
    }
  }
  if (m_zWriteSuspended) {
    m_zWriteSuspended = false;
    // The stored value is cleared first so that SetZWriteEnable(true) starts from false, matching
    // the device, instead of finding the value it is asked to set.
    m_zWrite = false;
    SetZWriteEnable(true);
  }
  if (m_cull != D3DCULL_NONE) d->SetRenderState(D3DRENDERSTATETYPE::D3DRS_CULLMODE, m_cull);
  // Batches and stream sets bind their declaration, stream 0 and indices straight on the device,
  // so the 3D bindings are put back from the members, which they left untouched.
  d->SetVertexDeclaration(m_declaration ? m_declaration->D3DDeclaration() : nullptr);
  d->SetStreamSource(0, m_streams[0] ? m_streams[0]->Buffer() : nullptr,
                     static_cast<UINT>(m_offsets[0]), static_cast<UINT>(m_strides[0]));
  d->SetIndices(m_indexStream ? m_indexStream->Buffer() : nullptr);
  m_2dMode = false;
  SetVertexShader(nullptr);
  SetPixelShader(nullptr);
  m_2dBoundPixelShader = nullptr;
}

// Called just before a 2D draw, so the mode that counts is the one in force at the flush, not the
// one when the primitive was appended. Code that changes m_2dPixelMode has to flush the open batch
// first, as DrawSummedRect2D does.
void CDX9GraphicsDevice::ApplyStage0PixelMode(int32_t mode) {
  IDirect3DDevice9* d = m_d3dDevice;
  if (mode == 5) {
    d->SetPixelShader(m_2dPixelShader ? m_2dPixelShader->D3DShader() : nullptr);
    m_2dBoundPixelShader = m_2dPixelShader;
    return;
  }
  // A bound pixel shader replaces the texture stage operations, so it must be removed before they
  // can take effect.
  if (m_2dBoundPixelShader) {
    d->SetPixelShader(nullptr);
    m_2dBoundPixelShader = nullptr;
  }
  // Modes outside the table are held to its ends: -1 acts as 0 and 9 as 4.
  const PixelModeOps& ops = kPixelModes[std::clamp(mode, 0, 4)];
  d->SetTextureStageState(0, D3DTEXTURESTAGESTATETYPE::D3DTSS_COLOROP, ops.colour);
  d->SetTextureStageState(0, D3DTEXTURESTAGESTATETYPE::D3DTSS_ALPHAOP, ops.alpha);
}

// Pretransformed vertices are in target pixels and take no account of the viewport's corner, so
// they serve only a viewport at (0, 0). Any other viewport goes through a world matrix that maps
// its pixels to clip space. With no current surface the empty rectangle takes the pretransformed
// path, so its zero size is never divided by.
void CDX9GraphicsDevice::Set2DTransform() {
  IDirect3DDevice9* d = m_d3dDevice;
  const S_DX9_GD_RECT v = m_currentSurface ? m_currentSurface->m_viewport : S_DX9_GD_RECT{};
  if (v.x != 0 || v.y != 0) {
    d->SetVertexDeclaration(m_2dDeclTransformed);
    const D3DMATRIX identity = IdentityMatrix();
    d->SetTransform(D3DTRANSFORMSTATETYPE::D3DTS_VIEW, &identity);
    d->SetTransform(D3DTRANSFORMSTATETYPE::D3DTS_PROJECTION, &identity);
    D3DMATRIX world{};
    // For a viewport 800 wide and 600 high, x = 0 maps to -1 and x = 800 to 800 * 2 / 800 - 1 = 1,
    // while y = 0 maps to 1 and y = 600 to -1. The y scale is negative because 2D coordinates run
    // downwards.
    world.m[0][0] = 2.0f / static_cast<float>(v.width);
    world.m[1][1] = -2.0f / static_cast<float>(v.height);
    world.m[2][2] = 1.0f;
    world.m[3][0] = -1.0f;
    world.m[3][1] = 1.0f;
    world.m[3][3] = 1.0f;
    d->SetTransform(D3DTRANSFORMSTATETYPE::D3DTS_WORLD, &world);
    d->SetRenderState(D3DRENDERSTATETYPE::D3DRS_VERTEXBLEND, 0);
    d->SetRenderState(D3DRENDERSTATETYPE::D3DRS_LIGHTING, 0);
    m_lighting = false;
    d->SetRenderState(D3DRENDERSTATETYPE::D3DRS_COLORVERTEX, 1);
  } else {
    d->SetVertexDeclaration(m_2dDeclPretransformed);
  }
  m_2dTransformDirty = false;
}

// Draws the open batch with one call and moves the buffer positions past it. A non-null
// m_2dVertexLock is what marks a batch as open, so without one there is nothing to do.
void CDX9GraphicsDevice::Flush2DBatch() {
  if (!m_2dVertexLock) return;
  if (m_targetsDirty) ApplyRenderTargets();
  // Lines carry no texture coordinates of their own, so they are drawn with mode 0, the plain
  // vertex colour, whatever mode is set.
  ApplyStage0PixelMode(m_pendingType == kLineList ? 0 : m_2dPixelMode);
  // Direct3D does not draw from a locked buffer, so both are unlocked before the draw call.
  m_2dVertexBuffer->Unlock();
  m_2dIndexBuffer->Unlock();
  m_2dVertexLock = nullptr;
  m_2dIndexLock = nullptr;
  if (m_2dTransformDirty) Set2DTransform();
  if (m_2dStreamsDirty) {
    m_d3dDevice->SetIndices(m_2dIndexBuffer);
    m_d3dDevice->SetStreamSource(0, m_2dVertexBuffer, 0, kVertexSize);
    m_2dStreamsDirty = false;
  }
  // The base vertex is 0 because the appended indices already count from the start of the buffer.
  // m_firstVertex only gives the lowest vertex used, and m_firstIndex the place to start reading.
  m_d3dDevice->DrawIndexedPrimitive(
      static_cast<D3DPRIMITIVETYPE>(m_pendingType), 0, static_cast<UINT>(m_firstVertex),
      static_cast<UINT>(m_pendingVertices), static_cast<UINT>(m_firstIndex),
      static_cast<UINT>(m_pendingPrimitives));
  // The next batch begins behind the vertices just submitted. That keeps the promise made by the
  // NOOVERWRITE lock not to touch data the device may still be reading.
  m_firstIndex += m_pendingIndices;
  m_firstVertex += m_pendingVertices;
  ++m_drawCalls2D;
  m_pendingPrimitives = m_pendingVertices = m_pendingIndices = 0;
}

// Makes sure a batch of this primitive type is open with room for one more primitive. `limit` is
// the highest vertex index at which the primitive may start: 1021 for a triangle, as 1021 + 3 =
// 1024. On false nothing is locked and the caller must not write.
bool CDX9GraphicsDevice::PrepareAppend(uint32_t limit, int32_t type) {
  if (!m_2dVertexBuffer || !m_2dIndexBuffer) return false;
  const int32_t next = m_firstVertex + m_pendingVertices;
  if (next > static_cast<int32_t>(limit) || m_pendingType != type) {
    FlushIfLocked();
    m_pendingType = type;
  }
  if (m_2dVertexLock) return true;
  void* vertices = nullptr;
  void* indices = nullptr;
  DWORD flags = D3DLOCK_NOOVERWRITE;
  // Reuses the space behind the last batch until little is left, then takes fresh buffers with
  // DISCARD. A batch closed for want of room always ends up here: first vertex 900 with 120
  // pending gives 1020, over a quad's 1018, the flush moves m_firstVertex to 1020, and that is
  // above 959. Both positions go back together, or the index buffer could run out.
  if (m_firstVertex == 0 || m_firstVertex > kRestartVertex) {
    m_firstVertex = 0;
    m_firstIndex = 0;
    flags = D3DLOCK_DISCARD;
  }
  // Locks from the first free vertex to the end of the buffer, so the batch can grow without
  // another lock.
  const UINT vOffset = static_cast<UINT>(m_firstVertex) * kVertexSize;
  const UINT iOffset = static_cast<UINT>(m_firstIndex) * 2;
  if (FAILED(m_2dVertexBuffer->Lock(vOffset, kVertexCapacity * kVertexSize - vOffset, &vertices,
                                    flags)))
    return false;
  if (FAILED(m_2dIndexBuffer->Lock(iOffset, kIndexCapacity * 2 - iOffset, &indices, flags))) {
    // Both buffers are locked or neither is. The lock members are set only after both succeed, so
    // a failed attempt leaves no batch marked as open.
    m_2dVertexBuffer->Unlock();
    return false;
  }
  m_2dVertexLock = static_cast<uint8_t*>(vertices);
  m_2dIndexLock = static_cast<uint16_t*>(indices);
  return true;
}

void CDX9GraphicsDevice::Set2DVertex(uint32_t index, float x, float y, float z, uint32_t colour,
                                     float u, float v) {
  const float values[4] = {x, y, z, 1.0f};
  // The lock pointer already stands at m_firstVertex, so only the pending count and `index`, the
  // vertex's place within its primitive, are added. Callers raise m_pendingVertices after writing
  // the whole primitive.
  uint8_t* p = m_2dVertexLock +
               static_cast<size_t>(m_pendingVertices + static_cast<int32_t>(index)) * kVertexSize;
  std::memcpy(p, values, 16);
  const uint32_t d3dColour = ToD3DColour(colour);
  std::memcpy(p + 16, &d3dColour, 4);
  const float uv[2] = {u, v};
  std::memcpy(p + 20, uv, 8);
}

// Applies only while drawing to the first colour surface of the back buffer set; for any other
// target it returns false and the primitive is drawn. With the clip on and no rectangles in it,
// everything counts as outside.
bool CDX9GraphicsDevice::IsOutsideDrawClip(const S_DX9_GD_POINT2* points, uint32_t count) const {
  if (!m_drawClipOn || m_currentSurface == nullptr || m_backBufferSet.count == 0 ||
      m_currentSurface != m_backBufferSet.colours[0])
    return false;
  // A viewport away from the corner moves the 2D coordinates with it (Set2DTransform).
  RECT bounds = PrimitiveBounds(points, count);
  const S_DX9_GD_RECT& viewport = m_currentSurface->m_viewport;
  bounds.left = SaturatedAdd(bounds.left, viewport.x);
  bounds.right = SaturatedAdd(bounds.right, viewport.x);
  bounds.top = SaturatedAdd(bounds.top, viewport.y);
  bounds.bottom = SaturatedAdd(bounds.bottom, viewport.y);
  return std::none_of(m_drawClip.Rects().begin(), m_drawClip.Rects().end(),
                      [&bounds](const RECT& r) {
                        // The comparisons are strict, so rectangles that only share an edge do not
                        // overlap.
                        return bounds.left < r.right && r.left < bounds.right &&
                               bounds.top < r.bottom && r.top < bounds.bottom;
                      });
}

// Corners come in rows: top left, top right, bottom left, bottom right. The result is true when
// the quad was appended, lies outside the draw clip or was only digested, and false when no batch
// could be opened.
bool CDX9GraphicsDevice::DrawQuad2D(const S_DX9_GD_POINT2* corners, const S_DX9_GD_POINT2* uvs,
                                    const uint32_t* colours, float z) {
  // The digest comes before the clip test, so the same drawing gives the same digest whatever the
  // clip is.
  if (m_digestOn) {
    MixDigestPrimitive(kTriangleList, corners, uvs, colours, 4, z);
    if (m_digestDry) return true;
  }
  if (IsOutsideDrawClip(corners, 4)) return true;
  if (!PrepareAppend(1018, kTriangleList)) return false;
  for (uint32_t i = 0; i < 4; ++i) {
    // Direct3D 9 puts pixel centres at whole coordinates, so the half-pixel shift lines the texels
    // up with the pixels they cover.
    Set2DVertex(i, corners[i].x - 0.5f, corners[i].y - 0.5f, z, colours[i], uvs[i].x, uvs[i].y);
  }
  // Read after PrepareAppend, which may have moved m_firstVertex back to 0. With base 8 the two
  // triangles are 8, 10, 11 and 8, 11, 9, sharing the diagonal from top left to bottom right.
  const auto base = static_cast<uint16_t>(m_firstVertex + m_pendingVertices);
  const uint16_t six[6] = {base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3),
                           base, static_cast<uint16_t>(base + 3), static_cast<uint16_t>(base + 1)};
  std::memcpy(m_2dIndexLock + m_pendingIndices, six, sizeof six);
  m_pendingVertices += 4;
  m_pendingIndices += 6;
  m_pendingPrimitives += 2;
  return true;
}

bool CDX9GraphicsDevice::DrawQuad2D(const S_DX9_GD_POINT2* corners, const S_DX9_GD_POINT2* uvs,
                                    uint32_t colour, float z) {
  const uint32_t colours[4] = {colour, colour, colour, colour};
  return DrawQuad2D(corners, uvs, colours, z);
}

bool CDX9GraphicsDevice::DrawRect2D(float left, float top, float right, float bottom, float u0,
                                    float v0, float u1, float v1, uint32_t colour, float z) {
  const S_DX9_GD_POINT2 corners[4] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
  const S_DX9_GD_POINT2 uvs[4] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
  return DrawQuad2D(corners, uvs, colour, z);
}

bool CDX9GraphicsDevice::DrawRect2D(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                    float u0, float v0, float u1, float v1, uint32_t colour,
                                    float z) {
  return DrawRect2D(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                    static_cast<float>(bottom), u0, v0, u1, v1, colour, z);
}

bool CDX9GraphicsDevice::DrawRect2DColours(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                           float u0, float v0, float u1, float v1,
                                           uint32_t topColour, uint32_t bottomColour, float z) {
  const auto l = static_cast<float>(left), t = static_cast<float>(top);
  const auto r = static_cast<float>(right), b = static_cast<float>(bottom);
  const S_DX9_GD_POINT2 corners[4] = {{l, t}, {r, t}, {l, b}, {r, b}};
  const S_DX9_GD_POINT2 uvs[4] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
  // Colours follow the corner order, top pair then bottom pair, which gives a vertical gradient.
  const uint32_t colours[4] = {topColour, topColour, bottomColour, bottomColour};
  return DrawQuad2D(corners, uvs, colours, z);
}

// Works as DrawQuad2D does, with three vertices and one index for each.
bool CDX9GraphicsDevice::DrawTriangle2D(const S_DX9_GD_POINT2* points, const S_DX9_GD_POINT2* uvs,
                                        const uint32_t* colours, float z) {
  if (m_digestOn) {
    MixDigestPrimitive(kTriangleList, points, uvs, colours, 3, z);
    if (m_digestDry) return true;
  }
  if (IsOutsideDrawClip(points, 3)) return true;
  if (!PrepareAppend(1021, kTriangleList)) return false;
  for (uint32_t i = 0; i < 3; ++i) {
    Set2DVertex(i, points[i].x - 0.5f, points[i].y - 0.5f, z, colours[i], uvs[i].x, uvs[i].y);
  }
  const auto base = static_cast<uint16_t>(m_firstVertex + m_pendingVertices);
  const uint16_t three[3] = {base, static_cast<uint16_t>(base + 1),
                             static_cast<uint16_t>(base + 2)};
  std::memcpy(m_2dIndexLock + m_pendingIndices, three, sizeof three);
  m_pendingVertices += 3;
  m_pendingIndices += 3;
  m_pendingPrimitives += 1;
  return true;
}

bool CDX9GraphicsDevice::DrawLine2D(float x0, float y0, float x1, float y1, uint32_t colour,
                                    float z) {
  const S_DX9_GD_POINT2 ends[2] = {{x0, y0}, {x1, y1}};
  if (m_digestOn) {
    // The digest gets zero texture coordinates, the same values the vertices are given below.
    const S_DX9_GD_POINT2 uvs[2] = {};
    const uint32_t colours[2] = {colour, colour};
    MixDigestPrimitive(kLineList, ends, uvs, colours, 2, z);
    if (m_digestDry) return true;
  }
  if (IsOutsideDrawClip(ends, 2)) return true;
  if (!PrepareAppend(1022, kLineList)) return false;
  // Line ends are not shifted by half a pixel as filled shapes are, so whole coordinates stay on
  // pixel centres.
  Set2DVertex(0, x0, y0, z, colour, 0.0f, 0.0f);
  Set2DVertex(1, x1, y1, z, colour, 0.0f, 0.0f);
  const auto base = static_cast<uint16_t>(m_firstVertex + m_pendingVertices);
  const uint16_t two[2] = {base, static_cast<uint16_t>(base + 1)};
  std::memcpy(m_2dIndexLock + m_pendingIndices, two, sizeof two);
  m_pendingVertices += 2;
  m_pendingIndices += 2;
  m_pendingPrimitives += 1;
  return true;
}

// Draws the sum of several textures in one pass, using one texture stage for each. It returns
// false without touching any state outside 2D mode, while a digest is being made, for a count of 0
// or above kMaxSummedTextures2D, and for modes without a modulate operation (0 and 5).
bool CDX9GraphicsDevice::DrawSummedRect2D(const S_DX9_GD_TEX_RECORD* const* textures,
                                          uint32_t count, float left, float top, float right,
                                          float bottom, float u0, float v0, float u1, float v1) {
  const int32_t mode = m_2dPixelMode;
  if (!m_2dMode || m_digestOn || count == 0 || count > kMaxSummedTextures2D || mode < 1 || mode > 4)
    return false;
  using enum D3DTEXTURESTAGESTATETYPE;
  // Primitives already waiting must be drawn before the textures and stages change under them.
  FlushIfLocked();
  IDirect3DDevice9* d = m_d3dDevice;
  // Modes 3 and 4 sum alpha along with colour, and modes 2 and 4 end in a doubling.
  const bool alpha = mode >= 3, doubled = mode == 2 || mode == 4;
  const auto setStage = [d](uint32_t stage, DWORD colourOp, DWORD alphaOp, DWORD arg1, DWORD arg2,
                            DWORD coordinates) {
    d->SetTextureStageState(stage, D3DTSS_COLOROP, colourOp);
    d->SetTextureStageState(stage, D3DTSS_COLORARG1, arg1);
    d->SetTextureStageState(stage, D3DTSS_COLORARG2, arg2);
    d->SetTextureStageState(stage, D3DTSS_ALPHAOP, alphaOp);
    d->SetTextureStageState(stage, D3DTSS_ALPHAARG1, arg1);
    d->SetTextureStageState(stage, D3DTSS_ALPHAARG2, arg2);
    d->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, coordinates);
  };
  for (uint32_t i = 0; i < count; ++i) SetTexture(i, textures[i]);
  // Stage 0 modulates without doubling; each later stage adds its texture; the doubling, where
  // the mode has one, comes last.
  for (uint32_t i = 1; i < count; ++i)
    setStage(i, D3DTOP_ADD, alpha ? D3DTOP_ADD : D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, 0);
  uint32_t stages = count;
  // Doubling the sum equals summing doubled textures, as long as nothing saturates: in mode 2,
  // texels of 0.2 and 0.25 add to 0.45 and come out as 0.9, the same as 0.4 + 0.5. The vertex
  // colour is white, so modulating by it changes nothing but the factor of two.
  if (doubled) {
    setStage(stages, D3DTOP_MODULATE2X, alpha ? D3DTOP_MODULATE2X : D3DTOP_DISABLE, D3DTA_CURRENT,
             D3DTA_DIFFUSE, 0);
    ++stages;
  }
  // Ends the chain after the last stage in use. Three textures in mode 4 fill stages 0 to 3, so
  // stage 4 is disabled.
  if (stages < kTextureStageCount) d->SetTextureStageState(stages, D3DTSS_COLOROP, D3DTOP_DISABLE);
  // ApplyStage0PixelMode reads this at the flush and sets stage 0 to the undoubled mode. The flush
  // after the draw must therefore come before the caller's mode is put back, or stage 0 would
  // double as well.
  m_2dPixelMode = alpha ? 3 : 1;
  const bool drawn = DrawRect2D(left, top, right, bottom, u0, v0, u1, v1, 0xFFFFFFFFu, 0.0f);
  FlushIfLocked();
  m_2dPixelMode = mode;
  // The later stages back at their start-up states, empty.
  for (uint32_t i = 1; i < stages; ++i)
    setStage(i, D3DTOP_DISABLE, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, i);
  // Stage 0 keeps the first texture; only the added stages are emptied.
  for (uint32_t i = 1; i < count; ++i) SetTexture(i, nullptr);
  return drawn;
}

// Returns a set holding one reference, or null on bad arguments, lack of memory or a failed buffer
// creation. The object is built by placement new in memory from the engine's allocator, so it must
// be ended by an explicit destructor call and a Free, as the failure path here and Destroy do.
CDX92DStreamset* CDX9GraphicsDevice::Create2DStreamset(int32_t layout, int32_t vertexCount,
                                                       int32_t usageKind) {
  if ((usageKind != 0 && usageKind != 1) || vertexCount <= 0 || !m_d3dDevice) return nullptr;
  void* memory = m_allocator->AllocateZeroed(sizeof(CDX92DStreamset), kDeviceTag);
  if (!memory) return nullptr;
  auto* set = new (memory) CDX92DStreamset();
  set->m_allocator = m_allocator;
  set->m_layout = layout;
  set->m_vertexCount = vertexCount;
  set->m_usageKind = usageKind;
  // Layouts 3 to 7 get the same half-pixel shift as the batch's quads and triangles, applied in
  // AddVertex.
  if (layout >= 3 && layout <= 7) set->m_offsetX = set->m_offsetY = 0.5f;
  set->SetRefCount(1);
  S_DX9_GD_HOOK_PARAMS p;
  p.device = m_d3dDevice;
  p.words[0] = static_cast<uint32_t>(layout);
  p.words[1] = static_cast<uint32_t>(vertexCount);
  p.words[2] = static_cast<uint32_t>(usageKind);
  void* out = nullptr;
  if (FAILED(CallHook(CreationHookSlot::StreamsetVertexBuffer, &out, p))) {
    set->~CDX92DStreamset();
    m_allocator->Free(memory);
    return nullptr;
  }
  set->m_buffer = static_cast<IDirect3DVertexBuffer9*>(out);
  // Sets of kind 1 are linked into the device's list under the device lock, and Destroy takes them
  // out again. The set is linked only once its buffer exists.
  if (usageKind == 1) {
    CScopedLock lock(true, m_deviceLock);
    set->m_next = m_streamsets;
    m_streamsets = set;
  }
  return set;
}

void CDX9GraphicsDevice::DrawStreamset(CDX92DStreamset* set, int32_t start, int32_t count) {
  if (!set || !set->m_buffer) return;
  if (m_digestOn) {
    // The vertices in the buffer are not read, so a running count stands for the draw.
    // BeginDrawDigest does not reset it, so drawings that contain a stream set differ from one
    // digest to the next and are not taken for unchanged. For the same reason the recorded bounds
    // cover the full reach.
    ++m_digestStreamsetDraws;
    MixDigest(&m_digestStreamsetDraws, sizeof m_digestStreamsetDraws);
    if (m_digestDrawn != nullptr)
      m_digestDrawn->push_back(
          {m_digestState, RECT{-kBoundsReach, -kBoundsReach, kBoundsReach, kBoundsReach}});
    if (m_digestDry) return;
  }
  // Draws what the batch holds first, so that primitives and stream sets appear in the order of
  // their calls.
  FlushIfLocked();
  if (m_targetsDirty) ApplyRenderTargets();
  ApplyStage0PixelMode(m_2dPixelMode);
  if (m_2dTransformDirty) Set2DTransform();
  m_d3dDevice->SetStreamSource(0, set->m_buffer, 0, kVertexSize);
  // Layout 6 is a list of separate quads drawn through a shared index buffer. `start` is the base
  // vertex, so the indices can be read from 0 for any start. Each whole group of four vertices
  // gives two triangles: 10 vertices give 10 / 4 * 2 = 4.
  if (set->m_layout == 6) {
    m_d3dDevice->SetIndices(m_quadIndexBuffer);
    m_d3dDevice->DrawIndexedPrimitive(D3DPRIMITIVETYPE::D3DPT_TRIANGLELIST, start, 0,
                                      static_cast<UINT>(count), 0,
                                      static_cast<UINT>(count / 4 * 2));
  } else {
    // Layout 7 is a strip of quads: whole pairs of triangles only.
    const bool quadStrip = set->m_layout == 7;
    // A strip of n vertices has n - 2 triangles, and clearing the low bit drops an unpaired one: 7
    // vertices give 5, then 4. A count below 2 goes negative and is raised to 0 at the draw.
    const int32_t primitives = quadStrip ? (count - 2) & ~1 : PrimitiveCount(set->m_layout, count);
    const auto layout = static_cast<uint32_t>(set->m_layout);
    const auto type = quadStrip ? D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP
                                : static_cast<D3DPRIMITIVETYPE>(Lookup(kPrimitive, layout));
    m_d3dDevice->DrawPrimitive(type, static_cast<UINT>(start),
                               static_cast<UINT>(std::max(0, primitives)));
  }
  ++m_drawCalls2D;
  // Stream 0 now holds the set's buffer, so the next batch must bind its own again.
  m_2dStreamsDirty = true;
}

bool CDX92DStreamset::Lock(int32_t count) {
  if (!m_buffer || m_lock || count >= m_vertexCount || count < 0) return false;
  void* data = nullptr;
  if (FAILED(m_buffer->Lock(0, static_cast<UINT>(count) * kVertexSize, &data, 0))) return false;
  // m_lock is both the sign that the set is locked and the write position that AddVertex moves
  // along.
  m_lock = static_cast<uint8_t*>(data);
  return true;
}

// Appends one vertex at the write position and does nothing on an unlocked set. The caller must
// add no more vertices than it asked Lock for.
void CDX92DStreamset::AddVertex(float x, float y, float u, float v, uint32_t colour, float z) {
  if (!m_lock) return;
  const float position[4] = {x - m_offsetX, y - m_offsetY, z, 1.0f};
  std::memcpy(m_lock, position, 16);
  const uint32_t d3dColour = ToD3DColour(colour);
  std::memcpy(m_lock + 16, &d3dColour, 4);
  const float uv[2] = {u, v};
  std::memcpy(m_lock + 20, uv, 8);
  m_lock += kVertexSize;
}

void CDX92DStreamset::Unlock() {
  // A null position means there is no lock, so a second call does nothing, and Destroy can call
  // this without checking.
  if (!m_lock) return;
  m_buffer->Unlock();
  m_lock = nullptr;
}

// The set leaves the device's list before its buffer is released, so the list does not lead to a
// set half taken apart. The allocator is copied out first because the member is gone once the
// destructor has run. The pointer must not be used afterwards.
void CDX92DStreamset::Destroy() {
  CDX9GraphicsDevice* device = CDX9GraphicsDevice::GetDevice();
  if (m_usageKind == 1 && device) device->Unlist(device->m_streamsets, this);
  Unlock();
  if (m_buffer) m_buffer->Release();
  IMemoryAllocator* allocator = m_allocator;
  this->~CDX92DStreamset();
  allocator->Free(this);
}

// ---- Drawing digest --------------------------------------------------------------------------

void CDX9GraphicsDevice::BeginDrawDigest(bool dry, std::vector<S_DX9_GD_DRAWN>* drawn) {
  // Starts recording what is drawn. m_digest covers the whole sequence, while m_digestState holds
  // only what MixDigest adds and is the starting point for each primitive's own digest. In a dry
  // run the draw calls stop after digesting. `drawn` may be null; otherwise it is emptied and must
  // stay alive until EndDrawDigest lets go of it.
  m_digestOn = true;
  m_digestDry = dry;
  m_digest = kDigestBasis;
  m_digestState = kDigestBasis;
  m_digestDrawn = drawn;
  m_digestConstants.clear();
  if (drawn != nullptr) drawn->clear();
  // Textures and scissor left from earlier drawing must not count, so each is ignored until it is
  // set during this digest.
  m_digestTextureSet[0] = m_digestTextureSet[1] = false;
  m_digestScissorSet = false;
}

uint64_t CDX9GraphicsDevice::EndDrawDigest() {
  m_digestOn = false;
  m_digestDry = false;
  m_digestDrawn = nullptr;
  return m_digest;
}

// The digest is only compared within a run (is this frame's drawing the last one's?), and
// every primitive of every frame goes through it: it takes eight bytes a step.
namespace {

uint64_t MixDigestWord(uint64_t digest, uint64_t word) {
  // Multiplying carries changes only towards the higher bits, so the shift afterwards folds the
  // high bits back into the low ones. The result depends on the order of the words.
  digest = (digest ^ word) * 0x9E3779B97F4A7C15ull;
  return digest ^ (digest >> 29);
}

// A value of up to eight bytes as one step: a whole word, or a shorter value above its length
// (which keeps a short value apart from a zero-padded one). The size is known here, so the
// copy is a plain load, not a call per field.
template <typename T>
uint64_t DigestWord(const T& value) {
  // The size limit lets every shorter value fit above the length byte, and plain copying of the
  // bytes needs a trivially copyable type.
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 8);
  // The length sits in the low byte. On a little-endian machine the float 1.0 becomes
  // 0x3F80000004: its four bytes 0x3F800000 above the length 4.
  uint64_t word = sizeof(T);
  if constexpr (sizeof(T) == 8)
    std::memcpy(&word, &value, 8);
  else
    std::memcpy(reinterpret_cast<uint8_t*>(&word) + 1, &value, sizeof(T));
  return word;
}

// Bytes in whole words, a shorter rest above its length.
uint64_t MixDigestBytes(uint64_t digest, const void* bytes, size_t size) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  // Twenty bytes make two whole words and a rest of 4; a size of 0 leaves the digest as it was.
  // Copying with memcpy allows any alignment.
  for (; size >= 8; p += 8, size -= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    digest = MixDigestWord(digest, word);
  }
  if (size > 0) {
    uint64_t word = size;
    std::memcpy(reinterpret_cast<uint8_t*>(&word) + 1, p, size);
    digest = MixDigestWord(digest, word);
  }
  return digest;
}

}  // namespace

void CDX9GraphicsDevice::MixDigest(const void* bytes, size_t size) {
  m_digest = MixDigestBytes(m_digest, bytes, size);
  // Mixed into the state too, so everything passed here also changes the digests of the primitives
  // that follow.
  m_digestState = MixDigestBytes(m_digestState, bytes, size);
}

// The change goes into the overall digest at once but not into m_digestState. Only the latest
// value for each constant is kept in the table, and primitives drawn with the pixel shader mix
// that in, so setting a constant twice leaves their digests depending on the second value alone.
void CDX9GraphicsDevice::MixDigestConstant(gfx9::D3DXHANDLE constant, const void* bytes,
                                           size_t size) {
  const uint64_t value = MixDigestBytes(kDigestBasis, bytes, size);
  m_digest = MixDigestWord(MixDigestWord(m_digest, DigestWord(constant)), value);
  const auto same = [constant](const auto& entry) { return entry.first == constant; };
  if (auto it = std::find_if(m_digestConstants.begin(), m_digestConstants.end(), same);
      it != m_digestConstants.end())
    it->second = value;
  else
    m_digestConstants.emplace_back(constant, value);
}

// Works on a copy of m_digestState, so a primitive's digest depends on its own data and the state
// in force, not on what was drawn before it. Two equal primitives under equal state get equal
// digests, wherever they come in the sequence.
void CDX9GraphicsDevice::MixDigestPrimitive(int32_t type, const S_DX9_GD_POINT2* points,
                                            const S_DX9_GD_POINT2* uvs, const uint32_t* colours,
                                            uint32_t count, float z) {
  uint64_t digest = m_digestState;
  const auto mix = [&digest](const auto& value) {
    digest = MixDigestWord(digest, DigestWord(value));
  };
  mix(type);
  mix(m_2dPixelMode);
  // The shader and its constants count only in mode 5, the one mode that uses them, so changing an
  // idle shader does not make other primitives look different.
  mix(m_2dPixelMode == 5 ? static_cast<const void*>(m_2dPixelShader) : nullptr);
  if (m_2dPixelMode == 5) {
    for (const auto& [constant, value] : m_digestConstants) {
      mix(constant);
      mix(value);
    }
  }
  // A stage's texture counts once the drawing has set it: one left by earlier drawing is
  // not the drawing's (stage 1's is read only by the drawing that sets it).
  for (uint32_t stage = 0; stage < 2; ++stage)
    mix(m_digestTextureSet[stage] ? static_cast<const void*>(m_samplers[stage].texture) : this);
  mix(m_blendWord);
  mix(m_alphaTest);
  mix(m_alphaFunc);
  mix(m_alphaRef);
  mix(m_alphaBlend[0]);
  mix(m_scissorTest);
  // The rectangle only while it clips, and only one the drawing set (a dry digest is made
  // between frames, where the device may have no render target to keep it).
  if (m_scissorTest && m_digestScissorSet) {
    mix(m_digestScissor.x);
    mix(m_digestScissor.y);
    mix(m_digestScissor.width);
    mix(m_digestScissor.height);
  }
  mix(z);
  for (uint32_t i = 0; i < count; ++i) {
    mix(points[i].x);
    mix(points[i].y);
    mix(uvs[i].x);
    mix(uvs[i].y);
    mix(colours[i]);
  }
  // Folding the finished digest into the overall one makes that depend on the order of the
  // primitives as well as on their contents.
  m_digest = MixDigestWord(m_digest, digest);
  if (m_digestDrawn == nullptr) return;
  // Within the scissor rectangle the primitive is cut to.
  RECT bounds = PrimitiveBounds(points, count);
  if (m_scissorTest && m_digestScissorSet) {
    const S_DX9_GD_RECT& s = m_digestScissor;
    // A box from x = 9 to 22 and a scissor at x = 15 with width 20 leave 15 to 22. A primitive
    // wholly outside the scissor gives a rectangle whose left is not below its right, or whose top
    // is not below its bottom, which stands for no pixels.
    bounds = RECT{std::max(bounds.left, s.x), std::max(bounds.top, s.y),
                  std::min(bounds.right, s.x + s.width), std::min(bounds.bottom, s.y + s.height)};
  }
  m_digestDrawn->push_back({digest, bounds});
}

}  // namespace obgl
