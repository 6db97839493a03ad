// The new-game set-up panels the start-up screen makes: the scenario list (steps 9 and 24),
// the clan choice (step 10) and the confirmation (step 13).
#pragma once

// Registers the three panels' makers with the start-up screen; screens made afterwards hold
// them.
void RegisterNewGamePanels();
