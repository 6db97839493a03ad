// The command advice: the advisor's recommendations that the command menu marks. Twenty-nine
// advice conditions are asked in a fixed order until the parameter JYOGEN_H07ZV_ADVISE_NUM's
// limit is reached; each returns a message id or 0. Condition 18 (entry 17 of the table counted
// from 0: the coalition command) is AdviseCoalitionCommand; the others come through
// IAdviceConditions: the game's advice rules (CAdviceRules, installed by the seam census) or
// the recorder that answers from a script, the default.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "game/screens/hud/menu/command_menu_tables.h"

class IAdviceConditions {
 public:
  // Condition 1..29 (18 is never asked here): a message id or 0. Condition 2 also writes the
  // number its message shows.
  virtual std::int32_t Evaluate(std::int32_t condition, std::int32_t* number) = 0;

 protected:
  ~IAdviceConditions() = default;
};

// Records the conditions asked and answers from its script (0 for a condition it lacks).
class CAdviceConditionRecorder final : public IAdviceConditions {
 public:
  std::int32_t Evaluate(std::int32_t condition, std::int32_t* number) override;

  std::map<std::int32_t, std::int32_t> answers;
  std::int32_t proceedNumber = 0;
  std::vector<std::int32_t> asked;
};

// The game's advice rules: condition n asks advice condition n - 1 of the rules' table, over
// one round whose proceed count condition 2 hands on.
class CAdviceRules final : public IAdviceConditions {
 public:
  std::int32_t Evaluate(std::int32_t condition, std::int32_t* number) override;

 private:
  AdviceRound round_;
};
CAdviceRules& GetAdviceRules();

// Installs the conditions (null puts the recorder back); the previous ones.
IAdviceConditions* SetAdviceConditions(IAdviceConditions* conditions);
IAdviceConditions& GetAdviceConditions();
CAdviceConditionRecorder& GetAdviceConditionRecorder();

// One recommendation: its message, the category and the command it names (69: the proceed
// button).
struct AdviceEntry {
  std::int32_t message = 0;
  std::int32_t category = 0;
  std::int32_t command = 0;
};
using AdviceEntries = std::array<AdviceEntry, command_menu::kAdviceConditionCount>;

class CBushou;

// The advisor (GetAdvisorBushou) while the player's corps and that officer are valid records,
// else null.
CBushou* GetAdviceAdvisor();

// The parameter's value, or its default (7) when it lies outside its range 0..100.
std::int32_t AdviceLimit();

// The advice of the player's corps in the command phase's strategy screen: up to the limit,
// one entry per command (the proceed button's excepted); the count. 0 when the current scene
// is not the command phase on its strategy screen, or the player's corps or its best officer
// is not a valid record. The number advice condition 2 left goes to proceedNumber.
std::int32_t CollectAdvice(AdviceEntries& entries, std::int32_t* proceedNumber);
