// The requests and answers of the officer choice steps and of the disposition confirmation
// that the simulation asks the presentation for.
#pragma once

#include <cstdint>
#include <vector>

class CBushou;
class CSeiryoku;

// The variants of the full-screen officer choice. What the choice leads to (employment and
// its refusals, role marks, the successor's questions) is applied by the rule that asks,
// after the answer.
enum class OfficerChoiceVariant : std::int32_t {
  kPlain,      // a plain pick, e.g. the officers to execute
  kEmploy,     // officers to employ: those who would refuse the clan are named and dropped
  kSubject,    // officers handed over to a corps
  kSuccessor,  // the successor of a dead lord, one of the candidates
  kUnit,       // a new unit's officers: a commander and members
};

// How one officer choice step is set up.
struct OfficerChoiceRequest {
  OfficerChoiceVariant variant = OfficerChoiceVariant::kPlain;
  std::int32_t headerPicture = -1;  // picture of the wizard step
  std::int32_t promptText = -1;     // message of the guidance text
  std::int32_t selectLimit = 0;     // the most officers selectable; 0 for every candidate
  std::int32_t minSelection = 0;    // confirming needs at least this many
  bool singleChoice = false;        // selecting one officer confirms at once
  bool backAllowed = false;         // the step can be left without a choice
  std::int32_t backQuestion = -1;   // message asked before going back; -1 for none
  const CSeiryoku* clan = nullptr;  // the clan the officers go to (employ, subject, successor)
};

// The answer of an officer choice: confirmed with the selected officers in list order, or
// left with back (no officers).
struct OfficerChoice {
  bool confirmed = false;
  std::vector<CBushou*> officers;
};

// One before/after row of a disposition confirmation.
struct DispositionCount {
  std::int32_t before;
  std::int32_t after;
};

// The rows of the confirmation that ends a disposition of officers (employed, executed,
// released) and what the screen says with it.
struct DispositionConfirmation {
  enum class Kind : std::int32_t {
    kTreasures,  // rows employed, released and the clan's treasures
    kTraits,     // rows employed, executed, released and the clan's traits
  };
  Kind kind = Kind::kTreasures;
  std::int32_t employed = 0;
  std::int32_t executed = 0;  // kTraits only
  std::int32_t released = 0;
  DispositionCount last{0, 0};  // the treasures or the traits, before and after
  std::int32_t headerPicture = -1;
  const CBushou* speaker = nullptr;  // the officer who says the message
  std::int32_t messageText = -1;     // message spoken, with the speaker and his lord
  std::int32_t backQuestion = -1;    // message asked before going back; -1 for none
};
