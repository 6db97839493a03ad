// The stream reader of Ogg Vorbis: plain "OggS" streams (a "LOOP=" comment gives the loop
// start) or streams behind the "OOVS" header, decoded to 16-bit PCM with vorbisfile.
#pragma once

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>
#undef OV_EXCLUDE_STATIC_CALLBACKS

#include "sound/stream/str_reader_base.h"

namespace obsl {

class CObslVorbisStrReader final : public CObslStrReaderBase {
 public:
  using CObslStrReaderBase::CObslStrReaderBase;
  ~CObslVorbisStrReader() override { Close(); }

  HRESULT Open(CObslStrFile* file, std::uint64_t offset) override;
  void Close() override;
  HRESULT Prepare(std::uint32_t start) override;
  HRESULT SubmitNext(StreamVoiceOutput& output, BYTE* buffer, std::uint32_t capacity,
                     StreamBufferRecord* record, std::uint32_t* loops_left) override;
  // Vorbis is always decoded in steps: 1.
  HRESULT SubmitWhole(StreamVoiceOutput& output, StreamBufferRecord* record) override;
  std::uint32_t GetLoopSize() const override;
  std::uint32_t GetLoopStart() const override { return loop_start_; }
  std::int32_t GetSurroundFlag() const override { return surround_; }
  std::int32_t GetLayerCount() const override { return layer_count_; }

 private:
  EProduce Produce(BYTE* destination, std::uint32_t capacity, std::uint32_t* produced) override;
  std::uint32_t DirectRead(BYTE* destination, std::uint32_t bytes) override;
  bool RewindToLoopStart() override;
  HRESULT OpenDecoder(const std::uint8_t (&head)[32], std::uint64_t offset);
  HRESULT DescribeStream(std::uint32_t oovs_mask);
  bool SeekDecoder(std::uint32_t frame);

  // The decoder's data source: the payload, not the whole file.
  static std::size_t ReadPayload(void* buffer, std::size_t size, std::size_t count, void* self);
  static int SeekPayload(void* self, ogg_int64_t offset, int origin);
  static int ClosePayload(void* self);
  static long TellPayload(void* self);

  std::uint32_t read_position_ = 0;  // payload bytes handed to the decoder
  std::uint32_t payload_size_ = 0;
  std::uint64_t payload_offset_ = 0;
  std::uint32_t loop_start_ = 0;
  std::uint32_t loop_length_ = 0;
  OggVorbis_File decoder_{};
  bool decoder_open_ = false;
  bool scrambled_ = false;
  bool no_loop_ = false;
  std::int32_t surround_ = 0;
  std::int32_t layer_count_ = 1;
};

}  // namespace obsl
