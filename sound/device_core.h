// The sound device core: the XAudio2 engine with its mastering voice and the outputs every
// sound is routed to (an 8-channel main mix, a stereo auxiliary send, an optional mono send,
// and four 8-channel groups that feed the main mix), the audio clock counted in processing
// passes, the pass event, the operation set counter, the executor that runs work on the
// device thread, and the device update that drives the sound managers.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/audio/xaudio2.h"
#include "platform/os/critical_section.h"
#include "platform/os/sync.h"
#include "sound/emitter.h"

namespace obsl {

using plat::audio::IXAudio2;
using plat::audio::IXAudio2MasteringVoice;
using plat::audio::IXAudio2SubmixVoice;
using plat::audio::XAUDIO2_SEND_DESCRIPTOR;

// The sound library's own result codes (HRESULT-style values besides S_OK).
inline constexpr std::int32_t kObslNotInitialised = -3;
inline constexpr std::int32_t kObslStartFailed = -4;
inline constexpr std::int32_t kObslInvalidArgument = -5;

struct SObslDeviceConfig {
  std::uint32_t output_channels = 0;  // mastering voice channels; 0 takes the device's
  bool mono_send = false;             // make the mono send
  bool device_thread = false;         // run updates and executor work on a device thread
};

// Output ids of the send list.
inline constexpr std::uint8_t kOutputDefault = 2;
inline constexpr std::uint8_t kOutputAltMain = 3;
inline constexpr std::uint8_t kOutputGroupFirst = 4;
inline constexpr std::uint8_t kOutputGroupLast = 6;

// An interlocked increment of `counter` that skips 0 and 0xFFFFFFFF, which XAudio2 reads as
// "now" and "all"; the operation set ids of the device.
std::uint32_t TakeOperationSet(std::atomic<std::uint32_t>& counter);

// What runs at every device update (the stream channel manager, the sound-effect manager).
class IObslDeviceClient {
 public:
  virtual void OnDeviceUpdate(std::uint32_t now) = 0;

 protected:
  ~IObslDeviceClient() = default;
};

class CObslDeviceCore final : private plat::audio::IXAudio2EngineCallback {
 public:
  using ExecutorFunction = std::int32_t (*)(void* argument);

  CObslDeviceCore();
  ~CObslDeviceCore();
  CObslDeviceCore(const CObslDeviceCore&) = delete;
  CObslDeviceCore& operator=(const CObslDeviceCore&) = delete;

  // Makes the engine on the installed output driver, the voices and, when asked, the device
  // thread. 0; 1 when already running; kObslStartFailed when anything cannot be made
  // (whatever was made is released again).
  std::int32_t Init(const SObslDeviceConfig& config);
  // Stops the thread and releases the voices and the engine; harmless when not running.
  void Shutdown();

  // Completed processing passes; "now" in milliseconds is passes × 1000 / 100, truncated to
  // 32 bits. Read without a lock.
  std::uint64_t PassCount() const { return passes_.load(std::memory_order_acquire); }
  std::uint32_t Now() const;
  // Pulsed after every pass (auto-reset).
  plat::os::HANDLE PassEvent() const { return pass_event_; }

  // The next operation set id (TakeOperationSet on the device's counter).
  std::uint32_t NextOperationSet() { return TakeOperationSet(operation_sets_); }
  // The engine with a reference the caller releases; null without one.
  IXAudio2* AcquireEngine();
  // Fills up to three sends for an output id and returns their count: ids 4..6 one group;
  // id 3 the alternative main group, the auxiliary send and the mono send (when made); any
  // other id the main mix, the auxiliary send and the mono send. 0 without voices.
  std::uint32_t GetSendList(std::uint8_t output, XAUDIO2_SEND_DESCRIPTOR sends[3]);

  // Runs `function` on the device thread and waits for it when the thread runs (at once when
  // called on the device thread itself), else on the calling thread; returns its result.
  std::int32_t Execute(ExecutorFunction function, void* argument);

  // Runs every client's update, on the device thread when it runs (the caller waits for it)
  // or here under the device lock. kObslNotInitialised without an engine.
  std::int32_t Update();
  void AddClient(IObslDeviceClient* client);
  void RemoveClient(IObslDeviceClient* client);

  // The 3D listener every emitter is heard from (Compute3D); set by the game, read by the
  // managers during the device update.
  void SetListener(const SListener& listener);
  SListener Listener();

  IXAudio2MasteringVoice* MasterVoice() const { return master_; }
  IXAudio2SubmixVoice* MainOutput() const { return main_; }
  IXAudio2SubmixVoice* AuxOutput() const { return aux_; }
  IXAudio2SubmixVoice* MonoOutput() const { return mono_; }
  // The groups of output ids 3..6.
  IXAudio2SubmixVoice* GroupOutput(std::uint8_t output) const;

 private:
  enum class DeviceWork { kNone, kExecute, kUpdate, kQuit };

  void OnProcessingPassStart() override {}
  void OnProcessingPassEnd() override;
  void OnCriticalError(plat::audio::HRESULT) override {}
  std::int32_t CreateVoices(const SObslDeviceConfig& config);
  void ReleaseVoices();
  std::int32_t HandToThread(DeviceWork work, ExecutorFunction function, void* argument);
  void RunClients();
  static plat::os::DWORD DeviceThreadMain(void* self);

  plat::os::CriticalSection lock_;           // the engine, voices and clients
  plat::os::CriticalSection executor_lock_;  // one hand-over to the thread at a time
  std::atomic<std::uint64_t> passes_{0};
  std::atomic<std::uint32_t> operation_sets_{0};
  plat::os::HANDLE pass_event_ = nullptr;
  IXAudio2* engine_ = nullptr;
  IXAudio2MasteringVoice* master_ = nullptr;
  IXAudio2SubmixVoice* main_ = nullptr;
  IXAudio2SubmixVoice* aux_ = nullptr;
  IXAudio2SubmixVoice* mono_ = nullptr;
  IXAudio2SubmixVoice* groups_[4] = {};
  std::vector<IObslDeviceClient*> clients_;
  SListener listener_;

  plat::os::HANDLE thread_ = nullptr;
  plat::os::DWORD thread_id_ = 0;
  plat::os::HANDLE work_event_ = nullptr;
  plat::os::HANDLE done_event_ = nullptr;
  DeviceWork work_ = DeviceWork::kNone;
  ExecutorFunction work_function_ = nullptr;
  void* work_argument_ = nullptr;
  std::int32_t work_result_ = 0;
};

}  // namespace obsl
