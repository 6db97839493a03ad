/*
 * Gives the renderer its input pin and turns the graph's connect and picture calls into the steps
 * a derived filter overrides.
 */
#include "platform/movie/base_video_renderer.h"

namespace plat::movie {

CBaseVideoRenderer::CBaseVideoRenderer(const CLSID& clsid, const char* /*name*/,
                                       IUnknown* /*outer*/, HRESULT* result)
    : CBaseFilter(clsid) {
  AddPin(u"In", PINDIR_INPUT, PinMedia::kVideo);
  if (result != nullptr) *result = S_OK;
}

HRESULT CBaseVideoRenderer::SetMediaType(const AM_MEDIA_TYPE*) { return S_OK; }

void CBaseVideoRenderer::OnReceiveFirstSample(IMediaSample*) {}

HRESULT CBaseVideoRenderer::CompleteConnect(const AM_MEDIA_TYPE& type) {
  const HRESULT checked = CheckMediaType(&type);
  if (FAILED(checked)) return checked;
  // S_FALSE is a success code and gets past FAILED, yet it means the type was refused, so only
  // S_OK goes on to SetMediaType.
  if (checked != S_OK) return VFW_E_TYPE_NOT_ACCEPTED;
  return SetMediaType(&type);
}

HRESULT CBaseVideoRenderer::Receive(IMediaSample* sample, bool first) {
  if (first) {
    OnReceiveFirstSample(sample);
    return S_OK;
  }
  return DoRenderSample(sample);
}

}  // namespace plat::movie
