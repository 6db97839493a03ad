/*
 * Holds one engine's voice graph and mixes it a pass at a time: sources feed submixes or the
 * mastering voice, submixes feed later stages, and the mastering voice writes the output. The
 * voice lists own their voices, and destroyed source voices are kept for reuse up to a limit.
 * Parameter changes take effect at once or wait, by operation set, for CommitChanges. mutex_
 * guards the lists and the queue and is recursive, so a callback made during a pass can call the
 * engine again. The backend is opened and closed outside that lock, since RenderPass needs it.
 */
#include "platform/audio/engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/source_voice.h"

namespace plat::audio {

namespace {

// Destroyed source voices kept for reuse at most.
constexpr std::size_t kRecycledSourceLimit = 256;

// A submix voice: its input is the sum of what is sent to it.
class SubmixVoice final : public VoiceInterface<IXAudio2SubmixVoice> {
 public:
  using VoiceInterface::VoiceInterface;
};

// The mastering voice: its input goes to the output device.
class MasteringVoice final : public VoiceInterface<IXAudio2MasteringVoice> {
 public:
  using VoiceInterface::VoiceInterface;
};

}  // namespace

// Sends a voice's destruction to its own engine, which holds the lists it must leave.
void DestroyMixerVoice(Voice& voice) { voice.Owner().DestroyVoice(voice); }

Engine::Engine(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {}

Engine::~Engine() {
  // Close comes before the lock: it returns only when no pass runs, and a pass may be waiting for
  // mutex_, so holding the lock here would block both. Voices then go before what they feed:
  // sources, submixes, mastering voice.
  if (master_ != nullptr && backend_open_) backend_->Close();
  backend_open_ = false;
  std::lock_guard lock(mutex_);
  pending_.clear();
  for (SourceVoice* voice : sources_) {
    voice->ReleaseEffects();
    delete voice;
  }
  sources_.clear();
  // RemoveVoice released the effects of these voices before it put them here, so they are only
  // deleted.
  for (SourceVoice* voice : recycled_) delete voice;
  recycled_.clear();
  for (Voice* voice : submixes_) {
    voice->ReleaseEffects();
    delete voice;
  }
  submixes_.clear();
  if (master_ != nullptr) {
    master_->ReleaseEffects();
    delete master_;
    master_ = nullptr;
  }
}

HRESULT Engine::QueryInterface(const IID& iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IUnknown) {
    AddRef();
    *object = static_cast<IUnknown*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG Engine::AddRef() { return ++references_; }

ULONG Engine::Release() {
  // The result is kept in a local because the object may be gone by the return.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT Engine::RegisterForCallbacks(IXAudio2EngineCallback* callback) {
  if (callback == nullptr) return XAUDIO2_E_INVALID_CALL;
  std::lock_guard lock(mutex_);
  // A callback registered twice is held once, so it runs once a pass and a single
  // UnregisterForCallbacks removes it.
  if (std::find(callbacks_.begin(), callbacks_.end(), callback) == callbacks_.end()) {
    callbacks_.push_back(callback);
    CountAllocations(1);
  }
  return S_OK;
}

void Engine::UnregisterForCallbacks(IXAudio2EngineCallback* callback) {
  std::lock_guard lock(mutex_);
  std::erase(callbacks_, callback);
}

// Afterwards sends points into storage, so storage must live as long as sends is used.
HRESULT Engine::DefaultSends(XAUDIO2_VOICE_SENDS* sends, XAUDIO2_SEND_DESCRIPTOR* storage) {
  if (master_ == nullptr) return XAUDIO2_E_INVALID_CALL;
  storage->Flags = 0;
  storage->pOutputVoice = master_->Interface();
  sends->SendCount = 1;
  sends->pSends = storage;
  return S_OK;
}

bool Engine::Owns(const Voice* voice) const {
  if (voice == nullptr) return false;
  if (voice == master_) return true;
  if (std::find(submixes_.begin(), submixes_.end(), voice) != submixes_.end()) return true;
  return std::find(sources_.begin(), sources_.end(), voice) != sources_.end();
}

// Null sends stand for the mastering voice and need one to exist; a list with a SendCount of 0
// passes without one.
HRESULT Engine::CheckSends(const XAUDIO2_VOICE_SENDS* sends, UINT32 stage, bool from_source) const {
  if (sends == nullptr) return master_ != nullptr ? S_OK : XAUDIO2_E_INVALID_CALL;
  if (sends->SendCount > 0 && sends->pSends == nullptr) return XAUDIO2_E_INVALID_CALL;
  for (UINT32 i = 0; i < sends->SendCount; ++i) {
    Voice* destination = VoiceFromInterface(sends->pSends[i].pOutputVoice);
    // Owns goes first because it only compares pointers with the engine's lists, so Kind and
    // destroy_pending are read only on a voice the engine still holds.
    if (!Owns(destination) || destination->Kind() == VoiceKind::kSource ||
        destination->destroy_pending) {
      return XAUDIO2_E_INVALID_CALL;
    }
    // A submix feeds only later stages, so one pass in stage order reaches every voice.
    if (!from_source && destination->Kind() == VoiceKind::kSubmix &&
        destination->Stage() <= stage) {
      // A submix of stage 1 can thus feed stage 2, but neither stage 1 nor stage 0.
      return XAUDIO2_E_INVALID_CALL;
    }
    for (UINT32 j = 0; j < i; ++j) {
      if (sends->pSends[j].pOutputVoice == sends->pSends[i].pOutputVoice) {
        return XAUDIO2_E_INVALID_CALL;
      }
    }
  }
  return S_OK;
}

HRESULT Engine::CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX* format,
                                  UINT32 flags, float max_frequency_ratio,
                                  IXAudio2VoiceCallback* callback, const XAUDIO2_VOICE_SENDS* sends,
                                  const XAUDIO2_EFFECT_CHAIN* effect_chain) {
  if (voice == nullptr) return XAUDIO2_E_INVALID_CALL;
  *voice = nullptr;
  SourceFormat parsed;
  if (const HRESULT hr = ParseSourceFormat(format, &parsed); FAILED(hr)) return hr;
  if (!std::isfinite(max_frequency_ratio) || max_frequency_ratio < XAUDIO2_MIN_FREQ_RATIO ||
      max_frequency_ratio > XAUDIO2_MAX_FREQ_RATIO) {
    return XAUDIO2_E_INVALID_CALL;
  }
  // A voice without a rate converter can only take data that is already at the mix rate.
  if ((flags & XAUDIO2_VOICE_NOSRC) != 0 && parsed.sample_rate != kMixSampleRate) {
    return XAUDIO2_E_INVALID_CALL;
  }
  if ((flags & XAUDIO2_VOICE_NOPITCH) != 0) max_frequency_ratio = 1.0f;
  std::lock_guard lock(mutex_);
  if (const HRESULT hr = CheckSends(sends, 0, true); FAILED(hr)) return hr;
  XAUDIO2_VOICE_SENDS fallback{};
  XAUDIO2_SEND_DESCRIPTOR fallback_send{};
  // The result can be ignored: CheckSends has already refused null sends when there is no
  // mastering voice, and the lock has been held since.
  if (sends == nullptr) DefaultSends(&fallback, &fallback_send);
  // created owns the voice until the end. A recycled voice has already left recycled_, so a
  // failure in InitEffects deletes it instead of putting it back.
  std::unique_ptr<SourceVoice> created(TakeRecycledSource(parsed, max_frequency_ratio));
  if (created != nullptr) {
    created->Reuse(parsed, flags, max_frequency_ratio, callback);
  } else {
    std::unique_ptr<WmaDecoder> decoder;
    if (parsed.kind == SampleKind::kWma) {
      decoder =
          WmaDecoder::Open(parsed.wma, parsed.channels, parsed.sample_rate, parsed.block_align);
      if (decoder == nullptr) return XAUDIO2_E_INVALID_CALL;
      CountAllocations(1);
    }
    created = std::make_unique<SourceVoice>(*this, parsed, flags, max_frequency_ratio, callback,
                                            std::move(decoder));
    CountAllocations(1);
  }
  if (const HRESULT hr = created->InitEffects(effect_chain); FAILED(hr)) return hr;
  created->InitSends(sends, fallback);
  // push_back allocates only when the list is full, so the allocation is counted just in that
  // case.
  if (sources_.size() == sources_.capacity()) CountAllocations(1);
  sources_.push_back(created.get());
  ++counters_.voice_creations;
  *voice = created.release();
  return S_OK;
}

void Engine::InsertSubmix(Voice* voice) {
  // upper_bound puts the voice behind those of the same stage, which keeps creation order among
  // equals: stage 1 added to stages 0, 1, 1, 3 lands at index 3.
  const auto at =
      std::upper_bound(submixes_.begin(), submixes_.end(), voice,
                       [](const Voice* a, const Voice* b) { return a->Stage() < b->Stage(); });
  submixes_.insert(at, voice);
  CountAllocations(1);
}

HRESULT Engine::CreateSubmixVoice(IXAudio2SubmixVoice** voice, UINT32 input_channels,
                                  UINT32 input_sample_rate, UINT32 /*flags*/,
                                  UINT32 processing_stage, const XAUDIO2_VOICE_SENDS* sends,
                                  const XAUDIO2_EFFECT_CHAIN* effect_chain) {
  if (voice == nullptr) return XAUDIO2_E_INVALID_CALL;
  *voice = nullptr;
  if (input_channels < 1 || input_channels > kMaxVoiceChannels ||
      input_sample_rate != kMixSampleRate) {
    return XAUDIO2_E_INVALID_CALL;
  }
  std::lock_guard lock(mutex_);
  if (const HRESULT hr = CheckSends(sends, processing_stage, false); FAILED(hr)) return hr;
  XAUDIO2_VOICE_SENDS fallback{};
  XAUDIO2_SEND_DESCRIPTOR fallback_send{};
  if (sends == nullptr) DefaultSends(&fallback, &fallback_send);
  auto created =
      std::make_unique<SubmixVoice>(*this, VoiceKind::kSubmix, input_channels, processing_stage);
  CountAllocations(1);
  if (const HRESULT hr = created->InitEffects(effect_chain); FAILED(hr)) return hr;
  created->InitSends(sends, fallback);
  InsertSubmix(created.get());
  ++counters_.voice_creations;
  *voice = created.release();
  return S_OK;
}

HRESULT Engine::CreateMasteringVoice(IXAudio2MasteringVoice** voice, UINT32 input_channels,
                                     UINT32 input_sample_rate, UINT32 /*flags*/,
                                     UINT32 device_index,
                                     const XAUDIO2_EFFECT_CHAIN* effect_chain) {
  if (voice == nullptr) return XAUDIO2_E_INVALID_CALL;
  *voice = nullptr;
  if (device_index != 0 ||
      (input_sample_rate != XAUDIO2_DEFAULT_SAMPLERATE && input_sample_rate != kMixSampleRate)) {
    return XAUDIO2_E_INVALID_CALL;
  }
  const UINT32 channels =
      input_channels == XAUDIO2_DEFAULT_CHANNELS ? backend_->DefaultChannels() : input_channels;
  if (channels < 1 || channels > kMaxVoiceChannels) return XAUDIO2_E_INVALID_CALL;
  std::unique_ptr<MasteringVoice> created;
  {
    std::lock_guard lock(mutex_);
    if (master_ != nullptr) return XAUDIO2_E_INVALID_CALL;
    created = std::make_unique<MasteringVoice>(*this, VoiceKind::kMaster, channels, 0);
    CountAllocations(1);
    if (const HRESULT hr = created->InitEffects(effect_chain); FAILED(hr)) return hr;
  }
  // The backend may start pulling passes at once, so it opens outside the lock.
  if (const HRESULT hr = backend_->Open(channels, this); FAILED(hr)) {
    // created never reached master_, so its effects are released here before it is deleted on
    // return.
    std::lock_guard lock(mutex_);
    created->ReleaseEffects();
    return hr;
  }
  std::lock_guard lock(mutex_);
  // Set only after Open succeeded, since ~Engine and DestroyVoice read it to decide whether Close
  // is due.
  backend_open_ = true;
  master_ = created.release();
  ++counters_.voice_creations;
  *voice = static_cast<MasteringVoice*>(master_);
  return S_OK;
}

HRESULT Engine::StartEngine() {
  std::lock_guard lock(mutex_);
  running_ = true;
  return S_OK;
}

void Engine::StopEngine() {
  std::lock_guard lock(mutex_);
  running_ = false;
}

// Applies a change at once or stores it with a copy of its payload, so the caller's payload need
// not outlive the call. It takes no lock itself although CommitChanges and RemoveVoice edit the
// same queue, so mutex_ must be held by the caller.
HRESULT Engine::ApplyOrQueue(PendingOperation operation, const void* payload,
                             UINT32 payload_bytes) {
  if (operation.set == XAUDIO2_INVALID_OPSET) return XAUDIO2_E_INVALID_CALL;
  operation.payload_bytes = payload_bytes;
  if (operation.set == XAUDIO2_COMMIT_NOW) {
    Apply(operation, payload);
    return S_OK;
  }
  if (payload_bytes > 0) {
    // Whole floats, so that every payload starts aligned for the float readers.
    const std::size_t floats = (payload_bytes + sizeof(float) - 1) / sizeof(float);
    // The offset counts floats, not bytes. A 10-byte payload takes (10 + 3) / 4 = 3 floats, and
    // payload_bytes keeps the exact size for Apply.
    operation.payload_offset = pending_payloads_.size();
    if (pending_payloads_.size() + floats > pending_payloads_.capacity()) CountAllocations(1);
    pending_payloads_.resize(pending_payloads_.size() + floats);
    std::memcpy(pending_payloads_.data() + operation.payload_offset, payload, payload_bytes);
  }
  if (pending_.size() == pending_.capacity()) CountAllocations(1);
  pending_.push_back(operation);
  return S_OK;
}

void Engine::Apply(const PendingOperation& operation, const void* payload) {
  Voice& voice = *operation.voice;
  switch (operation.kind) {
    case OperationKind::kVolume:
      voice.ApplyVolume(operation.value);
      break;
    case OperationKind::kChannelVolumes:
      voice.ApplyChannelVolumes(static_cast<const float*>(payload));
      break;
    case OperationKind::kOutputMatrix:
      voice.ApplyOutputMatrix(operation.destination, static_cast<const float*>(payload));
      break;
    case OperationKind::kEffectEnabled:
      voice.ApplyEffectEnabled(operation.index, operation.value != 0.0f);
      break;
    case OperationKind::kEffectParameters:
      voice.ApplyEffectParameters(operation.index, payload, operation.payload_bytes);
      break;
    case OperationKind::kRunning:
      voice.ApplyRunning(operation.value != 0.0f);
      break;
    case OperationKind::kFrequencyRatio:
      voice.ApplyFrequencyRatio(operation.value);
      break;
  }
}

HRESULT Engine::CommitChanges(UINT32 operation_set) {
  std::lock_guard lock(mutex_);
  ++counters_.commits;
  // ApplyOrQueue never stores XAUDIO2_INVALID_OPSET, so here that value is free to mean every set.
  const bool all = operation_set == XAUDIO2_COMMIT_ALL || operation_set == XAUDIO2_INVALID_OPSET;
  // In the order they were made, so a later change of the same value wins. The changes that
  // stay move to the front, their payloads too (a payload never moves up, so none that is
  // still to be applied is overwritten).
  std::size_t kept = 0;
  std::size_t kept_floats = 0;
  // Suppose sets 1, 2, 1 wait with payloads of 2, 3 and 4 floats at offsets 0, 2 and 5. Committing
  // set 1 applies the first, moves the second to offset 0 and applies the third from offset 5,
  // leaving one operation and 3 floats. The move from 2 to 0 overlaps itself, hence memmove.
  for (PendingOperation& operation : pending_) {
    const float* payload = pending_payloads_.data() + operation.payload_offset;
    if (all || operation.set == operation_set) {
      Apply(operation, payload);
      continue;
    }
    const std::size_t floats = (operation.payload_bytes + sizeof(float) - 1) / sizeof(float);
    if (floats > 0) {
      std::memmove(pending_payloads_.data() + kept_floats, payload, floats * sizeof(float));
    }
    operation.payload_offset = kept_floats;
    kept_floats += floats;
    pending_[kept++] = operation;
  }
  pending_.resize(kept);
  pending_payloads_.resize(kept_floats);
  return S_OK;
}

SourceVoice* Engine::TakeRecycledSource(const SourceFormat& format, float max_frequency_ratio) {
  // Searches from the most recently destroyed voice backwards. The test decrements i, so the body
  // sees size - 1 down to 0 and an empty list is skipped. The voice found leaves the list and
  // belongs to the caller.
  for (std::size_t i = recycled_.size(); i-- > 0;) {
    SourceVoice* voice = recycled_[i];
    if (voice->CanTake(format, max_frequency_ratio)) {
      recycled_.erase(recycled_.begin() + static_cast<std::ptrdiff_t>(i));
      return voice;
    }
  }
  return nullptr;
}

void Engine::RemoveVoice(Voice& voice) {
  // Queued changes that name the voice, as their subject or as a matrix destination, must go
  // first, or a later CommitChanges would use a dead or recycled voice. Their payload floats stay
  // in pending_payloads_ until that commit compacts it.
  std::erase_if(pending_, [&](const PendingOperation& operation) {
    return operation.voice == &voice || operation.destination == &voice;
  });
  voice.ReleaseEffects();
  if (voice.Kind() == VoiceKind::kSource) {
    auto* source = static_cast<SourceVoice*>(&voice);
    std::erase(sources_, source);
    // A source is parked for TakeRecycledSource instead of deleted while fewer than 256 are held;
    // with 256 there, the next one falls through to the delete below.
    if (recycled_.size() < kRecycledSourceLimit) {
      if (recycled_.size() == recycled_.capacity()) CountAllocations(1);
      recycled_.push_back(source);
      return;
    }
  } else if (voice.Kind() == VoiceKind::kSubmix) {
    std::erase(submixes_, &voice);
  } else {
    master_ = nullptr;
  }
  delete &voice;
}

void Engine::DestroyVoice(Voice& voice) {
  if (voice.Kind() == VoiceKind::kMaster) {
    {
      std::lock_guard lock(mutex_);
      if (!sources_.empty() || !submixes_.empty()) return;  // voices still send to it
    }
    // The backend stops pulling first; its pass holds our lock, so it closes outside it.
    if (backend_open_) backend_->Close();
    backend_open_ = false;
    std::lock_guard lock(mutex_);
    RemoveVoice(voice);
    return;
  }
  std::lock_guard lock(mutex_);
  // A voice that others still send to is left alone without a report, because removing it would
  // leave their sends pointing at freed memory. Senders have to be destroyed first.
  for (SourceVoice* other : sources_) {
    if (other->SendsTo(&voice)) return;
  }
  for (Voice* other : submixes_) {
    if (other != &voice && other->SendsTo(&voice)) return;
  }
  if (OnMixerThread()) {
    // Called from a callback during a pass: the voice leaves when the pass ends.
    voice.destroy_pending = true;
    sweep_needed_ = true;
    return;
  }
  RemoveVoice(voice);
}

void Engine::SweepDestroyed() {
  sweep_needed_ = false;
  // The voices are collected first because RemoveVoice erases from the very lists being walked.
  std::vector<Voice*> doomed;
  for (SourceVoice* voice : sources_) {
    if (voice->destroy_pending) doomed.push_back(voice);
  }
  for (Voice* voice : submixes_) {
    if (voice->destroy_pending) doomed.push_back(voice);
  }
  for (Voice* voice : doomed) RemoveVoice(*voice);
}

void Engine::RenderPass(float* out) {
  std::lock_guard lock(mutex_);
  // A stopped engine still fills the whole buffer with silence, but runs no callbacks, advances no
  // source and does not count the pass.
  if (master_ == nullptr || !running_) {
    const UINT32 channels = master_ != nullptr ? master_->Channels() : 0;
    std::fill(out, out + static_cast<std::size_t>(channels) * kPassFrames, 0.0f);
    return;
  }
  // Marks this thread as the mixer, so that a DestroyVoice from a callback only flags the voice
  // instead of freeing it in the middle of the pass.
  mixer_thread_.store(std::this_thread::get_id());
  for (IXAudio2EngineCallback* callback : callbacks_) callback->OnProcessingPassStart();
  for (Voice* voice : submixes_) voice->BeginPass();
  master_->BeginPass();
  // Sources in creation order, then submixes by stage, then the mastering voice.
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    // Indexing and rereading the size keep the loop valid when a callback creates a source and
    // push_back moves the array.
    SourceVoice* voice = sources_[i];
    if (voice->destroy_pending) continue;
    // Comes before the Running test, so a stopped voice still gets the ends of its flushed buffers
    // reported.
    voice->DeliverFlushedEnds();
    if (!voice->Running()) continue;
    voice->BeginPass();
    voice->RenderPass();
    voice->FinishPass(nullptr);
  }
  // submixes_ is sorted by stage and a submix feeds only later ones, so each has its full input by
  // the time it finishes.
  for (Voice* voice : submixes_) {
    if (!voice->destroy_pending) voice->FinishPass(nullptr);
  }
  master_->FinishPass(out);
  ++counters_.passes;
  for (IXAudio2EngineCallback* callback : callbacks_) callback->OnProcessingPassEnd();
  mixer_thread_.store(std::thread::id{});
  // The sweep waits until the last callback has returned and no loop over the voices is active;
  // the lock is still held.
  if (sweep_needed_) SweepDestroyed();
}

EngineCounters Engine::Counters() const {
  // The cast is needed because this method is const and locking changes the mutex.
  std::lock_guard lock(const_cast<std::recursive_mutex&>(mutex_));
  return counters_;
}

}  // namespace plat::audio
