// Nested frames, the modal sequence flag and the timed waits.
#include "game/app/nested_frames.h"

#include <atomic>

#include "engine/core/system.h"
#include "game/scenes/scene_manager.h"
#include "game/world/sim_presentation.h"
#include "lib/owinsys/system/system_clock.h"
#include "platform/os/clock.h"
#include "platform/win/window.h"

namespace {

// Runs whole frames from inside a running update, for waits and long steps. RunOneFrame takes the
// installed host, or a program default when there is none, and the host's RunNestedFrame goes
// through input, the scene manager's nested services, sound and drawing in that order. The timed
// waits loop over such frames and measure the host's clock, not the frames' nominal length. A
// depth counter shared by the CModalSequence objects gives the idle flag.
class CProgramFrameHost final : public INestedFrameHost {
 public:
  CSceneManager& Scenes() override { return CSceneManager::Instance(); }
};

INestedFrameHost*& InstalledFrameHost() {
  static INestedFrameHost* host = nullptr;
  return host;
}

// Depth of the running modal sequences; the idle flag is 1 at depth 0.
std::atomic<std::int32_t>& ModalSequenceDepth() {
  static std::atomic<std::int32_t> depth{0};
  return depth;
}

// Runs nested frames until `seconds` have passed on the host's clock, with the panel
// hidden meanwhile when it was shown.
void RunTimedPause(float seconds, SimPanel panel) {
  // Declared first, so it is destroyed last: the idle flag stays 0 until the panel is back.
  CModalSequence sequence;
  ISimPresentation& presentation = GetSimPresentation();
  // The result is kept so that a panel that was already hidden is not shown at the end.
  const bool hidden = presentation.HidePanel(panel);
  INestedFrameHost& host = GetNestedFrameHost();
  const std::uint64_t start = host.NowMs();
  // 0.5 s gives 500 ms; zero or a negative length gives 0, and the loop then runs no frame. The
  // time is tested between frames, so the last frame may run past the end.
  const double lengthMs = seconds > 0.0f ? double(seconds) * 1000.0 : 0.0;
  while (double(host.NowMs() - start) < lengthMs) RunOneFrame(float(kNestedFrameMs), 0);
  if (hidden) presentation.ShowPanel(panel);
}

}  // namespace

void INestedFrameHost::RunNestedFrame(double frameMs) {
  PumpInput();
  Scenes().UpdateNested();
  UpdateSound(frameMs);
  DrawFrame();
}

void INestedFrameHost::DrawFrame() { Scenes().Draw(); }

void PumpWindowMessages(void* window) {
  namespace win = plat::win;
  win::MSG msg;
  while (win::PeekMessage(&msg, window, 0, 0, win::PM_REMOVE)) {
    if (msg.message == win::WM_QUIT) {
      // The return matters as much as the repost: another turn of the loop would take the same
      // quit message again and never end.
      win::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
}

std::uint64_t INestedFrameHost::NowMs() {
  if (obgl::CDX9System::Get() != nullptr) return GetTimeMs();
  return plat::os::GetTickCount64();
}

// Only the pointer is stored, so the host must outlive its installation. The returned pointer may
// be null and can be passed back to restore the earlier state.
INestedFrameHost* SetNestedFrameHost(INestedFrameHost* host) {
  INestedFrameHost* previous = InstalledFrameHost();
  InstalledFrameHost() = host;
  return previous;
}

INestedFrameHost& GetNestedFrameHost() {
  static CProgramFrameHost program;
  INestedFrameHost* host = InstalledFrameHost();
  return host != nullptr ? *host : program;
}

void RunOneFrame(float frameMs, std::int32_t) {
  GetNestedFrameHost().RunNestedFrame(double(frameMs));
}

void UpdateSceneWhileBusy() {
  INestedFrameHost& host = GetNestedFrameHost();
  const CGameScene* current = host.Scenes().GetCurrentScene();
  // Without a current scene the type is -1, which falls outside 5 to 10 and leaves only the sound
  // update.
  const std::int32_t type = current != nullptr ? current->GetType() : -1;
  if (type >= 5 && type <= 10)
    RunOneFrame(float(kNestedFrameMs), 0);
  else
    host.UpdateSound(kNestedFrameMs);
}

std::int32_t GetSequenceIdleFlag() { return ModalSequenceDepth().load() == 0 ? 1 : 0; }

CModalSequence::CModalSequence() { ModalSequenceDepth().fetch_add(1); }

CModalSequence::~CModalSequence() { ModalSequenceDepth().fetch_sub(1); }

void WaitModal(float seconds, std::int32_t) { RunTimedPause(seconds, SimPanel::kWaitScreen206); }

void ModalPause(float seconds, std::int32_t) { RunTimedPause(seconds, SimPanel::kMainHud); }

void ModalPauseMapLocked(float seconds, std::int32_t flag) {
  INestedFrameHost& host = GetNestedFrameHost();
  host.LockMapInput(true);
  ModalPause(seconds, flag);
  host.LockMapInput(false);
}

std::int32_t RunTimedWaitWindow(float seconds, std::int32_t maxFrames) {
  CModalSequence sequence;
  INestedFrameHost& host = GetNestedFrameHost();
  const std::uint64_t start = host.NowMs();
  const double lengthMs = seconds > 0.0f ? double(seconds) * 1000.0 : 0.0;
  std::int32_t frames = 0;
  // Both limits are tested before a frame, so a maxFrames of 0 or less runs none. If the clock
  // moves 1000/60 ms per frame, the default 700 frames last about 11.7 s, and a longer move ends
  // by the count.
  while (frames < maxFrames && double(host.NowMs() - start) < lengthMs) {
    RunOneFrame(float(kNestedFrameMs), 0);
    ++frames;
  }
  return frames;
}
