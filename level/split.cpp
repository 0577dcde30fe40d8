#include "level/split.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "codecs/glows.h"
#include "codecs/lights.h"
#include "codecs/shader_list.h"
#include "io/console.h"
#include "io/endian.h"
#include "io/output_file.h"
#include "level/output_step.h"
#include "level/split_folder.h"
#include "level/text_diagnostics.h"

namespace levelc::split {
namespace {

constexpr std::size_t header_data_size = 4;  // version and quality, two u16
// Chunk data of unknown length (a level read from a pipe) is taken in steps of this size, so a
// declared size never becomes an allocation before the bytes are there.
constexpr std::size_t read_step = std::size_t{16} << 20;

void say_number(std::string_view text, std::uint64_t number) {
  io::say(std::string(text) + std::to_string(number));
}

problem short_data() { return problem("error3..."); }

// "error3..." after the system's line when the read failed rather than ended.
problem short_data(const io::input_file& level) {
  if (!level.failed()) return short_data();
  return problem(level.error()).then("error3...");
}

// A glow or light chunk holds whole records only; any other size cannot become text.
step_result whole_records(std::uint32_t size, std::size_t record, std::string_view what) {
  if (size % record == 0) return std::nullopt;
  return problem("error: the " + std::string(what) + " chunk's " + std::to_string(size) +
                 " bytes are not a whole number of " + std::to_string(record) + "-byte records");
}

// Streams the chunk's data to its chunk file in bounded blocks. `already_read` holds the first
// bytes of the data when the caller had to look at them.
step_result copy_chunk(const chunk_header& header, std::span<const std::byte> already_read,
                       io::input_file& level, const target& to) {
  const std::uint64_t rest = header.data_size - already_read.size();
  if (const auto left = level.remaining(); left && *left < rest) return short_data();
  return write_whole_file(to.folder.file(chunk_name(header.id)), io::output_file::kind::binary,
                          [&](io::output_file& out) -> step_result {
                            out.write_bytes(already_read);
                            switch (out.copy_from(level, rest)) {
                              case io::copy_result::done:
                              case io::copy_result::output_failed:  // the file's own failure
                                return std::nullopt;
                              case io::copy_result::input_ended:
                              case io::copy_result::input_failed:
                                break;
                            }
                            return short_data(level);
                          });
}

step_result split_header_chunk(const chunk_header& header, io::input_file& level, const target& to) {
  std::array<std::byte, header_data_size> head{};
  const std::size_t got = header.data_size < header_data_size ? 0 : level.read(head);
  if (got < header_data_size) {
    if (level.failed()) return problem(level.error()).then("error2...");
    return problem("error2...");
  }
  say_number("\t Dorv version:", io::read_u16_le(head.data()));
  say_number("\t Dorv quality:", io::read_u16_le(head.data() + 2));
  return copy_chunk(header, head, level, to);
}

// The chunk's data, whole. A chunk that runs past the end of the level file is refused before
// anything is allocated for it.
step_result read_data(const chunk_header& header, io::input_file& level, std::vector<std::byte>& data) {
  const std::uint32_t size = header.data_size;
  const auto left = level.remaining();
  if (left && *left < size) return short_data();
  std::size_t got = 0;
  while (got < size) {
    const std::size_t want = left ? size - got : std::min<std::size_t>(size - got, read_step);
    data.resize(got + want);
    const std::size_t n = level.read(std::span(data).subspan(got, want));
    got += n;
    if (n < want) break;
  }
  data.resize(got);
  if (got == size) return std::nullopt;
  return short_data(level);
}

using record_writer = void (*)(std::span<const std::byte>, io::text_out&, codecs::float_text);

// Writes the text file `name` of a chunk's data, after the found line.
// An earlier file of other bytes is kept as NAME.bak first (level/split_folder.h).
template <typename Write>
step_result write_text(const target& to, std::string_view name, std::uint64_t found, Write&& write) {
  return write_text_keeping_edits(to.folder.file(name), [&](io::text_out& out) {
    say_number("\t found: ", found);
    write(out);
  });
}

// The glow and light chunks: whole records, one section each.
step_result split_records(const chunk_header& header, io::input_file& level, const target& to,
                          std::string_view what, std::size_t record, std::string_view name,
                          record_writer write) {
  std::vector<std::byte> data;
  if (auto error = read_data(header, level, data)) return error;
  if (auto error = whole_records(header.data_size, record, what)) return error;
  return write_text(to, name, header.data_size / record,
                    [&](io::text_out& out) { write(data, out, to.floats); });
}

}  // namespace

header_read read_header(io::input_file& level) {
  std::array<std::byte, chunk_header::size> bytes{};
  const std::size_t got = level.read(bytes);
  if (got == chunk_header::size) return {chunk_header::read(bytes), std::nullopt};
  // The end of the file at a chunk header ends the split; a trailing fragment of one to
  // seven bytes is ignored the same way. Only a read error is a failure.
  if (!level.failed()) return {};
  return {std::nullopt, problem(level.error()).then("error1..." + std::to_string(got))};
}

step_result split_chunk(const chunk_header& header, io::input_file& level, const target& to) {
  switch (header.id) {
    case chunk_id::header: return split_header_chunk(header, level, to);
    case chunk_id::shaders: return decompile_shaders(header, level, to);
    case chunk_id::light_dynamic: return decompile_lights(header, level, to);
    case chunk_id::glows: return decompile_glows(header, level, to);
    default: break;
  }
  if (header.id > chunk_id::last_known) {
    // The count is that of the header bytes read, which is always a whole header here.
    return problem("unkown block... nu ego nafig..." + std::to_string(chunk_header::size));
  }
  return copy_chunk(header, {}, level, to);
}

step_result decompile_shaders(const chunk_header& header, io::input_file& level, const target& to) {
  io::say("\t parsing \"shaders\"");
  std::vector<std::byte> data;
  if (auto error = read_data(header, level, data)) return error;
  constexpr std::string_view name = "FSL_SHADERS.txt";
  auto error = write_text(to, name, codecs::shader_count(data),
                          [&](io::text_out& out) { codecs::write_shader_list(data, out); });
  if (error) return error;
  // The build refuses a shader list that starts with a byte-order mark, which is what an editor
  // saving "UTF-8 with BOM" or UTF-16 leaves; a first name that starts with those bytes cannot
  // come back, and the user is told so now rather than by a refused build.
  constexpr std::size_t first_name = 5;
  if (codecs::shader_count(data) != 1 && data.size() > first_name) {
    const std::string_view names(reinterpret_cast<const char*>(data.data()) + first_name,
                                 data.size() - first_name);
    if (look_at_start(names) != text_start::plain) {
      io::say(to.folder.file(name) +
              ":1: warning: the first shader name starts with the bytes of a byte-order mark; "
              "the build refuses such a file");
    }
  }
  return std::nullopt;
}

step_result decompile_glows(const chunk_header& header, io::input_file& level, const target& to) {
  return split_records(header, level, to, "glow", codecs::glow_record::size, "FSL_GLOWS.ltx",
                       &codecs::write_glows);
}

step_result decompile_lights(const chunk_header& header, io::input_file& level, const target& to) {
  io::say("\t parsing \"lights\"");
  return split_records(header, level, to, "light", codecs::light_record::size, "FSL_LIGHT_DYNAMIC.ltx",
                       &codecs::write_lights);
}

}  // namespace levelc::split
