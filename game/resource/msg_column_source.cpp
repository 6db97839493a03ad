// The installed column source of message column references.
#include "game/resource/msg_column_source.h"

#include <atomic>

namespace {

std::atomic<const IMsgColumnSource*> g_msgColumnSource{nullptr};

}  // namespace

const IMsgColumnSource* SetMsgColumnSource(const IMsgColumnSource* source) {
  return g_msgColumnSource.exchange(source);
}

const IMsgColumnSource* GetMsgColumnSource() { return g_msgColumnSource.load(); }
