// The gate in front of the in-game edit: while the game's records may still be updated, the
// player is asked (message 17879) before the first edit; a yes marks the game as edited
// before the edit opens (records and achievements stop counting for it), a no leaves it as
// it was.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kGameEditQuestionMsg = 17879;

// True when the edit may open: at once when the records are no longer updated, else after a
// yes to the question, which sets the game state's edited mark.
bool ConfirmGameEdit();
