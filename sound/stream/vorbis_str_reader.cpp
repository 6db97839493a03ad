/*
 * Opens a bare Ogg stream or one behind an OOVS header and decodes it to 16-bit PCM, either into a
 * ring in the work buffer or straight into the caller's memory. vorbisfile pulls its input through
 * static callbacks that get the reader itself as their handle and share read_position_, a byte
 * offset within the payload. Open leads through OpenDecoder to DescribeStream, which fixes format,
 * length and loop; Prepare then seeks the decoder and, for a source that is not in memory, starts
 * streaming. Decoding and seeking work on the same decoder_, so StopDecoding comes before a seek
 * or a teardown.
 */
#include "sound/stream/vorbis_str_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "sound/stream/oovs_header.h"
#include "sound/stream/str_file.h"

namespace obsl {

namespace {

using plat::audio::E_FAIL;
using plat::audio::E_UNEXPECTED;
using plat::audio::S_OK;

constexpr std::uint8_t kOggMagic[4] = {'O', 'g', 'g', 'S'};
constexpr int kVorbisLittleEndian = 0;
constexpr int kVorbisWordBytes = 2;
constexpr int kVorbisSigned = 1;
constexpr std::uint32_t kVorbisStepBytes = 256 * 1024;

// The channel mask a stream of more than two channels gets without one (Vorbis order).
std::uint32_t DefaultVorbisMask(std::uint32_t channels) {
  switch (channels) {
    case 3:
      return 0x7;
    case 4:
      return 0x603;
    case 5:
      return 0x607;
    case 6:
      return 0x60F;
    case 7:
      return 0x70F;
    case 8:
      return 0x63F;
    // Each mask above has as many bits set as there are channels. 0 means that no default layout
    // exists, and DescribeStream refuses it for a stream with a layer count of 1.
    default:
      return 0;
  }
}

}  // namespace

void CObslVorbisStrReader::Close() {
  // Decoding must stop before decoder_ and the source go away, since both are in use while it
  // runs. ov_clear is called under decoder_open_, so closing twice, or closing a reader that was
  // never opened, does not touch an unopened decoder.
  StopDecoding();
  ring_ = nullptr;
  ring_size_ = 0;
  ClearStreamCounters();
  if (decoder_open_) {
    ov_clear(&decoder_);
    decoder_open_ = false;
  }
  ReleaseSource();
  duration_ = 0.0f;
}

std::size_t CObslVorbisStrReader::ReadPayload(void* buffer, std::size_t size, std::size_t count,
                                              void* self) {
  auto* reader = static_cast<CObslVorbisStrReader*>(self);
  if (reader->source_ == nullptr || !reader->source_->IsOpen()) {
    // vorbisfile tells a read error from the end of the data by errno: 0 bytes with errno set is
    // an error, 0 bytes with errno untouched is the end.
    errno = EBADF;
    return 0;
  }
  // Cannot wrap: SeekPayload keeps read_position_ at or below payload_size_, and reads are cut to
  // what is left. With 500 bytes left, a request for 2048 gives 500.
  const std::uint32_t left = reader->payload_size_ - reader->read_position_;
  if (left == 0 || size == 0) return 0;
  const std::uint64_t wanted = static_cast<std::uint64_t>(size) * count;
  const auto bytes = static_cast<std::uint32_t>(wanted < left ? wanted : left);
  if (!reader->ReadSource(buffer, bytes, reader->payload_offset_ + reader->read_position_)) {
    errno = EINVAL;
    return 0;
  }
  if (reader->scrambled_) {
    // The transform takes the position within the payload, so it must run before read_position_
    // moves on.
    OovsTransform(static_cast<std::uint8_t*>(buffer), bytes, reader->read_position_);
  }
  reader->read_position_ += bytes;
  return bytes;
}

int CObslVorbisStrReader::SeekPayload(void* self, ogg_int64_t offset, int origin) {
  auto* reader = static_cast<CObslVorbisStrReader*>(self);
  std::int64_t base = 0;
  switch (origin) {
    case SEEK_SET:
      break;
    case SEEK_CUR:
      base = reader->read_position_;
      break;
    case SEEK_END:
      if (offset > 0) {
        errno = EINVAL;
        return -1;
      }
      base = reader->payload_size_;
      break;
    default:
      errno = EINVAL;
      return -1;
  }
  // Positions count from the payload start: with 1000 payload bytes, SEEK_END and -200 give 800.
  // The end itself is a valid target, because vorbisfile seeks there and asks TellPayload for the
  // stream's size. A refused seek leaves the position as it was.
  const std::int64_t target = base + offset;
  if (target < 0 || target > reader->payload_size_) {
    errno = EINVAL;
    return -1;
  }
  reader->read_position_ = static_cast<std::uint32_t>(target);
  return 0;
}

// ov_clear calls this, but the source belongs to the reader, which lets go of it in Close.
int CObslVorbisStrReader::ClosePayload(void* /*self*/) { return 0; }

long CObslVorbisStrReader::TellPayload(void* self) {
  return static_cast<CObslVorbisStrReader*>(self)->read_position_;
}

HRESULT CObslVorbisStrReader::Open(CObslStrFile* file, std::uint64_t offset) {
  Close();
  format_ = {};
  total_frames_ = loop_start_ = loop_length_ = payload_size_ = read_position_ = 0;
  surround_ = 0;
  layer_count_ = 1;
  if (AttachSource(file) != S_OK) return E_FAIL;
  std::uint8_t head[kOovsHeaderBytes];
  // The full header size is read for plain Ogg streams too, so a stream shorter than that fails to
  // open.
  if (!ReadSource(head, kOovsHeaderBytes, offset)) return E_FAIL;
  return OpenDecoder(head, offset);
}

HRESULT CObslVorbisStrReader::OpenDecoder(const std::uint8_t (&head)[32], std::uint64_t offset) {
  SOovsHeader oovs;
  const bool is_oovs = ParseOovsHeader(head, &oovs);
  if (is_oovs) {
    scrambled_ = true;
    no_loop_ = (oovs.flags & kOovsNoLoop) != 0;
    payload_size_ = oovs.payload_size;
    payload_offset_ = offset + kOovsHeaderBytes;
  } else if (std::memcmp(head, kOggMagic, sizeof(kOggMagic)) == 0) {
    scrambled_ = false;
    // Holds until a LOOP comment is found below.
    no_loop_ = true;
    const std::uint64_t size = source_->GetSize();
    if (size < offset) return E_FAIL;
    // Payload positions are kept in 32 bits, so a longer stream cannot be addressed.
    if (size - offset > std::numeric_limits<std::uint32_t>::max()) return E_UNEXPECTED;
    payload_size_ = static_cast<std::uint32_t>(size - offset);
    payload_offset_ = offset;
  } else {
    return kStrUnsupportedType;
  }

  // Opening the decoder already reads and seeks through the callbacks, so the source, the payload
  // range and scrambled_ must be set by now.
  read_position_ = 0;
  const ov_callbacks callbacks{&ReadPayload, &SeekPayload, &ClosePayload, &TellPayload};
  if (ov_open_callbacks(this, &decoder_, nullptr, 0, callbacks) != 0) return E_FAIL;
  decoder_open_ = true;
  if (ov_info(&decoder_, -1) == nullptr) {
    Close();
    return E_FAIL;
  }

  if (is_oovs) {
    loop_start_ = oovs.loop_start;
    surround_ = (oovs.flags & kOovsSurround) != 0 ? 1 : 0;
    if ((oovs.flags & kOovsLayerCountValid) != 0) {
      // A valid flag with a count of 0 is taken as 2 layers. The count must be known before
      // DescribeStream, which checks it when there is no channel mask.
      layer_count_ = oovs.layer_count != 0 ? oovs.layer_count : 2;
    }
  } else {
    loop_start_ = 0;
    surround_ = 1;
    if (const vorbis_comment* comments = ov_comment(&decoder_, -1)) {
      for (int i = 0; i < comments->comments; ++i) {
        unsigned loop = 0;
        // The value is a frame number: "LOOP=44100" starts the loop at frame 44100. The first
        // comment that matches wins.
        if (std::sscanf(comments->user_comments[i], "LOOP=%u", &loop) == 1) {
          loop_start_ = loop;
          no_loop_ = false;
          break;
        }
      }
    }
  }
  const HRESULT described = DescribeStream(is_oovs ? oovs.channel_mask : 0);
  if (described != S_OK) Close();
  return described;
}

HRESULT CObslVorbisStrReader::DescribeStream(std::uint32_t oovs_mask) {
  const vorbis_info* info = ov_info(&decoder_, -1);
  const auto channels = static_cast<std::uint32_t>(info->channels);
  const auto rate = static_cast<std::uint32_t>(info->rate);
  WAVEFORMATEX& base = format_.Format;
  base.nChannels = static_cast<std::uint16_t>(channels);
  base.nSamplesPerSec = rate;
  base.wBitsPerSample = 16;
  // Two bytes per sample: 6 channels at 48000 Hz give 12-byte frames and 576000 bytes per second.
  base.nBlockAlign = static_cast<std::uint16_t>(channels * 2);
  base.nAvgBytesPerSec = base.nBlockAlign * rate;
  if (channels <= 2) {
    base.wFormatTag = plat::audio::WAVE_FORMAT_PCM;
    base.cbSize = 0;
  } else {
    base.wFormatTag = plat::audio::WAVE_FORMAT_EXTENSIBLE;
    base.cbSize = plat::audio::kExtensibleExtraSize;
    format_.Samples.wValidBitsPerSample = 16;
    format_.SubFormat = plat::audio::KSDATAFORMAT_SUBTYPE_PCM;
    format_.dwChannelMask = oovs_mask != 0 ? oovs_mask : DefaultVorbisMask(channels);
    // Reached with a mask of 0 when there are more than 8 channels and the header gave no mask.
    if (format_.dwChannelMask == 0 && layer_count_ == 1) return E_FAIL;
  }
  // The format and the frame count describe the whole stream, so every link of a chained
  // file must share the first one's rate and channels.
  for (long link = 1; link < ov_streams(&decoder_); ++link) {
    const vorbis_info* other = ov_info(&decoder_, static_cast<int>(link));
    if (other == nullptr || other->rate != info->rate || other->channels != info->channels) {
      return E_UNEXPECTED;
    }
  }
  const ogg_int64_t total = ov_pcm_total(&decoder_, -1);
  // ov_pcm_total reports failure as a negative number; frame counts are kept in 32 bits.
  if (total < 0 || total > std::numeric_limits<std::uint32_t>::max()) return E_FAIL;
  total_frames_ = static_cast<std::uint32_t>(total);
  // A loop start at or past the end leaves nothing to loop: the stream plays once.
  if (loop_start_ >= total_frames_) no_loop_ = true;
  // The loop runs from its start to the end of the stream: 100000 frames with a start of 40000
  // loop over 60000. A length of 0 stands for no loop.
  loop_length_ = no_loop_ ? 0 : total_frames_ - loop_start_;
  if (rate == 0) return E_FAIL;
  duration_ = static_cast<float>(total_frames_) / static_cast<float>(rate);
  return S_OK;
}

std::uint32_t CObslVorbisStrReader::GetLoopSize() const {
  // In bytes, unlike loop_length_: 60000 frames of 4 bytes give 240000.
  return no_loop_ ? 0 : GetFrameBytes() * (total_frames_ - loop_start_);
}

bool CObslVorbisStrReader::SeekDecoder(std::uint32_t frame) {
  // A freshly opened decoder stands at frame 0, so starting from the beginning costs no seek.
  if (ov_pcm_tell(&decoder_) == static_cast<ogg_int64_t>(frame)) return true;
  return ov_pcm_seek(&decoder_, frame) == 0;
}

HRESULT CObslVorbisStrReader::Prepare(std::uint32_t start) {
  if (source_ == nullptr || !decoder_open_) return E_FAIL;
  StopDecoding();
  requested_start_ = start;
  if (!SeekDecoder(start)) return E_FAIL;
  start_position_ = static_cast<std::uint32_t>(ov_pcm_tell(&decoder_));
  ClearStreamCounters();
  // A source in memory needs no ring and no streaming; the decoder is already in place.
  if (source_->IsInMemory()) return S_OK;

  if (work_ == nullptr || work_size_ == 0) return E_FAIL;
  const std::uint32_t frame_bytes = GetFrameBytes();
  ring_ = work_;
  // Cut to whole frames so that no frame is split where the ring wraps: 65538 bytes with 4-byte
  // frames become 65536.
  ring_size_ = work_size_ / frame_bytes * frame_bytes;
  const std::uint64_t remaining =
      static_cast<std::uint64_t>(total_frames_ - start_position_) * frame_bytes;
  // When nothing loops and the rest fits, the ring shrinks to exactly that rest: 1000 frames of 4
  // bytes need 4000 bytes and are filled once.
  const bool one_pass = loop_length_ == 0 && ring_size_ >= remaining;
  if (one_pass) ring_size_ = static_cast<std::uint32_t>(remaining);
  return StartStreaming(one_pass);
}

CObslStrReaderBase::EProduce CObslVorbisStrReader::Produce(BYTE* destination,
                                                           std::uint32_t capacity,
                                                           std::uint32_t* produced) {
  // One decode call yields one Vorbis packet (a few KiB); a step takes several, up to
  // kVorbisStepBytes, so the decode thread is not woken once per packet.
  const std::uint32_t goal = std::min(capacity, kVorbisStepBytes);
  std::uint32_t done = 0;
  while (done < goal) {
    int bitstream = 0;
    // The decoder is offered all the room up to capacity, not up to goal, so the last call may
    // carry done past the goal.
    const long result = ov_read(&decoder_, reinterpret_cast<char*>(destination + done),
                                static_cast<int>(capacity - done), kVorbisLittleEndian,
                                kVorbisWordBytes, kVorbisSigned, &bitstream);
    if (result < 0) {
      *produced = done;
      return EProduce::kFailed;
    }
    if (result == 0) {
      *produced = done;
      // Bytes already decoded are handed over first; the next call meets the end with done at 0
      // and decides between end and failure.
      if (done != 0) return EProduce::kBytes;
      // The data ended before the frame count the stream announced: a damaged or cut file.
      return ov_pcm_tell(&decoder_) < static_cast<ogg_int64_t>(total_frames_) ? EProduce::kFailed
                                                                              : EProduce::kEnd;
    }
    done += static_cast<std::uint32_t>(result);
  }
  *produced = done;
  return EProduce::kBytes;
}

std::uint32_t CObslVorbisStrReader::DirectRead(BYTE* destination, std::uint32_t bytes) {
  std::uint32_t done = 0;
  // One ov_read call returns at most one packet's worth, so a larger request takes several calls.
  // The caller sees an early stop as a short count.
  while (done < bytes) {
    int bitstream = 0;
    const long result = ov_read(&decoder_, reinterpret_cast<char*>(destination + done),
                                static_cast<int>(bytes - done), kVorbisLittleEndian,
                                kVorbisWordBytes, kVorbisSigned, &bitstream);
    if (result <= 0) break;  // an error, or data that ended early
    done += static_cast<std::uint32_t>(result);
  }
  return done;
}

bool CObslVorbisStrReader::RewindToLoopStart() { return ov_pcm_seek(&decoder_, loop_start_) == 0; }

HRESULT CObslVorbisStrReader::SubmitNext(StreamVoiceOutput& output, BYTE* buffer,
                                         std::uint32_t capacity, StreamBufferRecord* record,
                                         std::uint32_t* loops_left) {
  if (!decoder_open_) return E_FAIL;
  return SubmitPcm(output, buffer, capacity, record, loops_left, loop_start_, loop_length_);
}

HRESULT CObslVorbisStrReader::SubmitWhole(StreamVoiceOutput& /*output*/,
                                          StreamBufferRecord* /*record*/) {
  return plat::audio::S_FALSE;
}

}  // namespace obsl
