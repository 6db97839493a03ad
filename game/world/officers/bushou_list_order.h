// Orders, filters and builders of officer lists: the default status order and the other
// orders of the officer pickers, information lists and command screens, the serving,
// free-officer and development-officer filters, and the candidate lists of the trait,
// marriage, treasure and movement rules.
//
// Every order is a strict predicate telling whether a comes before b, for a stable sort
// or a first-best selection; equal officers give false both ways.
#pragma once

#include "game/core/map_point.h"
#include "game/core/node_pool.h"

#include <cstdint>
#include <optional>
#include <vector>

class CBushou;
class CGundan;
class CMapObject;
class CSeiryoku;

// Set while the officer-transfer panel or its wizard page exists: castle lords are then
// ranked by the transfer mark (reveal-mask bits 3..5 equal to 1) instead of their post.
void SetBushouTransferMode(bool on);
bool IsBushouTransferMode();

// The default order: lord, active corps commander, castle lord, serving heir, serving kin of
// the clan's lord, serving, hostage, prisoner, ronin, maiden, underage, not found, not
// born. True when a comes first; equal officers give false both ways.
bool CompareBushouStatus(const CBushou* a, const CBushou* b);
// The thirteen keys as bits, the first key highest: a comes first in the status order
// exactly when its mask is larger.
std::uint32_t BushouStatusMask(const CBushou* bushou);
// Stable sort of a list into the status order, each officer's keys computed once.
void SortByBushouStatus(std::vector<const CBushou*>& list);
// The same order reversed, key by key.
bool CompareBushouStatusDesc(const CBushou* a, const CBushou* b);

// Officers with loyalty first (two without: lower id first); lower loyalty score minus
// ambition first; equal margins: higher loyalty score first.
bool CompareLoyaltyMargin(const CBushou* a, const CBushou* b);

bool IsBushouGeneral(const CBushou* bushou);
// Serving with no current order and, when asked, not a base's development officer.
bool IsFreeGeneral(const CBushou* bushou, bool excludeKaihatsu);

// ---- orders carrying one value given by the screen that sorts

// Officers at the object first (the betrayal command's list).
struct CompareAtObjectFirst {
  const CMapObject* object = nullptr;
  bool operator()(const CBushou* a, const CBushou* b) const;
};

// Holders of the trait first.
struct CompareHasTokusei {
  std::int32_t tokusei = -1;
  bool operator()(const CBushou* a, const CBushou* b) const;
};

// Higher secret-talk chance of the held officer with the listed one first, then higher
// effective intelligence, then lower id.
struct CompareMitsudanChance {
  const CBushou* held = nullptr;
  bool operator()(const CBushou* a, const CBushou* b) const;
};

// Officers already targeted by one of the corps's base orders first (two targeted by
// different orders are equal), then higher hanshin, lower loyalty margin, lower id.
struct CompareMitsudanTarget {
  const CGundan* corps = nullptr;
  bool operator()(const CBushou* a, const CBushou* b) const;
};

// Higher gain in the clan's attitude toward the player clan first: the projected attitude
// after the officer's mission minus the current friendship; 0 for everyone without a
// player clan or clan.
struct CompareAttitudeGain {
  const CSeiryoku* clan = nullptr;
  bool operator()(const CBushou* a, const CBushou* b) const;
};

// The gain that order sorts by.
std::int32_t GetAttitudeGain(const CSeiryoku* clan, const CBushou* bushou);

// Shorter travel time from the officer's position to the target, at speed map cells a day,
// first; every officer counts -2 while no target is set.
struct CompareTravelTime {
  std::optional<MapPoint> target;
  std::int32_t speed = 1;
  bool operator()(const CBushou* a, const CBushou* b) const;
};
// The travel time that order sorts by.
std::int32_t GetTravelTimeToTarget(const CBushou* bushou, const std::optional<MapPoint>& target,
                                   std::int32_t speed);

// ---- plain orders

// Higher projected court standing of the player clan after the officer's court work
// first; nothing is first without a player clan.
bool CompareCourtStanding(const CBushou* a, const CBushou* b);
// Higher national power of the officer's clan first; nothing is first when either officer
// has no clan.
bool CompareClanPower(const CBushou* a, const CBushou* b);
// Packed court entries: the smaller first word with its low six bits cleared first.
bool ComparePackedValue(std::uint32_t a, std::uint32_t b);
// Player clan, officers with a clan, lower clan id, serving officers standing where the
// lord of their object's owning clan stands, lower base id of the location, then the
// status order (the game-edit data list).
bool CompareBushouClanAndBase(const CBushou* a, const CBushou* b);
// Player clan, officers with a clan, lower clan id; else equal.
bool CompareBushouClan(const CBushou* a, const CBushou* b);
// Higher development aptitude first: effective politics scaled by the three development
// trait bonuses.
bool CompareBugyoAptitude(const CBushou* a, const CBushou* b);
std::int32_t GetBugyoAptitude(const CBushou* bushou);

// ---- filters over lists

// Some listed officer is the development officer of the base where he stands; the first
// such officer, or null.
bool AnyKaihatsuBushou(const GameList<CBushou*>& list);
CBushou* FindKaihatsuBushou(const GameList<CBushou*>& list);
// When the officer is the development officer of the base where he stands, that base's
// development officer is cleared.
void ClearKaihatsuPost(const CBushou* bushou);

// ---- builders: each clears its output list first (unless stated) and returns the number
// of entries.

// The clan's category-0 residents who can learn the trait.
std::int32_t CollectTokuseiLearners(const CSeiryoku* clan, std::int32_t tokusei,
                                    GameList<CBushou*>& out);
// The clan's category-0 residents who are serving, male, unmarried and no kin of the lord,
// each while the clan's maiden list holds a maiden other than his mother.
std::int32_t CollectHusbandCandidates(const CSeiryoku* clan, GameList<CBushou*>& out);
// The women of the maiden list of the officer's clan he may marry (see the definition);
// appended to out when given, which is then cleared first; the number kept.
std::int32_t CollectBrideCandidates(const CBushou* bushou, GameList<CBushou*>* out,
                                    bool skipFamilyTest);
// Appends (without clearing) the officers of the corps's orders of officers travelling to
// a base of another corps; the list's size.
std::int32_t CollectOutgoingMovers(const CGundan* corps, GameList<CBushou*>& out);
// The clan's serving category-0 residents other than the lord; unless all is set, only
// those for whom a better treasure exists.
std::int32_t CollectKahouRecipients(const CSeiryoku* clan, GameList<CBushou*>& out,
                                    std::int32_t threshold, bool all);
// The clan's category-0 residents other than the lord who may receive one of the rank
// traits the clan offers, each once.
std::int32_t CollectClanTraitCandidates(const CSeiryoku* clan, GameList<CBushou*>& out);
