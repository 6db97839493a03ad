// The change of relations between two clans whose armies fought a field battle. No rule for
// it has been chosen yet: the aftermath of every battle calls it once per pair of clans
// that fought (one of each side), and it changes nothing until a rule is settled on.
#pragma once

class CSeiryoku;

void ApplyBattleRelationChange(CSeiryoku* side0Clan, CSeiryoku* side1Clan);
