// The parts of a new game's set-up that put the tribes on their sites and settle the
// special resources of the districts: the camp of a tribe at its site, the dealing of the
// free tribe sites, the clean-up of resource specialities no ore or craft building
// supports, and the minimum of ore veins near the mines.
#pragma once

#include <cstdint>
#include <vector>

class CKokujin;
class CMapGraphElement;
class CShisetsuObj;

// The tribe stands at the site: the site's node names it as occupant and a standing camp
// (facility kind 52 when bit 1 of the tribe's flag byte is set, else 51) is built on the
// node facing the site, linked both ways. A camp the tribe already has is taken down
// first. Returns the camp; null when no building record is free (the tribe still holds
// the site) or for a null tribe or site.
CShisetsuObj* PlaceKokujinAtSite(CMapGraphElement* site, CKokujin* tribe);

// Bit 1 of the tribe's flag byte: the tribe keeps its recorded site at the game's start
// (the others are dealt free sites).
bool HasFixedSite(const CKokujin* tribe);

// The map-graph elements, in index order, that stand on a tribe-site node with no tribe,
// base or building on it.
std::vector<CMapGraphElement*> CollectFreeTribeSites();

// Every tribe that has a head officer and a fixed site is placed at its recorded site.
void PlaceFixedKokujin();
// Deals the free sites to the tribes without a fixed site, then draws every dealt tribe's
// kind from its allowed kinds and creates missing heads; the pass ends for the rest of the
// tribe list when the sites run out.
void AssignFreeTribeSites();

// Districts of bases far from every ore building (kinds 56, 57) lose ore veins (74 becomes
// 67); districts of bases far from every craft building (kinds 53..55) lose kind 72 (it
// becomes 66). Bases with flag bit 30 are left alone.
void CleanUpSpecialResources();
// Turns resource districts of the bases at the ore buildings into ore veins until the map
// holds SHIGEN_H07ZV_KOUMYAKU_MINIMUM of them, when those bases hold that many resource
// districts at all; the tries draw from the global generator.
void RaiseOreVeinsToMinimum();
// The resources of a new game: the clean-up, the ore-vein minimum (not in the tutorial,
// play mode 1), the historical moves of resource sites by the start year, and in the
// tutorial resource 73 in district 1 of bases 32 and 108.
void SettleStartResources(std::int32_t playMode, std::int32_t startYear);
