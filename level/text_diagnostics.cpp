/*
 * Recognizes texts saved in an encoding or with line ends that a build refuses, and words the
 * errors for them and for syntax mistakes. The look functions only classify; the caller carries
 * the text_start on to encoding_line, which turns it into advice, or to the last location_line,
 * which chooses between that advice and the syntax error.
 */
#include "level/text_diagnostics.h"

#include <utility>

#include "io/echo.h"

namespace levelc {
namespace {

// How much of a text's start is looked at for the 0 bytes of UTF-16: a few lines.
constexpr std::size_t start_looked_at = 1024;

constexpr std::string_view save_as_utf8 =
    "save it as UTF-8 (in the editor's Save As, choose the encoding UTF-8)";

}  // namespace

text_start look_at_start(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) return text_start::utf8_mark;
  if (text.starts_with("\xFF\xFE")) return text_start::utf16_le_mark;
  if (text.starts_with("\xFE\xFF")) return text_start::utf16_be_mark;
  // Text never holds a 0 byte; UTF-16 holds one beside every letter of ASCII. A quarter of the
  // start in 0 bytes is no accident, and where most stand gives the byte order.
  const std::string_view start = text.substr(0, start_looked_at);
  std::size_t even = 0;
  std::size_t odd = 0;
  for (std::size_t i = 0; i < start.size(); ++i) {
    if (start[i] == '\0') ++(i % 2 == 0 ? even : odd);
  }
  // The second test settles the empty text, for which 0 < 0 is false. The first sets the quarter:
  // 3 zero bytes in 13 give 12 < 13 and stay plain, 3 in 12 do not.
  if (4 * (even + odd) < start.size() || even + odd == 0) return text_start::plain;
  // In little-endian order the letter a is 61 00, so its 0 byte falls on an odd place. A tie
  // counts as little-endian.
  return odd >= even ? text_start::utf16_le_unmarked : text_start::utf16_be_unmarked;
}

text_start look_at_text(std::string_view text) {
  const text_start start = look_at_start(text);
  if (start != text_start::plain) return start;
  // Reached only by a plain start, so an encoding is named before line ends. A single LF anywhere
  // keeps the text plain, however many lone CRs it has.
  if (text.find('\n') == std::string_view::npos && text.find('\r') != std::string_view::npos)
    return text_start::cr_line_ends;
  return text_start::plain;
}

io::diagnostic encoding_line(std::string_view file, text_start start) {
  std::string what;
  switch (start) {
    case text_start::plain:
      return {};
    case text_start::utf8_mark:
      what = "the file starts with a UTF-8 byte-order mark; save it as UTF-8 without BOM";
      break;
    case text_start::utf16_le_mark:
      what = "the file is UTF-16 (little-endian, it starts with FF FE); " + std::string(save_as_utf8);
      break;
    case text_start::utf16_be_mark:
      what = "the file is UTF-16 (big-endian, it starts with FE FF); " + std::string(save_as_utf8);
      break;
    case text_start::utf16_le_unmarked:
      what = "the file looks like UTF-16 (little-endian, without a byte-order mark: a 0 byte follows each "
             "letter of its first lines); " + std::string(save_as_utf8);
      break;
    case text_start::utf16_be_unmarked:
      what = "the file looks like UTF-16 (big-endian, without a byte-order mark: a 0 byte comes before each "
             "letter of its first lines); " + std::string(save_as_utf8);
      break;
    case text_start::cr_line_ends:
      what = "the file's lines end in CR alone (old Mac line ends), so the build would read it as one line; save it "
             "with Windows (CR LF) or Unix (LF) line ends (in the editor's Save As, or its line-end setting)";
      break;
  }
  // The switch has no default: a text_start added without a case would arrive here with an empty
  // message.
  return io::diagnostic::error(std::move(what), std::string(file), 1);
}

io::diagnostic location_line(std::string_view file, std::size_t line, std::string_view what, std::string_view text) {
  std::string said(what);
  said += ": ";
  said += io::echo(text);
  return io::diagnostic::error(std::move(said), std::string(file), line);
}

io::diagnostic location_line(std::string_view file, const ltx_error& error, text_start start) {
  if (error.line == 1 && start != text_start::plain) return encoding_line(file, start);
  return location_line(file, error.line, ltx_error_plain(error.what), error.text);
}

}  // namespace levelc
