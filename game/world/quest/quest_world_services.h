// What the quest commands ask of rules that live elsewhere: the relation code's demand of a
// base and three-clan request, the officer's retirement, dismissal and coming of age, the two
// base conversions run at the end of a trigger pass, the game-state switches of the map
// display and of formed coalitions, the fixed scripts' alternative clan names and the current
// scene. Proposals (ResolveGaikouProposal), returns (DebutBushou) and the allegiance refresh
// (ValidateWorldState) are called directly. Tests install a double; while none is installed
// the default below answers, alike in the program and headless: the demand and the request do
// nothing (the relation code has no rules for them), the conversions are the rules' role swap
// and main-building rebuild, a retirement takes the officer out of the game (status 8, a lord
// succeeded) without a death, a dismissal is his release, the confrontation the dissolution of
// both coalitions, the switches are kept here and the scene is the scene flow's.
#pragma once

#include <cstdint>

class CBushou;
class CKyoten;
class CSeiryoku;

class IQuestWorldServices {
 public:
  // `demander` asks `holder` for the base: the relation code's request for reinforcements
  // there (its availability test, the answer, the outcome and the ban dates are the
  // routine's).
  virtual void DemandKyoten(CSeiryoku* demander, CSeiryoku* holder, CKyoten* base,
                            std::int32_t value);
  // `requester` asks `asked` about `target`: the relation code's request for a ceasefire
  // through the third clan (a player answers the envoy and the reply dialog).
  virtual void RequestAgainst(CSeiryoku* requester, CSeiryoku* asked, CSeiryoku* target,
                              std::int32_t value, bool flag);
  // Ends the confrontation of the two coalitions (both dissolved).
  virtual void EndRengouConfrontation();

  // The officer leaves the game for good (status 8; a lord is succeeded by the rule); his
  // departure reason, not a cause of death, tells why.
  virtual void RetireBushou(CBushou* officer);
  // The officer is dismissed from the clan.
  virtual void DismissBushou(CBushou* officer, CSeiryoku* clan);
  // A minor who has become a serving officer at his place comes of age there: he joins the
  // corps of that place, his service starts today and the place's castle lord is chosen
  // again.
  virtual void ComeOfAge(CBushou* officer);

  // The base-pair conversion (SwapKyotenRoles) and the single-base conversion (a new main
  // building of kind 4 or 5 without settings, RebuildKyotenMainBuilding) of the rules.
  virtual void ConvertBasePair(CKyoten* a, CKyoten* b);
  virtual void ConvertBase(CKyoten* base, std::int32_t kind);

  // The game state's map display switch (with the renderer's display element) and
  // coalition switch A (set once the scripts formed both coalitions). Switch B is the game
  // state's QuestScriptValue.
  virtual void SetMapDisplaySwitch(bool on) { mapDisplaySwitch_ = on; }
  virtual bool GetMapDisplaySwitch() const { return mapDisplaySwitch_; }
  virtual void SetCoalitionSwitchA(std::int32_t value) { coalitionSwitchA_ = value; }
  virtual std::int32_t GetCoalitionSwitchA() const { return coalitionSwitchA_; }
  // Alternative clan name 0..6 of the fixed scenario scripts (the game's built-in table);
  // null for another index.
  virtual const char* GetAlternativeClanName(std::int32_t index) const;
  // The current scene is the strategy screen (scene 6; action-log entries are dated there).
  virtual bool IsStrategyScene() const;

 protected:
  ~IQuestWorldServices() = default;

 private:
  bool mapDisplaySwitch_ = false;
  std::int32_t coalitionSwitchA_ = 0;
};

// The installed services, or the default described above.
IQuestWorldServices& GetQuestWorldServices();
// Installs services (null restores the default); returns the previous ones (null for the
// default).
IQuestWorldServices* SetQuestWorldServices(IQuestWorldServices* services);
