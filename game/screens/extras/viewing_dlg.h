// CViewingDlg: the gallery's viewing menu. "Movie" runs the movie viewer, "Events" the event
// viewer and "Music" the music room, after a scan of the downloadable content for music on a
// job thread (the start-up root shows its busy state meanwhile); back or a right release
// (option 43) closes it. A right release during the scan does nothing.
//
// The menu opens its dialogs and runs the scan through ViewingMenuOpeners, which the program
// fills (tests record them).
#pragma once

#include <cstdint>
#include <functional>

#include "game/screens/extras/viewing_menu_layout.h"
#include "game/ui/dialogs/fade_dialog_base.h"
#include "lib/owinsys/system/job_thread.h"

namespace viewing_menu {
inline constexpr std::int32_t kTitleImage = 31421;
inline constexpr std::int32_t kIdleGuide = 19782;
inline constexpr std::int32_t kGuides[4] = {19757, 19957, 19679, 19782};
// The scan job's priority index and stack.
inline constexpr std::int32_t kScanPriority = 3;
inline constexpr std::size_t kScanStack = 32 * 1024;
// The start-up root's busy animation during the scan.
inline constexpr std::int32_t kBusyAnimation = 0;

enum class ScanState : std::int32_t { kIdle = 0, kRequested = 1, kRunning = 2, kFinished = 3 };
}  // namespace viewing_menu

struct ViewingMenuOpeners {
  std::function<void()> movies;
  std::function<void()> events;
  // Empties the content music list.
  std::function<void()> clearContentMusic;
  // Fills the content music list; runs on the scan's job thread. Null: nothing to scan.
  CJobThread::Job scanContentMusic = nullptr;
  // The music room over the content music list, with the music to resume after it.
  std::function<void(std::int32_t resumeMusic)> musicRoom;
  // The music playing now (the one the room resumes).
  std::function<std::int32_t()> currentMusic;
};

class CViewingDlg final : public fade_dialog_base {
 public:
  explicit CViewingDlg(ViewingMenuOpeners openers);

  std::int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(std::int32_t id) const override {
    return id == -1 || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  void Update() override;
  // Ignored while a scan is under way; else the dialogs' cancel (option 43).
  void OnRButtonUp(const input_event& event) override;

  viewing_menu::ScanState GetScanState() const { return scan_; }
  const ExtrasMenuWidgets& Widgets() const { return widgets_; }

 private:
  void OnClick(std::int32_t index);
  void ShowGuide(std::int32_t message);
  void StepScan();
  void SetMenuShown(bool shown);

  ViewingMenuOpeners openers_;
  ExtrasMenuWidgets widgets_;
  CJobThread job_;
  bool jobMade_ = false;
  bool built_ = false;
  bool guideShown_ = false;
  viewing_menu::ScanState scan_ = viewing_menu::ScanState::kIdle;
};
