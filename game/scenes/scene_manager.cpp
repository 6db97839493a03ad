// CSceneManager: the scene table, the stack, the requests and the per-frame update.
#include "game/scenes/scene_manager.h"

#include <algorithm>

#include "game/scenes/scene_manager_hook.h"
#include "game/scenes/scene_table.h"
#include "lib/owinsys/app/config.h"

// Runs the game's scenes as a stack, one frame at a time. Scene switches are queued, and Update
// carries out the oldest one after the current scene's own update has returned. The table built by
// ResetInputState owns the scenes, while the stack and the requests hold plain pointers into it,
// so both must be emptied before the table is. Hooks supply the modal state, the widget work and
// the step of the turn sequencer.
CSceneManager& CSceneManager::Instance() {
  static CSceneManager manager(&CreateTableScene);
  return manager;
}

CSceneManager::CSceneManager(SceneFactory factory) : m_factory(factory) {
  m_hooks.push_back(&m_ai_turn_hook);
}

CSceneManager::~CSceneManager() = default;

// ---- Input state and the scene table ------------------------------------------------------

void CSceneManager::ResetInputState() {
  m_key_states.fill(0);
  m_mouse_x = 0;
  m_mouse_y = 0;
  const od3d_config& config = od3d_config::Instance();
  m_screen_width = config.width;
  m_screen_height = config.height;
  // Later calls refresh only the input state and screen size; rebuilding the table would free
  // scenes the stack still points to.
  if (m_table_built) return;
  for (int32_t type = 0; type < scene_type::kCount; ++type) {
    std::unique_ptr<CGameScene> scene = m_factory ? m_factory(type) : nullptr;
    // A scene sits at the index of its own type, which the saved section relies on.
    if (scene && scene->GetType() == type) m_table[size_t(type)] = std::move(scene);
  }
  m_table_built = true;
}

uint8_t CSceneManager::GetKeyState(int32_t key) const {
  return key >= 0 && key < kKeyCount ? m_key_states[size_t(key)] : 0;
}

CGameScene* CSceneManager::GetScene(int32_t type) const {
  return scene_type::IsValid(type) ? m_table[size_t(type)].get() : nullptr;
}

// ---- The stack -----------------------------------------------------------------------------

CGameScene* CSceneManager::GetCurrentScene() const {
  return m_stack.empty() ? nullptr : m_stack.back();
}

CGameScene* CSceneManager::GetStackScene(int32_t index) const {
  return index >= 0 && index < GetStackDepth() ? m_stack[size_t(index)] : nullptr;
}

bool CSceneManager::IsStageRefreshWanted() const {
  const CGameScene* current = GetCurrentScene();
  return current == nullptr || !scene_type::SkipsStageRefresh(current->GetType());
}

bool CSceneManager::IsOnStack(const CGameScene* scene) const {
  return std::find(m_stack.begin(), m_stack.end(), scene) != m_stack.end();
}

// ---- Requests ------------------------------------------------------------------------------

CGameScene* CSceneManager::Queue(SceneRequestOp op, int32_t type,
                                 std::span<const uint8_t> arguments) {
  CGameScene* scene = GetScene(type);
  if (scene == nullptr) return nullptr;
  // The arguments reach the scene now, not when the request is carried out, so a scene already on
  // the stack gets them even if its push is later dropped.
  scene->SetArguments(arguments);
  // Only earlier requests are dropped; those queued after the change still follow it.
  if (op == SceneRequestOp::Change) m_requests.clear();
  m_requests.push_back({op, scene});
  return scene;
}

CGameScene* CSceneManager::SetNextScene(int32_t type, std::span<const uint8_t> arguments) {
  return Queue(SceneRequestOp::Set, type, arguments);
}

CGameScene* CSceneManager::PushScene(int32_t type, std::span<const uint8_t> arguments) {
  return Queue(SceneRequestOp::Push, type, arguments);
}

CGameScene* CSceneManager::ChangeScene(int32_t type, std::span<const uint8_t> arguments) {
  return Queue(SceneRequestOp::Change, type, arguments);
}

// Two calls in one frame do not pop two scenes. With A below B, both requests name B; the first
// removes it, and the second finds A on top and does nothing.
bool CSceneManager::PopScene() {
  CGameScene* current = GetCurrentScene();
  if (current == nullptr) return false;
  // The request names the scene: when another scene is on top by the time it is carried
  // out, that one stays.
  m_requests.push_back({SceneRequestOp::Pop, current});
  return true;
}

void CSceneManager::PushOnStack(CGameScene* scene) {
  scene->OnEnter();
  // Must be read before the push_back, or it would return the new scene instead of the one being
  // covered.
  if (CGameScene* covered = GetCurrentScene()) covered->OnSuspend();
  m_stack.push_back(scene);
  scene->OnActivate();
}

// The stack must not be empty. The scene is still the current one during both calls, and the scene
// below is not activated here, because a set puts another on top at once.
void CSceneManager::PopTop() {
  CGameScene* top = m_stack.back();
  top->OnSuspend();
  top->OnLeave();
  m_stack.pop_back();
}

void CSceneManager::ClearStack() {
  if (m_stack.empty()) return;
  // Only the top needs suspending, since the scenes below were suspended when they were covered.
  m_stack.back()->OnSuspend();
  while (!m_stack.empty()) {
    CGameScene* scene = m_stack.back();
    // Removed before OnLeave, so a scene leaving here is no longer the current one, unlike in
    // PopTop.
    m_stack.pop_back();
    scene->OnLeave();
  }
}

// A scene that is on the stack already is never entered a second time: a set (other than
// of the top itself) or a push of it is dropped.
void CSceneManager::CarryOut(const SceneRequest& request) {
  // Raised before the checks below, so a dropped request also reports a change.
  m_drawing_changed = true;
  CGameScene* scene = request.scene;
  switch (request.op) {
    case SceneRequestOp::Set:
      // A set of the top scene itself passes and restarts it: suspend, leave, enter, activate.
      if (IsOnStack(scene) && scene != GetCurrentScene()) return;
      if (!m_stack.empty()) PopTop();
      // The scene below stays suspended, as it was under the old top.
      scene->OnEnter();
      m_stack.push_back(scene);
      scene->OnActivate();
      return;
    case SceneRequestOp::Push:
      if (!IsOnStack(scene)) PushOnStack(scene);
      return;
    case SceneRequestOp::Pop:
      if (m_stack.empty() || scene != GetCurrentScene()) return;
      PopTop();
      if (CGameScene* uncovered = GetCurrentScene()) uncovered->OnActivate();
      return;
    case SceneRequestOp::Change:
      // With the stack emptied first, a change to a scene already on it is not dropped; that scene
      // leaves and is entered anew.
      ClearStack();
      PushOnStack(scene);
      return;
    case SceneRequestOp::Restore:
      Restore();
      return;
  }
}

// ---- The frame -----------------------------------------------------------------------------

void CSceneManager::Update() {
  // The hooks may add or remove hooks while they run; each step walks the list as it was.
  const std::vector<ISceneManagerHook*> hooks = m_hooks;
  InstallPendingRoot(hooks);
  // A modal window holds back only the scene's update; the queued request and the hooks' steps
  // still run.
  if (!IsModalOpen()) {
    if (CGameScene* current = GetCurrentScene()) {
      ++m_scene_update_depth;
      current->RunFrame();
      --m_scene_update_depth;
    }
  }
  if (!m_requests.empty()) {
    // Copied and removed before it is carried out, because the scene calls made by CarryOut may
    // queue requests or clear the queue, which would invalidate a reference into it.
    const SceneRequest request = m_requests.front();
    m_requests.pop_front();
    CarryOut(request);
  }
  for (ISceneManagerHook* hook : hooks) hook->StepAiTurnSequencer();
  FinishFrame(hooks);
}

void CSceneManager::UpdateNested() {
  const std::vector<ISceneManagerHook*> hooks = m_hooks;
  InstallPendingRoot(hooks);
  FinishFrame(hooks);
}

void CSceneManager::InstallPendingRoot(const std::vector<ISceneManagerHook*>& hooks) {
  // A separate flag is needed because null is itself a root that can be asked for.
  if (!m_root_pending) return;
  widget* previous = m_root;
  m_root = m_pending_root;
  m_pending_root = nullptr;
  // The pending state is cleared before the hooks run, so a root that a hook asks for is kept for
  // the next installation.
  m_root_pending = false;
  if (m_root != previous)
    for (ISceneManagerHook* hook : hooks) hook->InstallRootWidget(m_root, previous);
}

void CSceneManager::FinishFrame(const std::vector<ISceneManagerHook*>& hooks) {
  for (ISceneManagerHook* hook : hooks) hook->ReleaseUnusedImages();
  // The notice waits while another modal window is still open. It is cleared before the hooks are
  // called, so a close reported during the pass gets a pass of its own later.
  if (m_modal_closed && !IsModalOpen()) {
    m_modal_closed = false;
    for (ISceneManagerHook* hook : hooks) hook->OnModalClosed();
  }
  for (ISceneManagerHook* hook : hooks) hook->TickUiTimers();
}

void CSceneManager::Draw() {
  if (CGameScene* current = GetCurrentScene()) current->Draw();
}

bool CSceneManager::IsModalOpen() const {
  return std::any_of(m_hooks.begin(), m_hooks.end(),
                     [](ISceneManagerHook* hook) { return hook->IsModalOpen(); });
}

bool CSceneManager::TakeDrawingChanged() {
  const bool changed = m_drawing_changed;
  m_drawing_changed = false;
  return changed;
}

bool CSceneManager::TakeRedrawRequest() {
  const bool requested = m_redraw_request;
  m_redraw_request = false;
  return requested;
}

// ---- Root widget and hooks -----------------------------------------------------------------

void CSceneManager::SetRootWidget(widget* root) {
  for (ISceneManagerHook* hook : m_hooks) {
    // Only the first hook that reports a top widget decides.
    if (widget* top = hook->GetActiveTopWidget()) {
      if (top == root) return;
      break;
    }
  }
  m_pending_root = root;
  m_root_pending = true;
}

// Null and repeated hooks are ignored, so a hook is listed, and called in each step, at most once.
void CSceneManager::AddHook(ISceneManagerHook* hook) {
  if (hook != nullptr && std::find(m_hooks.begin(), m_hooks.end(), hook) == m_hooks.end())
    m_hooks.push_back(hook);
}

void CSceneManager::RemoveHook(ISceneManagerHook* hook) {
  m_hooks.erase(std::remove(m_hooks.begin(), m_hooks.end(), hook), m_hooks.end());
}

// ---- Shutdown ------------------------------------------------------------------------------

void CSceneManager::Shutdown() {
  // A root asked for but not yet put in place belongs to no one else: once installed, the
  // hooks free it with the rest of the widgets.
  InstallPendingRoot(m_hooks);
  m_requests.clear();
  m_stack.clear();
  m_has_loaded_stack = false;
  m_loaded_stack.clear();
  m_loaded_requests.clear();
  m_root = nullptr;
  m_pending_root = nullptr;
  m_root_pending = false;
  m_modal_closed = false;
  m_redraw_request = false;
  m_drawing_changed = true;
  // The list is taken over before the widgets go down, leaving only the manager's own hook
  // registered; other hooks must be added again after a shutdown.
  const std::vector<ISceneManagerHook*> hooks = std::move(m_hooks);
  m_hooks.assign(1, &m_ai_turn_hook);
  m_ai_turn_sequencer.Reset();
  // Widgets go before scenes because a widget's destructor may still call its scene, as the photo
  // pages do with ForgetPage.
  for (ISceneManagerHook* hook : hooks) hook->ShutdownWidgets();
  for (std::unique_ptr<CGameScene>& scene : m_table) scene.reset();
  // Lets the next ResetInputState build the table again.
  m_table_built = false;
}
