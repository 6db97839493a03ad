// CSceneManager: its section of a save, and the restore of a loaded stack.
//
// The section, written after the world body (little-endian, as every field of the archive):
//   int32   N, the number of scenes on the stack (0..27)
//   N times, from the bottom of the stack to the top:
//     int32   the scene's type (0..26)
//     bytes   the scene's record (CGameScene::Serialize: int32 type id, int32 frame count,
//             uint8 delete-when-popped; then whatever the scene's own class adds)
//   int32   M, the number of queued scene requests (0..256; 0 = none)
//   M times, in queue order:
//     int32   the request's op (0 set, 1 push, 2 pop, 3 change)
//     int32   the type of the scene it names (0..26)
//
// Reading fills the records of the table's scenes (each is then marked loaded, so that
// entering it again does not reset it) and keeps the stack and the requests aside until
// RestoreLoadedStack. A section is refused (an archive error, nothing kept, no scene left
// marked loaded) for a count out of range or beyond the bytes left, a type without a
// scene, a scene twice on the stack, a scene that is on the live stack (its record cannot
// be replaced while it runs), a record its scene refuses, or an unknown op.
#include <algorithm>

#include "game/save/archive.h"
#include "game/scenes/scene_manager.h"
#include "game/world/record_transfer.h"

namespace {

// The least bytes of one stack entry (type, then the base record) and of one request.
constexpr int32_t kSceneEntryMinBytes = 4 + 4 + 4 + 1;
constexpr int32_t kSceneRequestBytes = 4 + 4;

}  // namespace

bool CSceneManager::Serialize(CArchive& archive) {
  if (!archive.IsLoading()) {
    WriteSection(archive);
    return archive.IsHealthy();
  }
  DiscardLoadedStack();
  return ReadSection(archive);
}

void CSceneManager::WriteSection(CArchive& archive) {
  // While a loaded stack waits for its restore, it is the game's stack: a save taken before
  // the next update writes it and its requests behind those queued meanwhile, as the
  // restore will leave them. The restore request itself is not part of the game's state.
  const bool restoring = m_has_loaded_stack && HasPendingRestore();
  const std::vector<CGameScene*>& stack = restoring ? m_loaded_stack : m_stack;
  int32_t count = int32_t(stack.size());
  archive.Transfer(count);
  for (CGameScene* scene : stack) {
    int32_t type = scene->GetType();
    archive.Transfer(type);
    scene->Serialize(archive);
  }
  int32_t requests =
      int32_t(std::count_if(m_requests.begin(), m_requests.end(),
                            [](const SceneRequest& r) { return r.op != SceneRequestOp::Restore; }));
  if (restoring) requests += int32_t(m_loaded_requests.size());
  archive.Transfer(requests);
  for (const SceneRequest& request : m_requests) {
    if (request.op == SceneRequestOp::Restore) continue;
    int32_t op = int32_t(request.op);
    int32_t type = request.scene->GetType();
    archive.Transfer(op);
    archive.Transfer(type);
  }
  if (!restoring) return;
  for (const SavedRequest& request : m_loaded_requests) {
    int32_t op = int32_t(request.op);
    int32_t type = request.type;
    archive.Transfer(op);
    archive.Transfer(type);
  }
}

bool CSceneManager::HasPendingRestore() const {
  return std::any_of(m_requests.begin(), m_requests.end(),
                     [](const SceneRequest& r) { return r.op == SceneRequestOp::Restore; });
}

bool CSceneManager::ReadSection(CArchive& archive) {
  std::vector<CGameScene*> stack;
  std::vector<SavedRequest> requests;
  auto refuse = [&]() {
    if (archive.IsHealthy()) archive.CountError();
    for (CGameScene* scene : stack) scene->SetLoaded(false);
    return false;
  };
  const int32_t count = TransferBoundedCount(archive, 0, scene_type::kCount, kSceneEntryMinBytes);
  if (count < 0) return refuse();
  for (int32_t i = 0; i < count; ++i) {
    int32_t type = -1;
    archive.Transfer(type);
    CGameScene* scene = archive.IsHealthy() ? GetScene(type) : nullptr;
    if (scene == nullptr || IsOnStack(scene) ||
        std::find(stack.begin(), stack.end(), scene) != stack.end())
      return refuse();
    stack.push_back(scene);
    if (!scene->Serialize(archive)) return refuse();
  }
  const int32_t requestCount =
      TransferBoundedCount(archive, 0, kMaxSavedRequests, kSceneRequestBytes);
  if (requestCount < 0) return refuse();
  for (int32_t i = 0; i < requestCount; ++i) {
    int32_t op = -1;
    int32_t type = -1;
    archive.Transfer(op);
    archive.Transfer(type);
    if (!archive.IsHealthy() || op < int32_t(SceneRequestOp::Set) ||
        op > int32_t(SceneRequestOp::Change) || GetScene(type) == nullptr)
      return refuse();
    requests.push_back({SceneRequestOp(op), type});
  }
  m_loaded_stack = std::move(stack);
  m_loaded_requests = std::move(requests);
  m_has_loaded_stack = true;
  return true;
}

bool CSceneManager::RestoreLoadedStack() {
  if (!m_has_loaded_stack) return false;
  m_requests.clear();
  m_requests.push_back({SceneRequestOp::Restore, nullptr});
  return true;
}

void CSceneManager::DiscardLoadedStack() {
  for (CGameScene* scene : m_loaded_stack)
    if (!IsOnStack(scene)) scene->SetLoaded(false);
  m_loaded_stack.clear();
  m_loaded_requests.clear();
  m_has_loaded_stack = false;
}

// Carried out by Update: the live stack leaves, the loaded scenes are pushed from the
// bottom (each keeps its loaded mark through OnEnter), then their saved requests queue up
// behind whatever was queued meanwhile.
void CSceneManager::Restore() {
  if (!m_has_loaded_stack) return;
  const std::vector<CGameScene*> stack = std::move(m_loaded_stack);
  const std::vector<SavedRequest> requests = std::move(m_loaded_requests);
  m_loaded_stack.clear();
  m_loaded_requests.clear();
  m_has_loaded_stack = false;
  ClearStack();
  for (CGameScene* scene : stack) PushOnStack(scene);
  for (const SavedRequest& request : requests)
    m_requests.push_back({request.op, GetScene(request.type)});
}
