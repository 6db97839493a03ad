// An ordered list of at most N values in N fixed nodes: the library's request tables.
// Entries stay contiguous from place 0; the places from the count on hold empty values.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

namespace bogsd {

template <typename T, int N>
class FixedList {
 public:
  struct Node {
    T value{};
    Node* prev_ = nullptr;
    Node* next_ = nullptr;
    Node* next() const { return next_; }
    Node* prev() const { return prev_; }
  };

  FixedList() {
    for (int i = 0; i < N; ++i) {
      nodes_[i].prev_ = i > 0 ? &nodes_[i - 1] : nullptr;
      nodes_[i].next_ = i + 1 < N ? &nodes_[i + 1] : nullptr;
    }
  }
  FixedList(const FixedList&) = delete;
  FixedList& operator=(const FixedList&) = delete;
  virtual ~FixedList() = default;

  Node* begin() { return &nodes_[0]; }
  Node* end() { return nullptr; }
  // Moves a node by a signed number of places, stopping at either end of the chain.
  static Node* advance(Node* node, int places) {
    for (; node != nullptr && places > 0; --places) node = node->next_;
    for (; node != nullptr && places < 0; ++places) {
      if (node->prev_ == nullptr) break;
      node = node->prev_;
    }
    return node;
  }
  // Steps from `from` forward to `to` (end counts as one past the last node).
  static int distance(const Node* from, const Node* to) {
    int steps = 0;
    for (; from != nullptr && from != to; from = from->next_) ++steps;
    return steps;
  }

  int32_t size() const { return count_; }
  T& operator[](int place) { return nodes_[place].value; }

  bool push_back(T value) {
    if (count_ == N) return false;
    nodes_[count_++].value = std::move(value);
    return true;
  }

  // Erases an entry, moving the later ones one place toward the front; returns end.
  Node* erase(Node* node) {
    if (node == nullptr) return end();
    const int place = static_cast<int>(node - nodes_.data());
    if (place < 0 || place >= count_) return end();
    for (int i = place; i + 1 < count_; ++i) nodes_[i].value = std::move(nodes_[i + 1].value);
    nodes_[count_ - 1].value = T{};
    --count_;
    return end();
  }

  // Erases every entry equal to the value, keeping the others' order.
  void remove(const T value) {
    int kept = 0;
    for (int i = 0; i < count_; ++i) {
      if (nodes_[i].value == value) continue;
      if (kept != i) nodes_[kept].value = std::move(nodes_[i].value);
      ++kept;
    }
    for (int i = kept; i < count_; ++i) nodes_[i].value = T{};
    count_ = kept;
  }

 private:
  std::array<Node, N> nodes_;
  int32_t count_ = 0;
};

}  // namespace bogsd
