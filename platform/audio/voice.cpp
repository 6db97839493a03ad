/*
 * Keeps the settings of a voice and mixes one pass of its audio into its destinations. The setters
 * check their arguments and hand the engine a PendingOperation, and the Apply methods later write
 * the applied values, which are the ones the mixing code reads. In a pass, BeginPass clears the
 * buffers that others add into, FinishPass runs the effects, and MixSend adds the result to the
 * pass buffer of each destination. A destination must therefore begin its pass before its senders
 * finish theirs, and finish its own after them.
 */
#include "platform/audio/voice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/audio/default_matrix.h"
#include "platform/audio/engine.h"

namespace plat::audio {

namespace {

// Bounds the magnitude only: a negative level passes and inverts the signal, while NaN and the
// infinities fail.
bool IsUsableLevel(float level) {
  return std::isfinite(level) && std::fabs(level) <= XAUDIO2_MAX_VOLUME_LEVEL;
}

// The float format every effect of a voice is locked to.
WAVEFORMATEX EffectLockFormat(UINT32 channels) {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
  format.nChannels = static_cast<WORD>(channels);
  format.nSamplesPerSec = kMixSampleRate;
  format.wBitsPerSample = 32;
  format.nBlockAlign = static_cast<WORD>(channels * 4);
  // Reads nBlockAlign, so that field must be set first: two channels give 8 bytes a frame and
  // kMixSampleRate * 8 bytes a second.
  format.nAvgBytesPerSec = kMixSampleRate * format.nBlockAlign;
  format.cbSize = 0;
  return format;
}

// A mono voice into the destination rows that get it, at constant gains.
void MixMonoRows(const float* __restrict x, float* __restrict y, UINT32 destination_channels,
                 const UINT32* rows, const float* gains, UINT32 row_count) {
  // `rows` holds channel indices in ascending order. With rows {2, 3}, `out` starts at channel 2
  // of the first frame and both channels are written in one walk over the frames.
  if (row_count == 2 && rows[1] == rows[0] + 1) {
    // A pan pair, the common case: two neighbouring channels.
    const float g0 = gains[0], g1 = gains[1];
    float* out = y + rows[0];
    for (UINT32 f = 0; f < kPassFrames; ++f, out += destination_channels) {
      out[0] += g0 * x[f];
      out[1] += g1 * x[f];
    }
    return;
  }
  // Scattered rows take one walk over the frames each. Samples are added, not stored, because
  // other voices may have mixed into the same buffer already; no rows means nothing is touched.
  for (UINT32 r = 0; r < row_count; ++r) {
    const float g = gains[r];
    float* out = y + rows[r];
    for (UINT32 f = 0; f < kPassFrames; ++f, out += destination_channels) *out += g * x[f];
  }
}

}  // namespace

// A cross-cast: the public interface and Voice are sibling bases of VoiceInterface, so a
// static_cast cannot lead from one to the other. A null argument gives null.
Voice* VoiceFromInterface(IXAudio2Voice* voice) { return dynamic_cast<Voice*>(voice); }

Voice::Voice(Engine& engine, VoiceKind kind, UINT32 channels, UINT32 stage)
    : engine_(engine),
      kind_(kind),
      channels_(channels),
      stage_(stage),
      channel_volumes_requested_(channels, 1.0f),
      channel_volumes_applied_(channels, 1.0f),
      buffer_(static_cast<std::size_t>(channels) * kPassFrames, 0.0f) {
  // Stands for the three vectors sized in the initializer list; the count has to follow when a
  // vector is added there.
  engine.CountAllocations(3);
  if (kind == VoiceKind::kMaster) {
    // Starting both gain sets at 1 matches the initial volumes, so the first pass does not ramp
    // unless a volume was changed before it.
    output_gains_last_.assign(channels, 1.0f);
    output_gains_now_.assign(channels, 1.0f);
    engine.CountAllocations(2);
  }
}

// Leaves the effects alone: the slots hold raw interface pointers, so ReleaseEffects has to run
// before the voice goes away.
Voice::~Voice() = default;

// A null `sends` takes the fallback, while a list with SendCount 0 leaves the voice without any
// destination. Each pOutputVoice must be a voice of this mixer, as the looked-up destination is
// used straight away.
HRESULT Voice::InitSends(const XAUDIO2_VOICE_SENDS* sends, const XAUDIO2_VOICE_SENDS& fallback) {
  const XAUDIO2_VOICE_SENDS& list = sends != nullptr ? *sends : fallback;
  // A reused voice keeps the storage of its earlier sends; only growth allocates.
  if (list.SendCount > sends_.capacity()) engine_.CountAllocations(1);
  sends_.resize(list.SendCount);
  for (UINT32 i = 0; i < list.SendCount; ++i) {
    Voice* destination = VoiceFromInterface(list.pSends[i].pOutputVoice);
    VoiceSend& send = sends_[i];
    send.destination = destination;
    // One gain for each pair of channels: a stereo voice into a six-channel destination needs 12.
    const std::size_t size = static_cast<std::size_t>(destination->Channels()) * channels_;
    // The four vectors of a send always get the same size, so the capacity of one tells whether
    // all four must grow.
    if (size > send.matrix_requested.capacity()) engine_.CountAllocations(4);
    send.matrix_requested.resize(size);
    DefaultOutputMatrix(channels_, SpeakerMask(), destination->Channels(),
                        destination->SpeakerMask(), send.matrix_requested.data());
    send.matrix_applied = send.matrix_requested;
    send.gains_last.assign(size, 0.0f);
    send.gains_now.assign(size, 0.0f);
    // Makes the first mixed pass start at its full gains instead of ramping up from the zeros
    // stored above.
    send.gains_primed = false;
  }
  return S_OK;
}

// Sends and effects are not reset here; InitSends and ReleaseEffects deal with them.
void Voice::ResetState() {
  volume_requested_ = volume_applied_ = 1.0f;
  std::fill(channel_volumes_requested_.begin(), channel_volumes_requested_.end(), 1.0f);
  std::fill(channel_volumes_applied_.begin(), channel_volumes_applied_.end(), 1.0f);
  has_signal_ = false;
  capture_.clear();
  capture_limit_ = 0;
  destroy_pending = false;
}

// Succeeds with no effects for a null or empty chain. New slots are appended, so the voice must
// hold no effects on entry, and any failure releases the slots added so far: the chain is taken
// whole or not at all.
HRESULT Voice::InitEffects(const XAUDIO2_EFFECT_CHAIN* chain) {
  if (chain == nullptr || chain->EffectCount == 0) return S_OK;
  if (chain->pEffectDescriptors == nullptr) return XAUDIO2_E_INVALID_CALL;
  if (chain->EffectCount > effects_.capacity()) engine_.CountAllocations(1);
  effects_.reserve(chain->EffectCount);
  const WAVEFORMATEX format = EffectLockFormat(channels_);
  const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS lock_parameters{&format, kPassFrames};
  for (UINT32 i = 0; i < chain->EffectCount; ++i) {
    const XAUDIO2_EFFECT_DESCRIPTOR& descriptor = chain->pEffectDescriptors[i];
    // Effects work in place on the pass buffer, so an effect cannot change the channel count.
    if (descriptor.pEffect == nullptr || descriptor.OutputChannels != channels_) {
      ReleaseEffects();
      return XAUDIO2_E_INVALID_CALL;
    }
    EffectSlot slot;
    void* object = nullptr;
    if (FAILED(descriptor.pEffect->QueryInterface(IID_IXAPO, &object)) || object == nullptr) {
      ReleaseEffects();
      return XAUDIO2_E_INVALID_CALL;
    }
    slot.xapo = static_cast<IXAPO*>(object);
    object = nullptr;
    // This interface is optional. Without it the effect still runs, but SetEffectParameters and
    // GetEffectParameters refuse its index.
    if (SUCCEEDED(descriptor.pEffect->QueryInterface(IID_IXAPOParameters, &object))) {
      slot.parameters = static_cast<IXAPOParameters*>(object);
    }
    // The format checks must answer exactly S_OK; another success code such as S_FALSE counts as a
    // refusal. The effect is locked last, only once both formats are accepted.
    const bool accepted =
        slot.xapo->IsInputFormatSupported(&format, &format, nullptr) == S_OK &&
        slot.xapo->IsOutputFormatSupported(&format, &format, nullptr) == S_OK &&
        SUCCEEDED(slot.xapo->LockForProcess(1, &lock_parameters, 1, &lock_parameters));
    if (!accepted) {
      // This slot is not in effects_ yet and did not get locked, so its references are dropped by
      // hand; ReleaseEffects would not reach it.
      if (slot.parameters != nullptr) slot.parameters->Release();
      slot.xapo->Release();
      ReleaseEffects();
      return XAUDIO2_E_INVALID_CALL;
    }
    slot.enabled_requested = slot.enabled_applied = descriptor.InitialState != 0;
    effects_.push_back(slot);
  }
  return S_OK;
}

void Voice::ReleaseEffects() {
  for (EffectSlot& slot : effects_) {
    // Unlocking needs a live object, so it comes before the references are given up.
    slot.xapo->UnlockForProcess();
    if (slot.parameters != nullptr) slot.parameters->Release();
    slot.xapo->Release();
  }
  effects_.clear();
}

bool Voice::SendsTo(const Voice* other) const { return FindSend(other) != nullptr; }

void Voice::DropSendsTo(const Voice* other) {
  // Erasing moves later sends forward, so a VoiceSend pointer obtained earlier must not be used
  // afterwards.
  std::erase_if(sends_, [other](const VoiceSend& send) { return send.destination == other; });
}

const VoiceSend* Voice::FindSend(const Voice* destination) const {
  for (const VoiceSend& send : sends_) {
    if (send.destination == destination) return &send;
  }
  return nullptr;
}

VoiceSend* Voice::FindSendByInterface(IXAudio2Voice* destination) {
  // The interface is compared as it stands: a voice's sends know their destinations' public
  // interfaces, so no type lookup is needed on the setters' path.
  for (VoiceSend& send : sends_) {
    if (send.destination->Interface() == destination) return &send;
  }
  return nullptr;
}

VoiceSend* Voice::FindSendMutable(const Voice* destination) {
  return const_cast<VoiceSend*>(FindSend(destination));
}

void Voice::GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details) {
  if (details == nullptr) return;
  // CreationFlags and InputSampleRate are virtual: a source voice answers with its own flags and
  // the rate of its format, not the mixer's rate.
  details->CreationFlags = CreationFlags();
  details->InputChannels = channels_;
  details->InputSampleRate = InputSampleRate();
}

HRESULT Voice::SetEffectEnabled(UINT32 index, bool enabled, UINT32 operation_set) {
  std::lock_guard lock(engine_.Mutex());
  if (index >= effects_.size()) return XAUDIO2_E_INVALID_CALL;
  // Written at once, so GetEffectState shows the change even while its operation set waits; the
  // mixer reads enabled_applied instead.
  effects_[index].enabled_requested = enabled;
  PendingOperation op;
  op.set = operation_set;
  op.voice = this;
  op.kind = OperationKind::kEffectEnabled;
  op.index = index;
  // The flag travels in the operation's float field.
  op.value = enabled ? 1.0f : 0.0f;
  return engine_.ApplyOrQueue(op);
}

void Voice::GetEffectState(UINT32 index, BOOL* enabled) {
  if (enabled == nullptr) return;
  std::lock_guard lock(engine_.Mutex());
  *enabled = index < effects_.size() && effects_[index].enabled_requested ? 1 : 0;
}

HRESULT Voice::SetEffectParameters(UINT32 index, const void* data, UINT32 size,
                                   UINT32 operation_set) {
  std::lock_guard lock(engine_.Mutex());
  if (index >= effects_.size() || effects_[index].parameters == nullptr || data == nullptr) {
    return XAUDIO2_E_INVALID_CALL;
  }
  PendingOperation op;
  op.set = operation_set;
  op.voice = this;
  op.kind = OperationKind::kEffectParameters;
  op.index = index;
  return engine_.ApplyOrQueue(op, data, size);
}

HRESULT Voice::GetEffectParameters(UINT32 index, void* data, UINT32 size) {
  std::lock_guard lock(engine_.Mutex());
  if (index >= effects_.size() || effects_[index].parameters == nullptr || data == nullptr) {
    return XAUDIO2_E_INVALID_CALL;
  }
  // Asks the effect itself, as no requested copy of parameters is kept. Parameters waiting in an
  // uncommitted set do not show here, unlike waiting volumes.
  effects_[index].parameters->GetParameters(data, size);
  return S_OK;
}

HRESULT Voice::SetVolume(float volume, UINT32 operation_set) {
  if (!IsUsableLevel(volume)) return XAUDIO2_E_INVALID_CALL;
  std::lock_guard lock(engine_.Mutex());
  volume_requested_ = volume;
  PendingOperation op;
  op.set = operation_set;
  op.voice = this;
  op.kind = OperationKind::kVolume;
  op.value = volume;
  return engine_.ApplyOrQueue(op);
}

void Voice::GetVolume(float* volume) {
  if (volume == nullptr) return;
  std::lock_guard lock(engine_.Mutex());
  *volume = volume_requested_;
}

HRESULT Voice::SetChannelVolumes(UINT32 channels, const float* volumes, UINT32 operation_set) {
  if (channels != channels_ || volumes == nullptr) return XAUDIO2_E_INVALID_CALL;
  // Every level is checked before one is stored, so a refused call changes nothing.
  for (UINT32 c = 0; c < channels; ++c) {
    if (!IsUsableLevel(volumes[c])) return XAUDIO2_E_INVALID_CALL;
  }
  std::lock_guard lock(engine_.Mutex());
  channel_volumes_requested_.assign(volumes, volumes + channels);
  PendingOperation op;
  op.set = operation_set;
  op.voice = this;
  op.kind = OperationKind::kChannelVolumes;
  return engine_.ApplyOrQueue(op, volumes, static_cast<UINT32>(channels * sizeof(float)));
}

void Voice::GetChannelVolumes(UINT32 channels, float* volumes) {
  if (volumes == nullptr) return;
  std::lock_guard lock(engine_.Mutex());
  // Stops at the shorter count: asking a stereo voice for four channels fills two entries and
  // leaves the others as they were.
  for (UINT32 c = 0; c < channels && c < channels_; ++c) {
    volumes[c] = channel_volumes_requested_[c];
  }
}

HRESULT Voice::SetOutputMatrix(IXAudio2Voice* destination, UINT32 source_channels,
                               UINT32 destination_channels, const float* levels,
                               UINT32 operation_set) {
  if (levels == nullptr || source_channels != channels_) return XAUDIO2_E_INVALID_CALL;
  std::lock_guard lock(engine_.Mutex());
  VoiceSend* send = nullptr;
  if (destination == nullptr) {
    // A null destination is accepted only when the voice has exactly one send; with none or
    // several it is ambiguous and the call fails.
    if (sends_.size() == 1) send = &sends_[0];
  } else {
    send = FindSendByInterface(destination);
  }
  if (send == nullptr || destination_channels != send->destination->Channels()) {
    return XAUDIO2_E_INVALID_CALL;
  }
  // Levels are laid out by destination row: the gain from source s to destination d is levels[d *
  // source_channels + s].
  const std::size_t size = static_cast<std::size_t>(source_channels) * destination_channels;
  for (std::size_t i = 0; i < size; ++i) {
    if (!IsUsableLevel(levels[i])) return XAUDIO2_E_INVALID_CALL;
  }
  std::copy(levels, levels + size, send->matrix_requested.begin());
  PendingOperation op;
  op.set = operation_set;
  op.voice = this;
  op.kind = OperationKind::kOutputMatrix;
  // Names the destination voice, not the send: sends_ may change before the set is committed.
  // ApplyOutputMatrix looks the send up again and ignores the change if it is gone.
  op.destination = send->destination;
  return engine_.ApplyOrQueue(op, levels, static_cast<UINT32>(size * sizeof(float)));
}

void Voice::GetOutputMatrix(IXAudio2Voice* destination, UINT32 source_channels,
                            UINT32 destination_channels, float* levels) {
  if (levels == nullptr) return;
  std::lock_guard lock(engine_.Mutex());
  const VoiceSend* send = nullptr;
  if (destination == nullptr) {
    if (sends_.size() == 1) send = &sends_[0];
  } else {
    send = FindSendByInterface(destination);
  }
  if (send == nullptr || source_channels != channels_ ||
      destination_channels != send->destination->Channels()) {
    // There is no result to report a mismatch with; the caller's array simply stays unwritten.
    return;
  }
  std::copy(send->matrix_requested.begin(), send->matrix_requested.end(), levels);
}

void Voice::ApplyChannelVolumes(const float* volumes) {
  std::copy(volumes, volumes + channels_, channel_volumes_applied_.begin());
}

void Voice::ApplyOutputMatrix(Voice* destination, const float* levels) {
  VoiceSend* send = FindSendMutable(destination);
  if (send == nullptr) return;
  std::copy(levels, levels + send->matrix_applied.size(), send->matrix_applied.begin());
}

void Voice::ApplyEffectEnabled(UINT32 index, bool enabled) {
  // The index is tested again because the operation may arrive later than the setter's own check.
  if (index < effects_.size()) effects_[index].enabled_applied = enabled;
}

void Voice::ApplyEffectParameters(UINT32 index, const void* data, UINT32 size) {
  if (index < effects_.size() && effects_[index].parameters != nullptr) {
    effects_[index].parameters->SetParameters(data, size);
  }
}

void Voice::BeginPass() {
  has_signal_ = false;
  // Submix and mastering voices gather input by addition, so samples of the last pass would sound
  // again if they stayed. A source voice renders its own buffer.
  if (kind_ != VoiceKind::kSource) std::fill(buffer_.begin(), buffer_.end(), 0.0f);
}

void Voice::RunEffects() {
  for (EffectSlot& slot : effects_) {
    XAPO_PROCESS_BUFFER_PARAMETERS parameters{
        buffer_.data(), has_signal_ ? XAPO_BUFFER_VALID : XAPO_BUFFER_SILENT, kPassFrames};
    // A disabled effect is still called, with the enable argument 0. Each effect gets the signal
    // state its predecessor left, and one with a tail to play can turn a silent buffer into a
    // valid one.
    slot.xapo->Process(1, &parameters, 1, &parameters, slot.enabled_applied ? 1 : 0);
    const bool valid = parameters.BufferFlags == XAPO_BUFFER_VALID;
    // An effect that reports silence may leave old samples behind; they are zeroed before the next
    // effect sees the buffer.
    if (!valid && has_signal_) std::fill(buffer_.begin(), buffer_.end(), 0.0f);
    has_signal_ = valid;
  }
}

void Voice::MixSend(VoiceSend& send) {
  const UINT32 source_channels = channels_;
  const UINT32 destination_channels = send.destination->Channels();
  for (UINT32 d = 0; d < destination_channels; ++d) {
    for (UINT32 s = 0; s < source_channels; ++s) {
      const std::size_t i = static_cast<std::size_t>(d) * source_channels + s;
      // Folds the three levels into one gain: matrix 0.5, volume 0.8 and channel volume 0.5 give
      // 0.2.
      send.gains_now[i] = send.matrix_applied[i] * volume_applied_ * channel_volumes_applied_[s];
    }
  }
  if (!send.gains_primed) {
    send.gains_last = send.gains_now;
    send.gains_primed = true;
  }
  // Only the destination channels that get something are touched.
  UINT32 rows[kMaxVoiceChannels];
  UINT32 row_count = 0;
  for (UINT32 d = 0; d < destination_channels; ++d) {
    for (UINT32 s = 0; s < source_channels; ++s) {
      const std::size_t i = static_cast<std::size_t>(d) * source_channels + s;
      // The last gains count too: a channel going from 0.5 to 0 still needs this pass to fade out,
      // and is skipped from the next one on.
      if (send.gains_now[i] != 0.0f || send.gains_last[i] != 0.0f) {
        rows[row_count++] = d;
        break;
      }
    }
  }
  const bool ramp = send.gains_last != send.gains_now;
  const float* x = buffer_.data();
  float* y = send.destination->PassBuffer();
  const float* now = send.gains_now.data();
  const float* last = send.gains_last.data();
  // Mono at steady gains needs no sum over source channels; the gains are packed to line up with
  // `rows`.
  if (!ramp && source_channels == 1) {
    float gains[kMaxVoiceChannels];
    for (UINT32 r = 0; r < row_count; ++r) gains[r] = now[rows[r]];
    MixMonoRows(x, y, destination_channels, rows, gains, row_count);
  } else {
    // The ramp runs from one step above the old gain to the new gain at the last frame, where the
    // next pass takes over.
    constexpr float kRampStep = 1.0f / kPassFrames;
    for (UINT32 f = 0; f < kPassFrames; ++f) {
      // Changed gains move linearly across the pass, so a change never clicks.
      const float t = ramp ? static_cast<float>(f + 1) * kRampStep : 1.0f;
      const float* in = x + f * source_channels;
      float* out = y + f * destination_channels;
      for (UINT32 r = 0; r < row_count; ++r) {
        const std::size_t row = static_cast<std::size_t>(rows[r]) * source_channels;
        float acc = 0.0f;
        for (UINT32 s = 0; s < source_channels; ++s) {
          // Halfway from 0.2 to 0.6, t is 0.5 and the gain 0.4. Without a ramp both ends are
          // equal, so the same formula gives the steady gain.
          acc += (last[row + s] + (now[row + s] - last[row + s]) * t) * in[s];
        }
        out[rows[r]] += acc;
      }
    }
  }
  send.gains_last = send.gains_now;
  // Without this the destination would take its buffer for silence and drop what was mixed.
  send.destination->MarkSignal();
}

void Voice::WriteDeviceOutput(float* device_out) {
  for (UINT32 c = 0; c < channels_; ++c) {
    output_gains_now_[c] = volume_applied_ * channel_volumes_applied_[c];
  }
  const bool ramp = output_gains_last_ != output_gains_now_;
  constexpr float kRampStep = 1.0f / kPassFrames;
  for (UINT32 f = 0; f < kPassFrames; ++f) {
    const float t = ramp ? static_cast<float>(f + 1) * kRampStep : 1.0f;
    for (UINT32 c = 0; c < channels_; ++c) {
      const float g = output_gains_last_[c] + (output_gains_now_[c] - output_gains_last_[c]) * t;
      const std::size_t i = static_cast<std::size_t>(f) * channels_ + c;
      // Stores rather than adds, and writes zeros for a silent pass, so the device buffer is
      // filled completely either way.
      device_out[i] = has_signal_ ? buffer_[i] * g : 0.0f;
    }
  }
  // Updated on silent passes as well, so a volume changed during silence is already in place when
  // sound returns.
  output_gains_last_ = output_gains_now_;
}

void Voice::FinishPass(float* device_out) {
  if (!effects_.empty()) RunEffects();
  if (capture_limit_ > 0 && kind_ != VoiceKind::kMaster) {
    // Capture holds samples but the limit counts frames: with a limit of 1000 and 1800 stereo
    // samples held, 900 frames are taken and at most 100 more fit.
    const std::size_t frames =
        std::min<std::size_t>(kPassFrames, (capture_limit_ - capture_.size() / channels_));
    for (std::size_t f = 0; f < frames; ++f) {
      for (UINT32 c = 0; c < channels_; ++c) {
        const float g = volume_applied_ * channel_volumes_applied_[c];
        // A silent pass is recorded as zeros, which keeps the capture in step with time. The gains
        // are the applied ones without the ramp MixSend uses.
        capture_.push_back(has_signal_ ? buffer_[f * channels_ + c] * g : 0.0f);
      }
    }
  }
  if (kind_ == VoiceKind::kMaster) {
    WriteDeviceOutput(device_out);
    return;
  }
  // The sends keep the gains of their last audible pass, so a gain changed during silence ramps in
  // when the signal returns.
  if (!has_signal_) return;
  for (VoiceSend& send : sends_) MixSend(send);
}

void Voice::StartCapture(std::size_t max_frames) {
  capture_.clear();
  // Reserved up front so that appending during a pass does not allocate.
  capture_.reserve(max_frames * channels_);
  capture_limit_ = max_frames;
  engine_.CountAllocations(1);
}

std::vector<float> Voice::TakeCapture() {
  std::vector<float> taken;
  // The swap empties capture_ but leaves the limit, so capturing goes on with room for the full
  // number of frames again.
  taken.swap(capture_);
  capture_.reserve(capture_limit_ * channels_);
  return taken;
}

}  // namespace plat::audio
