#include "level/build.h"

#include <array>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "codecs/glows.h"
#include "codecs/lights.h"
#include "codecs/shader_list.h"
#include "ini/ini.h"
#include "io/console.h"
#include "io/input_file.h"
#include "level/text_diagnostics.h"

namespace levelc::build {
namespace {

constexpr std::uint64_t max_chunk_size = std::numeric_limits<std::uint32_t>::max();
constexpr std::string_view too_large = "a chunk holds at most 4294967295 bytes";

void append_header(std::uint32_t id, std::uint32_t size, io::output_file& level) {
  std::array<std::byte, chunk_header::size> header{};
  chunk_header{id, size}.write(header);
  level.write_bytes(header);
}

// Appends a chunk built in memory.
step_result append_data(std::uint32_t id, std::span<const std::byte> data, io::output_file& level) {
  if (data.size() > max_chunk_size) {
    return problem(io::failure{"append", std::string(chunk_name(id)), std::string(too_large)});
  }
  append_header(id, static_cast<std::uint32_t>(data.size()), level);
  level.write_bytes(data);
  return std::nullopt;
}

// The whole text file `name` in `text`; nothing in `text` and no problem when it is missing.
step_result read_text(const chunk_folder& from, std::string_view name, std::string& text, bool& missing) {
  io::failure why;
  switch (io::read_whole_file(from.file(name), text, why)) {
    case io::read_status::ok: missing = false; return std::nullopt;
    case io::read_status::missing: missing = true; return std::nullopt;
    case io::read_status::failed: break;
  }
  return problem(why);
}

// Makes a chunk of a loaded document; `file` names the text file in the lines it prints.
using record_builder = std::vector<std::byte> (*)(const ini& doc, std::string_view file);

// Loads the LTX file `name` and appends the chunk that `build` makes of it. A file that does
// not load writes no chunk: the parser's line, then where it stopped.
step_result compile_records(std::uint32_t id, const chunk_folder& from, std::string_view name,
                            record_builder build, io::output_file& level) {
  std::string text;
  bool missing = false;
  if (auto error = read_text(from, name, text, missing); error || missing) return error;
  const text_start start = look_at_start(text);
  const std::string file = from.file(name);
  ini doc;
  const auto syntax = doc.parse(std::move(text), file);
  if (syntax || start != text_start::plain) {
    // A file saved as UTF-16 is refused even if its text happened to parse.
    if (!syntax) return problem(encoding_line(file, start));
    return problem(std::string(ltx_error_message(syntax->what))).then(location_line(file, *syntax, start));
  }
  return append_data(id, build(doc, file), level);
}

}  // namespace

step_result append_chunk(std::uint32_t id, const chunk_folder& from, io::output_file& level) {
  const std::string name(chunk_name(id));
  io::input_file in;
  if (!in.open(from.file(name))) {
    if (in.missing()) return std::nullopt;
    return problem(in.error());
  }
  const auto size = in.size();
  if (!size) return problem(io::failure{"read", in.path(), "not a regular file"});
  if (*size > max_chunk_size) return problem(io::failure{"append", in.path(), std::string(too_large)});
  io::say("appending " + name);
  append_header(id, static_cast<std::uint32_t>(*size), level);
  switch (level.copy_from(in, *size)) {
    case io::copy_result::done:
    case io::copy_result::output_failed:  // kept by the new level file
      return std::nullopt;
    case io::copy_result::input_ended:
      return problem(io::failure{"read", in.path(), "the file became shorter while it was read"});
    case io::copy_result::input_failed:
      break;
  }
  return problem(in.error());
}

step_result compile_shaders(const chunk_folder& from, io::output_file& level) {
  constexpr std::string_view name = "FSL_SHADERS.txt";
  std::string text;
  bool missing = false;
  if (auto error = read_text(from, name, text, missing); error || missing) return error;
  // A byte-order mark would become part of the first name, and UTF-16 text a list of broken
  // names: such a file is refused rather than built into a level the game cannot use.
  if (const text_start start = look_at_start(text); start != text_start::plain) {
    return problem(encoding_line(from.file(name), start));
  }
  return append_data(chunk_id::shaders, codecs::build_shader_list(text), level);
}

step_result compile_glows(const chunk_folder& from, io::output_file& level) {
  return compile_records(chunk_id::glows, from, "FSL_GLOWS.ltx", codecs::build_glows, level);
}

step_result compile_lights(const chunk_folder& from, io::output_file& level) {
  return compile_records(chunk_id::light_dynamic, from, "FSL_LIGHT_DYNAMIC.ltx", codecs::build_lights, level);
}

}  // namespace levelc::build
