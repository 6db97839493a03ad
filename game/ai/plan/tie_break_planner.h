// The tie-breaking step of a corps' strategy turn: a lord ends vassal ties he no longer wants.
#pragma once

class CGundan;

void AiPlanJuuzokuHaki(CGundan* corps);
