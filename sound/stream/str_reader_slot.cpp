/*
 * Picks a reader by the magic at the stream's start, constructs it in the slot's fixed storage and
 * passes calls on to it. OpenStream tears down the old reader, builds and opens the new one, and
 * only then sets the current pointer, so other callers see either no reader or one that opened
 * successfully. Queries and submits go through Forward, which holds the slot lock for the whole
 * call and gives a fallback value when the slot is empty. Closing first takes the pointer out
 * under the lock, then destroys the reader after the lock is released. A work buffer has to be set
 * before a file that is not in memory can be opened.
 */
#include "sound/stream/str_reader_slot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "sound/stream/str_file.h"
#include "sound/stream/vorbis_str_reader.h"
#include "sound/stream/wav_str_reader.h"
#include "sound/stream/wma_str_reader.h"

namespace obsl {

namespace {

using plat::audio::E_FAIL;
using plat::audio::E_INVALIDARG;
using plat::audio::S_OK;

constexpr std::uint32_t kStrProbeBytes = 256;

// BuildReader constructs into the storage without a size check at run time, so a reader that
// outgrows it has to stop the build here.
static_assert(sizeof(CObslVorbisStrReader) <= kStrReaderStorageBytes);
static_assert(sizeof(CObslWavStrReader) <= kStrReaderStorageBytes);
static_assert(sizeof(CObslWmaStrReader) <= kStrReaderStorageBytes);

class SlotLockGuard {
 public:
  explicit SlotLockGuard(plat::os::CriticalSection& lock) : lock_(lock) { lock_.Enter(); }
  ~SlotLockGuard() { lock_.Leave(); }
  SlotLockGuard(const SlotLockGuard&) = delete;
  SlotLockGuard& operator=(const SlotLockGuard&) = delete;

 private:
  plat::os::CriticalSection& lock_;
};

// The count test comes first, so a short stream never matches on the zero fill: with 10 bytes
// read, a magic at 8 needs 12 and is refused.
bool HasMagic(const std::uint8_t* bytes, std::uint32_t count, std::uint32_t at, const char* magic) {
  return count >= at + 4 && std::memcmp(bytes + at, magic, 4) == 0;
}

}  // namespace

// The lock stays held while the call runs, so TakeReader cannot remove the reader in the middle of
// it. The result type comes from the fallback value alone.
template <class Result, class Call>
Result CObslStrReaderSlot::Forward(Result empty, Call&& call) {
  SlotLockGuard guard(lock_);
  return current_ != nullptr ? call(*current_) : empty;
}

HRESULT CObslStrReaderSlot::SetWorkBuffer(void* buffer, std::uint32_t size) {
  SlotLockGuard guard(lock_);
  // A current reader was constructed with the old buffer pointer and size, so the buffer may
  // change only once the slot is empty.
  if (current_ != nullptr) return E_FAIL;
  if (buffer != nullptr && size == 0) return E_INVALIDARG;
  work_ = buffer;
  work_size_ = buffer != nullptr ? size : 0;
  return S_OK;
}

// The caller must have destroyed any earlier reader, since all kinds share the one storage. The
// result is neither opened nor current yet.
CObslStrReaderBase* CObslStrReaderSlot::BuildReader(CObslStrFile* file, std::uint64_t offset) {
  std::uint8_t head[kStrProbeBytes] = {};
  const std::uint64_t size = file->GetSize();
  // Keeps the unsigned subtraction below from wrapping. An offset equal to the size passes but
  // leaves 0 bytes, which match no magic.
  if (offset > size) return nullptr;
  const auto count =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(kStrProbeBytes, size - offset));
  if (file->IsInMemory()) {
    const std::uint8_t* data = file->GetPointer(offset);
    if (data == nullptr) return nullptr;
    std::memcpy(head, data, count);
  } else if (file->Read(head, count, offset, nullptr) != kStrFileReadOk) {
    return nullptr;
  }
  if (HasMagic(head, count, 0, "OOVS") || HasMagic(head, count, 0, "OggS")) {
    return new (storage_) CObslVorbisStrReader(work_, work_size_);
  }
  // WAV and xWMA both begin with RIFF; the form type at byte 8, after the magic and the 32-bit
  // size, tells them apart.
  if (HasMagic(head, count, 0, "RIFF") && HasMagic(head, count, 8, "WAVE")) {
    return new (storage_) CObslWavStrReader(work_, work_size_);
  }
  if (HasMagic(head, count, 0, "RIFF") && HasMagic(head, count, 8, "XWMA")) {
    return new (storage_) CObslWmaStrReader(work_, work_size_);
  }
  return nullptr;
}

CObslStrReaderBase* CObslStrReaderSlot::TakeReader() {
  SlotLockGuard guard(lock_);
  CObslStrReaderBase* reader = current_;
  current_ = nullptr;
  return reader;
}

// The reader lives in the slot's storage, so its destructor is called directly and nothing is
// deleted. Close comes first, while the derived reader is still whole.
void CObslStrReaderSlot::DestroyReader(CObslStrReaderBase* reader) {
  reader->Close();
  reader->~CObslStrReaderBase();
}

HRESULT CObslStrReaderSlot::OpenStream(CObslStrFile* file, std::uint64_t offset) {
  // Happens before the arguments are checked, so a failed open also leaves the slot empty rather
  // than keeping the former stream.
  if (CObslStrReaderBase* old = TakeReader()) DestroyReader(old);
  if (file == nullptr || !file->IsOpen()) return E_FAIL;
  if (!file->IsInMemory() && work_ == nullptr) return E_FAIL;
  CObslStrReaderBase* reader = BuildReader(file, offset);
  if (reader == nullptr) return E_FAIL;
  const HRESULT hr = reader->Open(file, offset);
  if (plat::audio::FAILED(hr)) {
    DestroyReader(reader);
    return hr;
  }
  // Published under the lock: the streaming voice and the player read it from their threads.
  SlotLockGuard guard(lock_);
  current_ = reader;
  return hr;
}

bool CObslStrReaderSlot::ProbeInfo(StreamInfo* info, CObslStrFile* file, std::uint64_t offset) {
  if (info == nullptr) return false;
  *info = StreamInfo{};
  if (file == nullptr || !file->IsOpen()) return false;
  SlotLockGuard guard(lock_);
  // The current reader occupies the storage that the temporary one would be built in.
  if (current_ != nullptr) return false;
  CObslStrReaderBase* reader = BuildReader(file, offset);
  if (reader == nullptr) return false;
  const bool read = plat::audio::SUCCEEDED(reader->Open(file, offset));
  if (read) reader->GetInfo(info);
  DestroyReader(reader);
  return read;
}

bool CObslStrReaderSlot::GetCurrentInfo(StreamInfo* info) {
  if (info == nullptr) return false;
  *info = StreamInfo{};
  return Forward(false, [info](CObslStrReaderBase& reader) {
    reader.GetInfo(info);
    return true;
  });
}

// Turns each mode into a frame number, then has the reader prepare from there, all under one hold
// of the lock.
HRESULT CObslStrReaderSlot::Seek(const SStrSeekRequest& request) {
  SlotLockGuard guard(lock_);
  if (current_ == nullptr) return E_FAIL;
  std::uint64_t frame = 0;
  switch (static_cast<EStrSeekMode>(request.mode)) {
    case EStrSeekMode::kFrames:
      frame = request.value.frames_or_ms;
      break;
    case EStrSeekMode::kMilliseconds: {
      const WAVEFORMATEX* format = current_->GetFormat();
      if (format == nullptr) return E_FAIL;
      // Widened before multiplying: 48000 Hz times 100000 ms is 4.8 billion, beyond 32 bits, and
      // gives frame 4800000. The division rounds down.
      frame =
          static_cast<std::uint64_t>(format->nSamplesPerSec) * request.value.frames_or_ms / 1000;
      break;
    }
    case EStrSeekMode::kFraction: {
      const float fraction = request.value.fraction;
      // NaN, infinite or negative values must not reach the cast to unsigned below.
      if (!std::isfinite(fraction) || fraction < 0.0f) return E_INVALIDARG;
      // A double holds any 32-bit frame count exactly, which a float does not. Half of 1001 frames
      // gives 500.5, cut to 500.
      const double position = static_cast<double>(current_->GetTotalFrames()) * fraction;
      if (position >= 4294967296.0) return E_INVALIDARG;
      frame = static_cast<std::uint64_t>(position);
      break;
    }
    default:
      return E_INVALIDARG;
  }
  // The last valid frame is the total minus 1, so a fraction of 1.0 is refused, as is any seek in
  // a stream without frames. It also makes the narrowing below lossless.
  if (frame >= current_->GetTotalFrames()) return E_INVALIDARG;
  return current_->Prepare(static_cast<std::uint32_t>(frame));
}

// The reader stays current after this, so a later Seek can prepare it again without reopening the
// file.
HRESULT CObslStrReaderSlot::StopStream() {
  return Forward(E_FAIL, [](CObslStrReaderBase& reader) {
    reader.StopDecoding();
    return S_OK;
  });
}

HRESULT CObslStrReaderSlot::CloseStream() {
  CObslStrReaderBase* reader = TakeReader();
  // S_FALSE still counts as success, so closing twice is harmless to callers that test with
  // FAILED.
  if (reader == nullptr) return plat::audio::S_FALSE;
  DestroyReader(reader);
  return S_OK;
}

void CObslStrReaderSlot::WakeDecoder() {
  // Forward has to return a value, so the zeros are only placeholders.
  Forward(0, [](CObslStrReaderBase& reader) {
    reader.Wake();
    return 0;
  });
}

const WAVEFORMATEX* CObslStrReaderSlot::GetFormat() {
  return Forward(static_cast<const WAVEFORMATEX*>(nullptr),
                 [](CObslStrReaderBase& reader) { return reader.GetFormat(); });
}
std::uint32_t CObslStrReaderSlot::GetLoopSize() {
  return Forward(0u, [](CObslStrReaderBase& reader) { return reader.GetLoopSize(); });
}
std::uint32_t CObslStrReaderSlot::GetLoopStart() {
  return Forward(0u, [](CObslStrReaderBase& reader) { return reader.GetLoopStart(); });
}
std::uint32_t CObslStrReaderSlot::GetChannelCount() {
  return Forward(0u, [](CObslStrReaderBase& reader) { return reader.GetChannelCount(); });
}
std::uint32_t CObslStrReaderSlot::GetTotalFrames() {
  return Forward(0u, [](CObslStrReaderBase& reader) { return reader.GetTotalFrames(); });
}
std::int32_t CObslStrReaderSlot::GetLayerCount() {
  return Forward(0, [](CObslStrReaderBase& reader) { return reader.GetLayerCount(); });
}
std::uint32_t CObslStrReaderSlot::GetRequestedStart() {
  return Forward(0u, [](CObslStrReaderBase& reader) { return reader.GetRequestedStart(); });
}
std::uint32_t CObslStrReaderSlot::GetStartPosition() {
  return Forward(0u, [](CObslStrReaderBase& reader) { return reader.GetStartPosition(); });
}
float CObslStrReaderSlot::GetBufferedRatio() {
  return Forward(0.0f, [](CObslStrReaderBase& reader) { return reader.GetBufferedRatio(); });
}
bool CObslStrReaderSlot::IsInMemory() {
  return Forward(false, [](CObslStrReaderBase& reader) { return reader.IsInMemory(); });
}
// An empty slot counts as buffered, so a caller polling for this does not wait on a stream that is
// not there.
bool CObslStrReaderSlot::IsBuffered() {
  return Forward(true, [](CObslStrReaderBase& reader) { return reader.IsBuffered(); });
}
std::int32_t CObslStrReaderSlot::GetSurroundFlag() {
  return Forward(0, [](CObslStrReaderBase& reader) { return reader.GetSurroundFlag(); });
}
bool CObslStrReaderSlot::HasReader() {
  return Forward(false, [](CObslStrReaderBase&) { return true; });
}

// An empty slot gives E_FAIL, distinct from the reader's 1 for nothing submitted. Capturing by
// reference is fine because Forward runs the call before it returns.
HRESULT CObslStrReaderSlot::SubmitNext(StreamVoiceOutput& output, BYTE* buffer,
                                       std::uint32_t capacity, StreamBufferRecord* record,
                                       std::uint32_t* loops_left) {
  return Forward(E_FAIL, [&](CObslStrReaderBase& reader) {
    return reader.SubmitNext(output, buffer, capacity, record, loops_left);
  });
}

HRESULT CObslStrReaderSlot::SubmitWhole(StreamVoiceOutput& output, StreamBufferRecord* record) {
  return Forward(E_FAIL,
                 [&](CObslStrReaderBase& reader) { return reader.SubmitWhole(output, record); });
}

}  // namespace obsl
