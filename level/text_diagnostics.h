#pragma once
// How a mistake in a hand-edited text file is shown: one line in the form editors jump to,
// "FILE:LINE: what is wrong: the line", and the encodings that editors save by mistake.
#include <cstddef>
#include <string>
#include <string_view>

#include "ini/ini.h"
#include "io/diagnostics.h"

namespace levelc {

// What a text file starts with, as far as its encoding shows there: a byte-order mark, or
// without one, 0 bytes between the letters of its first lines, as UTF-16 has them for every
// letter of ASCII (which byte order the places of the 0 bytes show).
// A text whose lines end in CR alone (as old Mac editors save them) holds no LF at all, and is
// one line to a reader that ends lines at LF: `cr_line_ends`, which only look_at_text finds.
enum class text_start {
  plain,
  utf8_mark,
  utf16_le_mark,
  utf16_be_mark,
  utf16_le_unmarked,
  utf16_be_unmarked,
  cr_line_ends
};

text_start look_at_start(std::string_view text);

// look_at_start, and for a plain start whether the text's lines end in CR alone: a CR and no
// LF anywhere in it. A text with an LF costs a look up to its first LF; the build refuses a text
// of any start but plain before it reads a line of it.
text_start look_at_text(std::string_view text);

// Whether a file that starts so is UTF-16 without a mark: the build refuses it before it reads
// a line of it.
inline bool unmarked_utf16(text_start start) {
  return start == text_start::utf16_le_unmarked || start == text_start::utf16_be_unmarked;
}

// The error "FILE:1: error: <what the start means and what to do>" for a file that starts with a
// mark, is UTF-16 or ends its lines in CR alone; for a plain start, one without text.
io::diagnostic encoding_line(std::string_view file, text_start start);

// The error "FILE:LINE: error: <what is wrong>: <the line>", the line as io::echo shows it
// (control characters escaped, cut to about 80 bytes on a character boundary).
io::diagnostic location_line(std::string_view file, std::size_t line, std::string_view what, std::string_view text);

// The location line of an LTX syntax error. When the file starts with a byte-order mark the
// error is the mark's doing (it makes the first line an item line), and the line says so.
io::diagnostic location_line(std::string_view file, const ltx_error& error, text_start start);

}  // namespace levelc
