// The mixing engine behind IXAudio2: owns the voices, the pending operation sets and the
// output backend, and renders one pass at a time for the backend. One recursive lock guards
// the graph: every public call takes it, and a pass holds it from start to end, so a change
// never lands in the middle of a pass.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/backend.h"
#include "platform/audio/engine_counters.h"
#include "platform/audio/voice.h"
#include "platform/audio/xaudio2.h"

namespace plat::audio {

class SourceVoice;
struct SourceFormat;

enum class OperationKind {
  kVolume,
  kChannelVolumes,
  kOutputMatrix,
  kEffectEnabled,
  kEffectParameters,
  kRunning,
  kFrequencyRatio
};

// One change waiting for the commit of its operation set. Its payload (channel volumes, an
// output matrix, effect parameters) waits in the engine's payload store, whose storage is
// kept from commit to commit, so queued changes allocate nothing once it has grown.
struct PendingOperation {
  UINT32 set = 0;
  Voice* voice = nullptr;
  OperationKind kind = OperationKind::kVolume;
  UINT32 index = 0;
  float value = 0.0f;
  Voice* destination = nullptr;
  std::size_t payload_offset = 0;  // in floats
  UINT32 payload_bytes = 0;
};

class Engine final : public IXAudio2, public PassSource {
 public:
  explicit Engine(std::unique_ptr<Backend> backend);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // IUnknown
  HRESULT QueryInterface(const IID& iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // IXAudio2
  HRESULT RegisterForCallbacks(IXAudio2EngineCallback* callback) override;
  void UnregisterForCallbacks(IXAudio2EngineCallback* callback) override;
  HRESULT CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX* format, UINT32 flags,
                            float max_frequency_ratio, IXAudio2VoiceCallback* callback,
                            const XAUDIO2_VOICE_SENDS* sends,
                            const XAUDIO2_EFFECT_CHAIN* effect_chain) override;
  HRESULT CreateSubmixVoice(IXAudio2SubmixVoice** voice, UINT32 input_channels,
                            UINT32 input_sample_rate, UINT32 flags, UINT32 processing_stage,
                            const XAUDIO2_VOICE_SENDS* sends,
                            const XAUDIO2_EFFECT_CHAIN* effect_chain) override;
  HRESULT CreateMasteringVoice(IXAudio2MasteringVoice** voice, UINT32 input_channels,
                               UINT32 input_sample_rate, UINT32 flags, UINT32 device_index,
                               const XAUDIO2_EFFECT_CHAIN* effect_chain) override;
  HRESULT StartEngine() override;
  void StopEngine() override;
  HRESULT CommitChanges(UINT32 operation_set) override;

  // PassSource: the backend's pull.
  void RenderPass(float* out) override;

  // For the voices.
  std::recursive_mutex& Mutex() { return mutex_; }
  bool OnMixerThread() const { return mixer_thread_.load() == std::this_thread::get_id(); }
  void CountAllocations(UINT64 count) { counters_.heap_allocations += count; }
  // Applies a change now (set 0) or keeps it and a copy of its payload for its set's commit;
  // the lock is held.
  HRESULT ApplyOrQueue(PendingOperation operation, const void* payload = nullptr,
                       UINT32 payload_bytes = 0);
  void DestroyVoice(Voice& voice);
  bool Owns(const Voice* voice) const;
  Voice* MasterVoice() const { return master_; }

  EngineCounters Counters() const;

 private:
  ~Engine();
  static void Apply(const PendingOperation& operation, const void* payload);
  // A destroyed source voice kept for reuse that can take the format, or null.
  SourceVoice* TakeRecycledSource(const SourceFormat& format, float max_frequency_ratio);
  HRESULT DefaultSends(XAUDIO2_VOICE_SENDS* sends, XAUDIO2_SEND_DESCRIPTOR* storage);
  HRESULT CheckSends(const XAUDIO2_VOICE_SENDS* sends, UINT32 stage, bool from_source) const;
  void InsertSubmix(Voice* voice);
  void RemoveVoice(Voice& voice);
  void SweepDestroyed();

  std::atomic<ULONG> references_{1};
  std::recursive_mutex mutex_;
  std::atomic<std::thread::id> mixer_thread_{};
  std::unique_ptr<Backend> backend_;
  bool running_ = true;
  bool backend_open_ = false;
  std::vector<IXAudio2EngineCallback*> callbacks_;
  std::vector<SourceVoice*> sources_;
  std::vector<Voice*> submixes_;  // by processing stage, then creation
  Voice* master_ = nullptr;
  std::vector<PendingOperation> pending_;
  std::vector<float> pending_payloads_;
  // Destroyed source voices whose storage the next voice of a like format takes over, so that
  // voices made and destroyed per sound allocate nothing once the cache holds enough.
  std::vector<SourceVoice*> recycled_;
  EngineCounters counters_;
  bool sweep_needed_ = false;
};

}  // namespace plat::audio
