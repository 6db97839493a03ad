// The message look-ups of a test, recorded through the message data's observer: which ids the
// program's screens and rules asked for and found without a text, or with a tag that inserted
// nothing.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "fixtures/msg/demo_messages.h"
#include "game/resource/msg_data.h"

namespace app_test {

class MsgLookupRecord {
 public:
  MsgLookupRecord() { previous_ = SetMsgLookupObserver(&Observe); }
  ~MsgLookupRecord() { SetMsgLookupObserver(previous_); }
  MsgLookupRecord(const MsgLookupRecord&) = delete;
  MsgLookupRecord& operator=(const MsgLookupRecord&) = delete;

  // Each faulty id once, with its stored text and what is wrong; empty when none was.
  static std::string Faults() {
    const std::lock_guard<std::mutex> lock(Mutex());
    std::string text;
    for (const auto& [id, fault] : FaultMap()) text += "\n  " + std::to_string(id) + ": " + fault;
    return text;
  }
  static void Clear() {
    const std::lock_guard<std::mutex> lock(Mutex());
    FaultMap().clear();
  }

 private:
  static void Observe(const MsgLookup& lookup) {
    const std::string demo = fixtures::DemoMessageText(lookup.id);
    // A tag that inserts nothing counts where the test's data holds the demo's text.
    if (!demo.empty() && !(lookup.emptyTag && lookup.text == demo)) return;
    const std::lock_guard<std::mutex> lock(Mutex());
    FaultMap()[lookup.id] =
        demo.empty() ? std::string("no text") : "a tag inserts nothing: \"" + demo + "\"";
  }
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::map<std::int32_t, std::string>& FaultMap() {
    static std::map<std::int32_t, std::string> faults;
    return faults;
  }

  MsgLookupObserver previous_ = nullptr;
};

}  // namespace app_test
