// What battle set-up works with besides the manager: the strategy-map camera the scene
// copied before the battle, the battle type a site gives, and the allegiance test that
// decides whether a unit of a prepared battle may fight on the side its record names.
// The set-up itself (SetupFromEngagement, SetupFromRecord and their steps) are members of
// CKaisenButaiManager, in kaisen_battle_setup.cpp.
#pragma once

#include "game/world/sim_presentation.h"

#include <array>
#include <cstdint>

class CKaisenButai;
class CKaisenButaiManager;
class CMapGraphElement;
class CMapObject;
class CSeiryoku;

// The strategy map's camera as the battle found it; the battle camera starts from its yaw
// and a continued battle puts the whole of it back.
struct KaisenCameraState {
  double yaw = 0.0;
  double pitch = 0.0;
  float distance = 0.0f;
  WorldPoint target{0.0f, 0.0f, 0.0f, 1.0f};
};

// The battle type of a site: 0 without one or for an element of another kind, 1 for an
// element of kind 2, 2 for kind 1, 3 with a castle, 4 with a castle whose map node carries
// the terrain flag bit 2.
std::int32_t KaisenBattleTypeOf(const CMapGraphElement* site, const CMapObject* castle);

// The size class of a castle by its maximum durability: 2 above 5,000, 1 above 2,000, else 0.
std::int32_t KaisenCastleSizeClass(const CMapObject* castle);

// Each side's world map object and clan, taken from its first live unit.
struct KaisenSideAllegiance {
  std::array<const CMapObject*, 2> object{};
  std::array<const CSeiryoku*, 2> clan{};
};
KaisenSideAllegiance KaisenNoteSideAllegiance(const CKaisenButaiManager& manager);
// A unit without sub-units or troops fails; one without the allegiance-checked flag passes;
// otherwise its object and clan must stand with its own side and against the other.
bool KaisenPassesAllegiance(const CKaisenButai& unit, const KaisenSideAllegiance& sides);

// The strategy map's lighting value (what the map shows outside a battle); a battle keeps
// it in savedLight and puts it back at its end.
std::int32_t KaisenMapLighting();
void SetKaisenMapLighting(std::int32_t value);
