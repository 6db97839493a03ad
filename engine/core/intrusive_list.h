// A doubly linked list threaded through two link members of its nodes. The nodes live
// elsewhere (fixed pools, arrays carved from a memory area) and stay plain structs that may be
// zeroed or copied while they are in no list; the list is two pointers and never allocates.
// Insertion at either end or before a node, unlinking and splicing are O(1), and the order is
// exactly the order of the calls. The static forms work on ends the caller keeps itself, for
// owners that hold per-key arrays of heads and tails.
#pragma once

namespace obgl {

// Where a node keeps its links; the default reads the members `prev` and `next`. Nodes with
// other link names (or with links for more than one list) give their own accessors.
template <class T>
struct ListLinks {
  static T*& Prev(T& node) { return node.prev; }
  static T*& Next(T& node) { return node.next; }
};

template <class T, class Links = ListLinks<T>>
class IntrusiveList {
 public:
  T* Head() const { return head_; }
  T* Tail() const { return tail_; }
  bool Empty() const { return head_ == nullptr; }

  void PushFront(T* node) { InsertBefore(head_, tail_, head_, node); }
  void PushBack(T* node) { InsertBefore(head_, tail_, nullptr, node); }
  // Links the node in front of `position`; a null position appends it.
  void InsertBefore(T* position, T* node) { InsertBefore(head_, tail_, position, node); }
  void Unlink(T* node) { Unlink(head_, tail_, node); }
  // Unlinks and returns the first node, or null when the list is empty.
  T* PopFront() {
    T* node = head_;
    if (node != nullptr) Unlink(node);
    return node;
  }
  // Moves every node of `other`, in its order, to the front of this list; `other` ends empty.
  void SpliceFront(IntrusiveList& other) { SpliceFront(other.head_, other.tail_); }
  // The same for a list whose ends the caller keeps.
  void SpliceFront(T*& otherHead, T*& otherTail) {
    if (otherHead == nullptr) return;
    Links::Next(*otherTail) = head_;
    if (head_ != nullptr) {
      Links::Prev(*head_) = otherTail;
    } else {
      tail_ = otherTail;
    }
    head_ = otherHead;
    otherHead = otherTail = nullptr;
  }
  // Forgets every node without touching it (their links keep what they held).
  void Reset() { head_ = tail_ = nullptr; }

  static void InsertBefore(T*& head, T*& tail, T* position, T* node) {
    T* before = position != nullptr ? Links::Prev(*position) : tail;
    Links::Prev(*node) = before;
    Links::Next(*node) = position;
    (before != nullptr ? Links::Next(*before) : head) = node;
    (position != nullptr ? Links::Prev(*position) : tail) = node;
  }
  // Clears the node's links. A node in no list (both links null, not an end) changes nothing.
  static void Unlink(T*& head, T*& tail, T* node) {
    T* before = Links::Prev(*node);
    T* after = Links::Next(*node);
    if (before != nullptr) {
      Links::Next(*before) = after;
    } else if (head == node) {
      head = after;
    }
    if (after != nullptr) {
      Links::Prev(*after) = before;
    } else if (tail == node) {
      tail = before;
    }
    Links::Prev(*node) = nullptr;
    Links::Next(*node) = nullptr;
  }

 private:
  T* head_ = nullptr;
  T* tail_ = nullptr;
};

}  // namespace obgl
