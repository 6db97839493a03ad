// The output drivers of the sound layer: a backend opens the output for the mastering voice's
// channels and pulls mixed passes from the engine, on a thread of its own (SDL) or when a test
// asks for them (offline).
#pragma once

#include <memory>

#include "platform/audio/com_types.h"

namespace plat::audio {

// What a backend pulls from: writes one pass of kPassFrames interleaved float frames.
class PassSource {
 public:
  virtual void RenderPass(float* out) = 0;

 protected:
  ~PassSource() = default;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Channels of the output device, taken by a mastering voice created with 0 channels.
  virtual UINT32 DefaultChannels() const = 0;
  // Opens the output for `channels` float channels at the mix rate; from then until Close
  // passes are pulled from `source`.
  virtual HRESULT Open(UINT32 channels, PassSource* source) = 0;
  // Returns once no pass runs and none will be pulled any more.
  virtual void Close() = 0;
};

}  // namespace plat::audio
