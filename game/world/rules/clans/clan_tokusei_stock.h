// Two rules that report to the player through the action log: a clan's stock of a trait
// (kept when none of its officers can take the trait), and the districts of a base whose
// facility is ready to be upgraded.
#pragma once

#include <cstdint>

class CKyoten;
class CSeiryoku;

// Adds the amount (negative takes) to the valid clan's stock of the trait, kept in 0..99.
// A positive amount for the player's clan marks the trait in the collection and, for an
// ordinary trait (not a lord post nor a court rank), plays sound 14 (not for past) and logs
// it: the short entry when the trait is 45, 47 or 52, the clan held it already, or it is the
// month's first hour; otherwise the entry with the best officer's detail text. past: the
// change belongs to the day that has just ended (the entry carries yesterday's date).
void GiveSeiryokuTokusei(CSeiryoku* clan, std::int32_t id, std::int32_t amount, bool past);

// Marks ready (readiness 100) each built district of the active base (one that accepts
// domestic work) whose development of its current type reaches the share of its threshold
// that its facility needs for an upgrade: kinds 9, 21 and 33 need NAISEI_H07_KENSETSU_IKICHI1
// percent; any other kind NAISEI_H07_KENSETSU_IKICHI2 percent and an upgrade kind the clan may
// build that fits the district's region. With notify, a player's base reports each district.
void CheckKukakuConstruction(CKyoten* base, bool notify);
