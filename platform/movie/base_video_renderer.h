// The video renderer base a filter derives from to receive decoded pictures: one input pin
// "In" that takes the graph's picture stream. The graph asks CheckMediaType and then
// SetMediaType when it connects the pin (on the connecting thread), and hands each picture
// to DoRenderSample at its time on the graph's clock (on the streaming thread); the first
// picture after a start, a pause or a seek goes to OnReceiveFirstSample, so that it shows
// while the graph is paused.
#pragma once

#include "platform/movie/base_filter.h"

namespace plat::movie {

class CBaseVideoRenderer : public CBaseFilter {
 public:
  // `outer` is accepted for the usual constructor shape; the layer's graph never aggregates.
  CBaseVideoRenderer(const CLSID& clsid, const char* name, IUnknown* outer, HRESULT* result);

  // The four steps a renderer overrides.
  virtual HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT SetMediaType(const AM_MEDIA_TYPE* type);
  virtual HRESULT DoRenderSample(IMediaSample* sample) = 0;
  virtual void OnReceiveFirstSample(IMediaSample* sample);

  // The graph's side.
  CBasePin* InputPin() const { return Pin(0); }
  // CheckMediaType, then SetMediaType; the first failure.
  HRESULT CompleteConnect(const AM_MEDIA_TYPE& type);
  // A picture at its time (DoRenderSample) or as the first one (OnReceiveFirstSample).
  HRESULT Receive(IMediaSample* sample, bool first);
};

}  // namespace plat::movie
