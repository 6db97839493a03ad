// A sound device core on the offline driver, for the sound library's tests: the test runs the
// mixer's passes and reads back what the voice graph applied.
#pragma once

#include <memory>

#include "platform/audio/driver.h"
#include "platform/audio/offline_backend.h"
#include "sound/device_core.h"

namespace obsl::testing {

struct OfflineSoundDevice {
  explicit OfflineSoundDevice(bool mono_send = true, std::uint32_t output_channels = 2,
                              bool device_thread = false) {
    plat::audio::InstallAudioDriver([this, output_channels] {
      auto backend = std::make_unique<plat::audio::OfflineBackend>(output_channels);
      sink = backend.get();
      return backend;
    });
    SObslDeviceConfig config;
    config.mono_send = mono_send;
    config.output_channels = output_channels;
    config.device_thread = device_thread;
    init_result = device.Init(config);
  }
  ~OfflineSoundDevice() {
    device.Shutdown();
    plat::audio::InstallAudioDriver(nullptr);
  }
  OfflineSoundDevice(const OfflineSoundDevice&) = delete;
  OfflineSoundDevice& operator=(const OfflineSoundDevice&) = delete;

  plat::audio::IXAudio2* Engine() {
    plat::audio::IXAudio2* engine = device.AcquireEngine();
    engine->Release();  // the device keeps its own
    return engine;
  }

  CObslDeviceCore device;
  plat::audio::OfflineBackend* sink = nullptr;
  std::int32_t init_result = -1;
};

}  // namespace obsl::testing
