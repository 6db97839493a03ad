// The reader slot of one stream: it probes a stream file, builds the matching reader in its
// own storage and offers open, seek, information and close under its lock. The streaming
// voice pulls buffers from the current reader through it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/os/critical_section.h"
#include "sound/stream/str_reader_base.h"

namespace obsl {

// Room for the largest reader (the Vorbis reader with its decoder state).
inline constexpr std::size_t kStrReaderStorageBytes = 1280;

enum class EStrSeekMode : std::int32_t { kFrames = 0, kMilliseconds = 1, kFraction = 2 };

struct SStrSeekRequest {
  std::int32_t mode = 0;
  union {
    std::uint32_t frames_or_ms;
    float fraction;
  } value{0};
};

class CObslStrReaderSlot {
 public:
  CObslStrReaderSlot() = default;
  ~CObslStrReaderSlot() { CloseStream(); }
  CObslStrReaderSlot(const CObslStrReaderSlot&) = delete;
  CObslStrReaderSlot& operator=(const CObslStrReaderSlot&) = delete;

  // E_FAIL while a reader is current; E_INVALIDARG for a buffer of size 0; null clears.
  HRESULT SetWorkBuffer(void* buffer, std::uint32_t size);
  // Replaces the current reader with one for the stream at `offset` in `file`.
  HRESULT OpenStream(CObslStrFile* file, std::uint64_t offset);
  // Reads a stream's information with a temporary reader, only while no reader is current.
  bool ProbeInfo(StreamInfo* info, CObslStrFile* file, std::uint64_t offset);
  bool GetCurrentInfo(StreamInfo* info);
  HRESULT Seek(const SStrSeekRequest& request);
  HRESULT StopStream();
  // 1 when the slot was empty, else 0.
  HRESULT CloseStream();
  void WakeDecoder();

  const WAVEFORMATEX* GetFormat();
  std::uint32_t GetLoopSize();
  std::uint32_t GetLoopStart();
  std::uint32_t GetChannelCount();
  std::uint32_t GetTotalFrames();
  std::int32_t GetLayerCount();
  std::uint32_t GetRequestedStart();
  std::uint32_t GetStartPosition();
  float GetBufferedRatio();
  bool IsInMemory();
  bool IsBuffered();
  std::int32_t GetSurroundFlag();
  HRESULT SubmitNext(StreamVoiceOutput& output, BYTE* buffer, std::uint32_t capacity,
                     StreamBufferRecord* record, std::uint32_t* loops_left);
  HRESULT SubmitWhole(StreamVoiceOutput& output, StreamBufferRecord* record);

  bool HasReader();
  plat::os::CriticalSection& Lock() { return lock_; }

 private:
  // Constructs the reader the first bytes call for in the storage; null when none matches.
  CObslStrReaderBase* BuildReader(CObslStrFile* file, std::uint64_t offset);
  CObslStrReaderBase* TakeReader();
  static void DestroyReader(CObslStrReaderBase* reader);
  template <class Result, class Call>
  Result Forward(Result empty, Call&& call);

  plat::os::CriticalSection lock_;
  void* work_ = nullptr;
  std::uint32_t work_size_ = 0;
  CObslStrReaderBase* current_ = nullptr;
  alignas(std::max_align_t) std::byte storage_[kStrReaderStorageBytes];
};

}  // namespace obsl
