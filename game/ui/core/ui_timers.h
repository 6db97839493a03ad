// The toolkit's timer list: timers owned by widgets, ticked once per main-loop step at the
// end of the scene manager's update. Due times are milliseconds of the toolkit clock
// compared by unsigned difference, so the list keeps time across the clock's wrap.
#pragma once

#include <cstdint>

class widget;

// A new timer of the owner firing every interval (0 counts as 1 ms); its id is base_id, or
// the next id above it that no live timer holds.
int32_t SetUiTimer(widget* owner, int32_t baseId, uint32_t intervalMs);
struct ui_timer;
// The live timer of the owner with that id; null when there is none. Valid until the next
// SetUiTimer or tick.
ui_timer* FindUiTimer(const widget* owner, int32_t id);
void SetUiTimerInterval(ui_timer* timer, uint32_t intervalMs);
uint32_t GetUiTimerInterval(const ui_timer* timer);
// Every live timer with the id dies; dead timers are freed by the next tick.
void KillUiTimer(int32_t id);
// Every timer of the widget goes (its destructor calls it).
void RemoveTimersOf(const widget* owner);
// Fires each due timer once with the number of intervals that have passed, then frees the
// dead ones. Timers added meanwhile are visited when reached.
void TickUiTimers();
// Empties the list.
void ClearUiTimers();
int32_t CountLiveUiTimers();
