// What the in-game system menu asks of the program beyond the toolkit: the screens it opens
// that live elsewhere (the save and load screens, the options dialog, the play records, the
// version dialog) and the steps of the return to the main menu that belong to the
// application (the fade, the scene change). The program installs its answer at start-up;
// until then, and in tests, CSystemMenuRecorder writes each request into its journal. The
// program's answer runs the save and load screens, the play configuration (mode 1), the play
// records and the version dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ISystemMenuServices {
 public:
  // ---- the screens the menu runs modally ---------------------------------------------------
  virtual void RunSaveScreen() = 0;
  // True when a game was loaded (the menu then closes).
  virtual bool RunLoadScreen() = 0;
  // The options dialog on a copy of the current options.
  virtual void RunOptionsDialog() = 0;
  virtual void RunPlayRecords() = 0;
  virtual void RunVersionInfo() = 0;

  // ---- the return to the main menu, in the order the menu calls them ----------------------
  // Returns once the world's background save requests are done.
  virtual void WaitWorkerRequests() = 0;
  virtual void SaveSystemConfig() = 0;
  virtual void FinishPendingSave() = 0;
  // A fade of the screen to the palette colour; with wait it returns when it has ended.
  virtual void StartFade(std::int32_t colour, float seconds, bool wait) = 0;
  virtual void StopSoundEffects() = 0;
  virtual void StopSoundStreams() = 0;
  // Requests the scene; the type of the scene object it gave, -1 for none.
  virtual std::int32_t ChangeScene(std::int32_t type) = 0;
  // The sequence state of the scene ChangeScene gave.
  virtual void SetSceneState(std::int32_t state) = 0;

 protected:
  ~ISystemMenuServices() = default;
};

// Records every request as one line of its journal ("save screen", "fade 34 0.35 wait",
// "change scene 2", ...); the load screen answers load_answer, ChangeScene the type asked.
class CSystemMenuRecorder final : public ISystemMenuServices {
 public:
  void RunSaveScreen() override { journal.emplace_back("save screen"); }
  bool RunLoadScreen() override {
    journal.emplace_back("load screen");
    return load_answer;
  }
  void RunOptionsDialog() override { journal.emplace_back("options"); }
  void RunPlayRecords() override { journal.emplace_back("play records"); }
  void RunVersionInfo() override { journal.emplace_back("version info"); }
  void WaitWorkerRequests() override { journal.emplace_back("WaitWorkerRequests"); }
  void SaveSystemConfig() override { journal.emplace_back("SystemSave"); }
  void FinishPendingSave() override { journal.emplace_back("FinishPendingSave"); }
  void StartFade(std::int32_t colour, float seconds, bool wait) override;
  void StopSoundEffects() override { journal.emplace_back("StopSoundEffects"); }
  void StopSoundStreams() override { journal.emplace_back("StopSoundStreams"); }
  std::int32_t ChangeScene(std::int32_t type) override;
  void SetSceneState(std::int32_t state) override;

  bool load_answer = false;
  std::vector<std::string> journal;
};

// Installs the answers (null: the recorder); returns the previous ones (null for the
// recorder).
ISystemMenuServices* SetSystemMenuServices(ISystemMenuServices* services);
ISystemMenuServices& GetSystemMenuServices();
CSystemMenuRecorder& GetSystemMenuRecorder();
