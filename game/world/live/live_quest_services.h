// The quest engine in the world's seams: the clock's daily check, and a vassal submission's
// failed quests, each shown with its failure banner before the quest targets are collected
// again.
#pragma once

#include "game/world/rules/clans/quest_failure.h"
#include "game/world/turn/game_clock.h"

// The day change runs the quest manager's daily check.
class CLiveQuestDayListener final : public IDayChangeListener {
 public:
  void NotifyQuestDayPassed() override;
};

CLiveQuestDayListener& GetLiveQuestDayListener();

class CLiveQuestFailureServices final : public IQuestFailureServices {
 public:
  void ShowQuestFailure(std::int32_t quest) override;
  void RefreshQuestDisplay() override;
};

CLiveQuestFailureServices& GetLiveQuestFailureServices();
