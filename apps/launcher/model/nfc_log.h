// The launcher's buffered run log: lines gathered in memory and written to an output in
// batches of 500; at its end the rest, then "\r\nlog end.". Without an output (the launcher
// attaches none) the lines are dropped at each flush.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace nfc {

class nfc_log {
 public:
  static constexpr size_t kFlushLines = 500;

  // The launcher's one log, made on first use.
  static nfc_log& instance();

  nfc_log() = default;
  explicit nfc_log(std::ostream* output) : output_(output) {}
  ~nfc_log();
  nfc_log(const nfc_log&) = delete;
  nfc_log& operator=(const nfc_log&) = delete;

  void add_line(std::string line);
  void flush();
  size_t pending() const { return lines_.size(); }

 private:
  std::ostream* output_ = nullptr;
  std::vector<std::string> lines_;
};

}  // namespace nfc
