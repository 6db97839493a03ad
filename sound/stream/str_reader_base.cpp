/*
 * Feeds a voice with PCM from a stream file, through a ring that a decode thread fills or, without
 * a thread, by reading the source directly. The thread repeats FillStep until the ring is full,
 * the data ends or a step fails; SubmitPcm takes frames out through ReadFromRing, which wakes the
 * thread once the ring is under half full. `lock_` guards the ring counters and is released while
 * data is produced. Loops are counted on the submit side, but the seek happens where the source is
 * read. The thread must be stopped before the source is released.
 */
#include "sound/stream/str_reader_base.h"

#include <algorithm>
#include <cstring>

#include "platform/os/com.h"
#include "platform/os/thread.h"
#include "sound/stream/riff_chunks.h"
#include "sound/stream/str_file.h"
#include "sound/stream_voice_output.h"

namespace obsl {

namespace {

constexpr std::size_t kDecodeThreadStack = 64 * 1024;
constexpr float kBufferedRatio = 0.9f;
constexpr std::uint32_t kBufferedSeconds = 5;

}  // namespace

CObslStrReaderBase::CObslStrReaderBase(void* work, std::uint32_t work_size)
    : work_(static_cast<BYTE*>(work)), work_size_(work != nullptr ? work_size : 0) {}

CObslStrReaderBase::~CObslStrReaderBase() {
  StopDecoding();
  ReleaseSource();
}

HRESULT CObslStrReaderBase::AttachSource(CObslStrFile* file) {
  if (file == nullptr || !file->IsOpen()) return plat::audio::E_FAIL;
  file->AddRef();
  source_ = file;
  return plat::audio::S_OK;
}

HRESULT CObslStrReaderBase::AttachRiffSource(CObslStrFile* file, std::uint64_t offset,
                                             std::uint32_t form, std::uint32_t* riff_size) {
  if (AttachSource(file) != plat::audio::S_OK) return plat::audio::E_FAIL;
  std::uint8_t riff[kRiffHeaderBytes];
  if (!ReadSource(riff, kRiffHeaderBytes, offset)) return plat::audio::E_FAIL;
  if (plat::LoadLe32(riff) != RiffId("RIFF") || plat::LoadLe32(riff + 8) != form) {
    return kStrUnsupportedType;
  }
  *riff_size = plat::LoadLe32(riff + 4);
  return plat::audio::S_OK;
}

// Compares by subtraction because `at + size` could overflow on a damaged offset. In a 1000-byte
// file, 900 with size 100 fits and with 101 does not; 1001 fails the first test, before the
// subtraction could wrap.
bool CObslStrReaderBase::LiesInSource(std::uint64_t at, std::uint32_t size) const {
  const std::uint64_t file_size = source_->GetSize();
  return at <= file_size && size <= file_size - at;
}

void CObslStrReaderBase::ReleaseSource() {
  if (source_ != nullptr) {
    source_->Release();
    source_ = nullptr;
  }
}

bool CObslStrReaderBase::ReadSource(void* destination, std::uint32_t count, std::uint64_t offset) {
  if (source_ == nullptr) return false;
  if (source_->IsInMemory()) {
    const std::uint64_t size = source_->GetSize();
    if (offset > size || count > size - offset) return false;
    const std::uint8_t* data = source_->GetPointer(offset);
    if (data == nullptr) return false;
    std::memcpy(destination, data, count);
    return true;
  }
  return source_->Read(destination, count, offset, nullptr) == kStrFileReadOk;
}

const WAVEFORMATEX* CObslStrReaderBase::GetFormat() const {
  return source_ != nullptr ? &format_.Format : nullptr;
}

std::uint32_t CObslStrReaderBase::GetFrameBytes() const {
  return static_cast<std::uint32_t>(format_.Format.wBitsPerSample) * format_.Format.nChannels / 8;
}

void CObslStrReaderBase::GetInfo(StreamInfo* info) const {
  if (info == nullptr || source_ == nullptr) return;
  info->kind = 0;
  info->channels = static_cast<std::uint8_t>(format_.Format.nChannels);
  info->marker = 255;
  info->sample_rate = format_.Format.nSamplesPerSec;
  info->total_frames = total_frames_;
  info->loop_start = GetLoopStart();
  // A stream without frames has no last frame: 0, as its total of 0 tells.
  info->last_frame = total_frames_ != 0 ? total_frames_ - 1 : 0;
}

bool CObslStrReaderBase::IsInMemory() const { return source_ != nullptr && source_->IsInMemory(); }

// While streaming, reads lower `filled_`, so it is the unread count itself. In the other states
// the data stays in the ring and the part read since `ring_start_` is subtracted: 800 filled,
// start 0 and read index 300 leave 500. Callers hold `lock_` so that the counters match.
std::int32_t CObslStrReaderBase::GetAvailableBytes() {
  const std::int32_t filled = filled_.load(std::memory_order_acquire);
  if (State() == EStrReaderState::kStreaming || ring_size_ == 0) return filled;
  const std::uint32_t taken = (read_index_ + ring_size_ - ring_start_) % ring_size_;
  return filled - static_cast<std::int32_t>(taken);
}

float CObslStrReaderBase::GetBufferedRatio() {
  if (source_ == nullptr) return 0.0f;
  if (source_->IsInMemory()) return 1.0f;
  plat::os::EnterCriticalSection(&lock_);
  float ratio = 0.0f;
  switch (State()) {
    case EStrReaderState::kStreaming:
    case EStrReaderState::kOnePass:
      ratio = ring_size_ != 0
                  ? static_cast<float>(GetAvailableBytes()) / static_cast<float>(ring_size_)
                  : 0.0f;
      break;
    case EStrReaderState::kFinished:
      ratio = 1.0f;
      break;
    case EStrReaderState::kIdle:
      break;
  }
  plat::os::LeaveCriticalSection(&lock_);
  return ratio;
}

// A ring 90% full is enough, and so are five seconds of audio: 960000 bytes at 192000 per second.
// States in which no more data is added count as buffered, so nobody waits for data that will not
// come.
bool CObslStrReaderBase::IsBuffered() {
  if (source_ == nullptr || source_->IsInMemory()) return true;
  const EStrReaderState state = State();
  if (state == EStrReaderState::kIdle || state == EStrReaderState::kFinished) return true;
  plat::os::EnterCriticalSection(&lock_);
  const std::int32_t available = GetAvailableBytes();
  plat::os::LeaveCriticalSection(&lock_);
  if (ring_size_ != 0 &&
      static_cast<float>(available) / static_cast<float>(ring_size_) >= kBufferedRatio) {
    return true;
  }
  const std::uint64_t per_second = format_.Format.nAvgBytesPerSec;
  return per_second != 0 &&
         static_cast<std::uint64_t>(std::max(available, 0)) >= per_second * kBufferedSeconds;
}

// Resets the counters without taking the lock, so the decode thread must not be running. Clearing
// `failed_` lets a stream that failed be started again.
void CObslStrReaderBase::ClearStreamCounters() {
  current_frame_ = start_position_;
  read_index_ = 0;
  ring_start_ = 0;
  filled_.store(0, std::memory_order_release);
  failed_.store(false, std::memory_order_release);
}

HRESULT CObslStrReaderBase::StartStreaming(bool one_pass) {
  if (ring_ == nullptr || ring_size_ == 0) return plat::audio::E_FAIL;
  // Set before the thread exists, because FillStep does nothing in the idle state and the first
  // step would be lost.
  state_.store(one_pass ? EStrReaderState::kOnePass : EStrReaderState::kStreaming,
               std::memory_order_release);
  wake_event_ = plat::os::CreateEvent(false, true);
  stop_request_.store(false, std::memory_order_release);
  if (wake_event_ != nullptr) {
    thread_ = plat::os::CreateThread(kDecodeThreadStack, &DecodeThreadMain, this, 0, &thread_id_);
  }
  if (thread_ == nullptr) {
    if (wake_event_ != nullptr) plat::os::CloseHandle(wake_event_);
    wake_event_ = nullptr;
    state_.store(EStrReaderState::kIdle, std::memory_order_release);
    return plat::audio::E_FAIL;
  }
  plat::os::SetThreadName(thread_, "obsl decode");
  plat::os::SetThreadPriority(thread_, plat::os::THREAD_PRIORITY_NORMAL);
  return plat::audio::S_OK;
}

// The flag is set before the event so that the woken thread sees it, the lock is free during the
// wait because the thread needs it to leave, and the event is closed only once the thread is gone.
// A repeated call only sets the state to idle.
void CObslStrReaderBase::StopDecoding() {
  if (thread_ != nullptr) {
    plat::os::EnterCriticalSection(&lock_);
    stop_request_.store(true, std::memory_order_release);
    plat::os::LeaveCriticalSection(&lock_);
    plat::os::SetEvent(wake_event_);
    plat::os::WaitForSingleObject(thread_, plat::os::INFINITE);
    plat::os::CloseHandle(thread_);
    thread_ = nullptr;
  }
  if (wake_event_ != nullptr) {
    plat::os::CloseHandle(wake_event_);
    wake_event_ = nullptr;
  }
  state_.store(EStrReaderState::kIdle, std::memory_order_release);
}

void CObslStrReaderBase::Wake() {
  if (State() != EStrReaderState::kFinished && wake_event_ != nullptr) {
    plat::os::SetEvent(wake_event_);
  }
}

plat::os::DWORD CObslStrReaderBase::DecodeThreadMain(void* self) {
  auto* reader = static_cast<CObslStrReaderBase*>(self);
  const HRESULT com = plat::os::CoInitialize(nullptr);
  for (;;) {
    plat::os::WaitForSingleObject(reader->wake_event_, plat::os::INFINITE);
    plat::os::EnterCriticalSection(&reader->lock_);
    const bool stop = reader->stop_request_.load(std::memory_order_acquire);
    // Each pass makes one step and signals its own event for the next, so the lock is free between
    // steps and a stop request is noticed there.
    if (!stop && reader->FillStep() == 1 && reader->State() != EStrReaderState::kFinished) {
      plat::os::SetEvent(reader->wake_event_);
    }
    plat::os::LeaveCriticalSection(&reader->lock_);
    if (stop) break;
  }
  if (com == plat::audio::S_OK) plat::os::CoUninitialize();
  return 0;
}

// Makes one piece of data; 1 means that more can be made at once, 0 that the thread may sleep.
// Entered and left with `lock_` held, which is given up around Produce so that readers need not
// wait for the decoding.
int CObslStrReaderBase::FillStep() {
  if (ring_ == nullptr || ring_size_ == 0) return 0;
  const EStrReaderState state = State();
  if (state == EStrReaderState::kIdle || state == EStrReaderState::kFinished) return 0;
  const auto filled = static_cast<std::uint32_t>(filled_.load(std::memory_order_acquire));
  if (filled >= ring_size_) return 0;
  // With ring size 1000, start 700 and 500 filled, writing begins at 200. With start 100 and 700
  // filled it begins at 800, and the room is at most 200, so a step cannot run past the ring's
  // end.
  const std::uint32_t write = (ring_start_ + filled) % ring_size_;
  const std::uint32_t room = std::min({ring_size_ - filled, ring_size_ - write, kStrFillStepBytes});

  // The span being written lies outside the filled part, so readers do not touch it. Reads made
  // meanwhile move `ring_start_` up and `filled_` down by the same amount, so the write position
  // stays right.
  plat::os::LeaveCriticalSection(&lock_);
  std::uint32_t produced = 0;
  EProduce result = Produce(ring_ + write, room, &produced);
  if (result == EProduce::kEnd && produced == 0 && GetLoopSize() != 0 &&
      state == EStrReaderState::kStreaming) {
    // Back to the loop start. A loop that yields nothing right after the seek is broken
    // data, not an end: without this the thread would seek back forever.
    result = RewindToLoopStart() ? Produce(ring_ + write, room, &produced) : EProduce::kFailed;
    if (result == EProduce::kEnd && produced == 0) result = EProduce::kFailed;
  }
  plat::os::EnterCriticalSection(&lock_);

  // What the step made before a failure is good data: it goes into the ring, and the voice
  // plays it before it sees the failure. (A failed step made less than it was offered, so the
  // finished ring is never full: its unread span would then read as empty.)
  const std::int32_t now_filled =
      filled_.fetch_add(static_cast<std::int32_t>(produced), std::memory_order_acq_rel) +
      static_cast<std::int32_t>(produced);
  const bool full = static_cast<std::uint32_t>(now_filled) >= ring_size_;
  if (result == EProduce::kFailed) {
    failed_.store(true, std::memory_order_release);
    state_.store(EStrReaderState::kFinished, std::memory_order_release);
    return 0;
  }
  // An end that still gave data is not final: the next step meets it again with nothing produced,
  // and only then loops or finishes. A one-pass ring also finishes when full, as reading frees
  // none of it.
  if ((result == EProduce::kEnd && produced == 0) || (full && state == EStrReaderState::kOnePass)) {
    state_.store(EStrReaderState::kFinished, std::memory_order_release);
    return 0;
  }
  return full ? 0 : 1;
}

// Gives all `n` bytes or none. In a ring of 1000, 300 bytes from index 900 are copied as 100 and
// then 200 from the front.
bool CObslStrReaderBase::ReadFromRing(BYTE* destination, std::uint32_t n) {
  plat::os::EnterCriticalSection(&lock_);
  const bool enough = GetAvailableBytes() >= static_cast<std::int32_t>(n);
  if (enough) {
    const bool streaming = State() == EStrReaderState::kStreaming;
    std::uint32_t copied = 0;
    while (copied < n) {
      const std::uint32_t part = std::min(n - copied, ring_size_ - read_index_);
      std::memcpy(destination + copied, ring_ + read_index_, part);
      copied += part;
      read_index_ = (read_index_ + part) % ring_size_;
      // Only while streaming is the space given back to the decode thread; otherwise the data
      // stays and just the read index moves.
      if (streaming) {
        ring_start_ = read_index_;
        filled_.fetch_sub(static_cast<std::int32_t>(part), std::memory_order_acq_rel);
      }
    }
  }
  // Also runs after a refused read, so a ring that ran dry gets its thread woken.
  if (filled_.load(std::memory_order_acquire) < static_cast<std::int32_t>(ring_size_ / 2)) {
    Wake();
  }
  plat::os::LeaveCriticalSection(&lock_);
  return enough;
}

HRESULT CObslStrReaderBase::SubmitToVoice(StreamVoiceOutput& output,
                                          const plat::audio::XAUDIO2_BUFFER& buffer,
                                          StreamBufferRecord* record, std::uint8_t flags,
                                          std::uint32_t frames, std::uint32_t position,
                                          const plat::audio::XAUDIO2_BUFFER_WMA* packets) {
  record->flags = flags;
  record->frames = frames;
  record->position = position;
  // The record is complete before the voice gets the buffer, since a callback may look at it as
  // soon as the submit is made. A failed submit brings no callback, so the record is freed here
  // instead.
  record->state.store(kStrRecordSubmitted, std::memory_order_release);
  if (output.Voice() == nullptr) return plat::audio::S_FALSE;
  const HRESULT hr = output.Voice()->SubmitSourceBuffer(&buffer, packets);
  if (plat::audio::FAILED(hr)) {
    record->state.store(kStrRecordFree, std::memory_order_release);
    return hr;
  }
  return plat::audio::S_OK;
}

HRESULT CObslStrReaderBase::SubmitPcm(StreamVoiceOutput& output, BYTE* buffer,
                                      std::uint32_t capacity, StreamBufferRecord* record,
                                      std::uint32_t* loops_left, std::uint32_t loop_start,
                                      std::uint32_t loop_length) {
  const std::uint32_t frame_bytes = GetFrameBytes();
  if (source_ == nullptr || frame_bytes == 0 || record == nullptr || loops_left == nullptr) {
    return plat::audio::E_FAIL;
  }
  std::uint32_t frames = capacity / frame_bytes;
  // Less than 10 ms of audio per buffer cannot keep a voice fed.
  if (static_cast<std::uint64_t>(frames) * 100 < format_.Format.nSamplesPerSec) {
    return plat::audio::E_FAIL;
  }
  // Worked on as a copy: the caller's count and `current_frame_` change only once the frames are
  // read, so a call that found too little data can be repeated as it was.
  std::uint32_t loops = *loops_left;
  const std::uint32_t loop_end = loop_start + loop_length;
  bool wrap = false;
  bool end = false;
  std::uint32_t next = 0;
  if (HasDecodeThread()) {
    plat::os::EnterCriticalSection(&lock_);
    const std::int32_t available = std::max(GetAvailableBytes(), 0);
    frames = std::min(frames, static_cast<std::uint32_t>(available) / frame_bytes);
    next = current_frame_ + frames;
    // The ring runs on from the loop end into the loop start, so the buffer may cross the seam and
    // only the position is folded back. With a loop from 1000 to 5000, 480 frames at 4800 give
    // 5280, then 1280.
    if (loop_length != 0 && next >= loop_end && loops != 0) {
      if (loops != kStrLoopForever) --loops;
      wrap = true;
      next -= loop_length;
    } else if (next >= total_frames_) {
      frames = total_frames_ - current_frame_;
      next = total_frames_;
      end = true;
    }
    const bool finished = State() == EStrReaderState::kFinished;
    plat::os::LeaveCriticalSection(&lock_);
    if (frames == 0) {
      // A finished reader that cannot cover the frames still due will never do so.
      return finished && !end ? plat::audio::E_FAIL : plat::audio::S_FALSE;
    }
    if (!ReadFromRing(buffer, frames * frame_bytes)) return plat::audio::S_FALSE;
  } else {
    // A source that failed part way through the last buffer has nothing more to give.
    if (Failed()) return plat::audio::E_FAIL;
    next = current_frame_ + frames;
    // Here the source itself must seek, so the buffer stops at the loop end. The same 480 frames
    // at 4800 shrink to 200, the next position is 1000, and the rewind follows the read.
    if (loop_length != 0 && next >= loop_end && loops != 0) {
      if (loops != kStrLoopForever) --loops;
      wrap = true;
      frames = loop_end - current_frame_;
      next = loop_start;
    } else if (next >= total_frames_) {
      frames = total_frames_ - current_frame_;
      next = total_frames_;
      end = true;
    }
    if (frames == 0) return plat::audio::S_FALSE;
    const std::uint32_t made = DirectRead(buffer, frames * frame_bytes);
    if (made < frames * frame_bytes) {
      // The frames made before the failure still play; the next submit reports it.
      failed_.store(true, std::memory_order_release);
      frames = made / frame_bytes;
      if (frames == 0) return plat::audio::E_FAIL;
      // The short buffer no longer reaches the loop end or the stream end, so that decision is
      // undone: of 480 frames of 4 bytes, 1000 bytes made leave 250 frames.
      loops = *loops_left;
      wrap = end = false;
      next = current_frame_ + frames;
    } else if (wrap && !RewindToLoopStart()) {
      return plat::audio::E_FAIL;
    }
  }
  *loops_left = loops;
  current_frame_ = next;

  plat::audio::XAUDIO2_BUFFER submit{};
  submit.Flags = end ? plat::audio::XAUDIO2_END_OF_STREAM : 0;
  submit.AudioBytes = frames * frame_bytes;
  // The voice plays from this memory without a copy, so the buffer must stay unchanged until the
  // voice is done with it.
  submit.pAudioData = buffer;
  submit.pContext = record;
  const std::uint8_t flags =
      static_cast<std::uint8_t>((wrap ? kStrRecordWrapped : 0) | (end ? kStrRecordEnd : 0));
  return SubmitToVoice(output, submit, record, flags, frames, next);
}

}  // namespace obsl
