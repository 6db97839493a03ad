// The strategy screens' shortcut keys: the key-down handler every map screen of the command
// phase, the time-running month and the command panels falls back to. The digits jump to the
// player's bookmarked map objects, Home to the player corps' headquarters; the period, slash
// and extra backslash keys set the game speed outside the command phase; F1 opens the help
// browser; Esc, F8 and F7 do what the common bar's function, list and quest buttons do, while
// those buttons can be used.
//
// The dialogs the keys open go through IShortcutDialogs (the program's answers by default),
// so that the handler runs alike in the program and over test doubles.
#pragma once

#include <array>
#include <cstdint>

struct input_event;

namespace shortcut_keys {
inline constexpr std::uint32_t kHomeKey = 36;
inline constexpr std::uint32_t kHelpKey = 112;      // F1
inline constexpr std::uint32_t kCloseKey = 27;      // Esc
inline constexpr std::uint32_t kDataListKey = 119;  // F8
inline constexpr std::uint32_t kQuestKey = 118;     // F7
inline constexpr std::int32_t kJumpSound = 39;
inline constexpr std::int32_t kHelpSound = 61;
inline constexpr std::int32_t kSoundMode = 3;
}  // namespace shortcut_keys

// A game-speed key and the speed it sets.
struct SpeedKeyRow {
  std::uint32_t key;
  std::int32_t speed;
};
inline constexpr std::array<SpeedKeyRow, 3> kSpeedKeys = {{
    {190, 1},  // period
    {191, 2},  // slash
    {226, 3},  // the extra backslash key
}};

// What the keys open.
class IShortcutDialogs {
 public:
  // The help browser with its default tab set, modal.
  virtual void RunHelp() = 0;
  // The system menu, modal: true when the player chose there to close the game.
  virtual bool RunCloseDialog() = 0;
  // The confirmed close: the background saves waited for, the job thread stopped, the
  // world's pending save released and the game window told to close.
  virtual void CloseGame() = 0;

 protected:
  ~IShortcutDialogs() = default;
};

// Installs the answers (null: the program's); returns the previous ones (null for the
// program's).
IShortcutDialogs* SetShortcutDialogs(IShortcutDialogs* dialogs);

// The default key-down operation of the strategy screens.
void HandleShortcutKey(const input_event& event);
