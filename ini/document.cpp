#include <cstring>

#include "ini/ini.h"

namespace levelc {

// Every map allocates from the arena, the nested item maps included (the polymorphic
// allocator hands its resource on to the maps it constructs).
ini::ini() : sections_(&arena_), parents_(&arena_) { last_section_ = sections_.end(); }

// The maps are deliberately not destroyed (see the declaration); the arena releases their nodes.
ini::~ini() {}  // NOLINT(modernize-use-equals-default): "= default" would be deleted here

std::string_view ini::keep(std::string_view text) {
  // Empty texts point at a static byte rather than at null, so every view the document hands
  // out can go to a C function unchecked.
  if (text.empty()) return "";
  void* bytes = arena_.allocate(text.size(), 1);
  std::memcpy(bytes, text.data(), text.size());
  return {static_cast<const char*>(bytes), text.size()};
}

}  // namespace levelc
