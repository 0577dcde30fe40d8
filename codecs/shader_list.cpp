#include "codecs/shader_list.h"

#include <algorithm>
#include <string>

#include "io/echo.h"
#include "io/endian.h"

namespace levelc::codecs {
namespace {

constexpr std::size_t count_size = 4;
constexpr std::size_t first_name_offset = 5;  // after the count and the empty name 0
// Lines are gathered and handed on in pieces of about this size.
constexpr std::size_t flush_size = 64 * 1024;

std::string_view as_text(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void append_name(std::vector<std::byte>& data, std::string_view name) {
  for (const char c : name) data.push_back(static_cast<std::byte>(c));
  data.push_back(std::byte{0});
}

}  // namespace

std::uint32_t shader_count(std::span<const std::byte> data) {
  return data.size() < count_size ? 0 : io::read_u32_le(data.data());
}

std::optional<std::string_view> first_shader_name(std::span<const std::byte> data) {
  if (shader_count(data) == 1 || data.size() <= first_name_offset) return std::nullopt;
  const std::string_view rest = as_text(data).substr(first_name_offset);
  return rest.substr(0, rest.find('\0'));
}

void write_shader_list(std::span<const std::byte> data, io::text_out& out) {
  // Count 0 wraps to the largest limit: only the end of the data stops the walk.
  const std::uint32_t limit = shader_count(data) - 1u;
  if (limit == 0 || data.size() <= first_name_offset) return;

  const std::string_view bytes = as_text(data);
  std::string lines;
  lines.reserve(flush_size + 256);
  std::size_t start = first_name_offset;
  for (std::uint32_t written = 0;;) {
    const std::size_t zero = bytes.find('\0', start);
    const std::size_t end = zero == std::string_view::npos ? bytes.size() : zero;
    lines.append(bytes.substr(start, end - start));
    lines.push_back('\n');
    if (lines.size() >= flush_size) {
      out.write(lines);
      lines.clear();
    }
    if (++written == limit || zero == std::string_view::npos) break;
    start = zero + 1;
  }
  if (!lines.empty()) out.write(lines);
}

// Walks the lines of a shader list's text as the build reads them: each line without its line
// end (a CR right before the LF belongs to it); text after the last LF is a line when not empty.
template <typename Line>
void for_each_line(std::string_view text, Line&& line_found) {
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    text = lf == std::string_view::npos ? std::string_view{} : text.substr(lf + 1);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    line_found(line);
  }
}

std::vector<std::byte> build_shader_list(std::string_view text) {
  std::vector<std::byte> data(first_name_offset);
  std::uint32_t names = 0;
  for_each_line(text, [&](std::string_view line) {
    // A 0 byte cannot stand inside a stored name: it ends one there and the rest is the next.
    for (;;) {
      const std::size_t zero = line.find('\0');
      append_name(data, line.substr(0, zero));
      ++names;
      if (zero == std::string_view::npos) break;
      line.remove_prefix(zero + 1);
    }
  });
  io::write_u32_le(data.data(), names + 1u);
  return data;
}

std::uint32_t shader_names_in(std::string_view text) {
  std::uint32_t names = 0;
  for_each_line(text, [&](std::string_view line) {
    names += 1 + static_cast<std::uint32_t>(std::count(line.begin(), line.end(), '\0'));
  });
  return names;
}

std::vector<shader_slip> shader_list_slips(std::string_view text) {
  std::vector<shader_slip> slips;
  if (text.empty()) {
    slips.push_back({1, "the file is empty: a level built from it has no shader names"});
    return slips;
  }
  std::size_t line_number = 0;
  std::size_t empty_run = 0;  // the empty lines right before this one
  for_each_line(text, [&](std::string_view line) {
    ++line_number;
    if (line.empty()) {
      ++empty_run;
      return;
    }
    empty_run = 0;
    if (const std::size_t zeros = static_cast<std::size_t>(std::count(line.begin(), line.end(), '\0')); zeros != 0) {
      slips.push_back({line_number, "line " + std::to_string(line_number) + " holds " +
                                        (zeros == 1 ? std::string("a 0 byte, which ends a name: the line gives 2 names")
                                                    : std::to_string(zeros) + " 0 bytes, which end names: the line gives " +
                                                          std::to_string(zeros + 1) + " names") +
                                        ", and every later number moves"});
    }
    const bool starts = line.front() == ' ' || line.front() == '\t';
    const bool ends = line.back() == ' ' || line.back() == '\t';
    if (!starts && !ends) return;
    std::string what = "shader name " + std::to_string(line_number) + " '" + io::echo(line) + "' ";
    what += starts && ends ? "starts and ends" : starts ? "starts" : "ends";
    what += " with a blank, which stays in the name";
    slips.push_back({line_number, std::move(what)});
  });
  if (empty_run > 0) {
    const std::size_t first = line_number - empty_run + 1;
    std::string what = empty_run == 1 ? "an empty last line: it adds an empty shader name, number " +
                                            std::to_string(first)
                                      : "the last " + std::to_string(empty_run) +
                                            " lines are empty: each adds an empty shader name, from number " +
                                            std::to_string(first);
    slips.push_back({first, std::move(what)});
  }
  return slips;
}

}  // namespace levelc::codecs
