/*
 * Wraps a libavcodec context that turns fixed-size WMA packets into interleaved float frames. Open
 * builds and configures the context, and DecodePacket then sends one packet, drains the frames it
 * yields through CopyFrame, and pads the output to the requested length. The codec keeps state
 * between packets, so they must arrive in stream order unless Reset is called.
 */
#include "platform/audio/wma_decoder.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
}

#include "platform/audio/wave_format.h"

namespace plat::audio {

std::unique_ptr<WmaDecoder> WmaDecoder::Open(const WmaSetup& setup, UINT32 channels,
                                             UINT32 sample_rate, UINT32 packet_bytes) {
  // Any other tag leaves the id at NONE, for which no decoder is found, so Open returns null.
  AVCodecID id = AV_CODEC_ID_NONE;
  if (setup.tag == WAVE_FORMAT_WMAUDIO2) id = AV_CODEC_ID_WMAV2;
  if (setup.tag == WAVE_FORMAT_WMAUDIO3) id = AV_CODEC_ID_WMAPRO;
  const AVCodec* codec = avcodec_find_decoder(id);
  if (codec == nullptr || channels == 0 || packet_bytes == 0 ||
      setup.extra_size > WmaSetup::kMaxExtraBytes) {
    return nullptr;
  }
  // From here on each early return runs the destructor, which copes with members that are still
  // null.
  std::unique_ptr<WmaDecoder> decoder(new WmaDecoder);
  decoder->channels_ = channels;
  decoder->packet_bytes_ = packet_bytes;
  decoder->context_ = avcodec_alloc_context3(codec);
  decoder->packet_ = av_packet_alloc();
  decoder->frame_ = av_frame_alloc();
  if (decoder->context_ == nullptr || decoder->packet_ == nullptr || decoder->frame_ == nullptr) {
    return nullptr;
  }
  AVCodecContext* context = decoder->context_;
  context->sample_rate = static_cast<int>(sample_rate);
  av_channel_layout_default(&context->ch_layout, static_cast<int>(channels));
  context->block_align = static_cast<int>(packet_bytes);
  // Widened before the multiplication so that a large byte rate cannot overflow 32 bits.
  context->bit_rate = static_cast<std::int64_t>(setup.bytes_per_second) * 8;
  // The codec reads its extra bytes and packets with some zero padding past their end.
  context->extradata =
      static_cast<std::uint8_t*>(av_mallocz(setup.extra_size + AV_INPUT_BUFFER_PADDING_SIZE));
  // The context owns this array and frees it with libavutil's allocator, hence av_mallocz above.
  if (context->extradata == nullptr) return nullptr;
  std::memcpy(context->extradata, setup.extra.data(), setup.extra_size);
  context->extradata_size = static_cast<int>(setup.extra_size);
  // Every decoded sample counts in the packet tables: nothing is dropped as codec delay.
  context->flags2 |= AV_CODEC_FLAG2_SKIP_MANUAL;
  if (avcodec_open2(context, codec, nullptr) < 0) return nullptr;
  // DecodePacket overwrites just the first packet_bytes bytes, so the zero tail set here lasts for
  // the decoder's life.
  decoder->padded_.assign(packet_bytes + AV_INPUT_BUFFER_PADDING_SIZE, 0);
  return decoder;
}

WmaDecoder::~WmaDecoder() {
  av_frame_free(&frame_);
  av_packet_free(&packet_);
  avcodec_free_context(&context_);
}

void WmaDecoder::Reset() { avcodec_flush_buffers(context_); }

bool WmaDecoder::CopyFrame(UINT32 frames, float* out, UINT32* done) {
  const auto format = static_cast<AVSampleFormat>(frame_->format);
  if (frame_->ch_layout.nb_channels != static_cast<int>(channels_) ||
      (format != AV_SAMPLE_FMT_FLTP && format != AV_SAMPLE_FMT_FLT)) {
    return false;
  }
  // With 3000 frames wanted, 2048 done and 2048 in this frame, 952 are taken; a further frame then
  // takes 0. done never exceeds frames, so the subtraction cannot wrap.
  const UINT32 take = std::min(frames - *done, static_cast<UINT32>(frame_->nb_samples));
  float* to = out + static_cast<std::size_t>(*done) * channels_;
  if (format == AV_SAMPLE_FMT_FLT) {
    std::memcpy(to, frame_->extended_data[0], sizeof(float) * take * channels_);
  } else {
    // Planar input has one array per channel. In stereo, sample 3 of channel 1 lands at 3 * 2 + 1
    // = 7.
    for (UINT32 c = 0; c < channels_; ++c) {
      const auto* plane = reinterpret_cast<const float*>(frame_->extended_data[c]);
      for (UINT32 i = 0; i < take; ++i) to[static_cast<std::size_t>(i) * channels_ + c] = plane[i];
    }
  }
  *done += take;
  return true;
}

bool WmaDecoder::DecodePacket(const BYTE* packet, UINT32 frames, float* out) {
  std::memcpy(padded_.data(), packet, packet_bytes_);
  packet_->data = padded_.data();
  packet_->size = static_cast<int>(packet_bytes_);
  UINT32 done = 0;
  bool ok = avcodec_send_packet(context_, packet_) >= 0;
  while (ok) {
    const int received = avcodec_receive_frame(context_, frame_);
    // EAGAIN is the normal end: the codec has given all it can for this packet, which may be no
    // frame at all.
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) break;
    ok = received >= 0 && CopyFrame(frames, out, &done);
    av_frame_unref(frame_);
  }
  av_packet_unref(packet_);
  if (!ok) {
    // Frames already copied are given up too, so the fill below silences the whole output, and the
    // flush keeps the failed packet's state out of the next one.
    done = 0;
    Reset();
  }
  // For 2048 stereo frames with 1536 done, floats 3072 to 4095 become zero; with all frames done
  // the range is empty.
  std::fill(out + static_cast<std::size_t>(done) * channels_,
            out + static_cast<std::size_t>(frames) * channels_, 0.0f);
  return ok;
}

}  // namespace plat::audio
