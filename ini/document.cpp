#include <cstring>

#include "ini/ini.h"

namespace levelc {

// Every map allocates from the arena, the nested item maps included (the polymorphic
// allocator hands its resource on to the maps it constructs).
ini::ini() : sections_(&arena_), parents_(&arena_) {}

ini::~ini() = default;

std::string_view ini::keep(std::string_view text) {
  if (text.empty()) return {};
  void* bytes = arena_.allocate(text.size(), 1);
  std::memcpy(bytes, text.data(), text.size());
  return {static_cast<const char*>(bytes), text.size()};
}

}  // namespace levelc
