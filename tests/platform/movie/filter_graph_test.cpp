/*
 * Plays small generated clips through a filter graph and checks which pictures arrive, when, and
 * which events follow. Playback builds a graph around a recording renderer, which recognises each
 * frame by its colour. Time moves only when a test moves it: through passes of an offline audio
 * sink when the clip's sound is rendered, otherwise through a manual test clock. After each step a
 * test waits for the graph to go idle before it looks at arrivals or events. The sound or clock
 * object is declared before the Playback, so it outlives the graph.
 */
#include "platform/movie/filter_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/driver.h"
#include "platform/audio/offline_backend.h"
#include "platform/movie/base_video_renderer.h"
#include "platform/movie/media_decoder.h"
#include "platform/os/clock.h"
#include "platform/text/code_page.h"
#include "platform/win/window.h"
#include "tests/platform/movie/movie_test_support.h"

namespace plat::movie {
namespace {

using movie_test::ClipFolder;

// One frame at 30 fps in 100-nanosecond units; the integer division gives 333,333.
constexpr std::int64_t kFrame = 10'000'000 / 30;

// A renderer that keeps which frame of the clip each picture showed, and how it came.
class RecordingRenderer final : public CBaseVideoRenderer {
 public:
  // The clip description is kept because Record needs its colours to tell frames apart.
  explicit RecordingRenderer(fixtures::MovieClipDesc desc)
      : CBaseVideoRenderer(GUID{}, "recording", nullptr, nullptr), desc_(std::move(desc)) {}

  // Accepting RGB24 alone makes the graph deliver B, G, R bytes, the layout the colour lookup
  // reads.
  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override {
    if (type == nullptr) return E_POINTER;
    return type->subtype == MEDIASUBTYPE_RGB24 ? S_OK : E_FAIL;
  }
  // Takes the picture size from the format block of the agreed type, so it is known before a
  // sample arrives.
  HRESULT SetMediaType(const AM_MEDIA_TYPE* type) override {
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type->pbFormat);
    width = info->bmiHeader.biWidth;
    height = info->bmiHeader.biHeight;
    return S_OK;
  }
  HRESULT DoRenderSample(IMediaSample* sample) override {
    Record(sample, false);
    return S_OK;
  }
  // The first picture comes through this call, the others through DoRenderSample. The flag keeps
  // the two ways apart in one list.
  void OnReceiveFirstSample(IMediaSample* sample) override { Record(sample, true); }

  struct Arrival {
    int frame;
    bool first;
    std::int32_t bytes;
  };
  // Returns a copy made under the lock, so a test can walk it while samples are still being
  // recorded.
  std::vector<Arrival> Arrivals() {
    std::lock_guard<std::mutex> lock(mutex_);
    return arrivals_;
  }
  std::int32_t width = 0;
  std::int32_t height = 0;

 private:
  // Looks only at the first pixel of the buffer, which is enough because the clips used here are
  // told apart by colour. A colour that matches no frame is stored as -1. The sample itself is not
  // kept.
  void Record(IMediaSample* sample, bool first) {
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    std::lock_guard<std::mutex> lock(mutex_);
    arrivals_.push_back(
        {movie_test::FrameOfColour(desc_, data), first, sample->GetActualDataLength()});
  }
  fixtures::MovieClipDesc desc_;
  std::mutex mutex_;
  std::vector<Arrival> arrivals_;
};

template <class T>
struct Releaser {
  // Gives back one COM reference instead of deleting the object, which may have other holders.
  void operator()(T* p) const {
    if (p != nullptr) p->Release();
  }
};
template <class T>
using Ref = std::unique_ptr<T, Releaser<T>>;

template <class T>
Ref<T> Query(IUnknown* from, const IID& iid) {
  // The reference that QueryInterface adds is the one the returned Ref releases. If the interface
  // is refused, the pointer stays null and the Ref is empty.
  T* out = nullptr;
  from->QueryInterface(iid, reinterpret_cast<void**>(&out));
  return Ref<T>(out);
}

// An engine on the offline sink with a mastering voice, handed to every graph.
struct OfflineSound {
  OfflineSound() {
    auto backend = std::make_unique<plat::audio::OfflineBackend>(2);
    // The raw pointer is taken before the move, which leaves the unique_ptr empty. It is usable
    // only while the engine lives.
    sink = backend.get();
    plat::audio::CreateAudioEngine(std::move(backend), &engine);
    engine->CreateMasteringVoice(&master, 2);
    // The source is global and captures this object, so it has to be cleared before the object
    // goes. Each call adds a reference for the receiver, separate from the one the destructor
    // releases.
    SetMovieAudioOutputSource([this] {
      engine->AddRef();
      return MovieAudioOutput{engine, nullptr};
    });
  }
  // The source goes first, so that no later graph is handed an engine about to be released; the
  // voice goes before the engine that made it.
  ~OfflineSound() {
    SetMovieAudioOutputSource(nullptr);
    master->DestroyVoice();
    engine->Release();
  }
  plat::audio::IXAudio2* engine = nullptr;
  plat::audio::IXAudio2MasteringVoice* master = nullptr;
  plat::audio::OfflineBackend* sink = nullptr;
};

// A graph with the recording renderer, the file rendered into it.
struct Playback {
  // Failures are noted with EXPECT, as ASSERT cannot be used in a constructor. The result of
  // RenderFile is only stored, because some tests expect it to differ from S_OK.
  Playback(const std::string& path, const fixtures::MovieClipDesc& desc) {
    IGraphBuilder* g = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&g)),
              S_OK);
    graph.reset(g);
    renderer = new RecordingRenderer(desc);
    // The renderer must be in the graph before RenderFile, which then connects the video to it.
    EXPECT_EQ(graph->AddFilter(renderer, u"VideoTextureRenderer"), S_OK);
    const std::u16string wide = plat::text::Utf8ToUtf16(path);
    rendered = graph->RenderFile(wide.c_str(), nullptr);
    control = Query<IMediaControl>(graph.get(), IID_IMediaControl);
    seeking = Query<IMediaSeeking>(graph.get(), IID_IMediaSeeking);
    events = Query<IMediaEventEx>(graph.get(), IID_IMediaEventEx);
    audio = Query<IBasicAudio>(graph.get(), IID_IBasicAudio);
  }
  // Stops the stream first, then drops the interfaces and the graph, and the renderer last. Left
  // to the members' own destruction, the graph would be released only after this body, and so
  // after the renderer's reference.
  ~Playback() {
    if (control) control->Stop();
    control.reset();
    seeking.reset();
    events.reset();
    audio.reset();
    graph.reset();
    renderer->Release();
  }
  bool Idle() { return WaitForMovieStreamingIdle(graph.get()); }
  // The codes of the events waiting now.
  std::vector<LONG> TakeEvents() {
    std::vector<LONG> codes;
    LONG code = 0;
    LONG_PTR p1 = 0;
    LONG_PTR p2 = 0;
    // A timeout of 0 makes GetEvent return at once when the queue is empty, which ends the loop.
    // Events taken here are gone, so a second call reports only newer ones.
    while (events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
      codes.push_back(code);
      events->FreeEventParams(code, p1, p2);
    }
    return codes;
  }
  std::int64_t Position() {
    // Starts at -1, which no test expects, so a failed query does not pass for position 0.
    LONGLONG position = -1;
    seeking->GetCurrentPosition(&position);
    return position;
  }

  Ref<IGraphBuilder> graph;
  RecordingRenderer* renderer = nullptr;
  HRESULT rendered = E_FAIL;
  Ref<IMediaControl> control;
  Ref<IMediaSeeking> seeking;
  Ref<IMediaEventEx> events;
  Ref<IBasicAudio> audio;
};

class FilterGraphTest : public ::testing::Test {
 protected:
  ClipFolder folder_;
};

TEST_F(FilterGraphTest, ReportsTheClipsSizeDurationAndSound) {
  OfflineSound sound;
  const fixtures::MovieClipDesc desc = movie_test::ToneClip();
  Playback p(folder_.Clip("tone.wmv", desc), desc);
  ASSERT_EQ(p.rendered, S_OK);
  EXPECT_EQ(p.renderer->width, 64);
  EXPECT_EQ(p.renderer->height, 48);
  LONGLONG duration = 0;
  ASSERT_EQ(p.seeking->GetDuration(&duration), S_OK);
  // 30 frames at 30 fps last one second, or 10,000,000 units; the tolerance is one frame.
  EXPECT_NEAR(static_cast<double>(duration), 10'000'000.0, 333'334.0);
  DWORD caps = 0;
  EXPECT_EQ(p.seeking->GetCapabilities(&caps), S_OK);
  EXPECT_NE(caps & AM_SEEKING_CanSeekAbsolute, 0u);
  EXPECT_EQ(p.audio->put_Volume(0), S_OK);
}

TEST_F(FilterGraphTest, PlaysEveryFrameInOrderThenCompletesOnceAfterTheSound) {
  OfflineSound sound;
  const fixtures::MovieClipDesc desc = movie_test::ToneClip();
  Playback p(folder_.Clip("tone.wmv", desc), desc);
  ASSERT_EQ(p.rendered, S_OK);
  ASSERT_EQ(p.control->Run(), S_OK);
  std::vector<LONG> events;
  // 10 ms passes until the end and a little past it.
  for (int pass = 0; pass < 150 && events.empty(); ++pass) {
    // Waiting before the pass lets the graph queue its sound; waiting after it lets the pictures
    // now due arrive.
    ASSERT_TRUE(p.Idle());
    sound.sink->RunPasses(1);
    ASSERT_TRUE(p.Idle());
    events = p.TakeEvents();
    // Pass 49 is the fiftieth, so 500 ms have been played and the position should be near
    // 5,000,000.
    if (pass == 49) {
      EXPECT_NEAR(static_cast<double>(p.Position()), 5'000'000.0, 333'334.0);
    }
  }
  const auto arrivals = p.renderer->Arrivals();
  ASSERT_EQ(arrivals.size(), 30u);
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(arrivals[static_cast<std::size_t>(i)].frame, i);
    // A row of 64 pixels takes 192 bytes, already a multiple of four, so a picture has 48 * 192 =
    // 9,216 bytes.
    EXPECT_EQ(arrivals[static_cast<std::size_t>(i)].bytes, 48 * Rgb24Pitch(64));
  }
  EXPECT_TRUE(arrivals[0].first);
  ASSERT_EQ(events, std::vector<LONG>{EC_COMPLETE});
  // Another 200 ms of output shows that the completion is not repeated.
  sound.sink->RunPasses(20);
  ASSERT_TRUE(p.Idle());
  EXPECT_TRUE(p.TakeEvents().empty());
}

TEST_F(FilterGraphTest, ASeekMakesTheFrameAtThePositionComeNext) {
  plat::os::ScopedTestClock clock;
  fixtures::MovieClipDesc desc;
  Playback p(folder_.Clip("silent.wmv", desc), desc);
  ASSERT_EQ(p.rendered, S_OK);
  ASSERT_EQ(p.control->Run(), S_OK);
  ASSERT_TRUE(p.Idle());
  // 20 * 333,333 + 1 = 6,666,661.
  LONGLONG target = 20 * kFrame + 1;
  ASSERT_EQ(p.seeking->SetPositions(&target, AM_SEEKING_AbsolutePositioning, nullptr,
                                    AM_SEEKING_NoPositioning),
            S_OK);
  ASSERT_TRUE(p.Idle());
  const auto arrivals = p.renderer->Arrivals();
  ASSERT_GE(arrivals.size(), 2u);
  // Frame 0 was delivered by Run before the seek. The next arrival must already be frame 20, with
  // none of the frames between. The clock stands still, so the position stays on the target.
  EXPECT_EQ(arrivals[0].frame, 0);
  EXPECT_EQ(arrivals[1].frame, 20);
  EXPECT_NEAR(static_cast<double>(p.Position()), static_cast<double>(target), 1.0);
}

TEST_F(FilterGraphTest, WithoutSoundTheCounterPacesThePicturesAndRateTwoEndsInHalfTheTime) {
  plat::os::ScopedTestClock clock;
  fixtures::MovieClipDesc desc;
  Playback p(folder_.Clip("silent.wmv", desc), desc);
  ASSERT_EQ(p.rendered, S_OK);
  // The clip has no tone, so there is no sound whose volume could be set.
  EXPECT_EQ(p.audio->put_Volume(-600), E_NOTIMPL);
  ASSERT_EQ(p.seeking->SetRate(2.0), S_OK);
  ASSERT_EQ(p.control->Run(), S_OK);
  ASSERT_TRUE(p.Idle());
  EXPECT_EQ(p.renderer->Arrivals().size(), 1u);  // nothing more before the clock moves
  std::vector<LONG> events;
  int ms = 0;
  // At rate 2 a frame falls due about every 16.7 ms, so steps of 10 ms do not jump over one, and
  // the one-second clip ends near 500 ms.
  while (events.empty() && ms < 2'000) {
    plat::os::AdvanceTestClockMs(10);
    ms += 10;
    ASSERT_TRUE(p.Idle());
    events = p.TakeEvents();
  }
  EXPECT_EQ(events, std::vector<LONG>{EC_COMPLETE});
  EXPECT_NEAR(ms, 500, 20);
  EXPECT_EQ(p.renderer->Arrivals().size(), 30u);
}

TEST_F(FilterGraphTest, PausedOnlyTheFirstFrameArrives) {
  plat::os::ScopedTestClock clock;
  fixtures::MovieClipDesc desc;
  Playback p(folder_.Clip("silent.wmv", desc), desc);
  ASSERT_EQ(p.control->Pause(), S_OK);
  ASSERT_TRUE(p.Idle());
  // Half a second would bring some 15 frames if the graph were running; paused, neither pictures
  // nor position may move.
  plat::os::AdvanceTestClockMs(500);
  ASSERT_TRUE(p.Idle());
  const auto arrivals = p.renderer->Arrivals();
  ASSERT_EQ(arrivals.size(), 1u);
  EXPECT_EQ(arrivals[0].frame, 0);
  EXPECT_TRUE(arrivals[0].first);
  EXPECT_EQ(p.Position(), 0);
}

TEST_F(FilterGraphTest, ASeventyPixelWideClipGivesRowsOfPitch212) {
  plat::os::ScopedTestClock clock;
  fixtures::MovieClipDesc desc;
  desc.width = 70;
  desc.frames = 3;
  Playback p(folder_.Clip("wide.wmv", desc), desc);
  ASSERT_EQ(p.control->Pause(), S_OK);
  ASSERT_TRUE(p.Idle());
  const auto arrivals = p.renderer->Arrivals();
  ASSERT_EQ(arrivals.size(), 1u);
  // 70 pixels take 210 bytes, rounded up to 212 for four-byte alignment; 48 rows make 10,176.
  EXPECT_EQ(arrivals[0].bytes, 212 * 48);
}

// The RMS of the left channel over a window of the output.
double LeftRms(const std::vector<float>& out, std::size_t from, std::size_t frames) {
  // The samples are interleaved stereo, so the left one of frame i is at 2 * i. Both arguments
  // count frames, the window must lie inside the output, and it must not be empty.
  double sum = 0.0;
  for (std::size_t i = from; i < from + frames; ++i) sum += out[2 * i] * out[2 * i];
  return std::sqrt(sum / static_cast<double>(frames));
}

TEST_F(FilterGraphTest, TheVolumeScalesTheToneAndTheBottomIsSilence) {
  OfflineSound sound;
  const fixtures::MovieClipDesc desc = movie_test::ToneClip();
  const std::string path = folder_.Clip("tone.wmv", desc);
  // Plays the clip afresh for each volume, so no run inherits the level or position of the one
  // before.
  const auto rms_at = [&](LONG volume) {
    Playback p(path, desc);
    EXPECT_EQ(p.audio->put_Volume(volume), S_OK);
    EXPECT_EQ(p.control->Run(), S_OK);
    // Drops output left from an earlier run, so that index 0 below is the start of this one.
    sound.sink->TakeOutput();
    for (int pass = 0; pass < 60; ++pass) {
      EXPECT_TRUE(p.Idle());
      sound.sink->RunPasses(1);
    }
    const std::vector<float> out = sound.sink->TakeOutput();
    // At 48 kHz the window starts at frame 4,800 and covers 19,200, from 0.1 s to 0.5 s. The 60
    // passes produce 0.6 s, so it fits.
    return LeftRms(out, 48'000 / 10, 48'000 * 4 / 10);
  };
  const double full = rms_at(0);
  EXPECT_GT(full, 0.2);
  // The volume is in hundredths of a decibel: -600 is -6 dB, and 10^(-6/20) is about 0.501. The
  // tolerance is one percent.
  EXPECT_NEAR(rms_at(-600) / full, 0.501, 0.00501);
  // The bottom of the range must give exact zeros, not merely a tone 100 dB down.
  EXPECT_EQ(rms_at(-10'000), 0.0);
}

TEST_F(FilterGraphTest, WithoutAnEngineTheMoviePlaysSilentlyAndTheVolumeFailsHarmlessly) {
  plat::os::ScopedTestClock clock;
  const fixtures::MovieClipDesc desc = movie_test::ToneClip();
  Playback p(folder_.Clip("tone.wmv", desc), desc);
  // A success code that still says the sound was left out. The pictures play on, paced by the test
  // clock.
  EXPECT_EQ(p.rendered, VFW_S_AUDIO_NOT_RENDERED);
  EXPECT_EQ(p.audio->put_Volume(-600), E_NOTIMPL);
  ASSERT_EQ(p.control->Run(), S_OK);
  std::vector<LONG> events;
  for (int ms = 0; ms < 2'000 && events.empty(); ms += 10) {
    plat::os::AdvanceTestClockMs(10);
    ASSERT_TRUE(p.Idle());
    events = p.TakeEvents();
  }
  EXPECT_EQ(events, std::vector<LONG>{EC_COMPLETE});
  EXPECT_EQ(p.renderer->Arrivals().size(), 30u);
}

// Bad content and a missing file must give different codes.
TEST_F(FilterGraphTest, FilesThatAreNoMovieAreNotRendered) {
  ASSERT_TRUE(fixtures::WriteNoiseFile(folder_.Path("noise.wmv"), 8'192, 3));
  const fixtures::MovieClipDesc desc;
  Playback noise(folder_.Path("noise.wmv"), desc);
  EXPECT_EQ(noise.rendered, VFW_E_INVALID_FILE_FORMAT);
  Playback missing(folder_.Path("missing.wmv"), desc);
  EXPECT_EQ(missing.rendered, HRESULT_FILE_NOT_FOUND);
}

TEST_F(FilterGraphTest, EventsPostTheNotifyMessageToTheWindow) {
  plat::os::ScopedTestClock clock;
  plat::win::Initialize(plat::DriverKind::kNull);
  plat::win::WNDCLASSEX wc{};
  wc.className = "movie_notify_test";
  wc.wndProc = plat::win::DefWindowProc;
  plat::win::RegisterClassEx(wc);
  plat::win::HWND window = plat::win::CreateWindowEx("movie_notify_test", "movie", 0, 0, 0, 64, 48);
  ASSERT_NE(window, nullptr);
  fixtures::MovieClipDesc desc;
  desc.frames = 2;
  {
    // The inner scope ends the Playback before the window it notifies is destroyed.
    Playback p(folder_.Clip("short.wmv", desc), desc);
    ASSERT_EQ(p.events->SetNotifyWindow(reinterpret_cast<OAHWND>(window), 1037, 5), S_OK);
    ASSERT_EQ(p.control->Run(), S_OK);
    // Two frames last about 67 ms, so 100 ms carries the clip past its end.
    plat::os::AdvanceTestClockMs(100);
    ASSERT_TRUE(p.Idle());
    plat::win::MSG msg;
    ASSERT_TRUE(plat::win::PeekMessage(&msg, window, 1037, 1037, plat::win::PM_REMOVE));
    EXPECT_EQ(msg.lParam, 5);
    // The message only announces the event, which stays queued until GetEvent takes it.
    EXPECT_EQ(p.TakeEvents(), std::vector<LONG>{EC_COMPLETE});
  }
  plat::win::DestroyWindow(window);
  plat::win::Shutdown();
}

TEST_F(FilterGraphTest, ListsItsFiltersAndTheirPins) {
  plat::os::ScopedTestClock clock;
  fixtures::MovieClipDesc desc;
  Playback p(folder_.Clip("silent.wmv", desc), desc);
  IEnumFilters* list = nullptr;
  ASSERT_EQ(p.graph->EnumFilters(&list), S_OK);
  std::vector<std::u16string> names;
  IBaseFilter* f = nullptr;
  // Next hands over a reference with each filter, and QueryFilterInfo adds one to the graph it
  // names. Both are released in each round, or the graph would never be freed.
  while (list->Next(1, &f, nullptr) == S_OK) {
    FILTER_INFO info{};
    ASSERT_EQ(f->QueryFilterInfo(&info), S_OK);
    names.push_back(info.achName);
    if (info.pGraph != nullptr) info.pGraph->Release();
    f->Release();
  }
  list->Release();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], u"VideoTextureRenderer");
  IPin* pin = nullptr;
  EXPECT_EQ(p.renderer->FindPin(u"In", &pin), S_OK);
  IPin* peer = nullptr;
  EXPECT_EQ(pin->ConnectedTo(&peer), S_OK);
  PIN_INFO info{};
  ASSERT_EQ(peer->QueryPinInfo(&info), S_OK);
  EXPECT_EQ(std::u16string(info.achName), u"Raw Video 0");
  // The pin information also carries a reference to its filter.
  info.pFilter->Release();
  peer->Release();
  pin->Release();
}

}  // namespace
}  // namespace plat::movie
