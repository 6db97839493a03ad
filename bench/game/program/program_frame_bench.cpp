// The program's own strategy-map frame: the game in process on the demo data as scripts/run
// writes it, drawing with OpenGL on Mesa's software renderer (EGL surfaceless) at 1280 x 720,
// a new game of "Demo Land" begun through the start menu and its map shown, then per iteration
// one main-loop frame with a redraw asked for, finished on the GPU. The map at its first view
// (the camera over the player's base) and zoomed out to the farthest level; beside each, on a
// context of its own, a plain OpenGL frame that draws the same triangles in one draw, laid over
// the frame in layers so that it gives as many pixel-shader invocations as the program's frame
// (its ps_per_pixel counter shows its own count). Goal: the program's frame within 1.5 times
// the plain one, at most 6 pixel-shader invocations a pixel at both views.
//
// At the first view the plain frame's triangles, tiling the frame once, already count about as
// many invocations as the program's frame (the software renderer counts every pixel of each
// 4 x 4 block a triangle touches, and 238k triangles touch many blocks twice); zoomed out the
// 9.7k triangles tiling the frame once counted 1.1 a pixel against the program's 5.0, so that
// the plain frame shaded a fifth of the program's pixels: it now covers the frame 3.3 times.
//
// The counters come from the device's frame counters (platform/gfx9/frame_counters.h) over
// each view's first frame once its fade is over: device calls, draws, triangles (every instance
// counted), clears, render-target passes and pixel-shader invocations (OpenGL's pipeline-statistics
// query), also per pixel of the frame. Each view's first run writes its per-pass table to stderr
// (passes split further by the sections the stage marks: terrain blocks, sky, models, water,
// overlays, ...) and, when HZ_FRAME_DIR names a folder, its presented frame as a PNG there.
//
// Beside the first view alone, the same program's frame with the negotiation reply dialog open
// over it (the pact clan's alliance proposal to the player, pushed over the map as the reply
// opens it, its opening over): with a redraw asked for every frame as above, and with none
// asked for and the pointer moved from one answer button to the other every frame, the frames
// the program draws for that input (drawn_per_frame counts the main-loop frames that drew).
// The first view's camera still glides over the frames measured alone; under the box the map
// stands still, its post effects run one pass and the HUD is hidden. Under a box the program
// may show the map from the picture it holds of it, but a frame wanted for input does not ask
// the widgets whether the layer under the box changed: with the pointer moving every frame the
// map is drawn anew each frame, as the pointed benchmark shows (a move after a still frame is
// drawn over the held picture).
//
// Measured (release, taskset -c 10,11 on a quiet machine, 5 repetitions of at least 2 s,
// medians; wall time, main-thread CPU, process CPU with the renderer's threads):
//   BM_ProgramMapFrameFirstView                        52.0 ms  6.38 ms  78.1 ms  44 passes,
//                                                      630 draws, 9.56 ps-invocations a pixel
//   BM_ProgramMapFrameUnderANegotiationReply           41.9 ms  5.07 ms  68.0 ms  23 passes,
//                                                      358 draws, 6.70 a pixel
//   BM_ProgramMapFrameUnderANegotiationReplyPointedAt  44.4 ms  5.29 ms  71.6 ms  23 passes,
//                                                      355 draws, 6.70 a pixel
// The frame with the dialog open is 1.3 ms of CPU and 10 ms shorter than the map's frame
// alone: the map under the box draws less than the dialog adds.
// Counts of the first frame, with the sky backdrop left out where the dome hides it: first
// view 43 passes, 612 draws, 9.20 a pixel (3.9 of it the post effects: the bright pass, the
// multi-level blur's five downsamples, fifteen blurs and five-draw composite, the final pass);
// under the reply 6.45. With the post-effect option off the first view is 21 passes and 5.30 a
// pixel, and its frame 15 to 33 ms of process CPU shorter (of 63 to 80 ms). Zoomed out (the
// overview at the farthest level, once the first view's glide is over) 15 passes, 41 draws,
// 9.7k triangles, 3 clears, 5.01 a pixel: nothing there is bright enough for the bloom, so the
// blur pyramid draws none of its passes (37 passes and 6.63 a pixel when it drew them), and its
// levels, cleared once, hold their clear (as does the shadow map, which no caster reaches at
// either view): the device does not clear them again (19 passes and 7 clears when it did). The
// terrain sheet 0.40, the sea floor 0.86 and the sea plane over it 0.86, the far plane's tint 0.54,
// the post effects' bright pass 0.25 and final pass 1.01, the interface 1.09 (1.01 of it a textured
// tint over the whole overview at alpha 36/255). Each of them but the sea floor changes the
// picture when left out; the floor lies under the sea plane, whose opacity the water shader's
// data sets. With one renderer thread (LP_NUM_THREADS=0, one core, a loaded machine) the
// zoomed-out frame took 41-43 ms of process CPU against the plain frame's 10.7 ms for as many
// invocations: the post effects 10-13 ms of it, the sea floor about 5, the sea plane 6, the far
// plane's tint 5, the terrain sheet 1 (each the frame less the frame without it): the program's
// pixels cost about four times the plain frame's colour-only ones, its programs reading
// textures through bilinear filters: with every filter point-sampled (Mesa's LP_PERF=no_linear,
// a different picture) that frame took 28 ms against 41. Where that is exact it is done: a
// texture of one colour (the empty bloom the final pass reads zoomed out) is read by point
// sampling; the final pass's 1:1 read of the scene would be too (the same pictures bit for bit),
// but nothing proves its programs sample at texel centres. At the first view a few texels near the
// horizon pass the bright threshold in its first frame, so the pyramid runs there, each pass cut to
// the pixels whose taps can reach them: 6.87 a pixel (8.18 with every pass drawn whole; of the 0.30
// left 0.25 was the composite, drawn whole: the deepest levels' reach spans nearly all of it).
// Drawn only where the colour its levels hold (the deeper ones read back: the lit texels average
// down to nothing) can reach, the composite takes 0.01 and the first view 6.63. In the frames timed
// the camera glides on, and the bright pass finds a few lit texels or none.
//
// Mesa's software renderer counts a pixel-shader invocation for every pixel a draw covers,
// also where the depth test then drops it: the order of the opaque draws changes the figure
// nothing, only the shading work behind it.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "bench/game/screens/diplomacy/alliance_reply_dialog.h"
#include "bench/lib/owinsys/headless_app_bench.h"
#include "bench/support/bench_fixture.h"
#include "bench/support/demo_program_folder.h"
#include "bench/support/plain_gl_frame.h"
#include "engine/gfx/graphics_device.h"
#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/world/scenario_builder.h"
#include "game/app/hazu07app.h"
#include "game/app/nested_frames.h"
#include "game/core/scene_types.h"
#include "game/map/view/screen_base.h"
#include "game/save/system_config.h"
#include "game/save/system_options.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/app/config.h"
#include "lib/owinsys/system/system_clock.h"
#include "platform/gfx9/device.h"
#include "platform/os/clock.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace {

constexpr std::int32_t kProgramFrameWidth = 1280;
constexpr std::int32_t kProgramFrameHeight = 720;

// More main-loop frames than any fade lasts.
constexpr int kFadeFrameLimit = 600;

// The map's view, and whether the negotiation reply dialog stands over the first view: with a
// redraw asked for every frame as the map's frames, or with none asked for and the pointer
// moved from one of its answer buttons to the other every frame, so that the program draws
// each frame for that input. Last, the first view with the post-effect option off: what the
// post effects cost is the first view's frame less this one.
enum class MapView {
  kFirst,
  kZoomedOut,
  kUnderANegotiationReply,
  kUnderAPointedNegotiationReply,
  kFirstWithoutPostEffects
};

struct MapViewNames {
  const char* name;
  // Of the PNG of its frame.
  const char* file;
};
constexpr std::array<MapViewNames, 5> kMapViewNames = {{
    {"first view", "program_map_first_view"},
    {"zoomed out", "program_map_zoomed_out"},
    {"first view under a negotiation reply", "program_map_negotiation_reply"},
    {"first view under a negotiation reply, the pointer moving", "program_map_pointed_reply"},
    {"first view without post effects", "program_map_first_view_plain"},
}};

class ProgramMapFrame {
 public:
  explicit ProgramMapFrame(MapView view) : folder_("program_frame_bench") {
    if (!folder_.Ok()) {
      error_ = "the demo data could not be written";
      return;
    }
    od3d_config::Instance() = od3d_config{};
    od3d_config::Instance().width = kProgramFrameWidth;
    od3d_config::Instance().height = kProgramFrameHeight;
    // The settings a first start finds (the program reads them from its store at start-up,
    // before the application), and the first view over the player's base, not where an
    // earlier program's stopped.
    CSystemConfig::GetInstance().ResetToDefaults();
    if (view == MapView::kFirstWithoutPostEffects)
      CSystemConfig::GetInstance().GetOptions().SetFlag(option_flag::kPostEffects, false);
    CScreenBase::ClearSavedCameraState();
    app_ = std::make_unique<hazu07app>();
    app_->SetDataFolder(folder_.DataFolder());
    app_->SetIdleSleep(false);
    app_->SetHeadlessGraphics(plat::DriverKind::kReal);
    if (app_->Create(nullptr, 0) != 0) {
      error_ = "the game did not start";
      return;
    }
    obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
    if (device == nullptr || !device->D3DDevice()->GetBackend().Rasterizes()) {
      error_ = "no OpenGL device (EGL surfaceless)";
      return;
    }
    // Not a first boot.
    CSystemConfig::GetInstance().GetOptions().Set(41, 1);
    clock_ = std::make_unique<plat::os::ScopedTestClock>(plat::os::TestClockMode::Manual,
                                                         1000 * 1'000'000ull);
    app_->m_last_render_ms = std::uint32_t(GetTimeMs());
    app_->Pacing().lastYieldMs = std::uint32_t(GetTimeMs());
    host_ = std::make_unique<app_test::MenuRecordingHost>(GetNestedFrameHost());
    previousHost_ = SetNestedFrameHost(host_.get());
    host_->script = {"New game", "Demo Land", "", "Start the game"};
    if (!app_test::RunUntilScene(*app_, scene_type::kStrategy, 3000, &scenes_)) {
      error_ = "the strategy phase never began; clicked:";
      for (const std::string& item : host_->clicked) error_ += " [" + item + "]";
      error_ += "; scenes:";
      for (const std::int32_t type : scenes_) error_ += " " + std::to_string(type);
      return;
    }
    app_test::RunRedrawnFrames(*app_, 10);
    CScreenBase* screen = GetRootScreenBase();
    if (screen == nullptr || !screen->IsKindOf(main_hud_screen::kTypeId)) {
      error_ = screen == nullptr
                   ? "no root view"
                   : std::string("the root is not a HUD screen: ") + typeid(*screen).name();
      return;
    }
    if (view == MapView::kZoomedOut) {
      // The first view's glide ends first: its last step would put the camera back at the
      // glide's own distance (the nearest level), whatever distance was set during it.
      CMapCameraController& camera = screen->OwnCamera();
      for (int frame = 0; frame < kFadeFrameLimit && camera.IsMoving(); ++frame)
        app_test::RunRedrawnFrames(*app_, 1);
      camera.SetDistance(camera.GetZoomLevelDistance(camera.GetZoomLevelCount() - 1));
      screen->InvalidateCamera();
      // The far blocks are built over a few frames.
      app_test::RunRedrawnFrames(*app_, 16);
    }
    // The map's fade-in over: the frames measured are the map's own.
    for (int frame = 0; frame < kFadeFrameLimit && app_->m_fader.IsFading(); ++frame)
      app_test::RunRedrawnFrames(*app_, 1);
    if (view == MapView::kUnderANegotiationReply ||
        view == MapView::kUnderAPointedNegotiationReply) {
      if (!OpenNegotiationReply()) return;
      replyPointed_ = view == MapView::kUnderAPointedNegotiationReply;
    }
    ready_ = true;
  }
  ~ProgramMapFrame() {
    if (reply_) {
      reply_->Finalize();
      PopModalWindow(reply_.get());
      reply_.reset();
    }
    if (app_) {
      if (host_) SetNestedFrameHost(previousHost_);
      app_->Destroy();
    }
  }
  ProgramMapFrame(const ProgramMapFrame&) = delete;
  ProgramMapFrame& operator=(const ProgramMapFrame&) = delete;

  bool Ready() const { return ready_; }
  const std::string& Error() const { return error_; }

  void Frame() {
    if (replyPointed_) {
      PointAtTheOtherAnswer();
      plat::os::AdvanceTestClockMs(16);
      app_->RunFrame(app_->GetMessageRecord());
    } else {
      app_test::RunRedrawnFrames(*app_, 1);
    }
    glFinish();
  }

  // The main-loop frames drawn so far.
  std::uint32_t DrawnFrames() const { return app_->m_render_count; }

  // One frame with the device's counters running.
  gfx9::FrameCounts CountedFrame() {
    gfx9::IDirect3DDevice9* device = obgl::CDX9GraphicsDevice::GetDevice()->D3DDevice();
    device->StartCounting();
    Frame();
    return device->StopCounting();
  }

 private:
  // The pact clan's alliance proposal to the player in its reply dialog, pushed over the map as
  // the presentation's reply opens it, its opening over.
  bool OpenNegotiationReply() {
    CSeiryoku* proposer = GetWorld()->GetSeiryoku(fixtures::kPlayableClanPact);
    CSeiryoku* player = GetPlayerSeiryoku();
    if (proposer == nullptr || player == nullptr || proposer == player) {
      error_ = "no pact clan or no player clan";
      return false;
    }
    reply_ = MakeAllianceReplyDialog(proposer, player);
    PushModalWindow(reply_.get());
    reply_->Initialize();
    app_test::RunRedrawnFrames(*app_, 30);
    if (GetTopModalWindow() != reply_.get() || reply_->IsClosing()) {
      error_ = "the negotiation reply dialog does not stand over the map";
      return false;
    }
    return true;
  }

  // The pointer moved onto the reply's accept button, or off it onto the refuse button.
  void PointAtTheOtherAnswer() {
    pointsAtAccept_ = !pointsAtAccept_;
    const CPoint at = app_test::CentreOf(
        *reply_->GetButton(pointsAtAccept_ ? koushou_com_dlg::kAccept : koushou_com_dlg::kRefuse));
    plat::win::PostMessage(app_->GetWindow(), plat::win::WM_MOUSEMOVE, 0,
                           plat::win::LPARAM((std::uint32_t(at.y) << 16) | std::uint32_t(at.x)));
  }

  hzbench::DemoProgramFolder folder_;
  std::unique_ptr<hazu07app> app_;
  std::unique_ptr<plat::os::ScopedTestClock> clock_;
  std::unique_ptr<app_test::MenuRecordingHost> host_;
  INestedFrameHost* previousHost_ = nullptr;
  std::unique_ptr<koushou_com_dlg> reply_;
  bool replyPointed_ = false;
  bool pointsAtAccept_ = false;
  std::vector<std::int32_t> scenes_;
  std::string error_;
  bool ready_ = false;
};

struct FirstViewFrame : ProgramMapFrame {
  FirstViewFrame() : ProgramMapFrame(MapView::kFirst) {}
};
struct ZoomedOutFrame : ProgramMapFrame {
  ZoomedOutFrame() : ProgramMapFrame(MapView::kZoomedOut) {}
};
struct NegotiationReplyFrame : ProgramMapFrame {
  NegotiationReplyFrame() : ProgramMapFrame(MapView::kUnderANegotiationReply) {}
};
struct PointedNegotiationReplyFrame : ProgramMapFrame {
  PointedNegotiationReplyFrame() : ProgramMapFrame(MapView::kUnderAPointedNegotiationReply) {}
};
struct FirstViewWithoutPostEffectsFrame : ProgramMapFrame {
  FirstViewWithoutPostEffectsFrame() : ProgramMapFrame(MapView::kFirstWithoutPostEffects) {}
};

ProgramMapFrame& TheProgramMapFrame(MapView view) {
  switch (view) {
    case MapView::kFirst:
      return hzbench::Fixture<FirstViewFrame>();
    case MapView::kZoomedOut:
      return hzbench::Fixture<ZoomedOutFrame>();
    case MapView::kUnderANegotiationReply:
      return hzbench::Fixture<NegotiationReplyFrame>();
    case MapView::kUnderAPointedNegotiationReply:
      return hzbench::Fixture<PointedNegotiationReplyFrame>();
    case MapView::kFirstWithoutPostEffects:
      break;
  }
  return hzbench::Fixture<FirstViewWithoutPostEffectsFrame>();
}

const char* ViewName(MapView view) { return kMapViewNames[std::size_t(view)].name; }

// Each view's counts, kept from its program benchmark for the plain frame's triangles.
std::map<MapView, gfx9::FrameCounts>& CountsOfTheViews() {
  static std::map<MapView, gfx9::FrameCounts> counts;
  return counts;
}

void PrintPassTable(MapView view, const gfx9::FrameCounts& counts) {
  std::fprintf(stderr, "program map frame, %s: %zu passes\n", ViewName(view), counts.passes.size());
  std::fprintf(stderr, "  %4s %6s %9s %6s %6s %9s %6s %6s %12s %8s %7s  %s\n", "pass", "target",
               "size", "depth", "draws", "triangles", "clears", "copies", "ps-invoc", "per-px",
               "ms", "section");
  for (std::size_t i = 0; i < counts.passes.size(); ++i) {
    const gfx9::PassCounts& p = counts.passes[i];
    const double pixels = double(kProgramFrameWidth) * kProgramFrameHeight;
    std::fprintf(stderr,
                 "  %4zu %6" PRIu64 " %4" PRIu32 "x%-4" PRIu32 " %6" PRIu64 " %6" PRIu64
                 " %9" PRIu64 " %6" PRIu64 " %6" PRIu64 " %12" PRIu64 " %8.2f %7.3f  %s\n",
                 i, p.target, p.width, p.height, p.depth, p.draws, p.triangles, p.clears, p.copies,
                 p.pixel_shader_invocations, double(p.pixel_shader_invocations) / pixels,
                 double(p.gpu_ns) / 1e6, p.section.c_str());
  }
}

void RunProgramMapFrame(benchmark::State& state, MapView view) {
  ProgramMapFrame& frame = TheProgramMapFrame(view);
  if (!frame.Ready()) {
    state.SkipWithError(frame.Error().c_str());
    return;
  }
  // The counts are those of the view's first frame, however often the benchmark runs: the
  // camera moves on over the frames it draws, so that later frames show the map from elsewhere.
  if (CountsOfTheViews().count(view) == 0) {
    const gfx9::FrameCounts counted = frame.CountedFrame();
    PrintPassTable(view, counted);
    // For a person comparing the picture before and after a change to the frame.
    if (const char* folder = std::getenv("HZ_FRAME_DIR"); folder != nullptr && *folder != 0)
      fixtures::WriteFramePng(kMapViewNames[std::size_t(view)].file,
                              app_test::ReadPresentedFrame());
    CountsOfTheViews()[view] = counted;
  }
  const gfx9::FrameCounts& counts = CountsOfTheViews()[view];
  const double cpu0 = bench_app::CpuSeconds();
  const std::uint32_t drawn0 = frame.DrawnFrames();
  for (auto _ : state) frame.Frame();
  const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["process_cpu_ms"] = 1000.0 * (bench_app::CpuSeconds() - cpu0) / iterations;
  state.counters["drawn_per_frame"] = double(frame.DrawnFrames() - drawn0) / iterations;
  const double pixels = double(kProgramFrameWidth) * kProgramFrameHeight;
  state.counters["device_calls"] = double(counts.device_calls);
  state.counters["draws"] = double(counts.draws);
  state.counters["triangles"] = double(counts.triangles);
  state.counters["clears"] = double(counts.clears);
  state.counters["passes"] = double(counts.passes.size());
  if (counts.invocations_counted) {
    state.counters["ps_invocations"] = double(counts.pixel_shader_invocations);
    state.counters["ps_per_pixel"] = double(counts.pixel_shader_invocations) / pixels;
  }
}

void BM_ProgramMapFrameFirstView(benchmark::State& state) {
  RunProgramMapFrame(state, MapView::kFirst);
}
BENCHMARK(BM_ProgramMapFrameFirstView)->Unit(benchmark::kMillisecond);

void BM_ProgramMapFrameZoomedOut(benchmark::State& state) {
  RunProgramMapFrame(state, MapView::kZoomedOut);
}
BENCHMARK(BM_ProgramMapFrameZoomedOut)->Unit(benchmark::kMillisecond);

// The first view's frame with the negotiation reply dialog open over it, beside the first
// view's frame alone (BM_ProgramMapFrameFirstView); and the frames the pointer's moves over
// the dialog's answer buttons draw, with no redraw asked for.
void BM_ProgramMapFrameUnderANegotiationReply(benchmark::State& state) {
  RunProgramMapFrame(state, MapView::kUnderANegotiationReply);
}
BENCHMARK(BM_ProgramMapFrameUnderANegotiationReply)->Unit(benchmark::kMillisecond);

void BM_ProgramMapFrameUnderANegotiationReplyPointedAt(benchmark::State& state) {
  RunProgramMapFrame(state, MapView::kUnderAPointedNegotiationReply);
}
BENCHMARK(BM_ProgramMapFrameUnderANegotiationReplyPointedAt)->Unit(benchmark::kMillisecond);

// The first view's frame with the post-effect option off, beside the first view's frame
// (BM_ProgramMapFrameFirstView): the difference is what the post effects cost.
void BM_ProgramMapFrameFirstViewWithoutPostEffects(benchmark::State& state) {
  RunProgramMapFrame(state, MapView::kFirstWithoutPostEffects);
}
BENCHMARK(BM_ProgramMapFrameFirstViewWithoutPostEffects)->Unit(benchmark::kMillisecond);

// The view's triangles over as many pixels as the view's frame shades: its triangles alone
// would cover the frame about once, where the program's frame shades each pixel several times
// over (its layers, its post effects' full-screen passes, the interface).
void RunPlainFrameOfTheView(benchmark::State& state, MapView view) {
  const auto found = CountsOfTheViews().find(view);
  const bool counted = found != CountsOfTheViews().end();
  const std::uint64_t triangles = counted ? found->second.triangles : 0;
  const std::uint64_t shaded =
      counted && found->second.invocations_counted ? found->second.pixel_shader_invocations : 0;
  hzbench::PlainGlFrame frame(triangles, kProgramFrameWidth, kProgramFrameHeight, shaded);
  if (!frame.Ready()) {
    state.SkipWithError("no OpenGL context or no program frame to match");
    return;
  }
  const std::uint64_t plainShaded = frame.CountShadedPixels();
  const double cpu0 = bench_app::CpuSeconds();
  for (auto _ : state) frame.Frame();
  state.counters["process_cpu_ms"] =
      1000.0 * (bench_app::CpuSeconds() - cpu0) /
      double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["triangles"] = double(triangles);
  if (plainShaded != 0)
    state.counters["ps_per_pixel"] =
        double(plainShaded) / (double(kProgramFrameWidth) * kProgramFrameHeight);
}

void BM_PlainGlFrameOfTheFirstView(benchmark::State& state) {
  RunPlainFrameOfTheView(state, MapView::kFirst);
}
BENCHMARK(BM_PlainGlFrameOfTheFirstView)->Unit(benchmark::kMillisecond);

void BM_PlainGlFrameOfTheZoomedOutView(benchmark::State& state) {
  RunPlainFrameOfTheView(state, MapView::kZoomedOut);
}
BENCHMARK(BM_PlainGlFrameOfTheZoomedOutView)->Unit(benchmark::kMillisecond);

}  // namespace
