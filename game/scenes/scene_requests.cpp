// Scene requests on the program's scene manager, and the manager as the simulation's seam.
#include "game/scenes/scene_requests.h"

#include "game/month/command_phase_scene.h"
#include "game/scenes/scene_manager.h"
#include "game/world/sim_presentation.h"

// The manager only queues the request, so the scene on screen is still the old one when this call
// returns. The swap comes in a later update, which carries out one queued request at a time.
CGameScene* ChangeScene(int32_t type) { return CSceneManager::Instance().ChangeScene(type); }
CGameScene* SetNextScene(int32_t type) { return CSceneManager::Instance().SetNextScene(type); }
CGameScene* PushScene(int32_t type) { return CSceneManager::Instance().PushScene(type); }
CGameScene* PushSceneByType(int32_t type) { return CSceneManager::Instance().PushScene(type); }
void PopScene() { CSceneManager::Instance().PopScene(); }
void EndScene() { CSceneManager::Instance().PopScene(); }

// Type 0 is a real scene, so having no scene has to be told apart by -1 rather than 0.
int32_t CurrentProgramSceneType() {
  const CGameScene* current = CSceneManager::Instance().GetCurrentScene();
  return current != nullptr ? current->GetType() : -1;
}

namespace {

// Keeps no state of its own. Requests made through it land in the same queue as those from the
// free functions above, in the order the calls are made.
class CSceneManagerRequests final : public ISimSceneRequests {
 public:
  void PushScene(int32_t type, std::span<const uint8_t> arguments) override {
    CSceneManager::Instance().PushScene(type, arguments);
  }
  void PopScene() override { CSceneManager::Instance().PopScene(); }
  void ChangeScene(int32_t type, std::span<const uint8_t> arguments) override {
    CSceneManager::Instance().ChangeScene(type, arguments);
  }
  // Only the command phase has an end-of-phase request.
  void EndCommandPhase() override {
    // The cast gives null both for no current scene and for a scene of another class, so one check
    // covers the two cases and the request is then dropped.
    auto* phase = dynamic_cast<CCommandPhaseScene*>(CSceneManager::Instance().GetCurrentScene());
    if (phase != nullptr) phase->EndPhase();
  }
  bool SerializeSceneSection(CArchive& archive) override {
    return CSceneManager::Instance().Serialize(archive);
  }
  int32_t GetCurrentSceneKind() override { return CurrentProgramSceneType(); }
  bool IsModalOpen() override { return CSceneManager::Instance().IsModalOpen(); }
  bool HasQueuedRequests() override {
    return CSceneManager::Instance().GetPendingRequestCount() > 0;
  }
};

// The single adapter object. Its address is what the two functions below compare to recognise this
// installation.
CSceneManagerRequests& ProgramSceneRequests() {
  static CSceneManagerRequests requests;
  return requests;
}

}  // namespace

void InstallSimSceneRequests() { SetSimSceneRequests(&ProgramSceneRequests()); }

bool AreSimSceneRequestsInstalled() {
  // The seam is read by swapping: setting null returns the installed pointer, and the next line
  // puts it back. Between the two calls nothing is installed.
  ISimSceneRequests* installed = SetSimSceneRequests(nullptr);
  SetSimSceneRequests(installed);
  return installed == &ProgramSceneRequests();
}

void RemoveSimSceneRequests() {
  // Only the manager's own installation is taken away.
  ISimSceneRequests* previous = SetSimSceneRequests(nullptr);
  // When someone else's seam was installed, it goes back; otherwise the null set above stays.
  if (previous != &ProgramSceneRequests()) SetSimSceneRequests(previous);
}
