#include "game/map/stage/stage_root.h"

#include <optional>

#include "platform/os/thread.h"

struct CStageRoot::Parts {};

void CStageFrameScratch::Attach(uint32_t* block, uint32_t capacityWords) {
  block_ = block;
  capacity_ = capacityWords;
  used_ = 0;
}

void CStageFrameScratch::Detach() { *this = {}; }

void* CStageFrameScratch::Allocate(size_t bytes) {
  const size_t words = (bytes + 3) / 4 + 1;
  if (block_ == nullptr || used_ + words > capacity_) return nullptr;
  uint32_t* at = block_ + used_;
  at[0] = uint32_t(words);
  used_ += uint32_t(words);
  return at + 1;
}

gfx9::HRESULT CStageScreenCapture::RestoreDeviceObjects() { return 0; }
gfx9::HRESULT CStageScreenCapture::InvalidateDeviceObjects() { return 0; }

CStageRoot::CStageRoot() : parts_(std::make_unique<Parts>()) {}
CStageRoot::~CStageRoot() = default;

obgl::CDX9GraphicsDevice* CStageRoot::GetDevice() const { return nullptr; }
int32_t CStageRoot::Initialize() { return 0; }
int32_t CStageRoot::Start(bool threaded) { return threaded ? 0 : Initialize(); }
int32_t CStageRoot::Shutdown() { return 0; }

bool CStageRoot::PollStart() { return GetLoadState() == int32_t(StageLoadState::kIdle); }

void CStageRoot::LoaderSleep(uint32_t milliseconds) const {
  if (loaderThread_ != nullptr) plat::os::Sleep(milliseconds);
}

int32_t CStageRoot::StageLoaderMain(obgl::CDX9SimpleThread*, void*) { return 0; }
void CStageRoot::StageLoadProgress(void* root, int32_t step) {
  if (step >= 0 && step <= 5)
    static_cast<CStageRoot*>(root)->SetLoadState(int32_t(StageLoadState::kPartModelStep0) + step);
}

void CStageRoot::SetPatternPresetBattle() { pattern_.SetPreset(0.2f, 1.0f, 1.1f, 1.5f); }
void CStageRoot::SetPatternPresetMap() { pattern_.SetPreset(0.2f, 0.6f, 0.8f, 1.0f); }
void CStageRoot::ApplyFixedFunctionStates(obgl::CDX9GraphicsDevice*) {}
bool CStageRoot::BeginPostEffect(obgl::CDX9GraphicsDevice*) { return true; }
obgl::CDX9Surface* CStageRoot::CreateDepthSurface(obgl::CDX9GraphicsDevice*, uint32_t, uint32_t,
                                                  uint32_t, uint32_t, uint32_t, bool) {
  return nullptr;
}
bool CStageRoot::WaitShadowWorker() { return true; }
obgl::CShader* CStageRoot::GetShader(int32_t) const { return nullptr; }

namespace {
std::optional<CStageRoot> gRootStorage;
CStageRoot* gRoot = nullptr;
}  // namespace

CStageRoot* SetUpStageRoot() {
  if (gRoot == nullptr) {
    gRootStorage.reset();
    gRootStorage.emplace();
    gRoot = &*gRootStorage;
  }
  return gRoot;
}

bool StageRootExists() { return gRoot != nullptr; }

void DestroyStageRoot() {
  if (gRoot == nullptr) return;
  gRoot->Shutdown();
  gRoot = nullptr;
}

CStageRoot* GetStageRoot() { return gRoot; }
