/*
 * Turns queued buffers of PCM, float, ADPCM or xWMA data into passes of float frames at the mix
 * rate. SubmitSourceBuffer checks a buffer and queues it; in RenderPass, Fetch decodes from the
 * queue into scratch_, ResampleRun reads that at position_, and FireDueEvents makes the callbacks
 * once playback reaches their frame. Positions are source frames counted from the last reset:
 * scratch_base_ is the first frame held in scratch_ and write_frame_ the one after the last. Calls
 * that change the queue or the ratio take the engine's mutex, as the mixer uses the same state.
 */
#include "platform/audio/source_voice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/audio/adpcm.h"
#include "platform/audio/engine.h"
#include "platform/audio/resampler.h"

namespace plat::audio {

namespace {

// Tests the GUID apart from its first field, by putting the PCM value 1 there and comparing with
// the PCM sub-format; the first field alone then tells PCM from float. The tag is written only on
// success.
bool IsPcmOrFloatSubFormat(const GUID& sub, WORD* tag) {
  GUID probe = sub;
  probe.Data1 = 1;
  if (!(probe == KSDATAFORMAT_SUBTYPE_PCM)) return false;
  if (sub.Data1 != WAVE_FORMAT_PCM && sub.Data1 != WAVE_FORMAT_IEEE_FLOAT) return false;
  *tag = static_cast<WORD>(sub.Data1);
  return true;
}

// xWMA packet tables count decoded 16-bit samples; no packet decodes to more frames than this
// (a bound far above what either codec puts in one packet, so a bad table cannot make the
// mixer allocate without limit).
constexpr UINT32 kMaxWmaPacketFrames = 1u << 16;

UINT32 WmaFrameBytes(UINT32 channels) { return channels * 2; }

// The codec bytes of an xWMA format: those after the record when it has them, else what every
// xWMA stream of the codec uses (the streams themselves carry none).
WmaSetup WmaSetupFor(const WAVEFORMATEX& format) {
  WmaSetup setup;
  setup.tag = format.wFormatTag;
  setup.bytes_per_second = format.nAvgBytesPerSec;
  const auto* extra = reinterpret_cast<const BYTE*>(&format) + sizeof(WAVEFORMATEX);
  if (format.wFormatTag == WAVE_FORMAT_WMAUDIO2) {
    setup.extra_size = 6;
    // The bytes after the record may be read only when cbSize says they are there.
    if (format.cbSize >= setup.extra_size) {
      std::memcpy(setup.extra.data(), extra, setup.extra_size);
    } else {
      setup.extra[4] = 0x1F;  // decoder flags: exponent VLC, bit reservoir, variable blocks
    }
  } else {
    setup.extra_size = WmaSetup::kMaxExtraBytes;
    if (format.cbSize >= setup.extra_size) {
      std::memcpy(setup.extra.data(), extra, setup.extra_size);
    } else {
      setup.extra[0] = 16;     // bits per sample
      setup.extra[14] = 0xE0;  // decoder flags
    }
  }
  return setup;
}

// Source frames per output frame, in 32.32 fixed point. At ratio 1 a source at half the mix rate
// gives 0.5, a step of 0x80000000; one at the mix rate gives exactly kFixedOne, which the
// resampler copies unchanged.
std::uint64_t ResampleStepFor(float ratio, UINT32 sample_rate) {
  const double frames = static_cast<double>(ratio) * sample_rate / kMixSampleRate;
  return static_cast<std::uint64_t>(std::llround(frames * static_cast<double>(kFixedOne)));
}

}  // namespace

// Writes to parsed only when the format is accepted; a refused one leaves it untouched.
HRESULT ParseSourceFormat(const WAVEFORMATEX* format, SourceFormat* parsed) {
  if (format == nullptr) return XAUDIO2_E_INVALID_CALL;
  SourceFormat out;
  out.channels = format->nChannels;
  out.sample_rate = format->nSamplesPerSec;
  if (out.channels < 1 || out.channels > kMaxVoiceChannels ||
      out.sample_rate < XAUDIO2_MIN_SAMPLE_RATE || out.sample_rate > XAUDIO2_MAX_SAMPLE_RATE) {
    return XAUDIO2_E_INVALID_CALL;
  }
  WORD tag = format->wFormatTag;
  if (tag == WAVE_FORMAT_EXTENSIBLE) {
    // The size is checked before the copy, which reads the whole extensible record. The tag then
    // becomes that of the sub-format, so the code below treats plain and extensible PCM alike.
    if (format->cbSize < kExtensibleExtraSize) return XAUDIO2_E_INVALID_CALL;
    WAVEFORMATEXTENSIBLE ext;
    std::memcpy(&ext, format, sizeof(ext));
    if (!IsPcmOrFloatSubFormat(ext.SubFormat, &tag)) return XAUDIO2_E_INVALID_CALL;
    // Zero valid bits count as not stated; otherwise they must fill the container, so 24 valid
    // bits in 32 are refused.
    if (ext.Samples.wValidBitsPerSample != 0 &&
        ext.Samples.wValidBitsPerSample != format->wBitsPerSample) {
      return XAUDIO2_E_INVALID_CALL;
    }
    out.channel_mask = ext.dwChannelMask;
  }
  const UINT32 bits = format->wBitsPerSample;
  if (tag == WAVE_FORMAT_PCM && (bits == 16 || bits == 32)) {
    out.kind = bits == 16 ? SampleKind::kPcm16 : SampleKind::kPcm32;
  } else if (tag == WAVE_FORMAT_IEEE_FLOAT && bits == 32) {
    out.kind = SampleKind::kFloat32;
  } else if (tag == WAVE_FORMAT_ADPCM && IsPlayableAdpcmFormat(*format)) {
    // ADPCM and xWMA return from their own branches because their block align is a compressed
    // size, which the check at the end would refuse.
    out.kind = SampleKind::kAdpcm;
    out.block_align = format->nBlockAlign;
    out.samples_per_block = AdpcmSamplesPerBlock(format->nBlockAlign, format->nChannels);
    *parsed = out;
    return S_OK;
  } else if ((tag == WAVE_FORMAT_WMAUDIO2 || tag == WAVE_FORMAT_WMAUDIO3) && bits == 16 &&
             format->nBlockAlign != 0) {
    // xWMA: the block align is the packet size; packets decode to 16-bit frames.
    out.kind = SampleKind::kWma;
    out.block_align = format->nBlockAlign;
    out.wma = WmaSetupFor(*format);
    *parsed = out;
    return S_OK;
  } else {
    return XAUDIO2_E_INVALID_CALL;
  }
  // For PCM and float a block is one frame: 2 channels at 16 bits make 4 bytes.
  out.block_align = out.channels * bits / 8;
  if (format->nBlockAlign != out.block_align) return XAUDIO2_E_INVALID_CALL;
  *parsed = out;
  return S_OK;
}

// Sizes the scratch for the largest ratio the voice may be given, so later ratio changes need no
// allocation. Only ADPCM needs the block cache, hence its higher count.
SourceVoice::SourceVoice(Engine& engine, const SourceFormat& format, UINT32 flags, float max_ratio,
                         IXAudio2VoiceCallback* callback, std::unique_ptr<WmaDecoder> decoder)
    : VoiceInterface(engine, VoiceKind::kSource, format.channels, 0),
      format_(format),
      flags_(flags),
      max_ratio_(max_ratio),
      callback_(callback),
      events_(kEventCapacity),
      wma_(std::move(decoder)) {
  scratch_capacity_ = ScratchFramesFor(format_, max_ratio_);
  scratch_.assign(static_cast<std::size_t>(scratch_capacity_) * format_.channels, 0.0f);
  if (format_.kind == SampleKind::kAdpcm) {
    block_cache_.resize(static_cast<std::size_t>(format_.samples_per_block) * format_.channels);
  }
  engine.CountAllocations(format_.kind == SampleKind::kAdpcm ? 4 : 3);
  ResetPlayback();
}

UINT32 SourceVoice::ScratchFramesFor(const SourceFormat& format, float max_ratio) {
  // One pass at the largest step, the kernel's reach on both sides and a margin.
  const double widest = static_cast<double>(max_ratio) * format.sample_rate / kMixSampleRate;
  // With a max ratio of 2 and a source at the mix rate this is 2 * kPassFrames + 40 frames.
  return static_cast<UINT32>(std::ceil(widest * kPassFrames)) + 2 * kResampleTaps + 8;
}

// Tells whether the voice can be reused for another format with the memory and decoder it already
// has. Channel count and kind must match, the ADPCM block cache has a fixed size, and the WMA
// decoder belongs to one rate, packet size and setup. For the other kinds the sample rate and
// ratio may differ as long as the scratch is long enough.
bool SourceVoice::CanTake(const SourceFormat& format, float max_ratio) const {
  if (format.channels != format_.channels || format.kind != format_.kind) return false;
  if (format.kind == SampleKind::kAdpcm && format.samples_per_block != format_.samples_per_block) {
    return false;
  }
  if (format.kind == SampleKind::kWma &&
      (format.sample_rate != format_.sample_rate || format.block_align != format_.block_align ||
       !(format.wma == format_.wma))) {
    return false;
  }
  return ScratchFramesFor(format, max_ratio) <= scratch_.size() / format_.channels;
}

// Relies on CanTake having agreed, since nothing is resized here. The new format must be in place
// before ResetPlayback, which derives the step from its sample rate. The capacity comes from the
// memory held, which may exceed what the new format needs.
void SourceVoice::Reuse(const SourceFormat& format, UINT32 flags, float max_ratio,
                        IXAudio2VoiceCallback* callback) {
  format_ = format;
  flags_ = flags;
  max_ratio_ = max_ratio;
  callback_ = callback;
  scratch_capacity_ = static_cast<UINT32>(scratch_.size() / format_.channels);
  ResetState();
  ResetPlayback();
}

// Drops queued buffers and pending events without any callback and returns to frame 0, stopped, at
// ratio 1.
void SourceVoice::ResetPlayback() {
  running_requested_ = running_applied_ = false;
  ratio_requested_ = ratio_applied_ = 1.0f;
  step_ = ResampleStepFor(1.0f, format_.sample_rate);
  kernel_ = ResampleKernelFor(step_);
  queue_head_ = queue_count_ = 0;
  unfinished_head_ = unfinished_count_ = 0;
  flushed_count_ = 0;
  event_head_ = event_count_ = 0;
  std::fill(scratch_.begin(), scratch_.end(), 0.0f);
  // The scratch begins 7 silent frames before frame 0, so the kernel has something to reach back
  // to: position 0 becomes 7 relative to the scratch, the least that ResampleRun accepts.
  scratch_base_ = -kResampleTapsBefore;
  write_frame_ = 0;
  position_ = 0;
  padded_ = false;
  padded_from_ = 0;
  cached_block_ = nullptr;
  if (wma_ != nullptr) wma_->Reset();
  wma_packet_ = wma_next_packet_ = kNoPacket;
}

// Notes the request at once and hands the change to the engine as an operation carrying
// operation_set. A value of 1 stands for running; Stop sends 0.
HRESULT SourceVoice::Start(UINT32 /*flags*/, UINT32 operation_set) {
  std::lock_guard lock(engine_.Mutex());
  running_requested_ = true;
  PendingOperation op;
  op.set = operation_set;
  op.voice = this;
  op.kind = OperationKind::kRunning;
  op.value = 1.0f;
  return engine_.ApplyOrQueue(op);
}

HRESULT SourceVoice::Stop(UINT32 /*flags*/, UINT32 operation_set) {
  std::lock_guard lock(engine_.Mutex());
  running_requested_ = false;
  PendingOperation op;
  op.set = operation_set;
  op.voice = this;
  op.kind = OperationKind::kRunning;
  op.value = 0.0f;
  return engine_.ApplyOrQueue(op);
}

// Decoded length of the whole buffer in frames. The last entry of a packet table is the running
// total, so the table must first have passed IsValidPacketTable, which refuses an empty one. For
// ADPCM, 3 blocks of 512 samples give 1536 frames.
UINT32 SourceVoice::BufferFrames(const XAUDIO2_BUFFER& buffer,
                                 const XAUDIO2_BUFFER_WMA* wma_buffer) const {
  if (wma_buffer != nullptr) {
    return wma_buffer->pDecodedPacketCumulativeBytes[wma_buffer->PacketCount - 1] /
           WmaFrameBytes(format_.channels);
  }
  if (format_.kind == SampleKind::kAdpcm) {
    return buffer.AudioBytes / format_.block_align * format_.samples_per_block;
  }
  return buffer.AudioBytes / format_.block_align;
}

// The packets must fill the audio data exactly, and the running totals must rise from entry to
// entry, which the binary search in ReadWmaFrames relies on.
bool SourceVoice::IsValidPacketTable(const XAUDIO2_BUFFER& buffer,
                                     const XAUDIO2_BUFFER_WMA* wma_buffer,
                                     UINT32* largest_packet) const {
  if (wma_buffer == nullptr || wma_buffer->pDecodedPacketCumulativeBytes == nullptr ||
      wma_buffer->PacketCount == 0 ||
      static_cast<std::uint64_t>(wma_buffer->PacketCount) * format_.block_align !=
          buffer.AudioBytes) {
    return false;
  }
  const UINT32 frame_bytes = WmaFrameBytes(format_.channels);
  UINT32 previous = 0;
  for (UINT32 i = 0; i < wma_buffer->PacketCount; ++i) {
    const UINT32 entry = wma_buffer->pDecodedPacketCumulativeBytes[i];
    // Dividing each running total, not their difference, agrees with WmaPacketStart: for stereo,
    // totals of 4098 and 8192 bytes give 1024 frames each. A total that goes down would wrap here,
    // but the next line refuses it.
    const UINT32 frames = entry / frame_bytes - previous / frame_bytes;
    if (entry <= previous || frames > kMaxWmaPacketFrames) return false;
    *largest_packet = std::max(*largest_packet, frames);
    previous = entry;
  }
  // At least one whole frame has to come out of the buffer.
  return previous >= frame_bytes;
}

// The buffer's own fields are checked before the lock is taken, and a refused buffer changes
// nothing. The audio data and packet table are pointed to, not copied, so they must stay valid
// until Fetch has read them.
HRESULT SourceVoice::SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer,
                                        const XAUDIO2_BUFFER_WMA* wma_buffer) {
  if (buffer == nullptr || buffer->pAudioData == nullptr || buffer->AudioBytes == 0 ||
      buffer->AudioBytes % format_.block_align != 0) {
    return XAUDIO2_E_INVALID_CALL;
  }
  // xWMA buffers come with their packet table, the others without.
  UINT32 largest_packet = 0;
  if (format_.kind == SampleKind::kWma ? !IsValidPacketTable(*buffer, wma_buffer, &largest_packet)
                                       : wma_buffer != nullptr) {
    return XAUDIO2_E_INVALID_CALL;
  }
  const UINT32 frames = BufferFrames(*buffer, wma_buffer);
  QueuedBuffer queued;
  queued.buffer = *buffer;
  if (wma_buffer != nullptr) {
    queued.packet_table = wma_buffer->pDecodedPacketCumulativeBytes;
    queued.packet_count = wma_buffer->PacketCount;
  }
  const UINT32 play_length = buffer->PlayLength;
  // Written as a subtraction so that a large PlayLength cannot overflow. With 1000 frames and
  // PlayBegin at 600, a length of 400 passes and 401 is refused.
  if (buffer->PlayBegin >= frames || play_length > frames - buffer->PlayBegin) {
    return XAUDIO2_E_INVALID_CALL;
  }
  // A PlayLength of 0 plays to the end of the buffer.
  queued.play_end = play_length != 0 ? buffer->PlayBegin + play_length : frames;
  queued.cursor = buffer->PlayBegin;
  if (buffer->LoopCount != 0) {
    if (buffer->LoopCount > XAUDIO2_MAX_LOOP_COUNT && buffer->LoopCount != XAUDIO2_LOOP_INFINITE) {
      return XAUDIO2_E_INVALID_CALL;
    }
    // A LoopLength of 0 loops to the end of the play region. If begin plus length wraps around,
    // the sum lands below LoopBegin and the last test below refuses it.
    const UINT32 loop_end =
        buffer->LoopLength != 0 ? buffer->LoopBegin + buffer->LoopLength : queued.play_end;
    // The loop ends inside the play region, after its start; it may begin before the play
    // region does (play starts inside the loop and comes back to its beginning).
    if (loop_end <= buffer->PlayBegin || loop_end > queued.play_end ||
        buffer->LoopBegin >= loop_end) {
      return XAUDIO2_E_INVALID_CALL;
    }
    queued.loop_begin = buffer->LoopBegin;
    queued.loop_end = loop_end;
    // Counts repeats, not passes: a LoopCount of 2 reaches the loop's end three times.
    queued.loops_left = buffer->LoopCount;
  } else if (buffer->LoopBegin != 0 || buffer->LoopLength != 0) {
    return XAUDIO2_E_INVALID_CALL;
  }
  std::lock_guard lock(engine_.Mutex());
  // Flushed buffers count until their end notice has gone out.
  if (unfinished_count_ + flushed_count_ >= XAUDIO2_MAX_QUEUED_BUFFERS) {
    return XAUDIO2_E_INVALID_CALL;
  }
  // Room for the largest packet's frames now, so that the mixer does not allocate.
  const std::size_t packet_samples = static_cast<std::size_t>(largest_packet) * format_.channels;
  // Only ever grows, and under the lock since the mixer reads from it; resizing keeps the samples
  // of a packet that is being played.
  if (wma_frames_.size() < packet_samples) {
    wma_frames_.resize(packet_samples);
    engine_.CountAllocations(1);
  }
  // Two rings are kept. A buffer leaves queue_ when Fetch has read it to its end, but leaves
  // unfinished_ later, when playback gets there, so queue_ is never the longer one and the limit
  // above covers both.
  queue_[(queue_head_ + queue_count_) % XAUDIO2_MAX_QUEUED_BUFFERS] = queued;
  ++queue_count_;
  unfinished_[(unfinished_head_ + unfinished_count_) % XAUDIO2_MAX_QUEUED_BUFFERS] =
      buffer->pContext;
  ++unfinished_count_;
  return S_OK;
}

HRESULT SourceVoice::FlushSourceBuffers() {
  std::lock_guard lock(engine_.Mutex());
  // Buffers not yet begun leave at once; the one being read plays on.
  while (queue_count_ > 0) {
    // Buffers are taken from the tail of both rings. Only the head can have been started, so the
    // loop ends there at the latest.
    const UINT32 last = (queue_head_ + queue_count_ - 1) % XAUDIO2_MAX_QUEUED_BUFFERS;
    if (queue_[last].started) break;
    flushed_[flushed_count_++] = queue_[last].buffer.pContext;
    --queue_count_;
    --unfinished_count_;
  }
  // Their end notices go out in submission order.
  std::reverse(flushed_.begin(), flushed_.begin() + flushed_count_);
  return S_OK;
}

// BuffersQueued includes buffers already read into the scratch but not yet played out, and leaves
// out flushed ones. SamplesPlayed counts source frames, so it rises faster at a higher ratio.
void SourceVoice::GetState(XAUDIO2_VOICE_STATE* state) {
  if (state == nullptr) return;
  std::lock_guard lock(engine_.Mutex());
  state->pCurrentBufferContext = unfinished_count_ > 0 ? unfinished_[unfinished_head_] : nullptr;
  state->BuffersQueued = unfinished_count_;
  state->SamplesPlayed = position_ >> 32;
}

HRESULT SourceVoice::SetFrequencyRatio(float ratio, UINT32 operation_set) {
  // NaN and infinities are refused before the clamp, which would let a NaN through. The upper
  // bound matters because scratch_ was sized for max_ratio_.
  if ((flags_ & XAUDIO2_VOICE_NOPITCH) != 0 || !std::isfinite(ratio)) {
    return XAUDIO2_E_INVALID_CALL;
  }
  ratio = std::clamp(ratio, XAUDIO2_MIN_FREQ_RATIO, max_ratio_);
  std::lock_guard lock(engine_.Mutex());
  ratio_requested_ = ratio;
  PendingOperation op;
  op.set = operation_set;
  op.voice = this;
  op.kind = OperationKind::kFrequencyRatio;
  op.value = ratio;
  return engine_.ApplyOrQueue(op);
}

// Gives the ratio last asked for, after clamping, even if its operation has not been applied yet.
void SourceVoice::GetFrequencyRatio(float* ratio) {
  if (ratio == nullptr) return;
  std::lock_guard lock(engine_.Mutex());
  *ratio = ratio_requested_;
}

// Step and kernel change together, as the kernel's cut-off depends on the step.
void SourceVoice::ApplyFrequencyRatio(float ratio) {
  ratio_applied_ = ratio;
  step_ = ResampleStepFor(ratio, format_.sample_rate);
  kernel_ = ResampleKernelFor(step_);
}

// Works out what the coming pass needs beyond the frames already decoded or queued, in bytes of
// the source format. The target is the same frame that RenderPass hands to Fetch.
UINT32 SourceVoice::BytesRequired() const {
  const std::int64_t needed =
      static_cast<std::int64_t>((position_ + step_ * kPassFrames) >> 32) + kResampleTapsAfter + 1;
  std::int64_t have = write_frame_;
  for (UINT32 i = 0; i < queue_count_ && have < needed; ++i) {
    const QueuedBuffer& q = queue_[(queue_head_ + i) % XAUDIO2_MAX_QUEUED_BUFFERS];
    have += q.play_end - q.cursor;
  }
  if (have >= needed) return 0;
  const std::uint64_t frames = static_cast<std::uint64_t>(needed - have);
  if (format_.kind == SampleKind::kAdpcm) {
    // Rounded up to whole blocks: 600 missing frames at 512 per block need (600 + 511) / 512 = 2
    // blocks.
    const UINT32 blocks =
        static_cast<UINT32>((frames + format_.samples_per_block - 1) / format_.samples_per_block);
    return blocks * format_.block_align;
  }
  if (format_.kind == SampleKind::kWma) {
    return static_cast<UINT32>(frames * WmaFrameBytes(format_.channels));  // decoded bytes
  }
  return static_cast<UINT32>(frames * format_.block_align);
}

// Converts count frames from the cursor on to interleaved floats, and leaves moving the cursor to
// Fetch. Fewer than count come back only when an xWMA packet fails. The caller keeps count within
// the play region.
UINT32 SourceVoice::ReadFrames(QueuedBuffer& queued, UINT32 count, float* out) {
  const UINT32 channels = format_.channels;
  const BYTE* data = queued.buffer.pAudioData;
  switch (format_.kind) {
    case SampleKind::kPcm16: {
      const BYTE* p = data + static_cast<std::size_t>(queued.cursor) * format_.block_align;
      for (UINT32 i = 0; i < count * channels; ++i) {
        std::int16_t v;
        // Copied as bytes, since the caller's data need not be aligned. The scale maps -32768 to
        // -1.0 and 32767 to just under 1.0.
        std::memcpy(&v, p + 2 * i, 2);
        out[i] = static_cast<float>(v) * (1.0f / 32768.0f);
      }
      break;
    }
    case SampleKind::kPcm32: {
      const BYTE* p = data + static_cast<std::size_t>(queued.cursor) * format_.block_align;
      for (UINT32 i = 0; i < count * channels; ++i) {
        std::int32_t v;
        std::memcpy(&v, p + 4 * i, 4);
        out[i] = static_cast<float>(v) * (1.0f / 2147483648.0f);
      }
      break;
    }
    case SampleKind::kFloat32:
      std::memcpy(out, data + static_cast<std::size_t>(queued.cursor) * format_.block_align,
                  sizeof(float) * count * channels);
      break;
    case SampleKind::kAdpcm: {
      UINT32 frame = queued.cursor;
      for (UINT32 done = 0; done < count;) {
        // At 512 samples per block, frame 1300 is in block 2 at offset 276.
        const UINT32 block = frame / format_.samples_per_block;
        const UINT32 offset = frame % format_.samples_per_block;
        const BYTE* block_data = data + static_cast<std::size_t>(block) * format_.block_align;
        // One decoded block is kept, so a pass that ends inside a block does not make the next one
        // decode it again.
        if (block_data != cached_block_) {
          if (!DecodeAdpcmBlock(block_data, format_.block_align, channels,
                                format_.samples_per_block, block_cache_.data())) {
            // A bad block plays as silence and the voice goes on. It is then cached like a good
            // one, so the error is not repeated for each read from it.
            std::fill(block_cache_.begin(), block_cache_.end(), std::int16_t{0});
            if (callback_ != nullptr) callback_->OnVoiceError(queued.buffer.pContext, E_FAIL);
          }
          cached_block_ = block_data;
        }
        const UINT32 take = std::min(count - done, format_.samples_per_block - offset);
        const std::int16_t* src = block_cache_.data() + static_cast<std::size_t>(offset) * channels;
        for (UINT32 i = 0; i < take * channels; ++i) {
          out[done * channels + i] = static_cast<float>(src[i]) * (1.0f / 32768.0f);
        }
        done += take;
        frame += take;
      }
      break;
    }
    case SampleKind::kWma:
      return ReadWmaFrames(queued, count, out);
  }
  return count;
}

UINT32 SourceVoice::WmaPacketStart(const QueuedBuffer& queued, UINT32 packet) const {
  return packet == 0 ? 0 : queued.packet_table[packet - 1] / WmaFrameBytes(format_.channels);
}

// Copies from the one decoded packet in wma_frames_, decoding another when the cursor leaves it.
// The decoder carries state from packet to packet, so wma_next_packet_ records which one may
// follow without a reset.
UINT32 SourceVoice::ReadWmaFrames(QueuedBuffer& queued, UINT32 count, float* out) {
  const UINT32 channels = format_.channels;
  const UINT32 frame_bytes = WmaFrameBytes(channels);
  UINT32 frame = queued.cursor;
  for (UINT32 done = 0; done < count;) {
    if (wma_packet_ == kNoPacket || frame < wma_packet_start_ || frame >= wma_packet_end_) {
      // The packet holding `frame`: the first whose cumulative frames pass it.
      const UINT32* table = queued.packet_table;
      // With running totals of 1024 and 2048 frames, frame 1023 is in packet 0 and frame 1024 in
      // packet 1. The cursor stays below the last total, so a packet is always found.
      const UINT32 packet =
          static_cast<UINT32>(std::upper_bound(table, table + queued.packet_count, frame,
                                               [frame_bytes](UINT32 at, UINT32 entry) {
                                                 return at < entry / frame_bytes;
                                               }) -
                              table);
      // True after a jump, as when a loop returns to an earlier packet.
      if (packet != wma_next_packet_) wma_->Reset();
      wma_packet_start_ = WmaPacketStart(queued, packet);
      wma_packet_end_ = table[packet] / frame_bytes;
      const UINT32 frames = wma_packet_end_ - wma_packet_start_;  // within wma_frames_
      const BYTE* data =
          queued.buffer.pAudioData + static_cast<std::size_t>(packet) * format_.block_align;
      if (!wma_->DecodePacket(data, frames, wma_frames_.data())) {
        // The buffer ends before this packet; the next one starts on a reset decoder.
        wma_packet_ = wma_next_packet_ = kNoPacket;
        queued.failed = true;
        if (callback_ != nullptr) callback_->OnVoiceError(queued.buffer.pContext, E_FAIL);
        return done;
      }
      wma_packet_ = packet;
      wma_next_packet_ = packet + 1;
    }
    const UINT32 take = std::min(count - done, wma_packet_end_ - frame);
    std::memcpy(out + static_cast<std::size_t>(done) * channels,
                wma_frames_.data() + static_cast<std::size_t>(frame - wma_packet_start_) * channels,
                sizeof(float) * take * channels);
    done += take;
    frame += take;
  }
  return count;
}

// Events are added in frame order, which lets FireDueEvents look at the head alone. Fetch makes
// sure of room beforehand and so ignores the result.
bool SourceVoice::PushEvent(std::int64_t at, EventKind kind, void* context) {
  if (event_count_ >= kEventCapacity) return false;
  events_[(event_head_ + event_count_) % kEventCapacity] = {at, kind, context};
  ++event_count_;
  return true;
}

// Decodes from the queue into scratch_ until the frames before end are written, and stops early
// when the scratch, the event ring or the queue gives out. A later call goes on from the same
// state.
void SourceVoice::Fetch(std::int64_t end) {
  const UINT32 channels = format_.channels;
  while (write_frame_ < end) {
    const UINT32 room = scratch_capacity_ - static_cast<UINT32>(write_frame_ - scratch_base_);
    if (room == 0) return;
    if (queue_count_ == 0) {
      if (!padded_) {
        padded_ = true;
        padded_from_ = write_frame_;
      }
      // Eight frames of silence let the kernel reach past the last real frame. RenderPass stops at
      // write_frame_ - 9, which is then padded_from_ - 1, so no output frame is positioned inside
      // the padding.
      const std::int64_t limit = padded_from_ + kResampleTapsAfter;
      const std::int64_t pad =
          std::min<std::int64_t>({end, limit, write_frame_ + room}) - write_frame_;
      if (pad <= 0) return;
      std::fill_n(scratch_.begin() + (write_frame_ - scratch_base_) * channels, pad * channels,
                  0.0f);
      write_frame_ += pad;
      continue;
    }
    QueuedBuffer& queued = queue_[queue_head_];
    if (!queued.started) {
      // Room for the start notice and the two that the end may bring; without it the buffer stays
      // unstarted until a later call.
      if (event_count_ + 3 > kEventCapacity) return;
      if (padded_) {
        // New data overwrites the padding, so a buffer that arrives late joins directly onto the
        // last real frame.
        write_frame_ = padded_from_;
        padded_ = false;
      }
      queued.started = true;
      cached_block_ = nullptr;  // the caller may have refilled the same memory
      wma_packet_ = kNoPacket;
      PushEvent(write_frame_, EventKind::kBufferStart, queued.buffer.pContext);
    }
    const bool looping = queued.loops_left > 0 && queued.cursor <= queued.loop_end;
    // With a play region of 0 to 300, a loop of 100 to 200 and one repeat, the limit is 200 twice
    // and then 300: frames 0-199, 100-199 and 200-299 are read.
    const UINT32 limit = looping ? queued.loop_end : queued.play_end;
    if (queued.cursor == limit) {
      if (event_count_ + 2 > kEventCapacity) return;
      if (looping) {
        PushEvent(write_frame_, EventKind::kLoopEnd, queued.buffer.pContext);
        queued.cursor = queued.loop_begin;
        if (queued.loops_left != XAUDIO2_LOOP_INFINITE) --queued.loops_left;
        continue;
      }
      // Marked at the frame after the buffer's last one, so the notice goes out when playback gets
      // there, not when reading does.
      PushEvent(write_frame_, EventKind::kBufferEnd, queued.buffer.pContext);
      if ((queued.buffer.Flags & XAUDIO2_END_OF_STREAM) != 0) {
        PushEvent(write_frame_, EventKind::kStreamEnd, nullptr);
      }
      // The next buffer's first packet follows this one's last, unless the decoding stopped
      // short of it.
      wma_next_packet_ =
          queued.packet_count != 0 && wma_next_packet_ == queued.packet_count ? 0 : kNoPacket;
      queue_head_ = (queue_head_ + 1) % XAUDIO2_MAX_QUEUED_BUFFERS;
      --queue_count_;
      continue;
    }
    const UINT32 count = static_cast<UINT32>(
        std::min<std::int64_t>({static_cast<std::int64_t>(limit - queued.cursor),
                                end - write_frame_, static_cast<std::int64_t>(room)}));
    const UINT32 read = ReadFrames(
        queued, count,
        scratch_.data() + static_cast<std::size_t>(write_frame_ - scratch_base_) * channels);
    write_frame_ += read;
    if (queued.failed) {
      // The buffer ends where the bad packet begins; no loop brings it back.
      queued.cursor = queued.play_end;
      queued.loops_left = 0;
      continue;
    }
    queued.cursor += count;
  }
}

void SourceVoice::FireDueEvents(std::int64_t position) {
  while (event_count_ > 0 && events_[event_head_].at <= position) {
    const PositionEvent event = events_[event_head_];
    event_head_ = (event_head_ + 1) % kEventCapacity;
    --event_count_;
    // The counts are brought up to date before the callback is made, and also when there is none,
    // so GetState and the queue limit do not depend on having a callback.
    if (event.kind == EventKind::kBufferEnd && unfinished_count_ > 0) {
      unfinished_head_ = (unfinished_head_ + 1) % XAUDIO2_MAX_QUEUED_BUFFERS;
      --unfinished_count_;
    }
    if (callback_ == nullptr) continue;
    switch (event.kind) {
      case EventKind::kBufferStart:
        callback_->OnBufferStart(event.context);
        break;
      case EventKind::kLoopEnd:
        callback_->OnLoopEnd(event.context);
        break;
      case EventKind::kBufferEnd:
        callback_->OnBufferEnd(event.context);
        break;
      case EventKind::kStreamEnd:
        callback_->OnStreamEnd();
        break;
    }
  }
}

void SourceVoice::Compact() {
  // Keep the frames the kernel still reaches back to.
  const std::int64_t keep_from = static_cast<std::int64_t>(position_ >> 32) - kResampleTapsBefore;
  // With the base at -7 and playback at frame 500, keep_from is 493: 500 frames go and the base
  // becomes 493, so the position is again 7 frames into the scratch.
  const std::int64_t drop = std::min(keep_from, write_frame_) - scratch_base_;
  if (drop <= 0) return;
  const std::size_t channels = format_.channels;
  const std::size_t kept = static_cast<std::size_t>(write_frame_ - scratch_base_ - drop);
  std::memmove(scratch_.data(), scratch_.data() + drop * channels, kept * channels * sizeof(float));
  scratch_base_ += drop;
}

void SourceVoice::DeliverFlushedEnds() {
  const UINT32 count = flushed_count_;
  // Cleared even without a callback, since SubmitSourceBuffer counts these buffers against its
  // limit until then.
  flushed_count_ = 0;
  for (UINT32 i = 0; i < count && callback_ != nullptr; ++i) callback_->OnBufferEnd(flushed_[i]);
}

// Makes one pass of kPassFrames output frames in runs that stop short of the next event, so a
// callback comes between the samples before its frame and those after it. The start callback is
// made before Fetch, so what is queued by then can still feed this pass.
void SourceVoice::RenderPass() {
  float* out = PassBuffer();
  const UINT32 channels = format_.channels;
  if (callback_ != nullptr) callback_->OnVoiceProcessingPassStart(BytesRequired());
  Fetch(static_cast<std::int64_t>((position_ + step_ * kPassFrames) >> 32) + kResampleTapsAfter +
        1);
  UINT32 produced = 0;
  bool fetched_again = false;
  while (produced < kPassFrames) {
    const std::int64_t frame = static_cast<std::int64_t>(position_ >> 32);
    FireDueEvents(frame);
    // Frames that can be made before the next event and before the scratch runs out.
    std::int64_t last_frame = write_frame_ - kResampleTapsAfter - 1;
    if (event_count_ > 0) last_frame = std::min(last_frame, events_[event_head_].at - 1);
    if (last_frame < frame) {
      // Events up to `frame` have fired, so only the scratch can be short.
      if (fetched_again) break;  // starved
      // The queue may have changed since the first fetch, so one more is tried; if it brings no
      // usable frame the pass ends. A run that makes output allows another try.
      Fetch(frame + kResampleTapsAfter + 1 +
            static_cast<std::int64_t>((step_ * (kPassFrames - produced)) >> 32));
      fetched_again = true;
      continue;
    }
    const std::uint64_t limit = (static_cast<std::uint64_t>(last_frame) + 1) << 32;
    const std::uint64_t span = limit - position_;  // position_ is below limit
    // Rounds up to the number of positions below limit. From position 0 with a step of 1.5 and
    // last_frame 3, limit is 4 and 4 / 1.5 rounds up to 3 outputs, at 0, 1.5 and 3.
    UINT32 count = static_cast<UINT32>(
        std::min<std::uint64_t>((span + step_ - 1) / step_, kPassFrames - produced));
    // For a negative base the unsigned subtraction wraps to the right value: 0 less -7 frames is 7
    // frames.
    const std::uint64_t relative = position_ - (static_cast<std::uint64_t>(scratch_base_) << 32);
    ResampleRun(scratch_.data(), channels, relative, step_, count, kernel_,
                out + static_cast<std::size_t>(produced) * channels);
    position_ += step_ * count;
    produced += count;
    fetched_again = false;
  }
  // Fetch puts a later buffer at padded_from_, so a position beyond it would skip that buffer's
  // first frames. With a step of 4 and the queue ending at 1000, an output at 998 leads to 1002,
  // which is set back to 1000.
  if (padded_ && position_ > (static_cast<std::uint64_t>(padded_from_) << 32)) {
    // A large step may carry the position past the last frame; the queue ends on it.
    position_ = static_cast<std::uint64_t>(padded_from_) << 32;
  }
  // Lets a buffer's end be reported in the pass that finishes it, not in the next one.
  FireDueEvents(static_cast<std::int64_t>(position_ >> 32));
  // When the data runs out, the rest of the pass is silent.
  if (produced < kPassFrames) {
    std::fill(out + static_cast<std::size_t>(produced) * channels,
              out + static_cast<std::size_t>(kPassFrames) * channels, 0.0f);
  }
  if (produced > 0) MarkSignal();
  Compact();
  if (callback_ != nullptr) callback_->OnVoiceProcessingPassEnd();
}

}  // namespace plat::audio
