// The stream reader of RIFF WAVE files: 16- or 32-bit PCM or float samples, with an optional
// forward loop from a "smpl" chunk; the data chunk is read as it is. A file source whose
// ring would not fit the work buffer is refused at open, so an open stream always plays.
#pragma once

#include "sound/stream/str_reader_base.h"

namespace obsl {

class CObslWavStrReader final : public CObslStrReaderBase {
 public:
  using CObslStrReaderBase::CObslStrReaderBase;
  ~CObslWavStrReader() override { Close(); }

  HRESULT Open(CObslStrFile* file, std::uint64_t offset) override;
  void Close() override;
  HRESULT Prepare(std::uint32_t start) override;
  HRESULT SubmitNext(StreamVoiceOutput& output, BYTE* buffer, std::uint32_t capacity,
                     StreamBufferRecord* record, std::uint32_t* loops_left) override;
  HRESULT SubmitWhole(StreamVoiceOutput& output, StreamBufferRecord* record) override;
  std::uint32_t GetLoopSize() const override { return loop_length_; }
  std::uint32_t GetLoopStart() const override { return loop_start_; }

 private:
  EProduce Produce(BYTE* destination, std::uint32_t capacity, std::uint32_t* produced) override;
  std::uint32_t DirectRead(BYTE* destination, std::uint32_t bytes) override;
  bool RewindToLoopStart() override;
  HRESULT ParseChunks(std::uint64_t offset, std::uint32_t riff_size);
  // The least work buffer a file source streams from: half a second of audio, or all of the
  // data when that is less.
  std::uint32_t RingBytesNeeded() const;

  std::uint32_t read_position_ = 0;  // bytes of the data chunk already taken
  std::uint32_t data_bytes_ = 0;     // bytes to play (cut at the loop end)
  std::uint64_t data_offset_ = 0;
  std::uint32_t loop_start_ = 0;
  std::uint32_t loop_length_ = 0;
};

}  // namespace obsl
