// The quest condition evaluator: one condition record (a plain test or an all-of / any-of
// group of nested records) gives 0 or 1 and the address past it. Records are read in place
// in the loaded script file. A missing or invalid reference reads false before negation.
#pragma once

#include <cstddef>
#include <cstdint>

// Comparison operator: 0 <, 1 <=, 2 ==, 3 >=, 4 >; any other is false.
bool CompareValues(std::int32_t left, std::int32_t right, std::int32_t op);
// Month numbers (year x 12 + month): 0 on or before, 1 the same, 2 on or after.
bool CompareMonths(std::int32_t left, std::int32_t right, std::int32_t op);

class QuestFileState;

// Constructed on the stack around one evaluation; it only remembers the file state of the
// event being evaluated, looked up at its first use unless the caller gives it.
class QuestConditionEvaluator {
 public:
  QuestConditionEvaluator() = default;
  explicit QuestConditionEvaluator(const QuestFileState* state)
      : state_(state), stateKnown_(true) {}

  // Stores the result and returns the address past the record; a null record gives 1 and
  // null. An unknown code gives 0 (before negation) and the same address.
  const std::byte* Evaluate(const std::byte* record, std::int32_t& result) const;

 private:
  const std::byte* EvaluateRecord(const std::byte* record, bool& value) const;
  const std::byte* EvaluatePlain(const std::byte* record, std::int32_t code, bool& value) const;
  bool Test(std::int32_t code, const std::byte* record) const;
  const QuestFileState* FileState() const;

  mutable const QuestFileState* state_ = nullptr;
  mutable bool stateKnown_ = false;
};

// A condition list: true for a null list. The second form is given the file state of the
// event whose list it is.
bool EvaluateQuestCondition(const std::byte* record);
bool EvaluateQuestCondition(const std::byte* record, const QuestFileState* state);
