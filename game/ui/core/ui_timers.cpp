// The toolkit's timer list.
#include "game/ui/core/ui_timers.h"

#include <algorithm>
#include <vector>

#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget.h"

struct ui_timer {
  int32_t id = -1;  // -1: dead
  uint32_t interval = 0;
  uint32_t due = 0;
  widget* owner = nullptr;
};

namespace {

// A due time this far ahead of the clock or more lies in the past: the clock passed it.
constexpr uint32_t kUiTimerHalfRange = 0x80000000u;

struct UiTimerList {
  UiTimerList() { entries.reserve(64); }
  std::vector<ui_timer> entries;
  // Inside a tick (ticks nest when a timer's handler runs a modal loop) the entries stay
  // where they are; the dead ones go when the outermost tick ends.
  int32_t tickDepth = 0;
};

UiTimerList& Timers() {
  static UiTimerList list;
  return list;
}

void KillUiTimerEntry(ui_timer& t) {
  t.id = -1;
  t.owner = nullptr;
  t.interval = uint32_t(-1);
  t.due = uint32_t(-1);
}

void FreeDeadUiTimers() {
  std::erase_if(Timers().entries, [](const ui_timer& t) { return t.id == -1; });
}

bool UiTimerIdLive(int32_t id) {
  const std::vector<ui_timer>& entries = Timers().entries;
  return std::any_of(entries.begin(), entries.end(),
                     [id](const ui_timer& t) { return t.id == id; });
}

}  // namespace

int32_t SetUiTimer(widget* owner, int32_t baseId, uint32_t intervalMs) {
  int32_t id = baseId;
  while (UiTimerIdLive(id)) ++id;
  const uint32_t interval = std::max(intervalMs, 1u);
  Timers().entries.push_back({id, interval, GetUiHost().NowMs() + interval, owner});
  return id;
}

ui_timer* FindUiTimer(const widget* owner, int32_t id) {
  if (id == -1) return nullptr;
  for (ui_timer& t : Timers().entries)
    if (t.id == id && t.owner == owner) return &t;
  return nullptr;
}

void SetUiTimerInterval(ui_timer* timer, uint32_t intervalMs) {
  if (timer != nullptr) timer->interval = std::max(intervalMs, 1u);
}

uint32_t GetUiTimerInterval(const ui_timer* timer) {
  return timer != nullptr ? timer->interval : 0;
}

void KillUiTimer(int32_t id) {
  if (id == -1) return;
  for (ui_timer& t : Timers().entries)
    if (t.id == id) KillUiTimerEntry(t);
}

void RemoveTimersOf(const widget* owner) {
  UiTimerList& list = Timers();
  for (ui_timer& t : list.entries)
    if (t.owner == owner) KillUiTimerEntry(t);
  if (list.tickDepth == 0) FreeDeadUiTimers();
}

void TickUiTimers() {
  UiTimerList& list = Timers();
  ++list.tickDepth;
  IUiHost& host = GetUiHost();
  // By index: an OnTimer may add timers, which the tick reaches in turn.
  for (size_t i = 0; i < list.entries.size(); ++i) {
    if (list.entries[i].id == -1) continue;
    const uint32_t now = host.NowMs();
    const uint32_t late = now - list.entries[i].due;
    if (late >= kUiTimerHalfRange) continue;
    const ui_timer fired = list.entries[i];
    const uint32_t count = late / fired.interval + 1;
    fired.owner->OnTimer(fired.id, count);
    ui_timer& t = list.entries[i];
    if (t.id != -1) t.due += count * t.interval;
  }
  if (--list.tickDepth == 0) FreeDeadUiTimers();
}

void ClearUiTimers() { Timers().entries.clear(); }

int32_t CountLiveUiTimers() {
  const std::vector<ui_timer>& entries = Timers().entries;
  return int32_t(
      std::count_if(entries.begin(), entries.end(), [](const ui_timer& t) { return t.id != -1; }));
}
