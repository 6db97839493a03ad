// Uprisings at bases: the monthly check that lets a base of low popular support rise
// (RunKyotenRevolt, month-start step 6) and the two ways an officer at the base deals with
// it: by force (SuppressIkki) or by persuasion (PacifyIkki). For the player's own bases the
// player chooses in the uprising question (decisions/uprising_choice.h), whose answer is
// written into the base first; the outcome then shows the fight or the handler's report.
//
// The uprising byte of a base: the low four bits count the months an uprising still runs,
// bits 4 and 5 give its kind (1 persuaded, 2 left to itself).
#pragma once

#include <cstdint>

class CBushou;
class CKyoten;

// The base's popular support after an uprising is put down: the least of its limit, the
// support plus TURN_H07_IKKI_CHINATSU_KAIHUKU and TURN_H07_IKKI_KIJYUN (it can fall).
void RecoverIkkiTamichuu(CKyoten* base);

// Force. With fought (the player's fight through the uprising question): the handler's
// speeches, the support recovered and the soldiers set to soldiersAfter. Without: the base
// loses IKKI_CHINATSU_SAITEIHEISUU plus a keyed draw below IKKI_CHINATSU_KIJUNHEISUU
// soldiers (never below 0); the uprising is put down with the chance in percent, else a
// base in an engagement loses durability of its main building (never below 1). Nothing for
// a base off the map.
void SuppressIkki(CKyoten* base, std::int32_t chance, CBushou* officer, bool fought,
                  std::int32_t soldiersAfter);
// Persuasion. With report (the player's base, whose state the question has set): the
// handler's voice and speech only. Without: the base falls into uprising kind 1 for 3
// months. The strength is not used. Nothing for a base off the map.
void PacifyIkki(CKyoten* base, std::int32_t strength, CBushou* officer, bool report);

// The monthly uprising check of one active base (see the header comment): whether it
// rises, who deals with it and how.
void RunKyotenRevolt(CKyoten* base);
