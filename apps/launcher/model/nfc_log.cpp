#include "apps/launcher/model/nfc_log.h"

namespace nfc {

nfc_log& nfc_log::instance() {
  static nfc_log log;
  return log;
}

nfc_log::~nfc_log() {
  flush();
  if (output_ != nullptr) {
    *output_ << "\r\nlog end.";
    output_->flush();
  }
}

void nfc_log::add_line(std::string line) {
  lines_.push_back(std::move(line));
  if (lines_.size() >= kFlushLines) flush();
}

void nfc_log::flush() {
  if (output_ != nullptr) {
    for (const std::string& line : lines_) *output_ << line;
    output_->flush();
  }
  lines_.clear();
}

}  // namespace nfc
