#pragma once
// Room for a buffer that will hold a whole text or chunk, on large pages where the system
// takes the advice (io::platform::advise_large_pages).
#include <cstddef>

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

}  // namespace levelc::io
