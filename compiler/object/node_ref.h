#pragma once
// References to the nodes of a tree.
//
// A NodeRef<T> holds one node of class T (Node3D or a class derived from it) and keeps it alive:
// the node counts the references to it and is deleted when the last one goes. A node may sit
// under several parents at once and lives as long as any of them holds it.
//
// The count lives in the node (Node3D, node3d.h) and is a plain integer, not an atomic one: a
// tree belongs to one thread at a time. Hand a whole tree to another thread only when the
// first no longer touches it; never copy or drop references to the same nodes from two threads
// at once.
//
// A reference is one pointer. Copying one adds to the count, moving one leaves the count as it
// is, and a reference can be made from a plain pointer to a node that other references already
// hold (the count is in the node), which is what the casts below do.

#include <compare>
#include <concepts>
#include <cstddef>
#include <utility>

namespace kurvex {

template <class T>
class NodeRef {
 public:
  using element_type = T;

  constexpr NodeRef() noexcept = default;
  constexpr NodeRef(std::nullptr_t) noexcept {}
  // Takes a reference to `node`: a node fresh from new (whose count is 0, so this becomes its
  // first owner) or one that other references hold; nothing for a null pointer.
  explicit NodeRef(T* node) noexcept : node_(node) { Acquire(); }

  NodeRef(const NodeRef& other) noexcept : node_(other.node_) { Acquire(); }
  NodeRef(NodeRef&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
  template <class U>
    requires std::convertible_to<U*, T*>
  NodeRef(const NodeRef<U>& other) noexcept : node_(other.get()) {
    Acquire();
  }
  template <class U>
    requires std::convertible_to<U*, T*>
  NodeRef(NodeRef<U>&& other) noexcept : node_(other.Detach()) {}

  ~NodeRef() { Release(); }

  // By value: covers copy and move, from this class and from references to derived classes,
  // and assigning a reference to itself.
  NodeRef& operator=(NodeRef other) noexcept {
    swap(other);
    return *this;
  }
  NodeRef& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }

  void reset() noexcept {
    // Cleared first: the node's destructor may reach this reference again.
    T* node = std::exchange(node_, nullptr);
    if (node != nullptr) Release(node);
  }
  void swap(NodeRef& other) noexcept { std::swap(node_, other.node_); }

  T* get() const noexcept { return node_; }
  T* operator->() const noexcept { return node_; }
  T& operator*() const noexcept { return *node_; }
  explicit operator bool() const noexcept { return node_ != nullptr; }

  template <class U>
  friend bool operator==(const NodeRef& a, const NodeRef<U>& b) noexcept {
    return a.get() == b.get();
  }
  friend bool operator==(const NodeRef& a, std::nullptr_t) noexcept { return a.node_ == nullptr; }
  template <class U>
  friend std::strong_ordering operator<=>(const NodeRef& a, const NodeRef<U>& b) noexcept {
    return std::compare_three_way{}(a.get(), b.get());
  }

 private:
  template <class U>
  friend class NodeRef;

  // Gives up the node without touching its count (a move into a reference of another class).
  T* Detach() noexcept { return std::exchange(node_, nullptr); }

  void Acquire() const noexcept {
    if (node_ != nullptr) AddNodeReference(*node_);
  }
  void Release() noexcept {
    if (node_ != nullptr) Release(node_);
  }
  static void Release(T* node) noexcept {
    if (DropNodeReference(*node)) delete node;  // the virtual destructor frees the whole node
  }

  T* node_ = nullptr;
};

template <class T>
void swap(NodeRef<T>& a, NodeRef<T>& b) noexcept {
  a.swap(b);
}

// The node as class T, which it is known to be (std::static_pointer_cast for node references).
template <class T, class U>
NodeRef<T> StaticNodeCast(const NodeRef<U>& node) noexcept {
  return NodeRef<T>(static_cast<T*>(node.get()));
}

// The node as class T, or nothing when it is not a T (std::dynamic_pointer_cast).
template <class T, class U>
NodeRef<T> DynamicNodeCast(const NodeRef<U>& node) noexcept {
  return NodeRef<T>(dynamic_cast<T*>(node.get()));
}

}  // namespace kurvex
