// CBoxScript: answers the game's first boxes from a script, for maintainers who measure or
// look at a game past its start menu without a player (scripts/idle-cpu, HZ_BOX_SCRIPT).
//
// The script's entries, separated by ';', answer the boxes in turn: the title is passed
// without showing (taking no entry); the start-up screen's panels take their first item whose
// name holds the entry (the empty entry: the first item; the start menu's items, the scenario
// list's titles, the clan choice's clans, the confirmation's decide, the load screen's shown
// rows by their save file's name); the new game's settings and difficulty pages are
// confirmed as they stand, taking no entry; a question box takes "Yes" or "No" as its
// answer; any other message box is closed as by a click, and the command
// phase waiting for the player's commands is ended as by its end key. A first-time help page
// is closed as by its close button whenever one opens in a scripted game, also after the
// script is spent, taking no entry (a new player's configuration shows them: the script's
// meaning and the place it ends at do not depend on which pages were read), with the log line
// "box script: help page N closed". The first start's settings page is decided as it stands
// (the log line "box script: first-boot settings decided"), taking no entry, so that a fresh
// home reaches the title as one that has started before. Once the script is spent
// the boxes wait for the player, and the log tells the first state the game then stands in:
// "box script: a box waits" (a message box is open), "box script: the command phase waits"
// (the command phase's screen takes the player's commands) or "box script: on the map, time
// running" (the real-time month, no box over the map). An entry that no item holds ends the
// script there, with a log line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CBoxScript {
 public:
  // No script: every box waits for the player.
  CBoxScript() = default;
  explicit CBoxScript(std::string_view script);

  bool IsActive() const { return active_; }
  // Whether the title is passed without showing (an entry is left; it takes none).
  bool TakeTitle();
  // Once a frame: an open message box, else a command phase waiting for the player, takes
  // the next entry; once the script is spent, the state the game stands in is told once.
  void Step();

 private:
  // The next entry taken; the script's end is logged when it was the last one.
  std::string TakeEntry();
  // The start-up screen's panel that takes a choice (the start menu, the scenario list, the
  // clan choice, the confirmation) chooses the entry's item; true when one was there.
  bool ChooseStartupPanelEntry();
  // A help page on top is closed; true when one was.
  bool CloseHelpPage();
  // The first start's settings page on top is decided; true when it was.
  bool DecideFirstBootSettings();

  std::vector<std::string> entries_;
  std::size_t next_ = 0;
  // A script was given and the state the game stands in after it is not told yet.
  bool active_ = false;
  // A script was given: help pages are closed.
  bool scripted_ = false;
};
