// Fuzz target: a movie file. The input is decoded through to its end (every picture converted,
// every sound resampled), then rendered by a movie graph and played on the manual clock,
// stepped while the graph's streaming thread waits, until the graph tells the end or an
// error.
#include "fuzz/targets/media/movie_file_target.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "fixtures/movie/movie_clip_builder.h"
#include "fuzz/targets/fuzz_scratch.h"
#include "fuzz/targets/fuzz_target.h"
#include "platform/movie/filter_graph.h"
#include "platform/movie/media_decoder.h"
#include "platform/os/clock.h"
#include "platform/text/code_page.h"

namespace hzfuzz {
namespace {

// A damaged file can claim any length: the decoder reads at most this many packets.
constexpr int kMovieFuzzPackets = 20'000;
// The clock moves 40 ms a step, then by an eighth of the time played once that is more, so
// that even times of days are reached in a few hundred steps.
constexpr std::uint64_t kMovieFuzzStepNs = 40'000'000;
constexpr int kMovieFuzzSteps = 1'000;

void DecodeMovieFuzzFile(const std::string& path) {
  plat::movie::MediaDecoder decoder;
  if (!decoder.Open(path)) return;
  std::vector<plat::movie::DecodedPicture> pictures;
  std::vector<plat::movie::DecodedSound> sounds;
  for (int i = 0; i < kMovieFuzzPackets; ++i) {
    if (decoder.Step(pictures, sounds) != plat::movie::DecodeStep::kMore) break;
    pictures.clear();
    sounds.clear();
  }
}

template <class T>
void ReleaseMovieFuzz(T*& p) {
  if (p != nullptr) p->Release();
  p = nullptr;
}

MovieFuzzOutcome PlayMovieFuzzGraph(const std::string& path) {
  namespace movie = plat::movie;
  movie::IGraphBuilder* graph = nullptr;
  if (movie::FAILED(movie::CoCreateInstance(movie::CLSID_FilterGraph, nullptr, movie::CLSCTX_INPROC,
                                            movie::IID_IGraphBuilder,
                                            reinterpret_cast<void**>(&graph)))) {
    return MovieFuzzOutcome::kRefused;
  }
  const std::u16string wide = plat::text::Utf8ToUtf16(path);
  movie::IMediaControl* control = nullptr;
  movie::IMediaEvent* events = nullptr;
  if (movie::FAILED(graph->RenderFile(wide.c_str(), nullptr)) ||
      movie::FAILED(
          graph->QueryInterface(movie::IID_IMediaControl, reinterpret_cast<void**>(&control))) ||
      movie::FAILED(
          graph->QueryInterface(movie::IID_IMediaEvent, reinterpret_cast<void**>(&events)))) {
    ReleaseMovieFuzz(control);
    ReleaseMovieFuzz(graph);
    return MovieFuzzOutcome::kRefused;
  }
  MovieFuzzOutcome outcome = MovieFuzzOutcome::kHeld;
  {
    plat::os::ScopedTestClock clock;
    control->Run();
    for (int step = 0; step < kMovieFuzzSteps && outcome == MovieFuzzOutcome::kHeld; ++step) {
      if (!movie::WaitForMovieStreamingIdle(graph)) break;
      movie::LONG code = 0;
      movie::LONG_PTR param1 = 0;
      movie::LONG_PTR param2 = 0;
      while (events->GetEvent(&code, &param1, &param2, 0) == movie::S_OK) {
        if (code == movie::EC_COMPLETE || code == movie::EC_ERRORABORT) {
          outcome = MovieFuzzOutcome::kEnded;
        }
        events->FreeEventParams(code, param1, param2);
      }
      plat::os::AdvanceTestClock(std::max(kMovieFuzzStepNs, plat::os::TestClockNow() / 8));
    }
    control->Stop();
    ReleaseMovieFuzz(events);
    ReleaseMovieFuzz(control);
    // The graph's streaming thread ends with it, while its waits still measure this clock.
    ReleaseMovieFuzz(graph);
  }
  return outcome;
}

FuzzBytes MovieFuzzSeed(const fixtures::MovieClipDesc& desc) {
  const std::filesystem::path folder = std::filesystem::path(FuzzScratchFolder()) / "movie";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::string path = (folder / "seed.wmv").string();
  if (error || !fixtures::WriteMovieClip(path, desc)) return {};
  return fixtures::ReadClipBytes(path);
}

}  // namespace

MovieFuzzOutcome PlayMovieFuzzInput(std::span<const std::uint8_t> input) {
  // libav's own notes on a damaged file would bury the sanitizers' reports.
  static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
  (void)quiet;
  const std::string path = WriteFuzzScratchFile("movie/input.wmv", input);
  if (path.empty()) return MovieFuzzOutcome::kRefused;
  DecodeMovieFuzzFile(path);
  return PlayMovieFuzzGraph(path);
}

bool RunMovieFileInput(std::span<const std::uint8_t> input) {
  return PlayMovieFuzzInput(input) == MovieFuzzOutcome::kEnded;
}

// Tiny clips: a picture with a tone, and a picture alone.
std::vector<FuzzBytes> MovieFileSeeds() {
  fixtures::MovieClipDesc toned;
  toned.width = 16;
  toned.height = 16;
  toned.frames = 3;
  toned.keyframe_interval = 2;
  toned.tone_hz = 1'000.0;
  fixtures::MovieClipDesc silent = toned;
  silent.tone_hz = 0.0;
  silent.width = 18;
  return {MovieFuzzSeed(toned), MovieFuzzSeed(silent)};
}

}  // namespace hzfuzz
