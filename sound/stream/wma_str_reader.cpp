/*
 * Feeds xWMA packets to the voice still compressed, either one at a time or all at once from
 * memory. Open finds the "dpds" table, whose entries are running totals of decoded bytes, and
 * takes the stream's length from the last one. Prepare uses the table to find the packet that
 * holds the start frame and sets two positions to it: read_position_, which Produce advances while
 * filling the ring, and next_packet_, which SubmitNext advances while emptying it. Both must start
 * at the same packet, or table entries would be matched with the wrong data. For a file source the
 * table sits at the front of the work buffer and the ring follows it.
 */
#include "sound/stream/wma_str_reader.h"

#include <algorithm>

#include "platform/little_endian.h"
#include "sound/stream/riff_chunks.h"
#include "sound/stream/str_file.h"
#include "sound/stream_voice_output.h"

namespace obsl {

namespace {

using plat::audio::E_FAIL;
using plat::audio::E_UNEXPECTED;
using plat::audio::S_OK;

constexpr std::uint32_t kWmaMinRingPackets = 16;

bool IsWmaTag(std::uint32_t tag) {
  return tag == plat::audio::WAVE_FORMAT_WMAUDIO2 || tag == plat::audio::WAVE_FORMAT_WMAUDIO3;
}

}  // namespace

void CObslWmaStrReader::Close() {
  StopDecoding();
  ring_ = nullptr;
  ring_size_ = 0;
  ClearStreamCounters();
  ReleaseSource();
  // The table pointer leads into the source's memory or the work buffer, so it must not outlive
  // the source. Null also tells ParseChunks that no table is loaded yet.
  packet_table_ = nullptr;
  table_bytes_ = 0;
  whole_table_.clear();
  duration_ = 0.0f;
}

std::uint32_t CObslWmaStrReader::TableEntry(std::uint32_t i) const {
  // Entry i is the number of decoded bytes from the start of the stream to the end of packet i.
  // Callers must make sure that the table is loaded and i is below packet_count_.
  return plat::LoadLe32(packet_table_ + static_cast<std::size_t>(i) * 4);
}

HRESULT CObslWmaStrReader::Open(CObslStrFile* file, std::uint64_t offset) {
  Close();
  format_ = {};
  total_frames_ = data_size_ = packet_count_ = next_packet_ = read_position_ = 0;
  std::uint32_t riff_size = 0;
  const HRESULT attached = AttachRiffSource(file, offset, RiffId("XWMA"), &riff_size);
  if (attached != S_OK) return attached;
  return ParseChunks(offset, riff_size);
}

HRESULT CObslWmaStrReader::ParseChunks(std::uint64_t offset, std::uint32_t riff_size) {
  if (riff_size <= 4) return E_FAIL;
  bool have_format = false;
  bool have_data = false;
  bool have_table = false;
  std::uint64_t table_offset = 0;
  std::uint32_t table_size = 0;
  auto read = [this](void* buffer, std::uint32_t count, std::uint64_t at) {
    return ReadSource(buffer, count, at);
  };
  const bool walked = WalkRiffChunks(offset, riff_size, read,
                                     [&](std::uint32_t id, std::uint64_t at, std::uint32_t size) {
                                       if (id == RiffId("fmt ")) {
                                         if (have_format || size > kRiffFormatBytes)
                                           return ERiffStep::kFail;
                                         if (!ReadSource(&format_, size, at))
                                           return ERiffStep::kFail;
                                         have_format = true;
                                       } else if (id == RiffId("dpds")) {
                                         // Entries are 4 bytes each, so any other size is
                                         // malformed. An accepted table has at least one entry,
                                         // which later code relies on when it takes the last one.
                                         if (have_table || size < 4 || size % 4 != 0)
                                           return ERiffStep::kFail;
                                         if (!LiesInSource(at, size)) return ERiffStep::kFail;
                                         // Just the place is noted here; the table is loaded after
                                         // the format and the packet count have been checked.
                                         table_offset = at;
                                         table_size = size;
                                         have_table = true;
                                       } else if (id == RiffId("data")) {
                                         if (!LiesInSource(at, size)) return ERiffStep::kFail;
                                         data_offset_ = at;
                                         data_size_ = size;
                                         have_data = true;
                                         // Nothing after "data" is looked at, so the format and
                                         // the table must come before it.
                                         return ERiffStep::kStop;
                                       }
                                       return ERiffStep::kNext;
                                     });
  if (!walked || !have_format || !have_table || !have_data) return E_FAIL;

  const WAVEFORMATEX& base = format_.Format;
  // An extensible header carries the codec tag in the first field of its SubFormat.
  const std::uint32_t tag = base.wFormatTag == plat::audio::WAVE_FORMAT_EXTENSIBLE
                                ? format_.SubFormat.Data1
                                : base.wFormatTag;
  packet_count_ = table_size / 4;
  // Packets all have the size nBlockAlign, so the table and the data must agree: 100 entries with
  // packets of 1024 bytes require exactly 102400 bytes. The zero checks protect the divisions by
  // packet and frame size.
  if (base.nChannels < 1 || base.nChannels > 6 || !IsWmaTag(tag) ||
      base.nSamplesPerSec < plat::audio::XAUDIO2_MIN_SAMPLE_RATE ||
      base.nSamplesPerSec > plat::audio::XAUDIO2_MAX_SAMPLE_RATE || base.nBlockAlign == 0 ||
      GetFrameBytes() == 0 ||
      static_cast<std::uint64_t>(packet_count_) * base.nBlockAlign != data_size_) {
    return E_UNEXPECTED;
  }

  // The table is used in place when the source is in memory and copied into the work buffer
  // otherwise. With neither, only its last entry is read: the length is then known, but Prepare
  // refuses to start.
  if (source_->IsInMemory()) {
    packet_table_ = source_->GetPointer(table_offset);
  } else if (work_ != nullptr) {
    if (work_size_ <= table_size) return E_FAIL;
    if (!ReadSource(work_, table_size, table_offset)) return E_FAIL;
    packet_table_ = work_;
    // Marks where the ring may begin, so that streaming does not overwrite the table.
    table_bytes_ = table_size;
  }
  std::uint32_t total_bytes = 0;
  if (packet_table_ != nullptr) {
    // Each packet decodes to some bytes: a table that does not grow would give packets of
    // negative or no length.
    std::uint32_t previous = 0;
    for (std::uint32_t i = 0; i < packet_count_; ++i) {
      const std::uint32_t entry = TableEntry(i);
      // The first entry must be above 0 as well. SubmitNext subtracts neighbouring entries and
      // depends on this order.
      if (entry <= previous) return E_UNEXPECTED;
      previous = entry;
    }
    total_bytes = previous;
    if (source_->IsInMemory()) {
      // A copy in native integers, which SubmitWhole can hand to the voice as an array.
      whole_table_.resize(packet_count_);
      for (std::uint32_t i = 0; i < packet_count_; ++i) whole_table_[i] = TableEntry(i);
    }
  } else {
    std::uint8_t last[4];
    if (!ReadSource(last, 4, table_offset + table_size - 4)) return E_FAIL;
    total_bytes = plat::LoadLe32(last);
  }
  // The last running total covers the whole stream: 400000 bytes with 4-byte frames are 100000
  // frames.
  total_frames_ = total_bytes / GetFrameBytes();
  read_position_ = 0;
  duration_ = static_cast<float>(total_frames_) / static_cast<float>(base.nSamplesPerSec);
  return S_OK;
}

HRESULT CObslWmaStrReader::Prepare(std::uint32_t start) {
  if (source_ == nullptr) return E_FAIL;
  // Decoding must rest while the positions and the ring are changed below.
  StopDecoding();
  requested_start_ = start;
  if (packet_table_ == nullptr || start >= total_frames_) return E_FAIL;
  const std::uint64_t start_bytes = static_cast<std::uint64_t>(start) * GetFrameBytes();
  // Looks for the first packet that ends after the start. With entries 4096, 8192 and 12288 and
  // 4-byte frames, start 1024 is byte 4096; packet 0 ends exactly there, so packet 1 is chosen.
  std::uint32_t packet = 0;
  while (packet < packet_count_ && TableEntry(packet) <= start_bytes) ++packet;
  if (packet == packet_count_) return E_FAIL;
  next_packet_ = packet;
  // Reading begins at a packet boundary even when the start frame lies inside the packet;
  // SubmitNext skips the frames before it through PlayBegin.
  read_position_ = packet * PacketBytes();
  start_position_ = start;
  ClearStreamCounters();
  if (source_->IsInMemory()) return S_OK;

  if (work_ == nullptr || table_bytes_ >= work_size_) return E_FAIL;
  ring_ = work_ + table_bytes_;
  // Holds whole packets only: 70000 bytes less a 400-byte table leave 69600, which is 33 packets
  // of 2048 bytes or 67584.
  ring_size_ = (work_size_ - table_bytes_) / PacketBytes() * PacketBytes();
  if (ring_size_ < kWmaMinRingPackets * PacketBytes()) {
    ring_ = nullptr;
    ring_size_ = 0;
    return E_FAIL;
  }
  const std::uint32_t remaining = data_size_ - read_position_;
  // There is no loop to consider here, so fitting the rest of the data is enough for a single
  // fill.
  const bool one_pass = ring_size_ >= remaining;
  if (one_pass) ring_size_ = remaining;
  return StartStreaming(one_pass);
}

CObslStrReaderBase::EProduce CObslWmaStrReader::Produce(BYTE* destination, std::uint32_t capacity,
                                                        std::uint32_t* produced) {
  // These are compressed bytes, so the count says nothing about frames.
  const std::uint32_t count = std::min(capacity, data_size_ - read_position_);
  *produced = 0;
  if (count == 0) return EProduce::kEnd;
  if (!ReadSource(destination, count, data_offset_ + read_position_)) return EProduce::kFailed;
  read_position_ += count;
  *produced = count;
  return EProduce::kBytes;
}

HRESULT CObslWmaStrReader::SubmitNext(StreamVoiceOutput& output, BYTE* buffer,
                                      std::uint32_t capacity, StreamBufferRecord* record,
                                      std::uint32_t* /*loops_left*/) {
  if (source_ == nullptr || packet_table_ == nullptr || record == nullptr) return E_FAIL;
  if (capacity < PacketBytes()) return E_FAIL;
  // S_FALSE reports that there is nothing to submit.
  if (next_packet_ >= packet_count_ || current_frame_ >= total_frames_) {
    return plat::audio::S_FALSE;
  }
  const std::uint32_t frame_bytes = GetFrameBytes();
  const std::uint32_t end_bytes = TableEntry(next_packet_);
  const std::uint32_t start_bytes = next_packet_ == 0 ? 0 : TableEntry(next_packet_ - 1);
  std::uint32_t end_frame = end_bytes / frame_bytes;
  std::uint32_t frames = (end_bytes - start_bytes) / frame_bytes;
  bool end = false;
  if (end_frame >= total_frames_) {
    frames -= end_frame - total_frames_;
    end_frame = total_frames_;
    end = true;
  }
  // Skips what lies before the current frame. With entries 4096 and 8192 and 4-byte frames, packet
  // 1 holds frames 1024 to 2047; at current frame 1500, play_begin is 476 and play_length 1024 -
  // 476 = 548.
  const std::uint32_t play_begin = current_frame_ - start_bytes / frame_bytes;
  const std::uint32_t play_length = frames - play_begin;

  const BYTE* data = buffer;
  if (HasDecodeThread()) {
    // Returns before any counter has moved, so a later call tries the same packet again. The
    // packet is copied out because its place in the ring will be refilled.
    if (!ReadFromRing(buffer, PacketBytes())) return plat::audio::S_FALSE;
  } else {
    data = source_->GetPointer(data_offset_ +
                               static_cast<std::uint64_t>(next_packet_) * PacketBytes());
    if (data == nullptr) return E_FAIL;
  }
  // The packet has left the ring by now, so the index must step on to stay in line with the data.
  ++next_packet_;
  current_frame_ = end_frame;

  plat::audio::XAUDIO2_BUFFER submit{};
  submit.Flags = end ? plat::audio::XAUDIO2_END_OF_STREAM : 0;
  // The size is that of the compressed packet, while PlayBegin and PlayLength count decoded
  // frames.
  submit.AudioBytes = PacketBytes();
  submit.pAudioData = data;
  submit.PlayBegin = play_begin;
  submit.PlayLength = play_length;
  submit.pContext = record;
  // The buffer's packet table: this one packet and what it decodes to. The record lives until
  // the buffer ends, so the voice may keep the pointer.
  record->packet_count = 1;
  record->decoded_bytes = end_bytes - start_bytes;
  const plat::audio::XAUDIO2_BUFFER_WMA packets{&record->decoded_bytes, 1};
  return SubmitToVoice(output, submit, record, end ? kStrRecordEnd : 0, play_length, end_frame,
                       &packets);
}

HRESULT CObslWmaStrReader::SubmitWhole(StreamVoiceOutput& output, StreamBufferRecord* record) {
  if (source_ == nullptr || !source_->IsInMemory() || record == nullptr) {
    return plat::audio::S_FALSE;
  }
  // whole_table_ is filled for memory sources whose table was loaded; the size check also makes
  // sure that back() below has an entry to return.
  if (packet_table_ == nullptr || whole_table_.size() != packet_count_) return E_FAIL;
  const std::uint8_t* data = source_->GetPointer(data_offset_);
  if (data == nullptr) return E_FAIL;
  plat::audio::XAUDIO2_BUFFER submit{};
  submit.Flags = plat::audio::XAUDIO2_END_OF_STREAM;
  submit.AudioBytes = data_size_;
  submit.pAudioData = data;
  // The buffer starts at packet 0, so the start frame applies as it is and no packet search is
  // needed.
  submit.PlayBegin = start_position_;
  submit.PlayLength = total_frames_ - start_position_;
  submit.pContext = record;
  record->packet_count = packet_count_;
  record->decoded_bytes = whole_table_.back();
  const plat::audio::XAUDIO2_BUFFER_WMA packets{whole_table_.data(), packet_count_};
  const HRESULT hr = SubmitToVoice(output, submit, record, kStrRecordEnd, submit.PlayLength,
                                   total_frames_, &packets);
  // The stream counts as submitted only once the voice has taken it; a refusal leaves the
  // position for the packet-by-packet path.
  if (hr == plat::audio::S_OK) {
    next_packet_ = packet_count_;
    current_frame_ = total_frames_;
  }
  return hr;
}

}  // namespace obsl
