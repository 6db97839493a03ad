// CDataLogPage: the data list's action-log page (its list mode 4): the world's action log as a
// scrolling list of dated rows. The data list makes the page once, keeps it and asks it to make
// sure its list exists; the list is made once and then refreshes itself.
#pragma once

#include <cstdint>

#include "game/ui/controls/transition_widget.h"

class CLogListWidget;

class CDataLogPage : public transition_widget {
 public:
  static constexpr std::int32_t kTypeId = 57;

  CDataLogPage(widget* parent, std::int32_t x, std::int32_t y, std::int32_t width,
               std::int32_t height);

  std::int32_t GetTypeId() const override { return kTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == kTypeId || transition_widget::IsKindOf(id);
  }
  // Marks the page for (or spares it from) the toolkit's next deletion pass.
  void SetDeletePending(bool on);
  // Makes the list the first time, filled from the world's action log when a game is loaded
  // (every entry in log order); afterwards nothing.
  void EnsureList();

  CLogListWidget* GetLogList() const { return log_list_; }

 private:
  CLogListWidget* log_list_ = nullptr;
};
