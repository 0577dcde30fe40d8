#include "level/text_diagnostics.h"

#include "io/echo.h"

namespace levelc {
text_start look_at_start(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) return text_start::utf8_mark;
  if (text.starts_with("\xFF\xFE")) return text_start::utf16_le_mark;
  if (text.starts_with("\xFE\xFF")) return text_start::utf16_be_mark;
  return text_start::plain;
}

std::string encoding_line(std::string_view file, text_start start) {
  std::string_view what;
  switch (start) {
    case text_start::plain:
      return {};
    case text_start::utf8_mark:
      what = "the file starts with a UTF-8 byte-order mark; save it as UTF-8 without BOM";
      break;
    case text_start::utf16_le_mark:
      what = "the file is UTF-16 (little-endian, it starts with FF FE); save it as UTF-8";
      break;
    case text_start::utf16_be_mark:
      what = "the file is UTF-16 (big-endian, it starts with FE FF); save it as UTF-8";
      break;
  }
  std::string line(file);
  line += ":1: ";
  line += what;
  return line;
}

std::string location_line(std::string_view file, std::size_t line, std::string_view what,
                          std::string_view text) {
  std::string shown(file);
  shown += ':';
  shown += std::to_string(line);
  shown += ": ";
  shown += what;
  shown += ": ";
  shown += io::echo(text);
  return shown;
}

std::string location_line(std::string_view file, const ltx_error& error, text_start start) {
  if (error.line == 1 && start != text_start::plain) return encoding_line(file, start);
  return location_line(file, error.line, ltx_error_plain(error.what), error.text);
}

}  // namespace levelc
