// CVariousSettingMenuDlg: the title's settings menu. "Options" runs the settings dialog,
// "Change BGM" the music assignment and "Gallery" the viewing menu; back (or a right release)
// closes it with result 1. The scene of the settings runs it again until it reports 1.
//
// The menu opens its dialogs through SettingsMenuOpeners, which the program fills (tests
// record them).
#pragma once

#include <cstdint>
#include <functional>

#include "game/screens/extras/viewing_menu_layout.h"
#include "game/ui/dialogs/fade_dialog_base.h"

namespace settings_menu {
inline constexpr std::int32_t kTitleImage = 31420;
inline constexpr std::int32_t kBackResult = 1;
inline constexpr std::int32_t kIdleGuide = 17388;
// The guide texts of the items and of back.
inline constexpr std::int32_t kGuides[4] = {19575, 19576, 19756, 17388};
// The settings dialog's mode when the title opens it.
inline constexpr std::int32_t kOptionsMode = 0;
}  // namespace settings_menu

// What the settings dialog reports: its result code, and whether it changed the display size.
struct SettingsOptionsOutcome {
  std::int32_t result = 0;
  bool displayChanged = false;
};

struct SettingsMenuOpeners {
  // The settings dialog on a copy of the active options, committing it on a decide.
  std::function<SettingsOptionsOutcome()> options;
  // The music assignment; its closing flag.
  std::function<std::int32_t()> changeBgm;
  // The viewing menu.
  std::function<void()> gallery;
};

// The program-wide flag the title sequence reads to rebuild its start-up root after the
// display size changed in the settings; the read clears it.
void SetSettingsDisplayChanged();
bool TakeSettingsDisplayChanged();

class CVariousSettingMenuDlg final : public fade_dialog_base {
 public:
  explicit CVariousSettingMenuDlg(SettingsMenuOpeners openers);

  std::int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(std::int32_t id) const override {
    return id == -1 || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  void Update() override;
  // Result 1, then the dialogs' cancel (with option 43 on it closes the menu).
  void OnRButtonUp(const input_event& event) override;

  // Centres the menu and its back button again on the current screen.
  void Relayout();

  std::int32_t GetResult() const { return result_; }
  const ExtrasMenuWidgets& Widgets() const { return widgets_; }

 private:
  void OnClick(std::int32_t index);
  void ShowGuide(std::int32_t message);

  SettingsMenuOpeners openers_;
  ExtrasMenuWidgets widgets_;
  bool built_ = false;
  bool guideShown_ = false;
  std::int32_t result_ = 0;
};
