// The field battle's end notices and questions: a notice that ends a running field battle,
// and the question whether to end it (the month-end confirmation among them). The question
// goes through the presentation's generic question; ending the battle belongs to the
// field-battle code, which installs the hook. Ending on the tutorial's question moves the
// world's tutorial to the battle's end.
#pragma once

#include <cstdint>

class CBushou;

class IKaisenEndHooks {
 public:
  // Ends the running field battle.
  virtual void EndKaisen() = 0;

 protected:
  ~IKaisenEndHooks() = default;
};

// The installed hooks, or null while there are none (then nothing ends).
IKaisenEndHooks* GetKaisenEndHooks();
// Installs hooks (null removes them); returns the previous ones.
IKaisenEndHooks* SetKaisenEndHooks(IKaisenEndHooks* hooks);

// The notice of kind 0..3 (message 15775 + kind with the officer and the player's lord,
// shown with the officer) or kind 4 (an empty text, no officer), which ends the field battle
// in its running state 4. Nothing while there is no field battle.
void ShowKaisenEndNotice(CBushou* officer, std::int32_t kind);

// An event scene's interruption of the field battle before its movie or picture: unless a
// picture comes while the battle deploys (the battle shows it itself), a battle past its
// idle state and short of its aftermath ends with the empty notice (kind 4).
void InterruptKaisenForEvent(bool picture);

// Asks whether to end the field battle (kinds 0..3: messages 15779, 15780, 17931, 19039
// with the officer and the player's lord). 1 at once without a field battle; 0 without a
// valid player's lord or outside the running state 4 (nothing asked); 0 when the player
// answers yes (the battle goes on); otherwise the battle ends and the answer is 1.
std::int32_t AskKaisenEnd(CBushou* officer, std::int32_t kind);

// The month-end confirmation: AskKaisenEnd (officer, 0).
std::int32_t ConfirmMonthEnd(CBushou* officer);
