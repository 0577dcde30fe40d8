#pragma once
// Room for a buffer that will hold a whole text or chunk, on large pages where the system
// takes the advice (io::platform::advise_large_pages).
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "io/platform.h"

namespace levelc::io {

// Room for `count` elements in `items` in all; the memory beyond its present elements, not
// touched yet, is advised for large pages before anything writes it.
template <typename Container>
void reserve_on_large_pages(Container& items, std::size_t count) {
  items.reserve(count);
  platform::advise_large_pages(items.data() + items.size(),
                               (items.capacity() - items.size()) * sizeof(typename Container::value_type));
}

// An allocator that leaves the elements a vector grows by uninitialized (default-initialized,
// which for bytes means not written at all): for a buffer that a read fills at once, zeroing it
// first would only pass over every page once more.
template <typename T>
struct fill_later_allocator : std::allocator<T> {
  using value_type = T;
  template <typename U>
  struct rebind {
    using other = fill_later_allocator<U>;
  };
  fill_later_allocator() = default;
  template <typename U>
  fill_later_allocator(const fill_later_allocator<U>&) noexcept {}

  template <typename U>
  void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    std::construct_at(at, std::forward<Args>(args)...);
  }
};

// Bytes that a read fills: growing it writes nothing.
using read_buffer = std::vector<std::byte, fill_later_allocator<std::byte>>;

}  // namespace levelc::io
