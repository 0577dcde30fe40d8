#pragma once
// A text from a user's file shown inside a one-line diagnostic: control characters escaped,
// so that the diagnostic stays one line, and long texts cut, never inside a UTF-8 character.
#include <cstddef>
#include <string>
#include <string_view>

namespace levelc::io {

// The most bytes of a text a diagnostic shows.
inline constexpr std::size_t echo_limit = 80;

// `text` as a diagnostic shows it: a line feed as "\n", a tab as "\t", a carriage return as
// "\r", every other byte below 0x20 and 0x7F as "\xHH" (two upper-case hex digits); all other
// bytes as they are. When that is longer than `limit` bytes, it is cut after the last whole
// character (a UTF-8 sequence of two to four bytes, an escape, or a single byte) that still
// fits in `limit` bytes, and "..." follows the cut. A byte that starts no complete UTF-8
// sequence counts as a character of its own.
std::string echo(std::string_view text, std::size_t limit = echo_limit);

// echo for a value of a text file, where a byte outside printable ASCII is a slip to be seen (a
// no-break space pasted into a number looks like a blank): every byte from 0x80 up is shown as
// "\xHH" too.
std::string echo_ascii(std::string_view text, std::size_t limit = echo_limit);

// `text` with every control byte but the tab (a line feed, a carriage return, a 0 byte, any
// other byte below 0x20, and 0x7F) escaped as echo does, nothing cut: what any line the tool
// shows is made of, so that a byte from a user's file never reaches a terminal raw. The same
// text when it holds no such byte.
std::string escape_controls(std::string_view text);

}  // namespace levelc::io
