// The sound-effect manager's categories and their bank slots: a category has a priority bias,
// a limit of sounds playing at once, a volume and a fixed number of slots, each of which holds
// one registered wave bank.
#pragma once

#include <cstddef>
#include <cstdint>

namespace obsl::impl::se {

struct SSeBankSlot {
  const std::uint8_t* header = nullptr;  // a checked "OWB2" header block; null when free
  const std::uint8_t* data = nullptr;    // its sample data block
  std::size_t header_size = 0;
  std::size_t data_size = 0;
  std::uint8_t history[128] = {};  // the variation last chosen per entry; 255 = none yet
  std::uint8_t output = 1;         // the output of the bank's sounds, from its bus
};

struct SSeCategory {
  std::uint8_t index = 0;
  std::uint8_t priority_bias = 0;  // 0..100
  std::uint8_t limit = 0;          // sounds playing at once; 0 = no limit
  std::uint8_t count = 0;          // sounds counted at the last sweep (saturates at 255)
  float volume = 1.0f;
  float effective_volume = 1.0f;  // the master volume's value, 0 while muted
  std::uint32_t dirty = 0;        // the effective volume changed and the sounds do not know
  SSeBankSlot* slots = nullptr;
  std::uint32_t slot_count = 0;

  void CountOne() {
    if (count < 255) ++count;
  }
};

}  // namespace obsl::impl::se
