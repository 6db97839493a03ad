/*
 * Accepts RGB24 pictures from a movie graph and writes them as opaque 32-bit texels into an engine
 * texture. CheckMediaType filters the format, SetMediaType creates a texture and records the
 * picture size and row pitch, and DoRenderSample copies each sample using those values. Texture
 * and sizes are replaced together under m_lock, so a copy works with one matching set. A sample
 * that arrives before a texture has been set is refused with E_UNEXPECTED.
 */
#include "lib/owinsys/movie/video_texture_renderer.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/critical_section.h"
#include "engine/core/system.h"
#include "engine/gfx/graphics_device.h"

using plat::movie::BYTE;
using plat::movie::E_INVALIDARG;
using plat::movie::E_POINTER;
using plat::movie::E_UNEXPECTED;
using plat::movie::FAILED;
using plat::movie::VIDEOINFOHEADER;

uint32_t VideoTextureSide(uint32_t side, bool powerOfTwo, uint32_t maxSide) {
  // A maxSide of 0 means no limit, while a result of 0 means failure.
  if (side == 0 || (maxSide != 0 && side > maxSide)) return 0;
  if (!powerOfTwo) return side;
  // Doubling starts at 2, so side 1 gives 2 and side 320 gives 512.
  uint32_t texture = 2;
  while (texture < side) texture *= 2;  // side <= maxSide (at most 2^31): no overflow
  // The limit need not be a power of two: side 600 with maxSide 1000 rounds up to 1024 and is
  // refused.
  return maxSide != 0 && texture > maxSide ? 0 : texture;
}

void CopyRgb24Rows(const uint8_t* source, int32_t sourcePitch, uint8_t* destination,
                   int32_t destinationPitch, int32_t width, int32_t height) {
  const int32_t groups = width / 4;
  const int32_t rest = width % 4;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* s = source;
    uint8_t* d = destination;
    for (int32_t g = 0; g < groups; ++g) {
      uint32_t s0;
      uint32_t s1;
      uint32_t s2;
      std::memcpy(&s0, s, 4);
      std::memcpy(&s1, s + 4, 4);
      std::memcpy(&s2, s + 8, 4);
      // On a little-endian machine s0 holds B0 G0 R0 B1 from its low byte up, so texel 1 takes B1
      // from the top of s0 and G1 R1 from the bottom of s1. The OR with 0xFF000000 overwrites the
      // neighbour's byte left in the alpha position.
      const uint32_t out[4] = {s0 | 0xFF000000u, 0xFF000000u | (s1 << 8) | (s0 >> 24),
                               0xFF000000u | (s2 << 16) | (s1 >> 16), 0xFF000000u | (s2 >> 8)};
      std::memcpy(d, out, sizeof out);
      s += 12;
      d += 16;
    }
    // Width 6 makes one group and two single pixels; reading these bytewise stays within the row's
    // last three bytes.
    for (int32_t i = 0; i < rest; ++i) {
      const uint32_t texel = 0xFF000000u | uint32_t{s[2]} << 16 | uint32_t{s[1]} << 8 | s[0];
      std::memcpy(d, &texel, 4);
      s += 3;
      d += 4;
    }
    // Each pitch may exceed the pixel bytes of its row, so both pointers advance from the row
    // start, not from s and d.
    source += sourcePitch;
    destination += destinationPitch;
  }
}

CVideoTextureRenderer::CVideoTextureRenderer(plat::movie::IUnknown* outer, HRESULT* result)
    : CBaseVideoRenderer(CLSID_VideoTextureRenderer, nullptr, outer, result) {
  obgl::CDX9System* system = obgl::CDX9System::Get();
  m_lock = system != nullptr ? system->CreateCriticalSection() : nullptr;
  // The base constructor's result is overwritten only on failure.
  if (m_lock == nullptr && result != nullptr) *result = gfx9::E_FAIL;
}

CVideoTextureRenderer::~CVideoTextureRenderer() {
  if (m_texture != nullptr) m_texture->Release();
  if (m_lock != nullptr) m_lock->Release();
}

HRESULT CVideoTextureRenderer::CheckMediaType(const AM_MEDIA_TYPE* type) {
  if (type == nullptr) return E_POINTER;
  if (!(type->formattype == plat::movie::FORMAT_VideoInfo)) return E_INVALIDARG;
  if (!(type->majortype == plat::movie::MEDIATYPE_Video) ||
      !(type->subtype == plat::movie::MEDIASUBTYPE_RGB24)) {
    return gfx9::E_FAIL;
  }
  return gfx9::S_OK;
}

HRESULT CVideoTextureRenderer::SetMediaType(const AM_MEDIA_TYPE* type) {
  if (type == nullptr) return E_POINTER;
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  // The size check must precede the memcpy, which reads a whole VIDEOINFOHEADER.
  if (device == nullptr || type->pbFormat == nullptr || type->cbFormat < sizeof(VIDEOINFOHEADER)) {
    return gfx9::E_FAIL;
  }
  VIDEOINFOHEADER info;
  std::memcpy(&info, type->pbFormat, sizeof info);
  const int64_t width = info.bmiHeader.biWidth;
  // A negative biHeight marks a top-down picture; only its magnitude sizes the texture.
  const int64_t height = std::llabs(info.bmiHeader.biHeight);
  const gfx9::D3DCAPS9& caps = device->Caps();
  const bool pow2 = (caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
  // A picture no texture of the device can hold is refused here, before any size arithmetic.
  if (width <= 0 || height <= 0 || width > 0x7FFFFFFF / 4) return gfx9::E_FAIL;
  const uint32_t textureWidth =
      VideoTextureSide(static_cast<uint32_t>(width), pow2, caps.MaxTextureWidth);
  const uint32_t textureHeight =
      VideoTextureSide(static_cast<uint32_t>(height), pow2, caps.MaxTextureHeight);
  if (textureWidth == 0 || textureHeight == 0) return gfx9::E_FAIL;
  // Created before the old texture is touched, so a failure keeps the previous texture and sizes
  // usable.
  obgl::CDX9Texture* texture = device->CreateManagedTexture(
      static_cast<int32_t>(textureWidth), static_cast<int32_t>(textureHeight), 1, 1, 0);
  if (texture == nullptr) return gfx9::E_FAIL;
  obgl::CScopedLock lock(m_lock != nullptr, m_lock);
  if (m_texture != nullptr) m_texture->Release();
  m_texture = texture;
  m_video_width = static_cast<int32_t>(width);
  m_video_height = static_cast<int32_t>(height);
  // Source rows are padded to four bytes: width 5 gives (15 + 3) & ~3 = 16.
  m_source_pitch = (m_video_width * 3 + 3) & ~3;
  return gfx9::S_OK;
}

HRESULT CVideoTextureRenderer::DoRenderSample(IMediaSample* sample) {
  if (sample == nullptr) return E_POINTER;
  obgl::CScopedLock lock(m_lock != nullptr, m_lock);
  if (m_texture == nullptr) return E_UNEXPECTED;
  BYTE* source = nullptr;
  if (FAILED(sample->GetPointer(&source)) || source == nullptr) return gfx9::E_FAIL;
  // A short sample is dropped: the copy never reads past what it holds.
  const int64_t needed = int64_t{m_video_height} * m_source_pitch;
  if (sample->GetActualDataLength() < needed) return gfx9::E_FAIL;
  int32_t pitch = 0;
  auto* destination = static_cast<uint8_t*>(m_texture->LockRect(0, 1, pitch));
  if (destination == nullptr) return gfx9::E_FAIL;
  CopyRgb24Rows(source, m_source_pitch, destination, pitch, m_video_width, m_video_height);
  // The copy has no early exit, so every successful LockRect is paired with this unlock.
  m_texture->UnlockRect(0);
  return gfx9::S_OK;
}

void CVideoTextureRenderer::OnReceiveFirstSample(IMediaSample* sample) { DoRenderSample(sample); }

HRESULT CVideoTextureRenderer::Lock() {
  if (m_lock == nullptr) return E_POINTER;
  // This is the lock SetMediaType and DoRenderSample take, so holding it keeps other threads from
  // replacing or refilling the texture; each successful Lock needs an Unlock.
  m_lock->Enter();
  return gfx9::S_OK;
}

HRESULT CVideoTextureRenderer::Unlock() {
  if (m_lock == nullptr) return E_POINTER;
  m_lock->Leave();
  return gfx9::S_OK;
}
