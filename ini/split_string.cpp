/*
 * Collects the pieces of a cut text as strings of their own, which stay valid after the text is
 * gone.
 */
#include <cstring>

#include "ini/ini.h"
#include "ini/pieces.h"

namespace levelc {

std::vector<std::string> split_string(const char* delimiter, std::string_view text, bool trim) {
  // A string_view must not be built from a null pointer; null acts as an empty delimiter.
  const std::string_view delim = delimiter == nullptr ? std::string_view() : delimiter;
  std::vector<std::string> pieces;
  ltx::piece_cutter cutter(delim, text, trim);
  std::string_view piece;
  while (cutter.next(piece)) pieces.emplace_back(piece);
  return pieces;
}

}  // namespace levelc
