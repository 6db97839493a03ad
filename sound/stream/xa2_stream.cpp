/*
 * Plays a reader slot's audio through an XAudio2 source voice from a dedicated thread. Public
 * setters hand a command to Post, which blocks until the thread has stored a result. RunThread
 * takes the command and, once a play has succeeded, stays in PlaybackLoop, which waits for
 * finished buffers and commands together. A finished buffer leads to SubmitOne, which refills the
 * ring until the end is submitted and the voice drains. Command, voice and ring are worked on
 * under command_lock_, while status_lock_ covers the figures other threads read. StartStreamThread
 * must succeed before a command can be posted.
 */
#include "sound/stream/xa2_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/os/com.h"
#include "platform/os/thread.h"
#include "sound/device_core.h"
#include "sound/stream/str_reader_slot.h"

namespace obsl {

namespace {

using plat::audio::CO_E_NOTINITIALIZED;
using plat::audio::E_FAIL;
using plat::audio::E_INVALIDARG;
using plat::audio::E_POINTER;
using plat::audio::E_UNEXPECTED;
using plat::audio::S_FALSE;
using plat::audio::S_OK;

constexpr std::size_t kStreamThreadStack = 64 * 1024;
// Longest wait of the playback loop, and so the upper bound on how stale the published position
// gets while the thread is not busy.
constexpr plat::os::DWORD kStreamPollMs = 10;
constexpr plat::os::DWORD kStreamDrainPollMs = 50;
constexpr plat::os::DWORD kStreamPrimeSleepMs = 2;
// Three of the four ring buffers are filled ahead. Later submissions each replace a finished
// buffer, so at most three are queued and the one written next is not in the voice's hands.
constexpr std::uint32_t kStreamPrimeBuffers = 3;
// A release beyond the maximum fails and its count is lost, so this must stay above the number of
// buffers that can be queued at once.
constexpr long kStreamSemaphoreMax = 5;
constexpr float kStreamMaxFrequencyRatio = 2.0f;
constexpr UINT32 kStreamFilterCount = 2;

// Holds a lock for one scope. The stream thread's own hold on command_lock_ spans functions and is
// dropped around waits, so that one is entered and left by hand.
class StreamLockGuard {
 public:
  explicit StreamLockGuard(plat::os::CriticalSection& lock) : lock_(lock) { lock_.Enter(); }
  ~StreamLockGuard() { lock_.Leave(); }
  StreamLockGuard(const StreamLockGuard&) = delete;
  StreamLockGuard& operator=(const StreamLockGuard&) = delete;

 private:
  plat::os::CriticalSection& lock_;
};

}  // namespace

// XAudio2 runs these callbacks on its processing thread, which must not block, so they do no more
// than an atomic store and a semaphore release. The context is the record of the buffer concerned.
void StreamingVoiceContext::OnBufferStart(void* context) {
  static_cast<StreamBufferRecord*>(context)->state.store(kStrRecordPlaying,
                                                         std::memory_order_release);
}

// The record is marked before the semaphore is released, because HandleFinishedBuffer treats a
// count whose record is not finished as a failure.
void StreamingVoiceContext::OnBufferEnd(void* context) {
  static_cast<StreamBufferRecord*>(context)->state.store(kStrRecordFinished,
                                                         std::memory_order_release);
  if (plat::os::HANDLE handle = semaphore.load(std::memory_order_acquire)) {
    plat::os::ReleaseSemaphore(handle, 1, nullptr);
  }
}

// The thread goes first, since it uses the voice, and the voice goes before the context its
// callbacks write to. Closing the semaphore twice does no harm, as the handle is swapped for null.
CObslXA2Stream::~CObslXA2Stream() {
  StopStreamThread();
  output_.DestroyStreamVoice();
  CloseSemaphore();
}

// Restarts from nothing: a running thread is stopped first and the status callback is cleared, so
// SetStatusCallback has to come after this call.
HRESULT CObslXA2Stream::StartStreamThread(CObslDeviceCore* device) {
  StopStreamThread();
  if (device == nullptr) return E_POINTER;
  device_ = device;
  callback_ = nullptr;
  callback_user_ = nullptr;
  total_frames_ = 0;
  command_event_ = plat::os::CreateEvent(true, false);
  // Starts signalled, meaning no command is outstanding, so the first wait in Post passes. Both
  // events are manual-reset and stay set until the code resets them.
  done_event_ = plat::os::CreateEvent(true, true);
  // One semaphore for the thread's life, emptied at every start, so a play allocates nothing.
  context_.semaphore.store(plat::os::CreateSemaphore(0, kStreamSemaphoreMax));
  if (command_event_ != nullptr && done_event_ != nullptr && context_.semaphore.load() != nullptr) {
    // Created suspended so that its name and priority are in place before it runs.
    thread_ = plat::os::CreateThread(kStreamThreadStack, &ThreadMain, this,
                                     plat::os::CREATE_SUSPENDED, nullptr);
  }
  if (thread_ == nullptr) {
    // With no thread to tell to quit, this just closes whichever handles were created.
    StopStreamThread();
    return E_FAIL;
  }
  plat::os::SetThreadName(thread_, "obsl stream");
  plat::os::SetThreadPriority(thread_, plat::os::THREAD_PRIORITY_HIGHEST);
  plat::os::ResumeThread(thread_);
  return S_OK;
}

// The quit command also ends a running playback. The events and the semaphore are closed after the
// thread has exited, because it waits on them until then.
void CObslXA2Stream::StopStreamThread() {
  if (thread_ != nullptr) {
    SCommand quit;
    quit.type = ECommand::kQuit;
    Post(quit);
    plat::os::WaitForSingleObject(thread_, plat::os::INFINITE);
    plat::os::CloseHandle(thread_);
    thread_ = nullptr;
  }
  if (command_event_ != nullptr) plat::os::CloseHandle(command_event_);
  if (done_event_ != nullptr) plat::os::CloseHandle(done_event_);
  command_event_ = done_event_ = nullptr;
  CloseSemaphore();
  device_ = nullptr;
}

// The stream thread makes its callbacks with command_lock_ held, so once this returns the old
// callback and user pointer are no longer in use. The call can block while the thread is priming a
// stream.
void CObslXA2Stream::SetStatusCallback(StatusCallback callback, void* user) {
  StreamLockGuard guard(command_lock_);
  callback_ = callback;
  callback_user_ = user;
}

// Each output pointer may be null. The values are read under one lock, so they belong together.
std::int32_t CObslXA2Stream::GetStreamStatus(std::int32_t* loops_left, std::uint32_t* progress,
                                             std::uint64_t* samples_played, float* level) {
  StreamLockGuard guard(status_lock_);
  if (loops_left != nullptr) *loops_left = static_cast<std::int32_t>(loops_left_);
  // The product needs 64 bits: position 441,000 of 882,000 gives 4,410,000,000 / 882,000 = 5,000,
  // and that product is already past the 32-bit range. A total of zero, as after playback has
  // ended, reports 0.
  if (progress != nullptr) {
    *progress = total_frames_ != 0
                    ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(position_) * 10'000 /
                                                 total_frames_)
                    : 0;
  }
  if (samples_played != nullptr) *samples_played = samples_played_;
  if (level != nullptr) *level = level_;
  return state_;
}

std::uint32_t CObslXA2Stream::Position() {
  StreamLockGuard guard(status_lock_);
  return position_;
}

// Reads the atomic record states without a lock, so the count can be out of date by the time it is
// returned.
std::uint32_t CObslXA2Stream::PendingBuffers() const {
  std::uint32_t pending = 0;
  for (const StreamBufferRecord& record : records_) {
    const std::uint8_t state = record.state.load(std::memory_order_acquire);
    if (state == kStrRecordSubmitted || state == kStrRecordPlaying) ++pending;
  }
  return pending;
}

// Runs one command on the stream thread and returns its result. It must not be called from the
// status callback: that runs on the stream thread, which would then wait for itself.
HRESULT CObslXA2Stream::Post(const SCommand& command) {
  StreamLockGuard post(post_lock_);
  if (device_ == nullptr || thread_ == nullptr) return CO_E_NOTINITIALIZED;
  plat::os::WaitForSingleObject(done_event_, plat::os::INFINITE);
  {
    StreamLockGuard guard(command_lock_);
    command_ = command;
    // The event is still set from the previous command; without this reset the wait below would
    // return before the new command has run.
    plat::os::ResetEvent(done_event_);
    plat::os::SetEvent(command_event_);
  }
  plat::os::WaitForSingleObject(done_event_, plat::os::INFINITE);
  // The thread signals done while it still holds command_lock_, so this read waits until the
  // thread reaches its next wait.
  StreamLockGuard guard(command_lock_);
  return command_.result;
}

// Volume and ratio travel with the command so that they are applied before the voice starts. The
// call returns after priming, so it can last as long as the source takes to deliver its first
// buffers.
HRESULT CObslXA2Stream::Play(CObslStrReaderSlot* source, UINT32 voice_flags, float volume,
                             float ratio, std::int32_t loop_count, std::uint32_t play_flags,
                             std::uint8_t output) {
  return Post({.type = ECommand::kPlay,
               .source = source,
               .voice_flags = voice_flags,
               .volume = volume,
               .ratio = ratio,
               .count = loop_count,
               .play_flags = play_flags,
               .output = output});
}

HRESULT CObslXA2Stream::StopPlay() { return Post({.type = ECommand::kStop}); }

HRESULT CObslXA2Stream::Pause(bool pause) {
  return Post({.type = ECommand::kPause, .flag = pause});
}

HRESULT CObslXA2Stream::SetStreamVolume(float volume) {
  return Post({.type = ECommand::kVolume, .x = volume});
}

HRESULT CObslXA2Stream::SetStreamLayerVolume(int layer, float volume) {
  return Post({.type = ECommand::kLayerVolume, .index = layer, .x = volume});
}

HRESULT CObslXA2Stream::SetStreamPitch(float octaves) {
  return Post({.type = ECommand::kPitch, .x = octaves});
}

HRESULT CObslXA2Stream::SetStreamFrequencyRatio(float ratio) {
  return Post({.type = ECommand::kFrequencyRatio, .x = ratio});
}

HRESULT CObslXA2Stream::SetStreamPan(float x) { return Post({.type = ECommand::kPan, .x = x}); }

HRESULT CObslXA2Stream::SetStreamPan2D(float x, float y) {
  return Post({.type = ECommand::kPan2D, .x = x, .y = y});
}

HRESULT CObslXA2Stream::SetLoopCount(std::int32_t count) {
  return Post({.type = ECommand::kLoopCount, .count = count});
}

HRESULT CObslXA2Stream::SetStreamAuxLevel(float level) {
  return Post({.type = ECommand::kAuxLevel, .x = level});
}

HRESULT CObslXA2Stream::SetStreamFilter(int filter, const SFilterDescription* description) {
  SCommand command{.type = ECommand::kFilter, .index = filter};
  // The filter is designed on the caller's thread, so a bad description is refused without
  // reaching the stream thread.
  if (!DesignFilter(description, &command.block)) return E_INVALIDARG;
  return Post(command);
}

HRESULT CObslXA2Stream::SetStreamSpeakerMatrix(const float* matrix) {
  SCommand command{.type = ECommand::kSpeakerMatrix, .has_matrix = matrix != nullptr};
  // The caller must supply the full 64 floats. Null is carried by has_matrix, since a matrix of
  // zeros is a valid request of its own.
  if (matrix != nullptr) std::memcpy(command.matrix, matrix, sizeof(command.matrix));
  return Post(command);
}

plat::os::DWORD CObslXA2Stream::ThreadMain(void* self) {
  static_cast<CObslXA2Stream*>(self)->RunThread();
  return 0;
}

void CObslXA2Stream::RunThread() {
  const HRESULT com = plat::os::CoInitialize(nullptr);
  // The wait lists of kernel objects grow on their first blocking wait: one short wait on
  // what the playback loop waits for makes that happen now, not while a stream plays.
  const plat::os::HANDLE warm[2] = {context_.semaphore.load(), command_event_};
  plat::os::WaitForMultipleObjects(2, warm, false, 1);
  // Entered before the loop because each pass begins by leaving the lock, and PlaybackLoop also
  // returns with it held.
  command_lock_.Enter();
  for (;;) {
    command_lock_.Leave();
    plat::os::WaitForSingleObject(command_event_, plat::os::INFINITE);
    command_lock_.Enter();
    // Reset under command_lock_, which a poster needs to set the event, so a newer command cannot
    // be wiped out here.
    plat::os::ResetEvent(command_event_);
    if (command_.type == ECommand::kQuit) {
      command_.result = S_OK;
      plat::os::SetEvent(done_event_);
      break;
    }
    command_.result = command_.type == ECommand::kPlay ? StartPlayback() : RunSetter();
    plat::os::SetEvent(done_event_);
    // The poster already has its result on the way; the lock it needs to read it is released at
    // the first wait in PlaybackLoop. A failed play leaves the state stopped or failed and skips
    // the loop.
    if (state_ == kStreamPlaying || state_ == kStreamPaused) PlaybackLoop();
  }
  command_lock_.Leave();
  if (com == S_OK) plat::os::CoUninitialize();
}

// The callback runs outside status_lock_, so it can query the status, but command_lock_ is still
// held. The stream thread alone writes state_, which is why that thread reads it without the lock.
void CObslXA2Stream::SetState(std::int32_t state) {
  {
    StreamLockGuard guard(status_lock_);
    state_ = state;
  }
  if (callback_ != nullptr) callback_(kStreamEventState, state, callback_user_);
}

void CObslXA2Stream::CloseSemaphore() {
  if (plat::os::HANDLE handle = context_.semaphore.exchange(nullptr)) {
    plat::os::CloseHandle(handle);
  }
}

// Builds the voice, primes it and then starts it, or leaves it unstarted for a paused start. On
// failure the state is not changed and no state event is sent; the caller learns of it from the
// result.
HRESULT CObslXA2Stream::StartPlayback() {
  CObslStrReaderSlot* source = command_.source;
  if (source == nullptr) return E_INVALIDARG;
  source_ = source;
  {
    StreamLockGuard guard(status_lock_);
    position_ = 0;
    samples_played_ = 0;
    level_ = 0.0f;
    total_frames_ = source->GetTotalFrames();
  }
  play_flags_ = command_.play_flags;
  loop_start_ = source->GetLoopStart();
  start_frame_ = source->GetRequestedStart();
  const WAVEFORMATEX* format = source->GetFormat();
  if (format == nullptr) return E_UNEXPECTED;
  const std::uint32_t channels = source->GetChannelCount();
  if (channels == 0) return E_UNEXPECTED;
  // The mask is set for mono with kStreamCentre and without kStream2DPan: flags 0x2 masked with
  // 0xA give 0x2, a match, while flags 0xA give 0xA and leave the mask at 0.
  const UINT32 mask =
      channels == 1 && (play_flags_ & (kStreamCentre | kStream2DPan)) == kStreamCentre
          ? plat::audio::SPEAKER_FRONT_CENTER
          : 0;

  // Buffers of an earlier playback may have counted after it ended.
  while (plat::os::WaitForSingleObject(context_.semaphore.load(), 0) == plat::os::WAIT_OBJECT_0) {}
  HRESULT hr = output_.CreateStreamVoice(
      *device_, format, mask, source->GetSurroundFlag() != 0,
      static_cast<UINT32>(source->GetLayerCount()), 1.0f, kStreamFilterCount, command_.voice_flags,
      kStreamMaxFrequencyRatio, &context_, command_.output, (play_flags_ & kStreamMeter) != 0, 0);
  if (plat::audio::FAILED(hr)) {
    output_.DestroyStreamVoice();
    return hr;
  }
  output_.SetVolume(command_.volume, 0);
  output_.SetFrequencyRatio(command_.ratio, 0);

  has_loop_.store(source->GetLoopSize() != 0, std::memory_order_release);
  {
    StreamLockGuard guard(status_lock_);
    // A source without a loop region ignores the requested count. A negative count survives the
    // cast and reads back unchanged through GetStreamStatus.
    loops_left_ = HasLoop() ? static_cast<std::uint32_t>(command_.count) : 0;
  }
  end_submitted_.store(false, std::memory_order_release);
  // The three indices must start together, since completions are matched to records purely by
  // their order around the ring.
  next_buffer_ = next_record_ = completion_record_ = 0;
  retries_ = 0;
  for (StreamBufferRecord& record : records_) record.Clear();

  hr = Prime();
  if (plat::audio::SUCCEEDED(hr)) {
    // The voice is primed but not started; PlaybackLoop still runs, and Pause(false) starts the
    // voice later.
    if ((play_flags_ & kStreamStartPaused) != 0) {
      SetState(kStreamPaused);
      return S_OK;
    }
    hr = output_.Start(0);
    if (plat::audio::SUCCEEDED(hr)) {
      SetState(kStreamPlaying);
      return S_OK;
    }
  }
  {
    StreamLockGuard guard(status_lock_);
    position_ = 0;
    samples_played_ = 0;
    level_ = 0.0f;
    total_frames_ = 0;
  }
  output_.DestroyStreamVoice();
  return hr;
}

// Fills the queue before the voice starts. S_FALSE from SubmitOne means no data yet: a source in
// memory stops priming there, while a streamed one sleeps and tries again.
HRESULT CObslXA2Stream::Prime() {
  next_buffer_ = 0;
  if (source_->IsInMemory()) {
    // One buffer carries the whole stream, so the end counts as submitted at once and its
    // completion leads straight to draining. If the reader does not accept this, the ring buffers
    // are used instead.
    if (!HasLoop() && source_->SubmitWhole(output_, &records_[0]) == S_OK) {
      next_record_ = 1;
      end_submitted_.store(true, std::memory_order_release);
      return S_OK;
    }
    for (std::uint32_t i = 0; i < kStreamPrimeBuffers && !EndSubmitted(); ++i) {
      const HRESULT hr = SubmitOne();
      if (plat::audio::FAILED(hr)) return hr;
      if (hr != S_OK) break;
    }
    return S_OK;
  }
  std::uint32_t submitted = 0;
  while (submitted < kStreamPrimeBuffers && !EndSubmitted()) {
    const HRESULT hr = SubmitOne();
    if (plat::audio::FAILED(hr)) return hr;
    if (hr == S_OK) {
      ++submitted;
    } else {
      plat::os::Sleep(kStreamPrimeSleepMs);
    }
  }
  // Playback is held back until the source reports itself buffered, so the voice does not start on
  // the primed buffers alone.
  if (!EndSubmitted()) {
    source_->WakeDecoder();
    while (!source_->IsBuffered()) plat::os::Sleep(kStreamPrimeSleepMs);
  }
  return S_OK;
}

// Fills and queues the next ring slot. Unless the result is S_OK, neither the indices nor the loop
// count move, so a later call retries the same slot.
HRESULT CObslXA2Stream::SubmitOne() {
  StreamBufferRecord& record = records_[next_record_];
  std::uint32_t loops = 0;
  {
    StreamLockGuard guard(status_lock_);
    // Works on a copy so that status_lock_ is not held while the reader produces data; status
    // queries need not wait for that.
    loops = loops_left_;
  }
  const HRESULT hr =
      source_->SubmitNext(output_, buffers_[next_buffer_], kStreamBufferBytes, &record, &loops);
  if (hr != S_OK) return hr;
  {
    StreamLockGuard guard(status_lock_);
    loops_left_ = loops;
  }
  // Wraps around the ring: after slot 3 comes (3 + 1) % 4 = 0.
  next_buffer_ = (next_buffer_ + 1) % kStreamBufferCount;
  next_record_ = (next_record_ + 1) % kStreamBufferCount;
  if ((record.flags & kStrRecordEnd) != 0) end_submitted_.store(true, std::memory_order_release);
  if ((record.flags & kStrRecordWrapped) != 0 && callback_ != nullptr) {
    // The event's value is the stream state, not the number of loops left.
    callback_(kStreamEventLoop, state_, callback_user_);
  }
  return hr;
}

// Runs the commands that do not start playback, both during playback and when idle. Reading
// command_ in place is fine because command_lock_ is held.
HRESULT CObslXA2Stream::RunSetter() {
  const SCommand& c = command_;
  switch (c.type) {
    case ECommand::kStop: {
      // The playback loop ended the playback this stop was posted for.
      const bool stopped = stop_ended_playback_;
      stop_ended_playback_ = false;
      return stopped ? S_OK : S_FALSE;
    }
    case ECommand::kPause:
      return S_FALSE;  // only during playback
    case ECommand::kVolume:
      return output_.SetVolume(c.x, 0);
    case ECommand::kLayerVolume:
      return output_.SetLayerVolume(c.index, c.x, 0);
    case ECommand::kPitch:
      return output_.SetPitch(c.x, 0);
    case ECommand::kFrequencyRatio:
      return output_.SetFrequencyRatio(c.x, 0);
    case ECommand::kPan:
      // The play flags fix the pan mode for the whole playback; a pan command of the other kind is
      // ignored with S_FALSE.
      return (play_flags_ & kStream2DPan) == 0 ? output_.SetPan(c.x, 0) : S_FALSE;
    case ECommand::kPan2D:
      return (play_flags_ & kStream2DPan) != 0
                 ? output_.SetPan2D(c.x, c.y, (play_flags_ & kStreamCentre) != 0, 0)
                 : S_FALSE;
    case ECommand::kLoopCount:
      if (HasLoop()) {
        {
          StreamLockGuard guard(status_lock_);
          loops_left_ = static_cast<std::uint32_t>(c.count);
        }
        if (callback_ != nullptr) callback_(kStreamEventLoop, state_, callback_user_);
      }
      return S_FALSE;
    case ECommand::kAuxLevel:
      return output_.SetAuxLevel(c.x, 0);
    case ECommand::kFilter:
      return output_.SetFilterBlock(c.index, c.block, 0);
    case ECommand::kSpeakerMatrix:
      return output_.SetSpeakerMatrix(c.has_matrix ? c.matrix : nullptr, 0);
    case ECommand::kPlay:
    case ECommand::kQuit:
      break;
  }
  return E_INVALIDARG;
}

bool CObslXA2Stream::IsEndingCommand() const {
  return command_.type == ECommand::kPlay || command_.type == ECommand::kStop ||
         command_.type == ECommand::kQuit;
}

// Called after each wait of the playback loop. The voice counts samples from its own start, so the
// frame the reader started at is added.
void CObslXA2Stream::PublishStatus() {
  const plat::audio::XAUDIO2_VOICE_STATE voice = output_.GetState();
  std::uint64_t position = voice.SamplesPlayed + start_frame_;
  StreamLockGuard guard(status_lock_);
  if (position >= total_frames_ && total_frames_ > loop_start_) {
    // Folds a running count back into the loop. With a total of 1,000 and a loop start of 200,
    // position 1,100 becomes 200 + 900 % 800 = 300. The condition above keeps the divisor from
    // being zero.
    position = loop_start_ + (position - loop_start_) % (total_frames_ - loop_start_);
  }
  position_ = static_cast<std::uint32_t>(position);
  samples_played_ = voice.SamplesPlayed;
  float level = 0.0f;
  // Without a new reading the last level stays published.
  if (output_.ReadLevel(&level)) level_ = level;
}

void CObslXA2Stream::Fail() {
  output_.Stop(0);
  output_.FlushSourceBuffers();
  // Set before EndPlayback, which leaves a failed state alone; otherwise the stream would end up
  // reported as stopped.
  SetState(kStreamFailed);
  EndPlayback();
}

void CObslXA2Stream::EndPlayback() {
  if (state_ != kStreamStopped && state_ != kStreamFailed) SetState(kStreamStopped);
  {
    StreamLockGuard guard(status_lock_);
    position_ = 0;
    samples_played_ = 0;
    level_ = 0.0f;
    total_frames_ = 0;
  }
  // The voice goes before the records are cleared, because its callbacks write to them.
  output_.DestroyStreamVoice();
  for (StreamBufferRecord& record : records_) record.Clear();
}

// Handles one semaphore count and returns false when playback has ended. Buffers finish in the
// order they were queued, so completion_record_ just follows next_record_ around the ring.
bool CObslXA2Stream::HandleFinishedBuffer(bool* draining, std::uint64_t* drain_samples) {
  StreamBufferRecord& record = records_[completion_record_];
  completion_record_ = (completion_record_ + 1) % kStreamBufferCount;
  if (record.state.load(std::memory_order_acquire) != kStrRecordFinished) {
    Fail();
    return false;
  }
  record.Clear();
  // Nothing is left to submit. The remaining completions are counted off until the queue is empty,
  // and then draining begins.
  if (EndSubmitted()) {
    const plat::audio::XAUDIO2_VOICE_STATE voice = output_.GetState();
    if (voice.SamplesPlayed == 0) {
      EndPlayback();
      return false;
    }
    if (voice.BuffersQueued == 0) {
      *draining = true;
      *drain_samples = voice.SamplesPlayed;
    }
    return true;
  }
  const HRESULT hr = SubmitOne();
  if (hr == S_FALSE) {
    // The free slot is remembered; PlaybackLoop tries to fill it whenever a wait times out.
    ++retries_;
  } else if (plat::audio::FAILED(hr)) {
    // The source failed (a read or decode error, or data that ended early): the stream ends
    // in the error state instead of waiting for data that never comes.
    Fail();
    return false;
  }
  return true;
}

// Returns false when playback has ended. An ending command is neither answered nor reset here.
bool CObslXA2Stream::HandleCommand() {
  if (IsEndingCommand()) {
    // Play, stop and quit end playback here and run in the thread's main loop.
    stop_ended_playback_ = command_.type == ECommand::kStop;
    output_.Stop(0);
    output_.FlushSourceBuffers();
    EndPlayback();
    // command_event_ stays set, so the wait in RunThread returns at once and the same command is
    // run there.
    return false;
  }
  bool keep_playing = true;
  if (command_.type == ECommand::kPause) {
    HRESULT hr = S_FALSE;
    // Pausing a paused stream or resuming a playing one falls through both branches and returns
    // S_FALSE.
    if (command_.flag && state_ == kStreamPlaying) {
      hr = output_.Stop(0);
      if (plat::audio::SUCCEEDED(hr)) SetState(kStreamPaused);
    } else if (!command_.flag && state_ == kStreamPaused) {
      hr = output_.Start(0);
      if (plat::audio::SUCCEEDED(hr)) SetState(kStreamPlaying);
    }
    if (plat::audio::FAILED(hr)) {
      output_.Stop(0);
      output_.FlushSourceBuffers();
      SetState(kStreamFailed);
      keep_playing = false;
    }
    command_.result = hr;
  } else {
    command_.result = RunSetter();
  }
  plat::os::ResetEvent(command_event_);
  plat::os::SetEvent(done_event_);
  if (!keep_playing) EndPlayback();
  return keep_playing;
}

// Entered and left with command_lock_ held; it is released just for the wait, which is when
// posters can write a command.
void CObslXA2Stream::PlaybackLoop() {
  bool draining = false;
  std::uint64_t drain_samples = 0;
  for (;;) {
    const plat::os::HANDLE semaphore = context_.semaphore.load(std::memory_order_acquire);
    // When both objects are signalled the wait reports the lower index, so finished buffers are
    // refilled before commands are run.
    const plat::os::HANDLE objects[2] = {semaphore, command_event_};
    command_lock_.Leave();
    // While draining, commands other than play, stop and quit wait until playback has
    // ended, so only the semaphore wakes the thread then.
    const plat::os::DWORD wait =
        draining ? plat::os::WaitForSingleObject(semaphore, kStreamDrainPollMs)
                 : plat::os::WaitForMultipleObjects(2, objects, false, kStreamPollMs);
    command_lock_.Enter();
    PublishStatus();

    if (draining) {
      const plat::audio::XAUDIO2_VOICE_STATE voice = output_.GetState();
      // A zero timeout merely looks at the event. It stays set, so RunThread still finds the
      // command after this loop returns.
      const bool ending_waits =
          plat::os::WaitForSingleObject(command_event_, 0) == plat::os::WAIT_OBJECT_0 &&
          IsEndingCommand();
      // The voice has run dry when its sample count stands still between two checks: 96,000 and
      // then 96,000 ends playback, while 96,000 and then 96,480 waits another round.
      if (voice.SamplesPlayed == drain_samples || ending_waits) {
        output_.Stop(0);
        EndPlayback();
        return;
      }
      drain_samples = voice.SamplesPlayed;
      continue;
    }
    if (wait == plat::os::WAIT_TIMEOUT) {
      // Makes up for refills that found no data earlier. The first S_FALSE stops the attempt until
      // the next timeout.
      while (retries_ > 0) {
        const HRESULT hr = SubmitOne();
        if (plat::audio::FAILED(hr)) {
          Fail();
          return;
        }
        if (hr != S_OK) break;
        --retries_;
      }
      continue;
    }
    if (wait == plat::os::WAIT_OBJECT_0) {
      if (!HandleFinishedBuffer(&draining, &drain_samples)) return;
      continue;
    }
    if (wait == plat::os::WAIT_OBJECT_0 + 1) {
      if (!HandleCommand()) return;
      continue;
    }
    Fail();  // a wait that failed: the handles are gone
    return;
  }
}

}  // namespace obsl
