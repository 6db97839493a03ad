// The first-time help: the first time the player meets a feature, the game shows its help
// page once. The rule decides and marks, alike in a window and headless; the presentation
// shows the page (in a window as the image help dialog, headless its recorder notes it), so
// the read bits, and the rules that branch on them, are the same whatever draws the game.
#pragma once

#include <cstdint>

class widget;

// 1 when the page was shown, else 0. Nothing is shown (0) for a page without steps (outside
// 0..84, or one of the pages that have none), without a player clan (watch mode), while the
// tutorial runs, or when the page has been read. Otherwise its read bit is set in the active
// and the stored options, and then the presentation shows it, the owner (a screen part, or
// null) disabled meanwhile: a call made while the page stands (its frames run the game) finds
// it read and shows nothing.
std::int32_t ShowFirstTimeHelp(std::int32_t page, widget* owner = nullptr);
