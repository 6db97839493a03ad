// Where the quest system finds its files: the folder of the base script files and the
// information file, and the content lookup that gives the downloadable ones. The program
// uses "QUEST_ZV" under its own folder and the content manager; tests point both elsewhere.
#pragma once

#include "game/resource/dlc_manager.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quest {

using ContentLookup =
    std::function<std::optional<dlc::ContentFile>(dlc::ContentKind kind, std::int32_t number)>;

struct QuestFileLocation {
  std::string folder;     // holds "*.bsf" and "QuestInfo.bqi"
  ContentLookup content;  // empty: no downloadable content
};

inline constexpr const char* kQuestFolderName = "QUEST_ZV";
inline constexpr const char* kQuestInfoFileName = "QuestInfo.bqi";
inline constexpr const char* kScriptFileSuffix = ".bsf";

// "QUEST_ZV" under the data folder, with the content manager's files.
QuestFileLocation QuestFileLocationIn(std::string dataFolder);
// The same under the program folder.
QuestFileLocation DefaultQuestFileLocation();

// The "*.bsf" files of the folder (regular files only), by name.
std::vector<std::string> ListScriptFiles(const std::string& folder);

}  // namespace quest
