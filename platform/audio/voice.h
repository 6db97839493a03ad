// The mixer's side of a voice: what every voice kind shares (volumes, sends with their output
// matrices, the effect chain, the pass buffer) and the template that turns it into the public
// voice interfaces. Values a caller sets are kept twice: as requested (what getters answer)
// and as applied (what the mixer uses), which differ while an operation set is uncommitted.
#pragma once

#include <vector>

#include "platform/audio/xapo.h"
#include "platform/audio/xaudio2.h"

namespace plat::audio {

class Engine;

enum class VoiceKind { kSource, kSubmix, kMaster };

struct EffectSlot {
  IXAPO* xapo = nullptr;
  IXAPOParameters* parameters = nullptr;  // null when the effect has none
  bool enabled_requested = true;
  bool enabled_applied = true;
};

class Voice;

struct VoiceSend {
  Voice* destination = nullptr;
  std::vector<float> matrix_requested;  // destination channels x source channels
  std::vector<float> matrix_applied;
  std::vector<float> gains_last;  // effective gains of the last pass, the start of a ramp
  std::vector<float> gains_now;
  bool gains_primed = false;
};

class Voice {
 public:
  Voice(Engine& engine, VoiceKind kind, UINT32 channels, UINT32 stage);
  virtual ~Voice();
  Voice(const Voice&) = delete;
  Voice& operator=(const Voice&) = delete;

  VoiceKind Kind() const { return kind_; }
  UINT32 Channels() const { return channels_; }
  UINT32 Stage() const { return stage_; }
  Engine& Owner() { return engine_; }
  virtual IXAudio2Voice* Interface() = 0;
  // Speaker layout of the voice's channels; 0 takes the default of the channel count.
  virtual DWORD SpeakerMask() const { return 0; }
  virtual UINT32 InputSampleRate() const { return kMixSampleRate; }
  virtual UINT32 CreationFlags() const { return 0; }

  // Creation steps shared by the kinds; the engine holds its lock. A reused voice keeps the
  // storage of its earlier sends and effects.
  HRESULT InitSends(const XAUDIO2_VOICE_SENDS* sends, const XAUDIO2_VOICE_SENDS& fallback);
  HRESULT InitEffects(const XAUDIO2_EFFECT_CHAIN* chain);
  // Unlocks and releases the effects; the engine holds its lock.
  void ReleaseEffects();
  // Volumes, signal and capture as a new voice has them (for a reused voice).
  void ResetState();
  bool SendsTo(const Voice* other) const;
  void DropSendsTo(const Voice* other);

  // IXAudio2Voice, with the engine lock taken inside.
  void GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details);
  HRESULT SetEffectEnabled(UINT32 index, bool enabled, UINT32 operation_set);
  void GetEffectState(UINT32 index, BOOL* enabled);
  HRESULT SetEffectParameters(UINT32 index, const void* data, UINT32 size, UINT32 operation_set);
  HRESULT GetEffectParameters(UINT32 index, void* data, UINT32 size);
  HRESULT SetVolume(float volume, UINT32 operation_set);
  void GetVolume(float* volume);
  HRESULT SetChannelVolumes(UINT32 channels, const float* volumes, UINT32 operation_set);
  void GetChannelVolumes(UINT32 channels, float* volumes);
  HRESULT SetOutputMatrix(IXAudio2Voice* destination, UINT32 source_channels,
                          UINT32 destination_channels, const float* levels, UINT32 operation_set);
  void GetOutputMatrix(IXAudio2Voice* destination, UINT32 source_channels,
                       UINT32 destination_channels, float* levels);

  // Deferred changes land here when their set is committed.
  void ApplyVolume(float volume) { volume_applied_ = volume; }
  void ApplyChannelVolumes(const float* volumes);
  void ApplyOutputMatrix(Voice* destination, const float* levels);
  void ApplyEffectEnabled(UINT32 index, bool enabled);
  void ApplyEffectParameters(UINT32 index, const void* data, UINT32 size);
  virtual void ApplyRunning(bool /*running*/) {}
  virtual void ApplyFrequencyRatio(float /*ratio*/) {}

  // Read-back of what the mixer uses.
  float AppliedVolume() const { return volume_applied_; }
  const std::vector<float>& AppliedChannelVolumes() const { return channel_volumes_applied_; }
  const VoiceSend* FindSend(const Voice* destination) const;

  // Pass work, on the mixer thread under the engine lock.
  float* PassBuffer() { return buffer_.data(); }
  void BeginPass();  // clears an input buffer (submix, master)
  void MarkSignal() { has_signal_ = true; }
  bool HasSignal() const { return has_signal_; }
  // Effects, then volumes and output matrices into every destination (or into `device_out`
  // for the mastering voice).
  void FinishPass(float* device_out);

  // Capture of the voice's output (after effects and volumes) for tests.
  void StartCapture(std::size_t max_frames);
  std::vector<float> TakeCapture();

  bool destroy_pending = false;

 protected:
  Engine& engine_;
  std::vector<EffectSlot> effects_;
  std::vector<VoiceSend> sends_;

 private:
  void RunEffects();
  void MixSend(VoiceSend& send);
  void WriteDeviceOutput(float* device_out);
  VoiceSend* FindSendMutable(const Voice* destination);
  VoiceSend* FindSendByInterface(IXAudio2Voice* destination);

  VoiceKind kind_;
  UINT32 channels_;
  UINT32 stage_;
  float volume_requested_ = 1.0f;
  float volume_applied_ = 1.0f;
  std::vector<float> channel_volumes_requested_;
  std::vector<float> channel_volumes_applied_;
  std::vector<float> buffer_;  // kPassFrames frames, interleaved
  bool has_signal_ = false;
  std::vector<float> output_gains_last_;  // mastering voice: per-channel gains of the last pass
  std::vector<float> output_gains_now_;
  std::vector<float> capture_;
  std::size_t capture_limit_ = 0;
};

// A lookup from the public interface to the mixer's voice (null for foreign objects).
Voice* VoiceFromInterface(IXAudio2Voice* voice);
// Takes the voice out of its engine and deletes it (engine.cpp).
void DestroyMixerVoice(Voice& voice);

// The public interface over a voice core: every IXAudio2Voice call forwards to it.
template <class PublicInterface>
class VoiceInterface : public PublicInterface, public Voice {
 public:
  using Voice::Voice;
  IXAudio2Voice* Interface() override { return this; }

  void GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details) override { Voice::GetVoiceDetails(details); }
  HRESULT EnableEffect(UINT32 index, UINT32 set) override {
    return SetEffectEnabled(index, true, set);
  }
  HRESULT DisableEffect(UINT32 index, UINT32 set) override {
    return SetEffectEnabled(index, false, set);
  }
  void GetEffectState(UINT32 index, BOOL* enabled) override {
    Voice::GetEffectState(index, enabled);
  }
  HRESULT SetEffectParameters(UINT32 index, const void* data, UINT32 size, UINT32 set) override {
    return Voice::SetEffectParameters(index, data, size, set);
  }
  HRESULT GetEffectParameters(UINT32 index, void* data, UINT32 size) override {
    return Voice::GetEffectParameters(index, data, size);
  }
  HRESULT SetVolume(float volume, UINT32 set) override { return Voice::SetVolume(volume, set); }
  void GetVolume(float* volume) override { Voice::GetVolume(volume); }
  HRESULT SetChannelVolumes(UINT32 channels, const float* volumes, UINT32 set) override {
    return Voice::SetChannelVolumes(channels, volumes, set);
  }
  void GetChannelVolumes(UINT32 channels, float* volumes) override {
    Voice::GetChannelVolumes(channels, volumes);
  }
  HRESULT SetOutputMatrix(IXAudio2Voice* destination, UINT32 source_channels,
                          UINT32 destination_channels, const float* levels, UINT32 set) override {
    return Voice::SetOutputMatrix(destination, source_channels, destination_channels, levels, set);
  }
  void GetOutputMatrix(IXAudio2Voice* destination, UINT32 source_channels,
                       UINT32 destination_channels, float* levels) override {
    Voice::GetOutputMatrix(destination, source_channels, destination_channels, levels);
  }
  void DestroyVoice() override { DestroyMixerVoice(*this); }
};

}  // namespace plat::audio
