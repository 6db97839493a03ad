// What the stream readers share: the reader interface the reader slot and the streaming voice
// call, a ring buffer placed in memory the slot hands over, and a decode thread that keeps
// the ring filled a little ahead of the voice. Each format reader adds its header parse, its
// seek and its produce step (the bytes the decode thread writes into the ring).
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/audio/xaudio2.h"
#include "platform/os/critical_section.h"
#include "platform/os/sync.h"

namespace obsl {

class CObslStrFile;
class StreamVoiceOutput;

using plat::audio::BYTE;
using plat::audio::HRESULT;
using plat::audio::UINT32;
using plat::audio::WAVEFORMATEX;
using plat::audio::WAVEFORMATEXTENSIBLE;

// 0x8007065E: the file does not start with a magic the reader knows.
inline constexpr HRESULT kStrUnsupportedType = static_cast<HRESULT>(0x8007065Eu);
// 0x8007000E: the work buffer cannot hold the ring a file source of this format streams with.
inline constexpr HRESULT kStrWorkBufferTooSmall = plat::audio::E_OUTOFMEMORY;
// Loops left meaning "without end".
inline constexpr std::uint32_t kStrLoopForever = 0xFFFFFFFFu;
// The most one fill step writes into the ring.
inline constexpr std::uint32_t kStrFillStepBytes = 0x40000;

enum class EStrReaderState : std::int32_t {
  kIdle = 0,
  kStreaming = 1,  // through the ring: the data is larger than the ring, or the stream loops
  kOnePass = 2,    // the whole remaining data fits in the ring and is read once
  kFinished = 3,   // the last byte has been produced (or the source failed)
};

struct StreamInfo {
  std::uint16_t kind = 0;
  std::uint8_t channels = 0;
  std::uint8_t marker = 0;  // 255 once filled
  std::uint32_t sample_rate = 0;
  std::uint32_t total_frames = 0;
  std::uint32_t loop_start = 0;
  std::uint32_t last_frame = 0;  // total frames - 1; 0 for a stream without frames
};

// Buffer record states and flags.
inline constexpr std::uint8_t kStrRecordFree = 0;
inline constexpr std::uint8_t kStrRecordSubmitted = 1;
inline constexpr std::uint8_t kStrRecordPlaying = 2;
inline constexpr std::uint8_t kStrRecordFinished = 3;
inline constexpr std::uint8_t kStrRecordWrapped = 0x1;
inline constexpr std::uint8_t kStrRecordEnd = 0x2;

// One voice buffer's record; the voice callback changes only its state.
struct StreamBufferRecord {
  std::atomic<std::uint8_t> state{kStrRecordFree};
  std::uint8_t flags = 0;
  std::uint32_t packet_count = 0;   // xWMA: packets in the buffer
  std::uint32_t decoded_bytes = 0;  // xWMA: decoded bytes of the packet
  std::uint32_t frames = 0;
  std::uint32_t position = 0;  // stream frame after the buffer

  void Clear() {
    state.store(kStrRecordFree, std::memory_order_relaxed);
    flags = 0;
    packet_count = decoded_bytes = frames = position = 0;
  }
};

class CObslStrReaderBase {
 public:
  CObslStrReaderBase(void* work, std::uint32_t work_size);
  virtual ~CObslStrReaderBase();
  CObslStrReaderBase(const CObslStrReaderBase&) = delete;
  CObslStrReaderBase& operator=(const CObslStrReaderBase&) = delete;

  // Closes what was open, takes a reference on the file and parses the header at `offset`.
  virtual HRESULT Open(CObslStrFile* file, std::uint64_t offset) = 0;
  // Stops the decode thread, clears the ring and releases the file.
  virtual void Close() = 0;
  // Positions to `start`, resets the ring and, for a file source, starts the decode thread.
  virtual HRESULT Prepare(std::uint32_t start) = 0;
  // Stops the decode thread; the reader goes back to idle.
  void StopDecoding();
  // Fills one voice buffer and submits it: S_OK, 1 when nothing was submitted (no data
  // ready, nothing left, no voice), or an error (the source failed).
  virtual HRESULT SubmitNext(StreamVoiceOutput& output, BYTE* buffer, std::uint32_t capacity,
                             StreamBufferRecord* record, std::uint32_t* loops_left) = 0;
  // A memory source as one buffer; 1 when the format does not support it.
  virtual HRESULT SubmitWhole(StreamVoiceOutput& output, StreamBufferRecord* record) = 0;

  const WAVEFORMATEX* GetFormat() const;
  std::uint32_t GetFrameBytes() const;
  std::uint32_t GetTotalBytes() const { return GetFrameBytes() * total_frames_; }
  virtual std::uint32_t GetLoopSize() const = 0;
  std::uint32_t GetTotalFrames() const { return total_frames_; }
  virtual std::uint32_t GetLoopStart() const = 0;
  void GetInfo(StreamInfo* info) const;
  bool IsInMemory() const;
  virtual std::int32_t GetSurroundFlag() const { return 0; }
  std::uint32_t GetChannelCount() const { return format_.Format.nChannels; }
  virtual std::int32_t GetLayerCount() const { return 1; }
  float GetBufferedRatio();
  std::uint32_t GetStartPosition() const { return start_position_; }
  std::uint32_t GetRequestedStart() const { return requested_start_; }
  std::uint32_t GetRingSize() const { return ring_size_; }
  std::int32_t GetAvailableBytes();
  bool IsBuffered();
  // One step of the decode thread, called with the reader lock held: 1 while there is more
  // to do, 0 when the ring is full or the stream has ended.
  int FillStep();

  EStrReaderState State() const { return state_.load(std::memory_order_acquire); }
  // True when the source failed (a read or decode error, or data that ended early); the
  // frames made before the failure are still delivered.
  bool Failed() const { return failed_.load(std::memory_order_acquire); }
  // Signals the decode thread unless the stream has finished.
  void Wake();
  plat::os::CriticalSection& Lock() { return lock_; }

 protected:
  // What the produce step of a fill step made.
  enum class EProduce { kBytes, kEnd, kFailed };

  // Writes at most `capacity` bytes of the stream at `destination` without the reader lock;
  // `*produced` gets their count. kEnd when the data is exhausted (a looping reader seeks
  // back to its loop start itself and reports the bytes it made after that). kFailed with the
  // bytes made before the failure, always fewer than `capacity`.
  virtual EProduce Produce(BYTE* destination, std::uint32_t capacity, std::uint32_t* produced) = 0;

  // Takes a reference on `file` after checking it is open; E_FAIL otherwise.
  HRESULT AttachSource(CObslStrFile* file);
  // Attaches `file` and reads the RIFF header at `offset`: S_OK with the RIFF size when its
  // form type is `form`, kStrUnsupportedType for another form, E_FAIL when unreadable.
  HRESULT AttachRiffSource(CObslStrFile* file, std::uint64_t offset, std::uint32_t form,
                           std::uint32_t* riff_size);
  // Whether `size` bytes at `at` lie inside the attached file.
  bool LiesInSource(std::uint64_t at, std::uint32_t size) const;
  void ReleaseSource();
  // Reads `count` bytes at `offset`, from memory for an in-memory file; false on failure.
  bool ReadSource(void* destination, std::uint32_t count, std::uint64_t offset);
  // Starts streaming: state `one_pass` or streaming, and the decode thread; E_FAIL (state 0)
  // when the thread cannot be made.
  HRESULT StartStreaming(bool one_pass);
  // Copies n bytes out of the ring; false (nothing copied) on an underrun.
  bool ReadFromRing(BYTE* destination, std::uint32_t n);
  // Hands `buffer` (with its packet table when the stream is xWMA) to the voice and fills the
  // record: S_OK, 1 without a voice, or the voice's error (the record then freed).
  static HRESULT SubmitToVoice(StreamVoiceOutput& output, const plat::audio::XAUDIO2_BUFFER& buffer,
                               StreamBufferRecord* record, std::uint8_t flags, std::uint32_t frames,
                               std::uint32_t position,
                               const plat::audio::XAUDIO2_BUFFER_WMA* packets = nullptr);
  // The PCM submit WAV and Vorbis share (loop length 0: no loop).
  HRESULT SubmitPcm(StreamVoiceOutput& output, BYTE* buffer, std::uint32_t capacity,
                    StreamBufferRecord* record, std::uint32_t* loops_left, std::uint32_t loop_start,
                    std::uint32_t loop_length);
  // Direct mode (memory source, no thread): reads or decodes `bytes` at the source's
  // position into `destination` and answers how many it made (fewer when the source failed);
  // and moves the source to the loop start.
  virtual std::uint32_t DirectRead(BYTE* /*destination*/, std::uint32_t /*bytes*/) { return 0; }
  virtual bool RewindToLoopStart() { return false; }
  bool HasDecodeThread() const { return thread_ != nullptr; }
  // Current frame = start position; read index, ring start, filled and failure cleared.
  void ClearStreamCounters();

  plat::os::CriticalSection lock_;
  BYTE* work_;
  std::uint32_t work_size_;
  BYTE* ring_ = nullptr;
  std::uint32_t ring_size_ = 0;
  std::uint32_t ring_start_ = 0;
  std::atomic<std::int32_t> filled_{0};
  std::uint32_t read_index_ = 0;
  std::atomic<EStrReaderState> state_{EStrReaderState::kIdle};
  std::atomic<bool> failed_{false};

  CObslStrFile* source_ = nullptr;
  WAVEFORMATEXTENSIBLE format_{};
  std::uint32_t total_frames_ = 0;
  float duration_ = 0.0f;
  std::uint32_t current_frame_ = 0;
  std::uint32_t requested_start_ = 0;
  std::uint32_t start_position_ = 0;

 private:
  static plat::os::DWORD DecodeThreadMain(void* self);

  plat::os::DWORD thread_id_ = 0;
  plat::os::HANDLE thread_ = nullptr;
  plat::os::HANDLE wake_event_ = nullptr;
  std::atomic<bool> stop_request_{false};
};

}  // namespace obsl
