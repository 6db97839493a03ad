// The quest engine's start and stop.
#include "game/world/quest/quest_engine.h"

#include "game/world/quest/quest_files.h"
#include "game/world/quest/quest_info_table.h"
#include "game/world/quest/quest_manager.h"

bool StartQuestEngine(const std::string& dataFolder) {
  // Either object already existing stops the whole start, so a second call leaves a running engine
  // untouched.
  if (CQuestInfoTable::Instance() != nullptr || CQuestManager::Instance() != nullptr) return false;
  CQuestInfoTable::Create(quest::QuestFileLocationIn(dataFolder));
  if (CQuestManager::Create() == 1)
    CQuestManager::Instance()->SetFileLocation(quest::QuestFileLocationIn(dataFolder));
  return true;
}

void StopQuestEngine() {
  // Taken down in the reverse of the order in which StartQuestEngine creates them.
  CQuestManager::Destroy();
  CQuestInfoTable::Destroy();
}
