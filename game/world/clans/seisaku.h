// CSeisaku: the 85 policies a clan can adopt, and the clan effects they add up to.
//
// A policy is valid while its name is not empty. Its fixed data (names, texts, cost,
// innovation window, house code, class, 64 effect values, computer rule) comes from the
// fixed-data file; its prerequisites and unlock flags are saved with the game. A clan holds
// any set of policies (one bit per id); the held policies' effects add up, index by index,
// into the clan's 64 clan effects that the rest of the game reads through GetClanEffect.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/world_record.h"

#include <cstdint>

class CSeiryoku;

class CSeisaku : public CBasicRecord {
 public:
  static constexpr int kType = 19;
  static constexpr std::int32_t kCount = 85;
  static constexpr std::int32_t kEffectCount = 64;
  // The effect index that prices the policy per population step.
  static constexpr std::int32_t kCostEffect = 63;
  static constexpr std::int32_t kNameChars = 20;
  static constexpr std::int32_t kDescriptionChars = 151;
  // policyClass values; any other value (the initial 255 reads as -1) is an ordinary policy.
  static constexpr std::int8_t kClassHegemon = 0;
  static constexpr std::int8_t kClassHouse = 1;
  // unlockFlags bits: the clan needs its first (bit 0) or second (bit 1) policy-unlock flag.
  static constexpr std::uint8_t kUnlockFirst = 0x1;
  static constexpr std::uint8_t kUnlockSecond = 0x2;

  CSeisaku() { Reset(); }

  int GetType() const override { return kType; }
  bool IsValid() const override { return name[0] != '\0'; }
  // The seventh operation of a policy does nothing.
  void Refresh() override {}
  // The name alone when the second name part begins with a blank, else both parts joined
  // by a blank, in a scratch text buffer.
  const char* GetName() const override;
  // The list sort key of the first name part (MakeSortKey), in a scratch text buffer.
  const char* GetSortName() const;
  // Game-state part: both prerequisites as 16-bit policy ids (0xFFFF none; an id outside
  // the table loads as none), then the unlock flags.
  bool Serialize(CArchive& archive) override;
  // Fixed-data part: names, descriptions, cost, innovation window, house code, effects,
  // class and computer rule.
  bool SerializeFixed(CArchive& archive) override;

  // Clears names, texts, cost, window, prerequisites and effects; house code -1, class and
  // computer rule 255, unlock flags 0.
  void Reset();
  std::int32_t GetIndex() const;

  // Gold cost of adopting the policy for the clan: baseCost plus the clan's population in
  // whole "NAISEI_H07ZV_POPULATION_SCALE" steps times effect 63 (a negative value makes the
  // cost fall with population). A scale of 0 leaves the population term out. 0 for a null
  // policy.
  static std::int32_t GetCost(const CSeisaku* policy, const CSeiryoku* clan);

  char name[kNameChars] = {};
  char subName[kNameChars] = {};
  char description[2][kDescriptionChars] = {};
  std::uint16_t baseCost = 0;
  std::int16_t minInnovation = 0;
  std::int16_t maxInnovation = 0;
  CSeisaku* prerequisite[2] = {};
  std::int32_t houseCode = -1;
  std::int8_t policyClass = -1;
  std::int8_t effect[kEffectCount] = {};
  std::int8_t aiUse = -1;  // negative: computer clans may not adopt the policy
  std::uint8_t unlockFlags = 0;
};

// The clan's population: the sum over the member bases of its corps; 0 for a null clan and
// -1 for a clan that is not valid.
std::int32_t GetSeiryokuPopulation(const CSeiryoku* clan);

// The clan's effect of an index: 0 for an invalid clan or an index outside 0..63; the
// stored total (as the month-start pass last refilled it) when live is false; else the sum
// of that effect over every valid policy the clan holds now.
std::int32_t GetClanEffect(const CSeiryoku* clan, std::int32_t index, bool live);

// False for an invalid clan; else true unless a set prerequisite is not held.
bool HasSeisakuPrerequisites(const CSeiryoku* clan, const CSeisaku* policy);

// The house rule of a house policy: a house-44 clan under a lord of lineage 46 takes the
// policies of owner code 46; houses 44, 53 and 110 take their own unless led by officer
// 1448, 452 or 1772; any other house takes those of its own code.
bool PassesSeisakuHouseRule(const CSeisaku& policy, const CSeiryoku& clan);

// Whether the clan may adopt the policy of the id now. False for an invalid clan, and false
// for an id that names no valid policy (nothing can be adopted there).
bool CanAdoptSeisaku(const CSeiryoku* clan, std::int32_t id, bool ignoreCost, bool ignorePrereq,
                     bool ignoreAi);

// The number of valid policies the clan may adopt now, each appended to out (when given)
// in table order; 0 for an invalid clan or one whose population is below
// "NAISEI_H07ZV_SEISAKU_BORDER".
std::int32_t ListAdoptableSeisaku(const CSeiryoku* clan, GameList<CSeisaku*>* out, bool ignoreCost,
                                  bool ignorePrereq, bool ignoreAi);
