// CVideoTextureRenderer: the movie graph's video renderer that copies each picture into an
// A8R8G8B8 engine texture, which the movie player draws as a 2D quad. The streaming thread
// writes the texture and the drawing thread reads it, both under the renderer's lock.
#pragma once

#include <cstdint>

#include "platform/movie/base_video_renderer.h"

namespace obgl {
class CDX9CriticalSection;
class CDX9Texture;
}  // namespace obgl

using plat::movie::AM_MEDIA_TYPE;
using plat::movie::HRESULT;
using plat::movie::IMediaSample;

// Texture capability: sides must be powers of two.
inline constexpr uint32_t D3DPTEXTURECAPS_POW2 = 0x00000002;

// {71771540-2017-11CF-AE26-0020AFD79767}
inline constexpr plat::movie::CLSID CLSID_VideoTextureRenderer = {
    0x71771540, 0x2017, 0x11CF, {0xAE, 0x26, 0x00, 0x20, 0xAF, 0xD7, 0x97, 0x67}};

// The texture side for a picture side: the side itself, or with power-of-two textures the
// smallest power of two from 2 up that holds it; 0 when no texture can hold it.
uint32_t VideoTextureSide(uint32_t side, bool powerOfTwo, uint32_t maxSide);

// Converts `height` rows of B, G, R bytes into opaque 32-bit texels, four pixels a step.
void CopyRgb24Rows(const uint8_t* source, int32_t sourcePitch, uint8_t* destination,
                   int32_t destinationPitch, int32_t width, int32_t height);

class CVideoTextureRenderer final : public plat::movie::CBaseVideoRenderer {
 public:
  CVideoTextureRenderer(plat::movie::IUnknown* outer, HRESULT* result);

  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT SetMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT DoRenderSample(IMediaSample* sample) override;
  void OnReceiveFirstSample(IMediaSample* sample) override;

  // E_POINTER without a lock object.
  HRESULT Lock();
  HRESULT Unlock();

  obgl::CDX9Texture* Texture() const { return m_texture; }
  int32_t VideoWidth() const { return m_video_width; }
  int32_t VideoHeight() const { return m_video_height; }
  int32_t SourcePitch() const { return m_source_pitch; }

 private:
  ~CVideoTextureRenderer() override;

  obgl::CDX9Texture* m_texture = nullptr;
  int32_t m_video_width = 0;
  int32_t m_video_height = 0;
  int32_t m_source_pitch = 0;
  obgl::CDX9CriticalSection* m_lock = nullptr;
};
