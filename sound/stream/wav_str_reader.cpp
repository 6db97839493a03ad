/*
 * Plays RIFF WAVE samples without converting them, streamed through a ring or handed to the voice
 * in one piece from memory. Open walks the chunks, checks the format and cuts the playable data at
 * the end of a sampler loop. Prepare then turns a start frame into read_position_, a byte offset
 * into the data chunk that Produce, DirectRead and RewindToLoopStart share. Because streaming
 * moves that offset too, Prepare stops decoding before it sets it. SubmitWhole works from
 * start_position_ instead and leaves read_position_ alone.
 */
#include "sound/stream/wav_str_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/little_endian.h"
#include "sound/stream/riff_chunks.h"
#include "sound/stream/str_file.h"
#include "sound/stream_voice_output.h"

namespace obsl {

namespace {

using plat::audio::E_FAIL;
using plat::audio::E_UNEXPECTED;
using plat::audio::S_OK;

// The offsets below count from the start of the chunk's data. The header takes 36 bytes and a loop
// record 24, which makes 60.
constexpr std::uint32_t kWavSamplerBytes = 60;  // sampler header and the first loop
constexpr std::uint32_t kWavSamplerLoopCount = 28;
constexpr std::uint32_t kWavSamplerDataSize = 32;
constexpr std::uint32_t kWavFirstLoopType = 40;
constexpr std::uint32_t kWavFirstLoopStart = 44;
constexpr std::uint32_t kWavFirstLoopEnd = 48;

bool IsPlayableWavFormat(const WAVEFORMATEXTENSIBLE& format) {
  const WAVEFORMATEX& base = format.Format;
  if (base.nChannels < 1 || base.nChannels > 8) return false;
  if (base.nSamplesPerSec < plat::audio::XAUDIO2_MIN_SAMPLE_RATE ||
      base.nSamplesPerSec > plat::audio::XAUDIO2_MAX_SAMPLE_RATE) {
    return false;
  }
  // The sample sizes the mixer plays; also keeps the frame size above 0.
  if (base.wBitsPerSample != 16 && base.wBitsPerSample != 32) return false;
  // The voice takes only whole frames as blocks.
  if (base.nBlockAlign != base.nChannels * base.wBitsPerSample / 8) return false;
  switch (base.wFormatTag) {
    case plat::audio::WAVE_FORMAT_PCM:
    case plat::audio::WAVE_FORMAT_IEEE_FLOAT:
      // A short "fmt " chunk without this field passes as well, because Open zeroes format_ before
      // the chunk is read into it.
      return base.cbSize == 0;
    case plat::audio::WAVE_FORMAT_EXTENSIBLE:
      return base.cbSize == plat::audio::kExtensibleExtraSize &&
             (format.SubFormat == plat::audio::KSDATAFORMAT_SUBTYPE_PCM ||
              format.SubFormat == plat::audio::KSDATAFORMAT_SUBTYPE_IEEE_FLOAT);
    default:
      return false;
  }
}

}  // namespace

void CObslWavStrReader::Close() {
  // Produce reads through the source, so decoding must end before the source is released.
  StopDecoding();
  ring_ = nullptr;
  ring_size_ = 0;
  ClearStreamCounters();
  ReleaseSource();
  duration_ = 0.0f;
}

HRESULT CObslWavStrReader::Open(CObslStrFile* file, std::uint64_t offset) {
  Close();
  format_ = {};
  total_frames_ = loop_start_ = loop_length_ = data_bytes_ = read_position_ = 0;
  std::uint32_t riff_size = 0;
  const HRESULT attached = AttachRiffSource(file, offset, RiffId("WAVE"), &riff_size);
  if (attached != S_OK) return attached;
  return ParseChunks(offset, riff_size);
}

HRESULT CObslWavStrReader::ParseChunks(std::uint64_t offset, std::uint32_t riff_size) {
  // The RIFF size includes the 4-byte form type, so 4 or less leaves no room for a chunk.
  if (riff_size <= 4) return E_FAIL;

  bool have_format = false;
  bool have_data = false;
  bool have_sampler = false;
  std::uint8_t sampler[kWavSamplerBytes] = {};
  std::uint32_t data_size = 0;
  auto read = [this](void* buffer, std::uint32_t count, std::uint64_t at) {
    return ReadSource(buffer, count, at);
  };
  const bool walked = WalkRiffChunks(offset, riff_size, read,
                                     [&](std::uint32_t id, std::uint64_t at, std::uint32_t size) {
                                       if (id == RiffId("fmt ")) {
                                         // The size limit bounds the read into format_; a second
                                         // format chunk makes the file invalid.
                                         if (have_format || size > kRiffFormatBytes)
                                           return ERiffStep::kFail;
                                         if (!ReadSource(&format_, size, at))
                                           return ERiffStep::kFail;
                                         have_format = true;
                                       } else if (id == RiffId("data")) {
                                         // The samples must lie inside the file, or every read past
                                         // its end would fail.
                                         if (!LiesInSource(at, size)) return ERiffStep::kFail;
                                         data_offset_ = at;
                                         data_size = size;
                                         have_data = true;
                                         // The walk ends at the samples, so "fmt " must come
                                         // before "data", and a "smpl" chunk counts only if it
                                         // does too.
                                         return ERiffStep::kStop;
                                       } else if (id == RiffId("smpl")) {
                                         // A longer chunk is accepted, but just its header and
                                         // first loop are read.
                                         if (have_sampler || size < kWavSamplerBytes)
                                           return ERiffStep::kFail;
                                         if (!ReadSource(sampler, kWavSamplerBytes, at))
                                           return ERiffStep::kFail;
                                         have_sampler = true;
                                       }
                                       return ERiffStep::kNext;
                                     });
  if (!walked || !have_format || !have_data) return E_FAIL;
  if (!IsPlayableWavFormat(format_)) return E_UNEXPECTED;

  const std::uint32_t frame_bytes = GetFrameBytes();
  // A partial frame at the end is dropped: 1003 bytes with 4-byte frames give 250 frames and 1000
  // bytes. The format check above keeps the divisor from being 0.
  total_frames_ = data_size / frame_bytes;
  data_bytes_ = total_frames_ * frame_bytes;
  // The loop is taken when the chunk lists at least one, carries no extra sampler data and the
  // first loop is of type 0, forward. In other cases the file still opens and plays once.
  if (have_sampler && plat::LoadLe32(sampler + kWavSamplerLoopCount) >= 1 &&
      plat::LoadLe32(sampler + kWavSamplerDataSize) == 0 &&
      plat::LoadLe32(sampler + kWavFirstLoopType) == 0) {
    const std::uint32_t start = plat::LoadLe32(sampler + kWavFirstLoopStart);
    std::uint32_t end = plat::LoadLe32(sampler + kWavFirstLoopEnd);
    if (start >= total_frames_) return E_UNEXPECTED;
    // The end is the last frame of the loop, not the one after it. An end equal to the frame count
    // is accepted as the last frame: 1000 becomes 999 in a file of 1000 frames.
    if (end == total_frames_) end = total_frames_ - 1;
    if (end < start || end >= total_frames_) return E_UNEXPECTED;
    loop_start_ = start;
    // A loop from 200 to 799 has 600 frames and cuts the stream to 800, so what follows the loop
    // is not played. With 4-byte frames, data_bytes_ becomes 3200.
    loop_length_ = end - start + 1;
    total_frames_ = end + 1;
    data_bytes_ = frame_bytes * total_frames_;
  }
  read_position_ = 0;
  duration_ = static_cast<float>(total_frames_) / static_cast<float>(format_.Format.nSamplesPerSec);
  // Refused here rather than at the first seek: a player that opened the stream would
  // otherwise fail only when it starts to play.
  if (!source_->IsInMemory() && work_size_ < RingBytesNeeded()) return kStrWorkBufferTooSmall;
  return S_OK;
}

std::uint32_t CObslWavStrReader::RingBytesNeeded() const {
  // Stereo 16-bit samples at 44100 Hz need 4 * 44100 / 2 = 88200 bytes; if the data is just 3200
  // bytes long, 3200 will do.
  const std::uint64_t half_second =
      static_cast<std::uint64_t>(GetFrameBytes()) * format_.Format.nSamplesPerSec / 2;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(half_second, data_bytes_));
}

HRESULT CObslWavStrReader::Prepare(std::uint32_t start) {
  if (source_ == nullptr) return E_FAIL;
  StopDecoding();
  requested_start_ = start;
  // Computed in 64 bits so that a huge start frame cannot wrap round and pass the check below.
  // That check also refuses every start, even 0, when there is no data.
  const std::uint64_t position = static_cast<std::uint64_t>(GetFrameBytes()) * start;
  if (position >= data_bytes_) return E_FAIL;
  read_position_ = static_cast<std::uint32_t>(position);
  start_position_ = start;
  ClearStreamCounters();
  if (source_->IsInMemory()) return S_OK;

  if (work_ == nullptr || work_size_ < RingBytesNeeded()) return E_FAIL;
  const std::uint32_t frame_bytes = GetFrameBytes();
  ring_ = work_;
  // Whole frames keep a sample from being split at the wrap.
  ring_size_ = work_size_ / frame_bytes * frame_bytes;
  const std::uint32_t remaining = data_bytes_ - read_position_;
  // A stream without a loop whose rest fits the ring is loaded once. A looping one keeps the full
  // ring, since it goes on being refilled from the loop start.
  const bool one_pass = loop_length_ == 0 && ring_size_ >= remaining;
  if (one_pass) ring_size_ = remaining;
  return StartStreaming(one_pass);
}

CObslStrReaderBase::EProduce CObslWavStrReader::Produce(BYTE* destination, std::uint32_t capacity,
                                                        std::uint32_t* produced) {
  const std::uint32_t count = std::min(capacity, data_bytes_ - read_position_);
  *produced = 0;
  // In a looped file this is the loop end, because ParseChunks cut data_bytes_ there.
  if (count == 0) return EProduce::kEnd;
  if (!ReadSource(destination, count, data_offset_ + read_position_)) return EProduce::kFailed;
  // Moves after a successful read, so a failed one leaves the position unchanged.
  read_position_ += count;
  *produced = count;
  return EProduce::kBytes;
}

std::uint32_t CObslWavStrReader::DirectRead(BYTE* destination, std::uint32_t bytes) {
  // All or nothing: a request that goes past the end returns 0 instead of the part that is left.
  if (bytes > data_bytes_ - read_position_) return 0;
  if (!ReadSource(destination, bytes, data_offset_ + read_position_)) return 0;
  read_position_ += bytes;
  return bytes;
}

bool CObslWavStrReader::RewindToLoopStart() {
  // Frames to bytes: loop start 200 with 4-byte frames is offset 800. The product fits, as the
  // loop start lies inside the data.
  read_position_ = loop_start_ * GetFrameBytes();
  return true;
}

HRESULT CObslWavStrReader::SubmitNext(StreamVoiceOutput& output, BYTE* buffer,
                                      std::uint32_t capacity, StreamBufferRecord* record,
                                      std::uint32_t* loops_left) {
  return SubmitPcm(output, buffer, capacity, record, loops_left, loop_start_, loop_length_);
}

HRESULT CObslWavStrReader::SubmitWhole(StreamVoiceOutput& output, StreamBufferRecord* record) {
  if (source_ == nullptr || !source_->IsInMemory() || record == nullptr) {
    // S_FALSE means that nothing was submitted; it covers file sources, which have no memory to
    // point at.
    return plat::audio::S_FALSE;
  }
  const std::uint8_t* data = source_->GetPointer(data_offset_);
  if (data == nullptr) return E_FAIL;
  plat::audio::XAUDIO2_BUFFER submit{};
  submit.Flags = plat::audio::XAUDIO2_END_OF_STREAM;
  submit.AudioBytes = data_bytes_;
  // Points straight into the source's memory, so the source must stay attached until the voice is
  // done with the buffer.
  submit.pAudioData = data;
  submit.PlayBegin = start_position_;
  // Starting at frame 200 of 800 plays 600 frames. The loop fields of the buffer stay 0, so this
  // plays through to the end once.
  submit.PlayLength = total_frames_ - start_position_;
  submit.pContext = record;
  current_frame_ = total_frames_;
  return SubmitToVoice(output, submit, record, kStrRecordEnd, submit.PlayLength, total_frames_);
}

}  // namespace obsl
