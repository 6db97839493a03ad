// Opening and closing corps, the null-safe stock wrappers that commands and orders pay
// through, and the attitude of an officer toward his corps' commander.
#pragma once

#include <cstdint>

class CBushou;
class CGundan;
class CKyoten;
class CSeiryoku;

// Stock wrappers: nothing (0) for a null corps; the corps clamps.
std::int32_t AddGundanKin(CGundan* corps, std::int32_t amount);
std::int32_t SubGundanKin(CGundan* corps, std::int32_t amount);
std::int32_t SetGundanKin(CGundan* corps, std::int32_t value);
std::int32_t AddGundanHyourou(CGundan* corps, std::int32_t amount);
std::int32_t SubGundanHyourou(CGundan* corps, std::int32_t amount);
std::int32_t SetGundanHyourou(CGundan* corps, std::int32_t value);
std::int32_t AddGundanGunba(CGundan* corps, std::int32_t amount);
std::int32_t SubGundanGunba(CGundan* corps, std::int32_t amount);
std::int32_t SetGundanGunba(CGundan* corps, std::int32_t value);
std::int32_t AddGundanTeppou(CGundan* corps, std::int32_t amount);
std::int32_t SubGundanTeppou(CGundan* corps, std::int32_t amount);
std::int32_t SetGundanTeppou(CGundan* corps, std::int32_t value);
void AddGundanWorkers(CGundan* corps, std::int32_t n);
void SubGundanWorkers(CGundan* corps, std::int32_t n);

// A free corps record linked into the clan (from slot 2 on with skipFirstSlots); for the
// player's clan both delegation flags are set. Null when no record is free.
CGundan* AllocClanGundan(CSeiryoku* clan, bool skipFirstSlots);
// Removes the corps' remarks, gives its inactive bases to the destination, takes it out
// of its clan and the world's list and resets it.
void DissolveGundan(CGundan* corps, CGundan* destination);

// The attitude table value for the officer's character (bits 29..31 of his flag word) and
// the number of abilities (leadership, valour, intelligence, politics) in which he exceeds
// the corps' commander; 0 for an invalid corps or one without commander.
std::int32_t CommanderAttitude(const CBushou* officer, const CGundan* corps);
