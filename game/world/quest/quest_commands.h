// The quest script executor: runs one command record in place and returns the address past
// it. One stateless executor serves every script; each command code has its handler, and
// a failed look-up makes a command do nothing.
#pragma once

#include <cstddef>
#include <cstdint>

class QuestScriptExecutor {
 public:
  // The record's address plus its code's size; for a code that is not a command, the same
  // address (the runner then spends the script's remaining steps on it).
  const std::byte* Execute(const std::byte* record) const;
};

const std::byte* ExecuteQuestCommand(const std::byte* record);

// Command 200: quest to a new state, with its banner, accept question and records.
void SetQuestStateByScript(std::int32_t quest, std::int32_t state);
