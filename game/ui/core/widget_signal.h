// widget_signal: the toolkit's signal of one widget pointer. Screens and controls connect
// handlers and later disconnect them by the id Connect gave; a handler may connect or
// disconnect handlers (itself too) while the signal fires.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class widget;

// The plain form of a handler that screens register with a user value: (user data, widget).
using widget_callback = void (*)(void* user, widget* w);

// A registered plain handler; Call does nothing while none is set.
struct widget_callback_pair {
  widget_callback function = nullptr;
  void* user = nullptr;
  void Call(widget* w) const {
    if (function != nullptr) function(user, w);
  }
};

class widget_signal {
 public:
  using slot = std::function<void(widget*)>;

  widget_signal() = default;
  ~widget_signal() {
    if (destroyed_ != nullptr) *destroyed_ = true;
  }
  widget_signal(const widget_signal&) = delete;
  widget_signal& operator=(const widget_signal&) = delete;

  // The id of the new connection (never 0).
  int32_t Connect(slot handler) {
    slots_.push_back({++lastId_, std::move(handler)});
    return lastId_;
  }
  // Nothing for an id that is not connected.
  void Disconnect(int32_t id) {
    for (entry& e : slots_)
      if (e.id == id) {
        e.id = 0;
        e.handler = nullptr;
      }
    if (firing_ == 0) Compact();
  }
  void DisconnectAll() {
    for (entry& e : slots_) {
      e.id = 0;
      e.handler = nullptr;
    }
    if (firing_ == 0) Compact();
  }
  bool IsEmpty() const {
    for (const entry& e : slots_)
      if (e.id != 0) return false;
    return true;
  }
  // Calls the handlers in connection order; those connected meanwhile wait for the next call.
  // A handler that destroys the signal's owner ends the call there.
  void operator()(widget* sender) {
    bool destroyed = false;
    bool* outer = destroyed_;
    destroyed_ = &destroyed;
    ++firing_;
    const size_t count = slots_.size();
    for (size_t i = 0; i < count; ++i) {
      if (slots_[i].id == 0) continue;
      // A copy: the handler may disconnect itself, which empties the stored function.
      slot handler = slots_[i].handler;
      handler(sender);
      if (destroyed) {
        if (outer != nullptr) *outer = true;
        return;
      }
    }
    destroyed_ = outer;
    if (--firing_ == 0) Compact();
  }

 private:
  struct entry {
    int32_t id;
    slot handler;
  };
  void Compact() {
    std::erase_if(slots_, [](const entry& e) { return e.id == 0; });
  }

  std::vector<entry> slots_;
  int32_t lastId_ = 0;
  int32_t firing_ = 0;
  bool* destroyed_ = nullptr;
};
