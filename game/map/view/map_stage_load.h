// The map view's data-load stage and its shutdown: LoadMapStage sets up the stage root,
// keeps the window alive with a black frame every 50 ms while the loader thread builds the
// stage, then loads the two environment tables, applies the lights, the environment and the
// quality options and creates the map view's singletons; ReleaseMapStage takes all of it
// down again. InitStageGraphicsSettings builds the render options when the device comes up.
//
// Every outside thing the stage touches (the stage root, the device's frame, the clock and the
// sleeps) goes through CMapStageLoadHost, whose own answers are the program's; tests derive
// from it to gate the loader and record the frames.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "platform/gfx9/types.h"
#include "platform/os/sync.h"

class CDeviceObjectRegistry;
class CStageRoot;

// The environment tables' data files: the normal one and the one option 58 ("HDR") selects.
inline constexpr uint32_t kStageEnvTableFile = 602;
inline constexpr uint32_t kStageEnvTableFileHdr = 603;
// One period of the load loop: at most one black frame and one message pump per period.
inline constexpr uint32_t kStageLoadPeriodMs = 50;
// The load loop's frame: every target cleared to opaque black.
inline constexpr uint32_t kStageLoadClearFlags = 0x3F;
inline constexpr uint32_t kStageLoadClearColour = 0xFF000000;

class CMapStageLoadHost {
 public:
  CMapStageLoadHost() = default;
  CMapStageLoadHost(const CMapStageLoadHost&) = delete;
  CMapStageLoadHost& operator=(const CMapStageLoadHost&) = delete;
  virtual ~CMapStageLoadHost();

  // ---- The stage root ---------------------------------------------------------------------
  virtual bool RootExists();
  // Makes sure the season record exists and sets the root up; null when it cannot be.
  virtual CStageRoot* SetUpRoot();
  // Starts the loader thread; negative when it cannot. PollStart is true once the loader
  // has been joined; LoaderSleep gives a running loader the rest of a period.
  virtual int32_t StartLoading(CStageRoot& root);
  virtual bool PollStart(CStageRoot& root);
  virtual void LoaderSleep(CStageRoot& root, uint32_t milliseconds);
  // Loads environment table `index` (0, 1) from its data file; false on failure.
  virtual bool LoadEnvTable(CStageRoot& root, int32_t index, uint32_t fileId);
  // The shutdown of the root and the clearing of its pointer.
  virtual void DestroyRoot();
  // The registry of the stage's device objects, null while the device does not exist.
  virtual CDeviceObjectRegistry* DeviceRegistry(CStageRoot& root);

  // ---- The device and the window -----------------------------------------------------------
  // The device exists, is ready and not lost.
  virtual bool DeviceCanRender();
  virtual bool BeginFrame(uint32_t clearFlags, uint32_t colour, float depth, uint32_t stencil);
  virtual void EndFrame();
  virtual void Present();

  // ---- Time --------------------------------------------------------------------------------
  virtual int64_t Counter();
  virtual int64_t CounterFrequency();
  // The load loop's sleep: it ends early when the loader thread has finished.
  virtual void SleepAlertable(uint32_t milliseconds);

  // The step the last LoadMapStage on this host failed at ("Start", "LoadEnvTable 602", ...),
  // empty after a success.
  const std::string& FailedStep() const { return failedStep_; }
  void SetFailedStep(std::string step) { failedStep_ = std::move(step); }

 private:
  std::string failedStep_;
  // Set by the loader's last state change.
  plat::os::HANDLE loaderDone_ = nullptr;
};

// The program's host.
CMapStageLoadHost& GetMapStageLoadHost();

// 0 when loaded, also at once when the stage root exists already; E_FAIL when the loader
// cannot start or an environment table cannot be loaded (the root stays in place). A quit
// message the loop takes is posted again before it returns.
gfx9::HRESULT LoadMapStage(CMapStageLoadHost& host);
inline gfx9::HRESULT LoadMapStage() { return LoadMapStage(GetMapStageLoadHost()); }

// The singletons in reverse, the stage's device objects invalidated and released, the root
// shut down and its pointer cleared. Whatever was never created is skipped.
void ReleaseMapStage(CMapStageLoadHost& host);
inline void ReleaseMapStage() { ReleaseMapStage(GetMapStageLoadHost()); }

// The render options built from the configuration: item near distance 2 is 0 unless
// CG_QUALITY is 1 or 2, and constant A is 0.
void InitStageGraphicsSettings();

// The material table's quality options and the post-effect chain's capture mode from the
// render options (the defaults while none are published): the stage's set-up is finished, and
// a settings change that reloaded the render options takes effect.
void FinishStageSetup(CStageRoot& root);

// The capture mode the post-effect chain takes for a post-effect word: 1 gives 0, 2 gives 1,
// any other 4.
constexpr int32_t StageCaptureModeFor(int32_t postEffectWord) {
  return postEffectWord == 1 ? 0 : postEffectWord == 2 ? 1 : 4;
}

// The map view's singletons in their creation order (the release walks it backwards).
struct MapSingletonEntry {
  const char* name;
  void (*create)();
  void (*destroy)();  // null: lives to the end of the program
};
std::span<const MapSingletonEntry> MapSingletons();
