/*
 * Turns a movie file into timed RGB24 pictures and blocks of float sound. Open builds a complete
 * MediaDecoderState and only then stores it, so the getters give defaults and Step and Seek fail
 * until it has succeeded. Step reads one packet and sends it to its stream's codec; Receive
 * collects the finished frames, and TakePicture or TakeSound converts and appends them. Both place
 * frames with TimeOf, which counts from start_offset, and drop what lies before skip_before. Seek
 * lands at or before the wanted place and relies on that dropping for the exact position.
 */
#include "platform/movie/media_decoder.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace plat::movie {

// Not anonymous: the decoder state, declared in the header, holds these.
namespace decoder_detail {

constexpr AVRational kDecoderTicks{1, 10'000'000};

// These library calls take the address of a pointer and null it, so the deleters pass the address
// of their own parameter.
struct DecoderInputFree {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct DecoderCodecFree {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct DecoderFrameFree {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct DecoderPacketFree {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct DecoderScaleFree {
  void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct DecoderResampleFree {
  void operator()(SwrContext* context) const { swr_free(&context); }
};

using DecoderCodecPtr = std::unique_ptr<AVCodecContext, DecoderCodecFree>;

// Null means the stream cannot be decoded; Open then carries on as if the file did not have it.
DecoderCodecPtr OpenStreamDecoder(const AVStream* stream) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (codec == nullptr) return nullptr;
  DecoderCodecPtr context(avcodec_alloc_context3(codec));
  if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0) {
    return nullptr;
  }
  // Decoding stays on the calling thread, without the extra frames of delay that frame threading
  // brings.
  context->thread_count = 1;
  if (avcodec_open2(context.get(), codec, nullptr) < 0) return nullptr;
  return context;
}

}  // namespace decoder_detail

struct MediaDecoderState {
  std::unique_ptr<AVFormatContext, decoder_detail::DecoderInputFree> input;
  decoder_detail::DecoderCodecPtr video;
  decoder_detail::DecoderCodecPtr audio;
  int video_index = -1;
  int audio_index = -1;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t channels = 0;
  std::int64_t start_offset = 0;  // the file's first time, 100 ns
  std::int64_t duration = 0;
  // Used when the stream names no usable rate: about 30 pictures a second.
  std::int64_t frame_duration = 333'333;
  std::int64_t skip_before = 0;  // after a seek: what starts before it is dropped
  bool draining = false;
  // Either allocation can fail; Open checks both before it uses them.
  std::unique_ptr<AVFrame, decoder_detail::DecoderFrameFree> frame{av_frame_alloc()};
  std::unique_ptr<AVPacket, decoder_detail::DecoderPacketFree> packet{av_packet_alloc()};
  SwsContext* scale = nullptr;  // cached by sws_getCachedContext
  // The converter's output, kept from picture to picture (see TakePicture).
  static constexpr std::size_t kScratchRowSlack = 64;
  std::vector<std::uint8_t> scratch;
  std::unique_ptr<SwrContext, decoder_detail::DecoderResampleFree> resample;
  AVChannelLayout resample_in{};
  int resample_in_rate = 0;
  int resample_in_format = -1;

  ~MediaDecoderState() {
    sws_freeContext(scale);
    av_channel_layout_uninit(&resample_in);
  }

  // Negative times are valid, for sound ahead of the first picture, so the mark for no time is the
  // lowest value instead of -1.
  static constexpr std::int64_t kNoTime = INT64_MIN;

  // With a time base of 1/1000, a pts of 1'080 is 10'800'000 ticks; less a start_offset of 800'000
  // that is 10'000'000, one second into the movie.
  std::int64_t TimeOf(const AVFrame* f, int stream) const {
    std::int64_t pts = f->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) pts = f->pts;
    if (pts == AV_NOPTS_VALUE) return kNoTime;
    return av_rescale_q(pts, input->streams[stream]->time_base, decoder_detail::kDecoderTicks) -
           start_offset;
  }

  void TakePicture(std::vector<DecodedPicture>& out) {
    const AVFrame* f = frame.get();
    if (f->width != width || f->height != height) return;  // a size change is not followed
    const std::int64_t start = TimeOf(f, video_index);
    // The picture's middle decides, so the one nearest the position survives a seek. With 400'000
    // a picture and a seek to 1'000'000, a start of 800'000 has its middle at 1'000'000 and is
    // kept; the one at 400'000 is dropped.
    if (start == kNoTime || start + frame_duration / 2 < skip_before) return;
    // The call returns the old context when nothing changed, and otherwise frees it and makes
    // another, so the result has to replace scale even when it is null.
    scale =
        sws_getCachedContext(scale, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                             width, height, AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr);
    if (scale == nullptr) return;
    // libswscale's converters write whole runs of pixels and line pairs: past the end of a
    // tightly packed picture (for a bottom-up one, past its top row, which ends the buffer)
    // by up to 44 bytes, a heap overrun that only a later allocation notices. They convert
    // top-down into the scratch picture, whose rows have room to spare and a spare row behind
    // them, and the rows are copied from there.
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    // A width of 100 has rows of 300 bytes; (300 + 64 + 63) rounded down to a multiple of 64 is
    // 384, which leaves 84 spare bytes.
    const std::size_t stride = (row + kScratchRowSlack + 63) & ~std::size_t{63};
    scratch.resize(stride * (static_cast<std::size_t>(height) + 1));
    std::uint8_t* planes[4] = {scratch.data(), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(stride), 0, 0, 0};
    if (sws_scale(scale, f->data, f->linesize, 0, f->height, planes, strides) != height) return;
    const std::int32_t pitch = Rgb24Pitch(width);
    DecodedPicture picture;
    picture.start = start;
    picture.end = start + frame_duration;
    // The zeros remain as padding: a width of 5 fills 15 bytes of a 16-byte pitch.
    picture.rows.assign(static_cast<std::size_t>(pitch) * height, 0);
    // The last row first: the picture lands bottom-up, as an RGB24 bitmap of positive height.
    for (std::int32_t y = 0; y < height; ++y) {
      std::memcpy(picture.rows.data() + static_cast<std::size_t>(height - 1 - y) * pitch,
                  scratch.data() + static_cast<std::size_t>(y) * stride, row);
    }
    out.push_back(std::move(picture));
  }

  // Keeps the converter while rate, format and layout stay the same, because it carries samples
  // from one frame into the next. A change of any of them builds a new one.
  bool PrepareResample(const AVFrame* f) {
    if (resample && f->sample_rate == resample_in_rate && f->format == resample_in_format &&
        av_channel_layout_compare(&f->ch_layout, &resample_in) == 0) {
      return true;
    }
    resample.reset();
    AVChannelLayout out_layout{};
    // channels is at most 2, so sound with more channels is mixed down here.
    av_channel_layout_default(&out_layout, channels);
    SwrContext* context = nullptr;
    const int made =
        swr_alloc_set_opts2(&context, &out_layout, AV_SAMPLE_FMT_FLT, kMovieAudioRate,
                            const_cast<AVChannelLayout*>(&f->ch_layout),
                            static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&out_layout);
    if (made < 0 || context == nullptr) return false;
    resample.reset(context);
    // A converter that fails to start is dropped at once, since the test at the top takes any
    // converter with a matching input as ready.
    if (swr_init(context) < 0) {
      resample.reset();
      return false;
    }
    av_channel_layout_uninit(&resample_in);
    if (av_channel_layout_copy(&resample_in, &f->ch_layout) < 0) return false;
    resample_in_rate = f->sample_rate;
    resample_in_format = f->format;
    return true;
  }

  void TakeSound(std::vector<DecodedSound>& out) {
    const AVFrame* f = frame.get();
    if (f->nb_samples <= 0 || f->sample_rate <= 0 || f->ch_layout.nb_channels <= 0) return;
    if (!PrepareResample(f)) return;
    std::int64_t start = TimeOf(f, audio_index);
    // Unlike a picture, sound without a time is kept: it is placed at the last seek position, or
    // at 0 if there was no seek.
    if (start == kNoTime) start = skip_before;
    // An upper bound that also counts samples still held in the converter; the vector is cut to
    // the real count after the conversion.
    const int capacity = swr_get_out_samples(resample.get(), f->nb_samples);
    if (capacity <= 0) return;
    DecodedSound sound;
    sound.samples.resize(static_cast<std::size_t>(capacity) * channels);
    auto* target = reinterpret_cast<std::uint8_t*>(sound.samples.data());
    const int got = swr_convert(resample.get(), &target, capacity,
                                const_cast<const std::uint8_t**>(f->extended_data), f->nb_samples);
    if (got <= 0) return;
    sound.samples.resize(static_cast<std::size_t>(got) * channels);
    // After a seek the sound starts at the position, not at its packet's start.
    const std::int64_t end = start + static_cast<std::int64_t>(got) * 10'000'000 / kMovieAudioRate;
    if (end <= skip_before) return;
    if (start < skip_before) {
      // Example: a start of 900'000 and a position of 1'000'000 give 100'000 * 48'000 / 10'000'000
      // = 480 frames to drop, which is 960 floats in stereo. A block of 1'024 frames keeps 544.
      const auto drop =
          static_cast<std::size_t>((skip_before - start) * kMovieAudioRate / 10'000'000);
      const std::size_t frames = sound.samples.size() / channels;
      const std::size_t cut = std::min(drop, frames);
      sound.samples.erase(sound.samples.begin(),
                          sound.samples.begin() + static_cast<std::ptrdiff_t>(cut * channels));
      start = skip_before;
    }
    sound.start = start;
    if (!sound.samples.empty()) out.push_back(std::move(sound));
  }

  // Takes every frame the decoder has ready.
  void Receive(AVCodecContext* codec, bool is_video, std::vector<DecodedPicture>& pictures,
               std::vector<DecodedSound>& sounds) {
    // A negative result ends the loop whether the codec wants more input, is drained or has
    // failed; the caller is not told which.
    while (avcodec_receive_frame(codec, frame.get()) >= 0) {
      if (is_video) {
        TakePicture(pictures);
      } else {
        TakeSound(sounds);
      }
      av_frame_unref(frame.get());
    }
  }
};

MediaDecoder::MediaDecoder() = default;
MediaDecoder::~MediaDecoder() = default;

bool MediaDecoder::Open(const std::string& path) {
  // Everything is built in a local state, so each early return frees what was opened and leaves
  // state_ as it was.
  auto s = std::make_unique<MediaDecoderState>();
  if (!s->frame || !s->packet) return false;
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return false;
  // Adopted only after success: on failure avformat_open_input has already freed its context.
  s->input.reset(raw);
  if (avformat_find_stream_info(raw, nullptr) < 0) return false;
  s->video_index = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  s->audio_index = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (s->video_index >= 0) {
    const AVStream* stream = raw->streams[s->video_index];
    const AVCodecParameters* p = stream->codecpar;
    // The size is checked before a codec is opened, and the product is taken in 64 bits. A 4096 x
    // 2160 stream passes the side limit but has 8'847'360 pixels, above the 8'294'400 allowed, and
    // is refused.
    if (p->width > 0 && p->height > 0 && p->width <= kMaxPictureSide &&
        p->height <= kMaxPictureSide && std::int64_t{p->width} * p->height <= kMaxPicturePixels) {
      s->video = decoder_detail::OpenStreamDecoder(stream);
    }
    if (s->video) {
      s->width = p->width;
      s->height = p->height;
      AVRational rate = stream->avg_frame_rate;
      if (rate.num <= 0 || rate.den <= 0) rate = stream->r_frame_rate;
      if (rate.num > 0 && rate.den > 0 && av_q2d(rate) <= 240.0) {
        // A rate of 30000/1001 gives 333'667, one of 25/1 gives 400'000. Rates above 240 do not
        // get here and leave the default.
        s->frame_duration = av_rescale(10'000'000, rate.den, rate.num);
      }
    } else {
      // No packet has stream index -1, so Step passes over the packets of a refused stream.
      s->video_index = -1;
    }
  }
  if (s->audio_index >= 0) {
    const AVStream* stream = raw->streams[s->audio_index];
    if (stream->codecpar->ch_layout.nb_channels > 0 && stream->codecpar->sample_rate > 0) {
      s->audio = decoder_detail::OpenStreamDecoder(stream);
    }
    if (s->audio) {
      s->channels = std::min(stream->codecpar->ch_layout.nb_channels, 2);
    } else {
      s->audio_index = -1;
    }
  }
  if (!s->video && !s->audio) return false;
  // The movie starts with its first picture: sound before it is the audio codec's delay,
  // which the muxer moved the whole file's times for.
  const int first_index = s->video ? s->video_index : s->audio_index;
  const AVStream* first = raw->streams[first_index];
  if (first->start_time != AV_NOPTS_VALUE) {
    // If the first picture is at 80 ms, the offset is 800'000 and sound from the first 80 ms gets
    // negative times. TakeSound cuts it, because skip_before is 0 from the start.
    s->start_offset =
        av_rescale_q(first->start_time, first->time_base, decoder_detail::kDecoderTicks);
  } else if (raw->start_time != AV_NOPTS_VALUE) {
    s->start_offset = av_rescale_q(raw->start_time, AV_TIME_BASE_Q, decoder_detail::kDecoderTicks);
  }
  // A movie lasts as long as its picture; the sound's last codec frame runs on past it.
  if (first->duration != AV_NOPTS_VALUE && first->duration > 0) {
    s->duration = av_rescale_q(first->duration, first->time_base, decoder_detail::kDecoderTicks);
  } else if (raw->duration != AV_NOPTS_VALUE && raw->duration > 0) {
    // If the container gives no length either, duration stays 0.
    s->duration = av_rescale_q(raw->duration, AV_TIME_BASE_Q, decoder_detail::kDecoderTicks);
  }
  state_ = std::move(s);
  return true;
}

bool MediaDecoder::HasVideo() const { return state_ && state_->video != nullptr; }
bool MediaDecoder::HasAudio() const { return state_ && state_->audio != nullptr; }
std::int32_t MediaDecoder::Width() const { return state_ ? state_->width : 0; }
std::int32_t MediaDecoder::Height() const { return state_ ? state_->height : 0; }
std::int32_t MediaDecoder::Channels() const { return state_ ? state_->channels : 0; }
std::int64_t MediaDecoder::Duration() const { return state_ ? state_->duration : 0; }
std::int64_t MediaDecoder::FrameDuration() const {
  return state_ ? state_->frame_duration : 333'333;
}

DecodeStep MediaDecoder::Step(std::vector<DecodedPicture>& pictures,
                              std::vector<DecodedSound>& sounds) {
  if (!state_) return DecodeStep::kError;
  MediaDecoderState& s = *state_;
  // Once the file has ended or failed to read, each further call answers kEnd without reading,
  // until Seek clears the flag.
  if (s.draining) return DecodeStep::kEnd;
  AVPacket* packet = s.packet.get();
  const int read = av_read_frame(s.input.get(), packet);
  if (read < 0) {
    // What the decoders still hold is played before the end.
    for (AVCodecContext* codec : {s.video.get(), s.audio.get()}) {
      if (codec == nullptr) continue;
      // A null packet starts draining, which brings out the frames held back for reordering. The
      // codec then takes no more packets until it is flushed, which Seek does.
      avcodec_send_packet(codec, nullptr);
      s.Receive(codec, codec == s.video.get(), pictures, sounds);
    }
    s.draining = true;
    return read == AVERROR_EOF ? DecodeStep::kEnd : DecodeStep::kError;
  }
  AVCodecContext* codec = nullptr;
  if (packet->stream_index == s.video_index) codec = s.video.get();
  if (packet->stream_index == s.audio_index) codec = s.audio.get();
  // A refused packet still ends in kMore, so a damaged spot does not stop the movie.
  if (codec != nullptr && avcodec_send_packet(codec, packet) >= 0) {
    s.Receive(codec, codec == s.video.get(), pictures, sounds);
  }
  // Done for packets of other streams too, as each successful read hands over a reference.
  av_packet_unref(packet);
  return DecodeStep::kMore;
}

bool MediaDecoder::Seek(std::int64_t position) {
  if (!state_) return false;
  MediaDecoderState& s = *state_;
  position = std::max<std::int64_t>(position, 0);
  // Back to the file's own times, in microseconds: position 10'000'000 with an offset of 800'000
  // seeks to 1'080'000.
  const std::int64_t target =
      av_rescale_q(position + s.start_offset, decoder_detail::kDecoderTicks, AV_TIME_BASE_Q);
  // Backward, to a point decoding can start from. Where seeking by time fails, reading restarts at
  // byte 0 and everything up to the position is decoded and dropped.
  if (av_seek_frame(s.input.get(), -1, target, AVSEEK_FLAG_BACKWARD) < 0 &&
      av_seek_frame(s.input.get(), -1, 0, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_BYTE) < 0) {
    return false;
  }
  // Reached only after a successful seek, so a failed one leaves codecs, position and end flag
  // untouched. Flushing discards frames from the old place and ends a drain.
  if (s.video) avcodec_flush_buffers(s.video.get());
  if (s.audio) avcodec_flush_buffers(s.audio.get());
  // Starting the converter again clears the samples it still holds from before the seek.
  if (s.resample) swr_init(s.resample.get());
  s.skip_before = position;
  s.draining = false;
  return true;
}

}  // namespace plat::movie
