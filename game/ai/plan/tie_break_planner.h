// The tie-breaking step of a corps' strategy turn: a lord ends vassal ties he no longer wants.
#pragma once

class CGundan;
class CSeiryoku;

void AiPlanJuuzokuHaki(CGundan* corps);
// The fixed historical breaks; true when one was sent.
bool RunScriptedTieBreaks(const CGundan* corps);
// A vassal grown strong renounces its suzerain; with game setting 4 at 2 a clan bound to the
// player breaks with him once its neighbours are safely allied. True when a break was sent.
bool RunTieBreaks(const CGundan* corps);
// The renunciation (negotiation kind 6) from clan to other.
void SendTieBreak(CSeiryoku* clan, CSeiryoku* other);
