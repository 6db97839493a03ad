// The game clock: moves the current date one 2-hour step forward and keeps the elapsed
// day, ten-day and month counts.
#pragma once

// Advances the current date by 2 hours. False when there is no game state or when the
// step crossed into a new month (the real-time month is over); true otherwise.
bool AdvanceGameClock();

// What the clock tells the quest scripts at every change of day, before it tells the
// world's tutorial; the quest scripts install it. While none is installed only the tutorial
// is told.
class IDayChangeListener {
 public:
  virtual void NotifyQuestDayPassed() = 0;

 protected:
  ~IDayChangeListener() = default;
};

// Installs the listener (null removes it); returns the previous one.
IDayChangeListener* SetDayChangeListener(IDayChangeListener* listener);
