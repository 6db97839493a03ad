// The stream reader of RIFF XWMA files: the packets go to the voice undecoded, one per
// buffer, with the decoded byte counts of the "dpds" packet table.
#pragma once

#include <cstdint>
#include <vector>

#include "sound/stream/str_reader_base.h"

namespace obsl {

class CObslWmaStrReader final : public CObslStrReaderBase {
 public:
  using CObslStrReaderBase::CObslStrReaderBase;
  ~CObslWmaStrReader() override { Close(); }

  HRESULT Open(CObslStrFile* file, std::uint64_t offset) override;
  void Close() override;
  HRESULT Prepare(std::uint32_t start) override;
  HRESULT SubmitNext(StreamVoiceOutput& output, BYTE* buffer, std::uint32_t capacity,
                     StreamBufferRecord* record, std::uint32_t* loops_left) override;
  HRESULT SubmitWhole(StreamVoiceOutput& output, StreamBufferRecord* record) override;
  std::uint32_t GetLoopSize() const override { return 0; }
  std::uint32_t GetLoopStart() const override { return 0; }

  std::uint32_t PacketCount() const { return packet_count_; }
  std::uint32_t NextPacket() const { return next_packet_; }

 private:
  EProduce Produce(BYTE* destination, std::uint32_t capacity, std::uint32_t* produced) override;
  HRESULT ParseChunks(std::uint64_t offset, std::uint32_t riff_size);
  // Cumulative decoded bytes after packet i.
  std::uint32_t TableEntry(std::uint32_t i) const;
  std::uint32_t PacketBytes() const { return format_.Format.nBlockAlign; }

  std::uint32_t read_position_ = 0;  // bytes of packet data already taken
  std::uint32_t data_size_ = 0;
  std::uint64_t data_offset_ = 0;
  const std::uint8_t* packet_table_ = nullptr;  // little-endian u32 entries, any alignment
  std::uint32_t table_bytes_ = 0;               // room the table takes at the work buffer's head
  // The whole table as the voice takes it (aligned, native order), for a stream submitted
  // whole from memory; filled when such a stream is opened.
  std::vector<std::uint32_t> whole_table_;
  std::uint32_t packet_count_ = 0;
  std::uint32_t next_packet_ = 0;
};

}  // namespace obsl
