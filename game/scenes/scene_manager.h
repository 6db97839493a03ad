// CSceneManager: the scene and input manager. It owns the scene table (one pre-built scene
// per type, built on the first ResetInputState), keeps the stack of scenes with the current
// scene on top, queues scene requests and carries out one per update, holds the toolkit's
// root widget, the input state and the redraw request, and saves and restores its stack
// with a game. Everything runs on the main thread, except reading a save's section, which
// the loader thread may do while the main thread leaves the stack alone (see Serialize).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "game/ai/plan/ai_turn_sequencer.h"
#include "game/core/scene_types.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/scene_manager_hook.h"

class CArchive;
class widget;

// What a queued request does when the manager carries it out.
enum class SceneRequestOp : int32_t {
  // Set: the scene replaces the top scene (which gets OnSuspend and OnLeave).
  Set = 0,
  // Push: the scene gets OnEnter, the old top OnSuspend, the scene OnActivate.
  Push = 1,
  // Pop: the scene (when it is still the top) gets OnSuspend and OnLeave, the scene below
  // it OnActivate.
  Pop = 2,
  // Change: the stack is cleared (the top gets OnSuspend, every scene OnLeave, top first),
  // then the scene is pushed.
  Change = 3,
  // Restore: the stack is cleared as by a change and rebuilt from a loaded save's section;
  // its saved requests are queued after. Never written to a save.
  Restore = 4,
};

struct SceneRequest {
  SceneRequestOp op = SceneRequestOp::Push;
  CGameScene* scene = nullptr;  // null only for a restore
};

class CSceneManager {
 public:
  // Makes the scene of a type, or null for a type without one.
  using SceneFactory = std::unique_ptr<CGameScene> (*)(int32_t type);

  static constexpr int32_t kKeyCount = 256;
  // A saved section's request count is refused beyond this many.
  static constexpr int32_t kMaxSavedRequests = 256;

  // The program's scene manager, over the game's scene table.
  static CSceneManager& Instance();

  explicit CSceneManager(SceneFactory factory);
  ~CSceneManager();
  CSceneManager(const CSceneManager&) = delete;
  CSceneManager& operator=(const CSceneManager&) = delete;

  // ---- Input state and the scene table ---------------------------------------------------
  // Clears the key states and the mouse position, takes the screen size from od3d_config,
  // and on the first call (after construction or Shutdown) builds the scene table.
  void ResetInputState();
  uint8_t GetKeyState(int32_t key) const;
  int32_t GetMouseX() const { return m_mouse_x; }
  int32_t GetMouseY() const { return m_mouse_y; }
  int32_t GetScreenWidth() const { return m_screen_width; }
  int32_t GetScreenHeight() const { return m_screen_height; }
  bool IsSceneTableBuilt() const { return m_table_built; }
  // The pre-built scene of a type; null for a type without one or before the table exists.
  CGameScene* GetScene(int32_t type) const;

  // ---- The stack --------------------------------------------------------------------------
  // The top scene; null before the first scene.
  CGameScene* GetCurrentScene() const;
  int32_t GetStackDepth() const { return int32_t(m_stack.size()); }
  // The scene at a stack position, 0 being the bottom; null outside the stack.
  CGameScene* GetStackScene(int32_t index) const;
  // A restored window or device refreshes the map stage unless the current scene shows
  // none (scene_type::SkipsStageRefresh); also without a current scene.
  bool IsStageRefreshWanted() const;

  // ---- Requests (carried out by Update, one per update) -----------------------------------
  // Each takes the pre-built scene of the type, hands it the argument bytes, queues the
  // request and returns the scene; a type without a scene gives null and queues nothing.
  CGameScene* SetNextScene(int32_t type, std::span<const uint8_t> arguments = {});
  CGameScene* PushScene(int32_t type, std::span<const uint8_t> arguments = {});
  CGameScene* PushSceneByType(int32_t type) { return PushScene(type); }
  // Drops every queued request first.
  CGameScene* ChangeScene(int32_t type, std::span<const uint8_t> arguments = {});
  // Queues the pop of the current scene; false (nothing queued) without one.
  bool PopScene();
  bool EndScene() { return PopScene(); }
  bool ReturnToPreviousScene() { return PopScene(); }
  int32_t GetPendingRequestCount() const { return int32_t(m_requests.size()); }
  const std::deque<SceneRequest>& GetPendingRequests() const { return m_requests; }

  // ---- The frame --------------------------------------------------------------------------
  // One step of the game: the hooks and the scene in the order ISceneManagerHook gives.
  void Update();
  // The services of a frame nested inside a running update (a wait, a long step): the root
  // swap, the image release, the modal-closed pass and the UI timers. It never runs a
  // scene's update, never carries out a queued request (the scene whose update is on the
  // stack must stay) and never steps the AI turn sequencer.
  void UpdateNested();
  // The current scene's own drawing.
  void Draw();
  // Whether what Draw shows may have changed since the last call: a request was carried out
  // (the stack, so the current scene, changed) or the manager was shut down. A scene whose
  // own drawing changes while it stays current asks for a redraw instead.
  bool TakeDrawingChanged();
  bool IsModalOpen() const;
  // True while the current scene's update runs (a modal loop opened from it runs nested
  // frames).
  bool IsInSceneUpdate() const { return m_scene_update_depth > 0; }
  // A modal window closed: the next update without a modal window runs OnModalClosed.
  void NotifyModalClosed() { m_modal_closed = true; }
  // A frame is drawn at the next step, even while the game loop is behind: what a scene
  // draws changed.
  void RequestRedraw() { m_redraw_request = true; }
  bool TakeRedrawRequest();

  // ---- The toolkit's root widget ----------------------------------------------------------
  // Stores root as the root the next update installs, unless it is already the active top
  // widget.
  void SetRootWidget(widget* root);
  void SetUiRoot(widget* root) { SetRootWidget(root); }
  // The root the UI has, or the one it gets at the next update.
  widget* GetUiRoot() const { return m_root_pending ? m_pending_root : m_root; }

  // ---- Hooks ------------------------------------------------------------------------------
  // The manager's own hook comes first: it steps the AI turn sequencer.
  void AddHook(ISceneManagerHook* hook);
  void RemoveHook(ISceneManagerHook* hook);

  // ---- The strategy turns -----------------------------------------------------------------
  // The one sequencer of the month's strategy turns; every update steps it once, after the
  // scene's update and the queued request.
  CAiTurnSequencer& GetAiTurnSequencer() { return m_ai_turn_sequencer; }

  // ---- The saved section ------------------------------------------------------------------
  // Writes the stack and the queued requests, or reads them into the loaded stack (see the
  // layout in scene_manager_section.cpp). Reading fills the table scenes' records and
  // touches nothing of the live stack; RestoreLoadedStack then installs it. True when the
  // archive counted no error; a failed read keeps nothing loaded.
  bool Serialize(CArchive& archive);
  bool HasLoadedStack() const { return m_has_loaded_stack; }
  int32_t GetLoadedStackDepth() const { return int32_t(m_loaded_stack.size()); }
  // Drops the queued requests and queues the restore of the loaded stack; false without one.
  bool RestoreLoadedStack();
  // Forgets the loaded stack; its scenes lose their loaded mark.
  void DiscardLoadedStack();

  // Leaves every scene without calling its slots, drops the requests, the loaded stack and
  // the roots, tells the hooks to shut the widgets down and deletes the scene table; the
  // next ResetInputState builds it again.
  void Shutdown();

 private:
  // Steps the sequencer at the hooks' sequencer step; a modal window raised for a corps of
  // the player's clan keeps it waiting.
  class AiTurnHook final : public ISceneManagerHook {
   public:
    explicit AiTurnHook(CSceneManager& manager) : manager_(manager) {}
    void StepAiTurnSequencer() override {
      CAiTurnSequencer& sequencer = manager_.m_ai_turn_sequencer;
      sequencer.AiTurnSequencerStep(sequencer.WaitsOnModal() && manager_.IsModalOpen());
    }

   private:
    CSceneManager& manager_;
  };

  struct SavedRequest {
    SceneRequestOp op;
    int32_t type;
  };

  CGameScene* Queue(SceneRequestOp op, int32_t type, std::span<const uint8_t> arguments);
  void CarryOut(const SceneRequest& request);
  void InstallPendingRoot(const std::vector<ISceneManagerHook*>& hooks);
  void FinishFrame(const std::vector<ISceneManagerHook*>& hooks);
  void PushOnStack(CGameScene* scene);
  void PopTop();
  void ClearStack();
  void Restore();
  bool IsOnStack(const CGameScene* scene) const;
  bool ReadSection(CArchive& archive);
  void WriteSection(CArchive& archive);
  // Whether a restore of the loaded stack waits in the queue.
  bool HasPendingRestore() const;

  SceneFactory m_factory;
  std::array<std::unique_ptr<CGameScene>, scene_type::kCount> m_table;
  bool m_table_built = false;
  std::vector<CGameScene*> m_stack;
  std::deque<SceneRequest> m_requests;
  std::vector<ISceneManagerHook*> m_hooks;
  CAiTurnSequencer m_ai_turn_sequencer;
  AiTurnHook m_ai_turn_hook{*this};

  std::array<uint8_t, kKeyCount> m_key_states{};
  int32_t m_mouse_x = 0;
  int32_t m_mouse_y = 0;
  int32_t m_screen_width = 0;
  int32_t m_screen_height = 0;

  widget* m_root = nullptr;
  widget* m_pending_root = nullptr;
  bool m_root_pending = false;
  bool m_modal_closed = false;
  int32_t m_scene_update_depth = 0;
  bool m_redraw_request = false;
  // Nothing was drawn yet.
  bool m_drawing_changed = true;

  bool m_has_loaded_stack = false;
  std::vector<CGameScene*> m_loaded_stack;
  std::vector<SavedRequest> m_loaded_requests;
};
