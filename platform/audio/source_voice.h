// A source voice: a queue of caller-owned buffers (PCM 16/32, float, MS-ADPCM, xWMA), read through
// the band-limited resampler at the voice's frequency ratio, with the buffer and stream
// callbacks fired as the play position crosses buffer starts, loop ends and buffer ends.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/voice.h"
#include "platform/audio/wma_decoder.h"

namespace plat::audio {

enum class SampleKind { kPcm16, kPcm32, kFloat32, kAdpcm, kWma };

// What the mixer needs to know of a source format.
struct SourceFormat {
  SampleKind kind = SampleKind::kPcm16;
  UINT32 channels = 0;
  UINT32 sample_rate = 0;
  UINT32 block_align = 0;        // bytes of one frame, of one ADPCM block or of one xWMA packet
  UINT32 samples_per_block = 1;  // frames per block (ADPCM), else 1
  DWORD channel_mask = 0;        // 0: the default layout of the channel count
  WmaSetup wma;                  // xWMA only
};

// Checks a format for a source voice: XAUDIO2_E_INVALID_CALL for one the layer cannot play.
HRESULT ParseSourceFormat(const WAVEFORMATEX* format, SourceFormat* parsed);

class SourceVoice final : public VoiceInterface<IXAudio2SourceVoice> {
 public:
  // `decoder` is the open decoder of an xWMA format, else null.
  SourceVoice(Engine& engine, const SourceFormat& format, UINT32 flags, float max_ratio,
              IXAudio2VoiceCallback* callback, std::unique_ptr<WmaDecoder> decoder);

  // Whether a destroyed voice's storage fits a new voice of this format: the same channels
  // and sample kind (for xWMA the same stream setup, so the decoder stays), and room for the
  // frames a pass reads at the largest ratio.
  bool CanTake(const SourceFormat& format, float max_ratio) const;
  // Makes a destroyed voice a new one of the format (CanTake holds); the engine then gives it
  // effects and sends as for a new voice.
  void Reuse(const SourceFormat& format, UINT32 flags, float max_ratio,
             IXAudio2VoiceCallback* callback);

  HRESULT Start(UINT32 flags, UINT32 operation_set) override;
  HRESULT Stop(UINT32 flags, UINT32 operation_set) override;
  HRESULT SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer,
                             const XAUDIO2_BUFFER_WMA* wma_buffer) override;
  HRESULT FlushSourceBuffers() override;
  void GetState(XAUDIO2_VOICE_STATE* state) override;
  HRESULT SetFrequencyRatio(float ratio, UINT32 operation_set) override;
  void GetFrequencyRatio(float* ratio) override;

  void ApplyRunning(bool running) override { running_applied_ = running; }
  void ApplyFrequencyRatio(float ratio) override;

  DWORD SpeakerMask() const override { return format_.channel_mask; }
  const SourceFormat& Format() const { return format_; }
  bool Running() const { return running_applied_; }
  float AppliedFrequencyRatio() const { return ratio_applied_; }
  UINT32 InputSampleRate() const override { return format_.sample_rate; }
  UINT32 CreationFlags() const override { return flags_; }
  // The end notices of flushed buffers, at the start of every pass, running or not.
  void DeliverFlushedEnds();
  // Renders one pass into the pass buffer, with the voice's callbacks (mixer thread).
  void RenderPass();

 private:
  struct QueuedBuffer {
    XAUDIO2_BUFFER buffer{};
    UINT32 play_end = 0;  // frame after the play region
    UINT32 loop_begin = 0;
    UINT32 loop_end = 0;
    UINT32 loops_left = 0;
    UINT32 cursor = 0;  // next frame to read
    bool started = false;
    bool failed = false;                   // a packet did not decode: the buffer ends
    const UINT32* packet_table = nullptr;  // xWMA: cumulative decoded bytes per packet
    UINT32 packet_count = 0;
  };
  enum class EventKind : std::uint8_t { kBufferStart, kLoopEnd, kBufferEnd, kStreamEnd };
  struct PositionEvent {
    std::int64_t at;  // fires when the play position reaches this frame
    EventKind kind;
    void* context;
  };

  static UINT32 ScratchFramesFor(const SourceFormat& format, float max_ratio);
  void ResetPlayback();
  UINT32 BufferFrames(const XAUDIO2_BUFFER& buffer, const XAUDIO2_BUFFER_WMA* wma_buffer) const;
  // An xWMA buffer's packet table fits its data and grows with every packet; gives the most
  // frames one packet decodes to.
  bool IsValidPacketTable(const XAUDIO2_BUFFER& buffer, const XAUDIO2_BUFFER_WMA* wma_buffer,
                          UINT32* largest_packet) const;
  UINT32 BytesRequired() const;
  // Reads queued frames until the scratch holds frames up to (not including) `end`.
  void Fetch(std::int64_t end);
  // Converts `count` frames from the cursor on; answers how many it made (fewer only when an
  // xWMA packet does not decode, which marks the buffer failed).
  UINT32 ReadFrames(QueuedBuffer& queued, UINT32 count, float* out);
  UINT32 ReadWmaFrames(QueuedBuffer& queued, UINT32 count, float* out);
  UINT32 WmaPacketStart(const QueuedBuffer& queued, UINT32 packet) const;
  bool PushEvent(std::int64_t at, EventKind kind, void* context);
  void FireDueEvents(std::int64_t position);
  void Compact();

  SourceFormat format_;
  UINT32 flags_;
  float max_ratio_;
  IXAudio2VoiceCallback* callback_;
  bool running_requested_ = false;
  bool running_applied_ = false;
  float ratio_requested_ = 1.0f;
  float ratio_applied_ = 1.0f;
  std::uint64_t step_ = 0;
  const float* kernel_ = nullptr;

  std::array<QueuedBuffer, XAUDIO2_MAX_QUEUED_BUFFERS> queue_{};
  UINT32 queue_head_ = 0;
  UINT32 queue_count_ = 0;
  // Contexts of the buffers whose OnBufferEnd has not come, in submission order.
  std::array<void*, XAUDIO2_MAX_QUEUED_BUFFERS> unfinished_{};
  UINT32 unfinished_head_ = 0;
  UINT32 unfinished_count_ = 0;
  std::array<void*, XAUDIO2_MAX_QUEUED_BUFFERS> flushed_{};
  UINT32 flushed_count_ = 0;

  static constexpr UINT32 kEventCapacity = 1024;
  std::vector<PositionEvent> events_;
  UINT32 event_head_ = 0;
  UINT32 event_count_ = 0;

  // Converted source frames: scratch_[0] is frame scratch_base_; frames before the first real
  // frame are silence.
  std::vector<float> scratch_;
  UINT32 scratch_capacity_ = 0;  // frames
  std::int64_t scratch_base_ = 0;
  std::int64_t write_frame_ = 0;  // frame after the last one converted
  std::uint64_t position_ = 0;    // 32.32 fixed-point play position (frames since creation)
  // With the queue empty the kernel reads silence past the last frame, so a buffer plays to
  // its end; the next buffer then continues at `padded_from_`, over the silence.
  bool padded_ = false;
  std::int64_t padded_from_ = 0;

  std::vector<std::int16_t> block_cache_;  // one decoded ADPCM block
  const BYTE* cached_block_ = nullptr;

  // xWMA: the decoder, and the decoded frames of packet `wma_packet_` of the buffer being read.
  // Packets decode in order across buffers, a stream's buffers carrying on from each other;
  // a jump (play begin, loop) resets the decoder first.
  static constexpr UINT32 kNoPacket = 0xFFFFFFFFu;
  std::unique_ptr<WmaDecoder> wma_;
  std::vector<float> wma_frames_;  // sized at submission for the largest packet queued
  UINT32 wma_packet_ = kNoPacket;
  UINT32 wma_packet_start_ = 0;  // first frame of the decoded packet
  UINT32 wma_packet_end_ = 0;
  UINT32 wma_next_packet_ = kNoPacket;  // the packet the decoder can take without a reset
};

}  // namespace plat::audio
