// Test doubles of the scene tests: a scene that logs its slots, a factory of them, and a
// hook that logs its calls into the same log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/core/scene_types.h"
#include "game/save/archive.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/scene_manager_hook.h"

namespace scene_test {

// The shared log: "type:slot" for the scenes, "hook:call" for the hooks.
inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

inline std::string Joined() {
  std::string text;
  for (const std::string& line : Log()) text += (text.empty() ? "" : " ") + line;
  return text;
}

// Logs enter, activate, suspend and leave (and its updates when asked). Its own state is a
// value that an entry resets unless the scene was restored from a save; its record adds
// the value after the base record.
class LoggingScene : public CGameScene {
 public:
  explicit LoggingScene(int32_t type) : CGameScene(type) {}
  void OnEnter() override {
    CGameScene::OnEnter();
    Add("enter");
    if (!IsLoaded()) value = 0;
  }
  void OnActivate() override { Add("activate"); }
  void Update() override {
    if (logUpdates) Add("update");
  }
  void OnSuspend() override { Add("suspend"); }
  void OnLeave() override {
    CGameScene::OnLeave();
    Add("leave");
  }
  void Draw() override { ++draws; }
  bool Serialize(CArchive& archive) override {
    if (!CGameScene::Serialize(archive)) return false;
    archive.Transfer(value);
    return archive.IsHealthy();
  }

  int32_t value = 0;
  int32_t draws = 0;
  bool logUpdates = false;

 private:
  void Add(const char* slot) { Log().push_back(std::to_string(GetType()) + ":" + slot); }
};

// A logging scene for every type but kReserved14, which has none.
inline std::unique_ptr<CGameScene> MakeLoggingScene(int32_t type) {
  if (type == scene_type::kReserved14) return nullptr;
  return std::make_unique<LoggingScene>(type);
}

class LoggingHook : public ISceneManagerHook {
 public:
  void InstallRootWidget(widget* newRoot, widget* oldRoot) override {
    Log().push_back("hook:root");
    installed.push_back({newRoot, oldRoot});
  }
  widget* GetActiveTopWidget() override { return activeTop; }
  bool IsModalOpen() override {
    if (logModalTests) Log().push_back("hook:modal?");
    return modalOpen;
  }
  void StepAiTurnSequencer() override { Log().push_back("hook:ai"); }
  void ReleaseUnusedImages() override { Log().push_back("hook:images"); }
  void OnModalClosed() override { Log().push_back("hook:modal-closed"); }
  void TickUiTimers() override { Log().push_back("hook:timers"); }
  void ShutdownWidgets() override { Log().push_back("hook:shutdown"); }

  struct Swap {
    widget* newRoot;
    widget* oldRoot;
  };
  std::vector<Swap> installed;
  widget* activeTop = nullptr;
  bool modalOpen = false;
  bool logModalTests = true;
};

}  // namespace scene_test
