#include "level/level_file.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "codecs/glows.h"
#include "codecs/lights.h"
#include "codecs/shader_list.h"
#include "ini/ini.h"
#include "io/console.h"
#include "io/endian.h"
#include "io/system_error.h"
#include "level/chunk.h"

namespace levelc {
namespace {

constexpr std::size_t header_data_size = 4;  // version and quality, two u16
constexpr std::uint64_t max_chunk_size = std::numeric_limits<std::uint32_t>::max();
// Chunk data of unknown length (a level read from a pipe) is taken in steps of this size, so a
// declared size never becomes an allocation before the bytes are there.
constexpr std::size_t read_step = std::size_t{16} << 20;

void say_number(std::string_view text, std::uint64_t number) {
  io::say(std::string(text) + std::to_string(number));
}

void say_error3() { io::say("error3..."); }

// A glow or light chunk holds whole records only; any other size cannot become text.
bool whole_records(std::uint32_t size, std::size_t record, std::string_view what) {
  if (size % record == 0) return true;
  io::say("error: the " + std::string(what) + " chunk's " + std::to_string(size) +
          " bytes are not a whole number of " + std::to_string(record) + "-byte records");
  return false;
}

}  // namespace

level_file::level_file(std::string path_, std::string folder_)
    : path(std::move(path_)), folder(std::move(folder_)) {}

std::string level_file::file_in_folder(std::string_view name) const {
  if (folder.empty()) return std::string(name);
  std::string full = folder;
#ifdef _WIN32
  // Names in messages use the separator Windows users see everywhere else.
  constexpr char separator = '\\';
#else
  constexpr char separator = '/';
#endif
  if (full.back() != '/' && full.back() != '\\') full += separator;
  full += name;
  return full;
}

// ---------------------------------------------------------------------------------------------
// Splitting

bool level_file::decompile(codecs::float_text floats) {
  float_notation = floats;
  if (!level_input.open(path)) {
    io::report(level_input.error());
    return false;
  }
  if (!make_folder()) return false;
  for (;;) {
    std::array<std::byte, chunk_header::size> header_bytes{};
    bytes_read = static_cast<std::uint32_t>(level_input.read(header_bytes));
    if (bytes_read < chunk_header::size) {
      // The end of the file at a chunk header ends the split; a trailing fragment of one to
      // seven bytes is ignored the same way. Only a read error is a failure.
      if (!level_input.failed()) return true;
      io::report(level_input.error());
      say_number("error1...", bytes_read);
      return false;
    }
    const chunk_header header = chunk_header::read(header_bytes);
    chunk_id = header.id;
    io::say("id:[" + std::to_string(chunk_id) + "] " + std::string(chunk_name(chunk_id)));
    chunk_size = header.data_size;
    say_number("length:", chunk_size);

    bool ok = false;
    switch (chunk_id) {
      case chunk_id::header: ok = decompile_header(); break;
      case chunk_id::shaders: ok = decompile_shaders(); break;
      case chunk_id::light_dynamic: ok = decompile_lights(); break;
      case chunk_id::glows: ok = decompile_glows(); break;
      default:
        if (chunk_id > chunk_id::last_known) {
          say_number("unkown block... nu ego nafig...", bytes_read);
          return false;
        }
        ok = decompile_copied({});
        break;
    }
    chunk_data.clear();
    chunk_data.shrink_to_fit();
    if (!ok) return false;
  }
}

// Creates the folder the split writes to when it is missing; its parent must exist.
bool level_file::make_folder() const {
  if (folder.empty()) return true;
  // The name is UTF-8 on every platform; a u8string says so to the path.
  const std::filesystem::path where(
      std::u8string(reinterpret_cast<const char8_t*>(folder.data()), folder.size()));
  std::error_code error;
  std::filesystem::create_directory(where, error);
  if (!error) return true;
  io::report({"create", folder, error.message()});
  return false;
}

bool level_file::decompile_header() {
  std::array<std::byte, header_data_size> head{};
  bytes_read = chunk_size < header_data_size ? 0 : static_cast<std::uint32_t>(level_input.read(head));
  if (bytes_read < header_data_size) {
    if (level_input.failed()) io::report(level_input.error());
    io::say("error2...");
    return false;
  }
  say_number("\t Dorv version:", io::read_u16_le(head.data()));
  say_number("\t Dorv quality:", io::read_u16_le(head.data() + 2));
  return decompile_copied(head);
}

// Streams the chunk's data to its chunk file in bounded blocks. `already_read` holds the first
// bytes of the data when the caller had to look at them.
bool level_file::decompile_copied(std::span<const std::byte> already_read) {
  const std::uint64_t rest = chunk_size - already_read.size();
  if (const auto left = level_input.remaining(); left && *left < rest) {
    say_error3();
    return false;
  }
  io::output_file out;
  if (!out.create(file_in_folder(chunk_name(chunk_id)), io::output_file::kind::binary)) {
    io::report(out.error());
    return false;
  }
  out.write_bytes(already_read);
  switch (out.copy_from(level_input, rest)) {
    case io::copy_result::done:
      break;
    case io::copy_result::input_ended:
      say_error3();
      return false;
    case io::copy_result::input_failed:
      io::report(level_input.error());
      say_error3();
      return false;
    case io::copy_result::output_failed:
      io::report(out.error());
      return false;
  }
  if (!out.commit()) {
    io::report(out.error());
    return false;
  }
  return true;
}

// Reads the chunk's chunk_size data bytes into chunk_data. A chunk that runs past the end of the
// level file prints "error3..." before anything is allocated for it.
bool level_file::read_chunk_data() {
  chunk_data.clear();
  bytes_read = 0;
  const auto left = level_input.remaining();
  if (left && *left < chunk_size) {
    say_error3();
    return false;
  }
  while (bytes_read < chunk_size) {
    const std::size_t want = left ? chunk_size - bytes_read
                                  : std::min<std::size_t>(chunk_size - bytes_read, read_step);
    chunk_data.resize(bytes_read + want);
    const std::size_t got = level_input.read(std::span(chunk_data).subspan(bytes_read, want));
    bytes_read += static_cast<std::uint32_t>(got);
    if (got < want) break;
  }
  chunk_data.resize(bytes_read);
  if (bytes_read == chunk_size) return true;
  if (level_input.failed()) io::report(level_input.error());
  say_error3();
  return false;
}

// Creates the text file `name`, prints the found line, lets `write` fill the file and commits it.
template <class Write>
bool level_file::write_text_file(std::string_view name, std::uint64_t found, Write write) {
  io::output_file out;
  if (!out.create(file_in_folder(name), io::output_file::kind::text)) {
    io::report(out.error());
    return false;
  }
  say_number("\t found: ", found);
  write(chunk_data, out);
  if (!out.commit()) {
    io::report(out.error());
    return false;
  }
  return true;
}

bool level_file::decompile_shaders() {
  io::say("\t parsing \"shaders\"");
  if (!read_chunk_data()) return false;
  return write_text_file("FSL_SHADERS.txt", codecs::shader_count(chunk_data),
                         codecs::write_shader_list);
}

bool level_file::decompile_glows() {
  if (!read_chunk_data()) return false;
  if (!whole_records(chunk_size, codecs::glow_record::size, "glow")) return false;
  return write_text_file("FSL_GLOWS.ltx", chunk_size / codecs::glow_record::size,
                         [this](std::span<const std::byte> data, io::text_out& out) {
                           codecs::write_glows(data, out, float_notation);
                         });
}

bool level_file::decompile_lights() {
  io::say("\t parsing \"lights\"");
  if (!read_chunk_data()) return false;
  if (!whole_records(chunk_size, codecs::light_record::size, "light")) return false;
  return write_text_file("FSL_LIGHT_DYNAMIC.ltx", chunk_size / codecs::light_record::size,
                         [this](std::span<const std::byte> data, io::text_out& out) {
                           codecs::write_lights(data, out, float_notation);
                         });
}

// ---------------------------------------------------------------------------------------------
// Building

bool level_file::compile() {
  if (!level_output.create(path + ".new", io::output_file::kind::binary)) {
    io::report(level_output.error());
    return false;
  }
  // Every id is visited even after a failure, so that all faulty files are named in one run;
  // only a failure of the new level file itself ends the build at once.
  bool ok = true;
  for (const std::uint32_t id : chunk_write_order) {
    chunk_id = id;
    switch (id) {
      case chunk_id::shaders:
        io::say("appending FSL_SHADERS");
        ok = compile_shaders() && ok;
        break;
      case chunk_id::glows:
        io::say("appending FSL_GLOWS");
        ok = compile_glows() && ok;
        break;
      case chunk_id::light_dynamic:
        io::say("appending FSL_LIGHT_DYNAMIC");
        ok = compile_lights() && ok;
        break;
      default:
        ok = append_chunk_file() && ok;
        break;
    }
    if (level_output.failed()) break;
  }
  if (level_output.failed()) {
    io::report(level_output.error());
    ok = false;
  }
  if (!ok) {
    level_output.discard();
    return false;
  }
  if (!level_output.commit()) {
    io::report(level_output.error());
    return false;
  }
  return true;
}

bool level_file::append_chunk_file() {
  const std::string name(chunk_name(chunk_id));
  io::input_file in;
  if (!in.open(file_in_folder(name))) {
    if (in.missing()) return true;
    io::report(in.error());
    return false;
  }
  const auto size = in.size();
  if (!size) {
    io::report({"read", in.path(), "not a regular file"});
    return false;
  }
  if (*size > max_chunk_size) {
    io::report({"append", in.path(), "a chunk holds at most 4294967295 bytes"});
    return false;
  }
  io::say("appending " + name);
  chunk_size = static_cast<std::uint32_t>(*size);
  std::array<std::byte, chunk_header::size> header{};
  chunk_header{chunk_id, chunk_size}.write(header);
  level_output.write_bytes(header);
  switch (level_output.copy_from(in, chunk_size)) {
    case io::copy_result::done:
    case io::copy_result::output_failed:  // reported once by compile()
      return true;
    case io::copy_result::input_ended:
      io::report({"read", in.path(), "the file became shorter while it was read"});
      return false;
    case io::copy_result::input_failed:
      io::report(in.error());
      return false;
  }
  return false;
}

bool level_file::append_chunk(std::span<const std::byte> data) {
  if (data.size() > max_chunk_size) {
    io::report({"append", std::string(chunk_name(chunk_id)), "a chunk holds at most 4294967295 bytes"});
    return false;
  }
  chunk_size = static_cast<std::uint32_t>(data.size());
  std::array<std::byte, chunk_header::size> header{};
  chunk_header{chunk_id, chunk_size}.write(header);
  level_output.write_bytes(header);
  level_output.write_bytes(data);
  return true;
}

level_file::text_status level_file::read_text_file(std::string_view name, std::string& text) {
  io::failure why;
  switch (io::read_whole_file(file_in_folder(name), text, why)) {
    case io::read_status::ok: return text_status::ok;
    case io::read_status::missing: return text_status::missing;
    case io::read_status::failed: break;
  }
  io::report(why);
  return text_status::failed;
}

bool level_file::compile_shaders() {
  std::string text;
  switch (read_text_file("FSL_SHADERS.txt", text)) {
    case text_status::ok: break;
    case text_status::missing: return true;
    case text_status::failed: return false;
  }
  return append_chunk(codecs::build_shader_list(text));
}

// Loads the LTX file `name` and appends the chunk that `build` makes of it. A file that does not
// load (a syntax error) writes no chunk and fails the build, after the parser's message.
bool level_file::compile_records(std::string_view name,
                                 std::vector<std::byte> (*build)(const ini&,
                                                                 std::string_view file)) {
  std::string text;
  switch (read_text_file(name, text)) {
    case text_status::ok: break;
    case text_status::missing: return true;
    case text_status::failed: return false;
  }
  ini doc;
  if (!doc.load_from_text(std::move(text))) return false;
  return append_chunk(build(doc, file_in_folder(name)));
}

bool level_file::compile_glows() {
  return compile_records("FSL_GLOWS.ltx", [](const ini& doc, std::string_view) {
    return codecs::build_glows(doc);
  });
}

bool level_file::compile_lights() {
  return compile_records("FSL_LIGHT_DYNAMIC.ltx", codecs::build_lights);
}

}  // namespace levelc
