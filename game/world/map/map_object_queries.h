// Free queries on map objects that reach beyond the object itself: the engagements it
// takes part in (through the engagement registry of the world contract), the count of unit
// clusters that the officer choice reads, and the camera distance, effects, sounds and
// voices played at an object through the map view of the presentation seam.
#pragma once

#include "game/core/map_point.h"
#include "game/core/node_pool.h"

#include <cstdint>

class CBushou;
class CMapObject;

// The object is listed among the participants of a current engagement; false for null or
// while no world contract is installed.
bool IsInKaisen(const CMapObject* object);
// One engagement holds both objects. A null other stands for the object's engage target,
// for objects that are neither bases nor tribes (those have none: false).
bool FindEngagementWith(const CMapObject* object, const CMapObject* other);
// Fills the list (emptied first) with the objects sharing an engagement with the object;
// returns their count.
std::int32_t CollectEngagementPartners(const CMapObject* object, GameList<CMapObject*>& out);
// The army units of one side of an engagement that stand within 960 map units of another
// army unit of the side.
std::int32_t CountSupportingUnits(const GameList<CMapObject*>& side);

// Both objects are active and the clan one counts for may treat the other's as an enemy
// (a tribe-side object counts for its tribe's leaning clan).
bool IsHostileMapObject(const CMapObject* object, const CMapObject* other);

// The number of clusters among the list's idle lead units: army units (not on a tribe's
// side) with the node-lead flag and no combat target. A unit with no eligible unit of its
// group within 960 map units is a cluster of its own; otherwise the cluster (the unit and
// those neighbours) counts once, through its member with the smallest key, unit id + 1,024
// x the distance to its engage target (32,767 without one).
std::int32_t CountButaiClusters(const GameList<CMapObject*>& list);
// The distance the cluster keys use: taken on coordinates halved together until each
// difference is at most 32,766, then scaled back; 32,767 at most.
std::int32_t ClusterKeyDistance(MapPoint a, MapPoint b);

// ---- the map's view of an object
// The distance from the camera to the object in world units; the largest float for an
// invalid or undisplayed object. Army units use the distance their display keeps.
float GetCameraDistance(const CMapObject* object);
// Effects and sounds at the object, only while it is valid and displayed and, with a
// maxDistance above 0, the camera is no farther than that.
void PlayEffectAt(const CMapObject* object, std::int32_t effect, float maxDistance);
// As PlayEffectAt, turned horizontally from the object toward the other (the identity
// orientation when the two are closer than 0.0000119); without a valid other,
// PlayEffectAt with 300.
void PlayEffectToward(const CMapObject* object, const CMapObject* other, std::int32_t effect,
                      float maxDistance);
// The sound player learns whether the player's clan exists and is not hostile to the
// object.
void PlaySoundAt(const CMapObject* object, std::int32_t sound, float maxDistance);
void PlayPositionalSound(const CMapObject* object, std::int32_t sound);

// A map event whose voice is played: 1 an officer at an active object, 2 the object's
// leader, 3 and 4 system voices.
struct MapEventVoice {
  std::int32_t type = 0;
  const CBushou* officer = nullptr;
  const CMapObject* object = nullptr;
};
// Type 1: the officer's voices 6/7 at the object (active object, valid officer); type 2:
// the leader's voices 20/21 at the object (valid leader); type 3: system voices 12/13;
// type 4: system voices 10/11. Each a voice cue handed to the map view.
void PlayMapEventVoice(const MapEventVoice& event);
// An officer's battle voice: officers 338 and 453 shout one of their three battle cries,
// any other officer his own voice. Nothing for a null officer.
void PlayBushouBattleVoice(const CBushou* officer);
