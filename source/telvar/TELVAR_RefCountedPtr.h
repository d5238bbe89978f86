#pragma once

namespace telvar_fl {

// Shared ownership through one heap block of count and object. The count is a plain int: a
// sequence of generated art and its pointers are used on one thread only.
template <typename T>
class RefCountedPtr {
 public:
  RefCountedPtr() : m_block(nullptr) {}

  explicit RefCountedPtr(T* object) : m_block(nullptr) {
    if (object) m_block = new Block{1, object};
  }

  RefCountedPtr(const RefCountedPtr& other) : m_block(other.m_block) {
    if (m_block) ++m_block->count;
  }

  // Shares the new block before releasing the old one, so assigning a pointer to itself is safe.
  RefCountedPtr& operator=(const RefCountedPtr& other) {
    Block* old = m_block;
    m_block = other.m_block;
    if (m_block) ++m_block->count;
    Release(old);
    return *this;
  }

  ~RefCountedPtr() { Release(m_block); }

  T* get() const { return m_block ? m_block->object : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }

 private:
  struct Block {
    int count;
    T* object;
  };

// GCC 12 cannot follow the count across inlined copies and reports a use after free that no
// path takes.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
  static void Release(Block* block) {
    if (!block) return;
    if (--block->count == 0) {
      if (block->object) delete block->object;
      delete block;
    }
  }
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif

  Block* m_block;
};

} // namespace telvar_fl
