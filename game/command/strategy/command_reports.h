// What the strategy commands' execution functions share when they tell the player about a
// result: the officer who speaks, the command sound, and the debug check that flags a
// screen caller whose command cost more than the corps held.
#pragma once

#include <cstdint>
#include <string>

class CBushou;
class CGundan;
class CSeiryoku;

// The officer says the text in his message box (no map point).
void SpeakBushou(const CBushou* officer, const std::string& text);
// A command's sound effect, parameter 0, always played (mode 3).
void PlayCommandSe(std::int32_t id);
// The lord of the officer's clan; null without either.
CBushou* LordOfBushou(const CBushou* officer);
// The lord of the corps' clan; null without either.
CBushou* LordOfGundan(const CGundan* corps);

// The execution functions subtract gold clamped at 0, which the computer clans rely on.
// A command screen tests affordability before it executes; in a debug build an execution
// for the player's screen (screenCaller) that costs more than the corps' gold stops here.
void CheckScreenAffordable(bool screenCaller, const CGundan* corps, std::int32_t cost);
// Whether CheckScreenAffordable stops the program: in builds with assertions only.
bool ScreenAffordabilityChecked();
