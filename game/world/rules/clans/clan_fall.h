// What a fallen clan leaves behind: its officers freed, its map objects handed to the
// conqueror's corps with its hostages and maidens settled, its treasures ownerless. The
// clan's fall (CDeathRules::DestroySeiryoku) walks the world through these.
#pragma once

class CBushou;
class CGundan;
class CKahou;
class CKyoten;
class CSeiryoku;

// An officer of the fallen clan who is born and not gone loses his stratagem record, his
// lordship traits, his standing in the clan and his corps.
void ReleaseSeiryokuBushou(CSeiryoku* fallen, CBushou* officer);
// The base passes to the corps when it is the fallen clan's; then the fallen clan's hostages
// and maidens are settled.
void HandOverFallenKyoten(CSeiryoku* fallen, CKyoten* base, CGundan* corps);
// A hostage of the fallen clan becomes a prisoner where he stands; a maiden leaves the game.
void SettleFallenCaptive(CSeiryoku* fallen, CBushou* officer);
// The treasure loses its owner clan; one that no officer holds also its state.
void ClearFallenKahou(CSeiryoku* fallen, CKahou* treasure);
