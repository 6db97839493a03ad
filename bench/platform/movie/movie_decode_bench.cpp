// Decoding a 1280 x 720 clip: the layer's decode with its conversion into RGB24 rows and
// 48 kHz float, beside libavcodec's decode alone of the same file in the same run. The
// counter ms_per_frame is the time per picture.
#include <benchmark/benchmark.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/movie/movie_clip_builder.h"
#include "platform/movie/media_decoder.h"

namespace {

// Times two ways of decoding one generated clip, which is encoded on the first request for its
// path and then reused. Both benchmarks ask for that path before they start a clock, so encoding
// stays out of the figures; an empty path means the clip could not be written, and the benchmark
// is skipped. Each iteration opens the file afresh and decodes to the end, adding to running
// totals of seconds and pictures that ReportMovieFrames turns into counters.
const std::string& MovieDecodeBenchClip() {
  static const std::string path = [] {
    // The process id keeps two runs at the same time from writing to one another's clip.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("hz_bench_movie_720p_" + std::to_string(getpid()) + ".wmv");
    fixtures::MovieClipDesc desc;
    desc.width = 1280;
    desc.height = 720;
    desc.frames = 60;
    desc.keyframe_interval = 30;
    desc.tone_hz = 440.0;
    return fixtures::WriteMovieClip(file.string(), desc) ? file.string() : std::string();
  }();
  return path;
}

struct MovieDecodeBenchCleanup {
  ~MovieDecodeBenchCleanup() {
    std::error_code error;
    if (!MovieDecodeBenchClip().empty()) std::filesystem::remove(MovieDecodeBenchClip(), error);
  }
};

void ReportMovieFrames(benchmark::State& state, double seconds, int64_t frames) {
  state.SetItemsProcessed(frames);
  // An average over all iterations: 0.3 s for 60 pictures gives 1,000 * 0.3 / 60 = 5 ms. With no
  // pictures it reports 0 instead of dividing by zero.
  state.counters["ms_per_frame"] = frames > 0 ? 1'000.0 * seconds / static_cast<double>(frames) : 0;
}

void BM_MovieDecodeAndConvert720p(benchmark::State& state) {
  static MovieDecodeBenchCleanup cleanup;
  if (MovieDecodeBenchClip().empty()) {
    state.SkipWithError("the clip could not be encoded");
    return;
  }
  int64_t frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    plat::movie::MediaDecoder decoder;
    if (!decoder.Open(MovieDecodeBenchClip())) {
      state.SkipWithError("the clip did not open");
      return;
    }
    std::vector<plat::movie::DecodedPicture> pictures;
    std::vector<plat::movie::DecodedSound> sounds;
    while (decoder.Step(pictures, sounds) == plat::movie::DecodeStep::kMore) {
      frames += static_cast<int64_t>(pictures.size());
      pictures.clear();
      sounds.clear();
    }
    // The loop body does not run for the step that ends the decode, so pictures delivered with
    // that step are added here.
    frames += static_cast<int64_t>(pictures.size());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  ReportMovieFrames(state, seconds, frames);
}
BENCHMARK(BM_MovieDecodeAndConvert720p)->Unit(benchmark::kMillisecond);

// The baseline: demultiplexing and decoding the same file, no conversion.
void BM_MovieDecodeAlone720p(benchmark::State& state) {
  static MovieDecodeBenchCleanup cleanup;
  if (MovieDecodeBenchClip().empty()) {
    state.SkipWithError("the clip could not be encoded");
    return;
  }
  int64_t frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    AVFormatContext* format = nullptr;
    // When opening fails, libavformat leaves the pointer null, which the close accepts; when the
    // stream probe fails, the close releases the opened input.
    if (avformat_open_input(&format, MovieDecodeBenchClip().c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(format, nullptr) < 0) {
      avformat_close_input(&format);
      state.SkipWithError("the clip did not open");
      return;
    }
    // Indexed by stream number; a null entry marks a stream without an opened decoder, whose
    // packets are dropped below.
    std::vector<AVCodecContext*> codecs(format->nb_streams, nullptr);
    for (unsigned i = 0; i < format->nb_streams; ++i) {
      const AVCodec* codec = avcodec_find_decoder(format->streams[i]->codecpar->codec_id);
      if (codec == nullptr) continue;
      codecs[i] = avcodec_alloc_context3(codec);
      avcodec_parameters_to_context(codecs[i], format->streams[i]->codecpar);
      if (avcodec_open2(codecs[i], codec, nullptr) < 0) avcodec_free_context(&codecs[i]);
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Takes frames until the codec wants more input or, after the flush, has none left. Sound
    // frames are decoded but not counted, so the time is divided by pictures alone.
    auto drain = [&](AVCodecContext* codec) {
      while (avcodec_receive_frame(codec, frame) == 0) {
        if (codec->codec_type == AVMEDIA_TYPE_VIDEO) ++frames;
        av_frame_unref(frame);
      }
    };
    while (av_read_frame(format, packet) >= 0) {
      AVCodecContext* codec = codecs[static_cast<unsigned>(packet->stream_index)];
      if (codec != nullptr && avcodec_send_packet(codec, packet) == 0) drain(codec);
      av_packet_unref(packet);
    }
    for (AVCodecContext* codec : codecs) {
      if (codec == nullptr) continue;
      // A null packet starts draining, which releases frames the codec still holds back, for
      // instance for reordering; without it the last pictures could go uncounted.
      avcodec_send_packet(codec, nullptr);
      drain(codec);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    for (AVCodecContext*& codec : codecs) avcodec_free_context(&codec);
    avformat_close_input(&format);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  ReportMovieFrames(state, seconds, frames);
}
BENCHMARK(BM_MovieDecodeAlone720p)->Unit(benchmark::kMillisecond);

}  // namespace
