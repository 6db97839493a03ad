// The quests a clan's submission fails. When the player's clan submits as a vassal, its
// running quests that the event data leaves open fail; the quest engine shows each failure
// and refreshes the game state's quest display.
#pragma once

#include <cstdint>

// What the submission asks of the quest engine, built elsewhere. While none is installed
// the quests still fail, silently.
class IQuestFailureServices {
 public:
  // The modal window that reports the failed quest.
  virtual void ShowQuestFailure(std::int32_t quest) = 0;
  virtual void RefreshQuestDisplay() = 0;

 protected:
  ~IQuestFailureServices() = default;
};
IQuestFailureServices* GetQuestFailureServices();
// Installs services (null removes them); returns the previous ones.
IQuestFailureServices* SetQuestFailureServices(IQuestFailureServices* services);

// Every valid running quest (state 1) of kind 0 or 3 whose data value is unset fails
// (state 4), each failure shown in quest-id order; then the quest display is refreshed.
void FailOpenQuestsOnSubmission();
