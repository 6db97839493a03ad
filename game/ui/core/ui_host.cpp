// IUiHost: the toolkit's default answers and the installed host.
#include "game/ui/core/ui_host.h"

#include <algorithm>

#include "engine/core/system.h"
#include "game/resource/dlc_lookup.h"
#include "game/ui/core/widget_frame.h"
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/system/system_clock.h"
#include "platform/os/clock.h"

namespace {

// Supplies the answers the toolkit gets when no host is installed, or when an installed one does
// not override a method. SetUiHost swaps a single shared pointer, and GetUiHost reads it on each
// call, falling back to one static default object.
class DefaultUiHost final : public IUiHost {};

IUiHost*& InstalledUiHost() {
  static IUiHost* host = nullptr;
  return host;
}

}  // namespace

void IUiHost::ModalDepthChanged(bool leaving) {
  modal_depth_ = leaving ? std::max(modal_depth_ - 1, 0) : modal_depth_ + 1;
}

bool IUiHost::IsBusyCursor() {
  const int32_t kind = GetCursorKind();
  return kind == -3 || kind == -2 || kind == 7;
}

// Stepping comes before drawing, so the frame shows the state the handlers just left.
void IUiHost::RunMainLoopStep() {
  UpdateWidgets(0);
  DrawWidgets();
}

CSize IUiHost::GetScreenSize() {
  const ScreenSizeRecord size = ::GetScreenSize();
  return CSize(size.width, size.height);
}

uint32_t IUiHost::NowMs() {
  if (obgl::CDX9System::Get() != nullptr) return uint32_t(GetTimeMs());
  return plat::os::GetTickCount();
}

int32_t IUiHost::PlaySe(int32_t, int32_t, int32_t) { return -1; }

int32_t IUiHost::GetFaceState(int32_t faceIndex) { return GetDlcFaceState(faceIndex); }

// Only the pointer is kept, so the host must outlive its installation; passing the returned value
// back restores the earlier one.
IUiHost* SetUiHost(IUiHost* host) {
  IUiHost* previous = InstalledUiHost();
  InstalledUiHost() = host;
  return previous;
}

IUiHost& GetUiHost() {
  static DefaultUiHost fallback;
  IUiHost* host = InstalledUiHost();
  return host != nullptr ? *host : fallback;
}
