// What the scenes ask of the screens they make their roots: the strategy screen (type 213)
// of scene 6, the time-running screen (type 342) of scene 10, the field-battle screen (type
// 217) of scene 8, the start-up screen (type 354) the start menu's sub-scenes run on, the
// play-record list dialog and the two photo pages. A recorder answers headless and in tests: it
// counts each request and answers from its fields (no screen, the play-record dialog closed with
// result 1, no photo page). The program installs CProgramSceneScreens, which makes the screens that
// exist (the strategy screen, with the command phase's rows giving way to it, the start-up screen,
// the time-running screen and the field-battle screen) and answers the rest as the recorder does,
// so that both start-menu scenes end at once and the start menu comes back.
#pragma once

#include <cstdint>
#include <deque>

class CPhotoPostScene;
class IPhotoPage;
class widget;

namespace scene_screen {
inline constexpr std::int32_t kStrategyScreenType = 213;
inline constexpr std::int32_t kStartupScreenType = 354;
inline constexpr std::int32_t kProgressScreenType = 342;
inline constexpr std::int32_t kKaisenScreenType = 217;
// The play-record dialog's results the scene acts on: shown again in the same frame, or the
// scene ends. Any other result shows it again at the next frame.
inline constexpr std::int32_t kPlayRecordAgain = 0;
inline constexpr std::int32_t kPlayRecordClosed = 1;
}  // namespace scene_screen

class ISceneScreenSeams {
 public:
  // A new strategy screen, or null when none can be made; the caller makes it the root.
  virtual widget* CreateStrategyScreen() = 0;
  // A new start-up screen, or null; the caller makes it the root.
  virtual widget* CreateStartupScreen() = 0;
  // A new time-running screen, or null; the caller makes it the root.
  virtual widget* CreateProgressScreen() = 0;
  // A new field-battle screen (scene 8), or null; the caller makes it the root.
  virtual widget* CreateKaisenScreen() = 0;
  // Runs the play-record list dialog modally; its result.
  virtual std::int32_t RunPlayRecordDialog() = 0;
  // Page 0 or 1 of the photo-posting flow, a child of root owned by the scene, or null when
  // the page cannot be made. A page may set the scene's page index and done flag.
  virtual IPhotoPage* CreatePhotoPage(std::int32_t index, widget* root, CPhotoPostScene& owner) = 0;

 protected:
  ~ISceneScreenSeams() = default;
};

class CSceneScreenRecorder final : public ISceneScreenSeams {
 public:
  widget* CreateStrategyScreen() override;
  widget* CreateStartupScreen() override;
  widget* CreateProgressScreen() override;
  widget* CreateKaisenScreen() override;
  // The next scripted result, else closed_result.
  std::int32_t RunPlayRecordDialog() override;
  IPhotoPage* CreatePhotoPage(std::int32_t index, widget* root, CPhotoPostScene& owner) override;

  std::int32_t strategy_screens = 0;
  std::int32_t startup_screens = 0;
  std::int32_t progress_screens = 0;
  std::int32_t kaisen_screens = 0;
  std::int32_t play_record_dialogs = 0;
  std::int32_t photo_pages = 0;
  std::deque<std::int32_t> play_record_results;
  std::int32_t closed_result = scene_screen::kPlayRecordClosed;
};

// The program's answers: the strategy, start-up, time-running and field-battle screens, the
// play-record list and the photo pages.
class CProgramSceneScreens final : public ISceneScreenSeams {
 public:
  widget* CreateStrategyScreen() override;
  // A new CStartupScreen.
  widget* CreateStartupScreen() override;
  widget* CreateProgressScreen() override;
  widget* CreateKaisenScreen() override;
  // The play-record list (CPlayRecordDlg).
  std::int32_t RunPlayRecordDialog() override;
  // The browser and the photo page of the screenshot folder.
  IPhotoPage* CreatePhotoPage(std::int32_t index, widget* root, CPhotoPostScene& owner) override;
};
CProgramSceneScreens& GetProgramSceneScreens();

// Installs the answers (null: the process's recorder); returns the previous ones (null for
// the recorder).
ISceneScreenSeams* SetSceneScreenSeams(ISceneScreenSeams* seams);
ISceneScreenSeams& GetSceneScreenSeams();
CSceneScreenRecorder& GetSceneScreenRecorder();

// Makes a start-up screen the root unless the root is one already (the play-record and
// photo-posting scenes' activation); a screen that cannot be made leaves the root alone.
void EnsureStartupScreenRoot();
// Whether the UI's root (the one it has or gets at the next update) is a kind of the type.
bool IsUiRootOfKind(std::int32_t type);
