// The hierarchical sample profiler: the tree under the static root, the registered thread and
// the clock.
#include "lib/owinsys/system/profiler.h"

#include <cstring>
#include <functional>

#include "platform/os/clock.h"
#include "platform/os/thread.h"

namespace {

// Times nested named scopes by keeping a tree of nodes and a pointer to the current one.
// StartProfile moves down to a child, creating it when needed, and StopProfile returns to the
// parent once the outermost level of the scope has ended, so starts and stops must pair up. Both
// ignore threads other than the registered one; the other functions make no such check. Reports
// and iterators read the same tree, which stays in place through a reset and is deleted by
// CleanupProfiles.
constexpr uint32_t kNoProfileThread = 0xFFFFFFFFu;

// Deletes everything below node but not node itself. The sibling link is read before its owner is
// deleted.
void DeleteProfileChildren(CProfileNode* node) {
  CProfileNode* child = node->firstChild;
  while (child != nullptr) {
    CProfileNode* next = child->nextSibling;
    DeleteProfileChildren(child);
    delete child;
    child = next;
  }
  node->firstChild = nullptr;
}

// current starts out pointing at the root inside the same object, so a copy would point into the
// original; copying is therefore disabled.
struct ProfilerState {
  CProfileNode root{"Root"};
  CProfileNode* current = &root;
  uint32_t thread = kNoProfileThread;
  double tickRate = -1.0;  // not read yet
  int32_t frames = 0;
  int64_t resetTick = 0;

  ProfilerState() = default;
  ProfilerState(const ProfilerState&) = delete;
  ProfilerState& operator=(const ProfilerState&) = delete;
  // The tree is cleaned up again at exit.
  ~ProfilerState() { DeleteProfileChildren(&root); }
};

ProfilerState& Profiler() {
  static ProfilerState state;
  return state;
}

// The profiler counts ticks of the same counter whose frequency it divides by.
int64_t ProfileTick() {
  int64_t tick = 0;
  plat::os::QueryPerformanceCounter(&tick);
  return tick;
}

bool OnProfileThread() { return Profiler().thread == plat::os::GetCurrentThreadId(); }

bool SameProfileName(const char* a, const char* b) {
  // The pointer test settles identical pointers quickly and makes two nulls equal; strcmp never
  // sees a null.
  return a == b || (a != nullptr && b != nullptr && std::strcmp(a, b) == 0);
}

void ForEachProfileNode(CProfileNode* node, const std::function<void(CProfileNode*)>& visit) {
  visit(node);
  for (CProfileNode* c = node->firstChild; c != nullptr; c = c->nextSibling) {
    ForEachProfileNode(c, visit);
  }
}

// Completed time plus, for an open scope, its running sample up to `now`.
double InclusiveAt(const CProfileNode* node, int64_t now, double rate) {
  double seconds = node->totalTime;
  if (node->recursion > 0) seconds += double(now - node->startTick) / rate;
  return seconds;
}

void ReportProfileNode(const CProfileNode* node, int32_t depth, int64_t now, double rate,
                       std::vector<ProfileLine>& out) {
  // Each node's line goes out before those of its children, so depth alone is enough to rebuild
  // the tree.
  for (const CProfileNode* c = node->firstChild; c != nullptr; c = c->nextSibling) {
    ProfileLine line;
    line.name = c->name != nullptr ? c->name : "";
    line.depth = depth;
    line.calls = c->totalCalls;
    line.inclusive = InclusiveAt(c, now, rate);
    line.exclusive = line.inclusive;
    for (const CProfileNode* g = c->firstChild; g != nullptr; g = g->nextSibling) {
      // Only direct children are subtracted, as their inclusive time already holds that of their
      // descendants: 5 s with children of 2 s and 1 s leaves 2 s.
      line.exclusive -= InclusiveAt(g, now, rate);
    }
    line.longest = c->longestTime;
    line.open = c->recursion > 0;
    out.push_back(line);
    ReportProfileNode(c, depth + 1, now, rate, out);
  }
}

}  // namespace

void SetProfileThread(uint32_t threadId) { Profiler().thread = threadId; }

double GetTickRate() {
  ProfilerState& p = Profiler();
  // The frequency is read once; the negative start value marks it as not read yet.
  if (p.tickRate < 0.0) {
    int64_t frequency = 0;
    plat::os::QueryPerformanceFrequency(&frequency);
    p.tickRate = double(frequency);
  }
  return p.tickRate;
}

void StartProfile(const char* name) {
  if (!OnProfileThread()) return;
  ProfilerState& p = Profiler();
  // The same pointer as the current node's name means direct recursion, which enters the node
  // again instead of adding a child.
  if (p.current->name != name) {
    CProfileNode* child = p.current->firstChild;
    while (child != nullptr && !SameProfileName(child->name, name)) child = child->nextSibling;
    if (child == nullptr) {
      // The node stores the pointer, not the text, so name must stay valid as long as the node
      // does.
      child = new CProfileNode{name};
      child->parent = p.current;
      // New children go to the front of the list, so reports and iterators show the newest first.
      child->nextSibling = p.current->firstChild;
      p.current->firstChild = child;
    }
    p.current = child;
  }
  CProfileNode* node = p.current;
  ++node->totalCalls;
  // Only the outermost level starts the clock; inner levels would otherwise cut the running sample
  // short.
  if (node->recursion++ == 0) node->startTick = ProfileTick();
}

void StopProfile() {
  if (!OnProfileThread()) return;
  ProfilerState& p = Profiler();
  CProfileNode* node = p.current;
  // A stop without a start has no scope to end; the root stays current.
  if (node == &p.root || node->recursion <= 0) return;
  // An inner level ends without adding time, because the outermost sample already covers it.
  if (--node->recursion > 0) return;
  if (node->totalCalls > 0) {
    // The ticks are subtracted as integers before the conversion, which keeps short samples exact:
    // 25,000 ticks at 10,000,000 per second are 0.0025 s.
    const auto seconds = float(double(ProfileTick() - node->startTick) / GetTickRate());
    node->totalTime += seconds;
    if (seconds > node->longestTime) node->longestTime = seconds;
  }
  p.current = node->parent;
}

void ResetProfiles() {
  ProfilerState& p = Profiler();
  // One reading serves all nodes and the reset time, so open scopes and GetTimeSinceReset count
  // from the same instant.
  const int64_t now = ProfileTick();
  ForEachProfileNode(&p.root, [now](CProfileNode* node) {
    node->totalTime = 0.0f;
    node->longestTime = 0.0f;
    // An open scope keeps its calls in progress and is timed from the reset on.
    node->totalCalls = node->recursion;
    if (node->recursion > 0) node->startTick = now;
  });
  p.frames = 0;
  p.resetTick = now;
}

void IncrementFrameCounter() { ++Profiler().frames; }

int32_t GetFramesSinceReset() { return Profiler().frames; }

float GetTimeSinceReset() {
  return float(double(ProfileTick() - Profiler().resetTick) / GetTickRate());
}

void CleanupProfiles() {
  ProfilerState& p = Profiler();
  DeleteProfileChildren(&p.root);
  // The old current node may just have been deleted. Stops still due for scopes that were open
  // find the root here and do nothing. Iterators made earlier may hold deleted nodes and must not
  // be used again.
  p.current = &p.root;
  p.root.recursion = 0;
}

std::vector<ProfileLine> ReportProfiles() {
  std::vector<ProfileLine> lines;
  // One tick is used for the whole report, so the running samples of open parents and children are
  // measured to the same moment. The root itself gets no line.
  ReportProfileNode(&Profiler().root, 1, ProfileTick(), GetTickRate(), lines);
  return lines;
}

CProfileIterator::CProfileIterator()
    : parent_(&Profiler().root), child_(Profiler().root.firstChild) {}

void CProfileIterator::First() { child_ = parent_->firstChild; }

void CProfileIterator::Next() {
  if (child_ != nullptr) child_ = child_->nextSibling;
}

void CProfileIterator::EnterChild(int32_t index) {
  // Index 0 is the first child. An index past the last child leaves the iterator where it was.
  CProfileNode* child = parent_->firstChild;
  while (child != nullptr && index-- > 0) child = child->nextSibling;
  if (child == nullptr) return;
  parent_ = child;
  child_ = child->firstChild;
}

void CProfileIterator::EnterParent() {
  if (parent_->parent != nullptr) parent_ = parent_->parent;
  // The cursor goes to the first child of the level, not back to the node just left. At the root
  // only the cursor moves.
  child_ = parent_->firstChild;
}
