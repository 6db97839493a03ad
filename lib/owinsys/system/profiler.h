// The hierarchical sample profiler: named scopes started and stopped on one registered thread
// form a tree under the node "Root"; each node counts its calls and sums its time. The
// library offers it for measuring; the game does not call it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A node of the profile tree; nodes live until CleanupProfiles.
struct CProfileNode {
  const char* name = nullptr;  // the caller's text, compared by content
  int32_t totalCalls = 0;
  float totalTime = 0.0f;    // seconds of the completed samples
  float longestTime = 0.0f;  // seconds of the longest completed sample
  int64_t startTick = 0;
  int32_t recursion = 0;  // levels now open; the sample runs from the first
  CProfileNode* parent = nullptr;
  CProfileNode* firstChild = nullptr;
  CProfileNode* nextSibling = nullptr;
};

// Registers the one thread that records; calls from any other thread return at once. The
// identifier starts at -1: no thread records.
void SetProfileThread(uint32_t threadId);
void StartProfile(const char* name);
void StopProfile();
// Zeroes every node's calls and times and the frame counter, and restarts the clock of
// GetTimeSinceReset. A scope open now keeps running, counted from the reset.
void ResetProfiles();
void IncrementFrameCounter();
int32_t GetFramesSinceReset();
float GetTimeSinceReset();
// Ticks per second of the profiler's clock.
double GetTickRate();
// Deletes every node below the root; recording continues from the root.
void CleanupProfiles();

// Walks the tree one level at a time, as a viewer does.
class CProfileIterator {
 public:
  CProfileIterator();
  void First();
  void Next();
  bool IsDone() const { return child_ == nullptr; }
  // Makes the n-th child of the current level the new level (nothing when there is none).
  void EnterChild(int32_t index);
  void EnterParent();
  const char* CurrentName() const { return child_->name; }
  int32_t CurrentCalls() const { return child_->totalCalls; }
  float CurrentTime() const { return child_->totalTime; }
  const char* ParentName() const { return parent_->name; }
  int32_t ParentCalls() const { return parent_->totalCalls; }
  float ParentTime() const { return parent_->totalTime; }

 private:
  CProfileNode* parent_;
  CProfileNode* child_;
};

// One node of a report, in depth-first order below the root.
struct ProfileLine {
  std::string name;
  int32_t depth = 0;  // 1 for the root's children
  int32_t calls = 0;
  double inclusive = 0.0;  // seconds, the node's own samples with its children's
  double exclusive = 0.0;  // inclusive less the children's inclusive
  double longest = 0.0;
  // A scope still open: its running sample counts up to the report, without changing the
  // node's totals.
  bool open = false;
};
std::vector<ProfileLine> ReportProfiles();
