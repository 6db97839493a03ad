// The scene requests: the installed one and the headless recorder.
#include "game/world/presentation/recording_scene_requests.h"

#include "game/save/archive.h"

namespace {

// Keeps one process-wide slot for the scene requests: SetSimSceneRequests swaps it, and
// GetSimSceneRequests reads it on each call and falls back to the headless recorder while it is
// null. The slot is a plain pointer without ownership, so an installed object must outlive its
// installation.
ISimSceneRequests*& InstalledSceneRequests() {
  static ISimSceneRequests* requests = nullptr;
  return requests;
}

}  // namespace

bool CRecordingSceneRequests::SerializeSceneSection(CArchive& archive) {
  std::int32_t scenes = 0;
  std::int32_t pending = 0;
  archive.Transfer(scenes);
  // On loading, a count other than zero is an error; the health test below then skips the second
  // word and the result is false.
  if (archive.IsLoading() && archive.IsHealthy() && scenes != 0) archive.CountError();
  if (archive.IsHealthy()) archive.Transfer(pending);
  if (archive.IsLoading() && archive.IsHealthy() && pending != 0) archive.CountError();
  return archive.IsHealthy();
}

CRecordingSceneRequests& GetHeadlessSceneRequests() {
  static CRecordingSceneRequests recorder;
  return recorder;
}

ISimSceneRequests& GetSimSceneRequests() {
  ISimSceneRequests* r = InstalledSceneRequests();
  return r != nullptr ? *r : GetHeadlessSceneRequests();
}

ISimSceneRequests* SetSimSceneRequests(ISimSceneRequests* requests) {
  ISimSceneRequests* previous = InstalledSceneRequests();
  InstalledSceneRequests() = requests;
  return previous;
}
