#include "level/split.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "codecs/record_kinds.h"
#include "codecs/shader_encoding.h"
#include "codecs/shader_list.h"
#include "io/endian.h"
#include "io/output_file.h"
#include "io/file_bytes.h"
#include "io/large_pages.h"
#include "level/changes.h"
#include "level/split_folder.h"
#include "level/text_diagnostics.h"
#include "level/whole_file.h"

namespace levelc::split {
namespace {

constexpr std::size_t header_data_size = 4;  // version and quality, two u16
// Chunk data of unknown length (a level read from a pipe) is taken in steps of this size, so a
// declared size never becomes an allocation before the bytes are there.
constexpr std::size_t read_step = std::size_t{16} << 20;

void say_number(const target& to, std::string_view text, std::uint64_t number) {
  to.sink.note(std::string(text) + std::to_string(number));
}

// The chunk in hand: its row, its header and the byte of the level where the header starts.
struct chunk_at {
  const chunk_row& row;
  const chunk_header& header;
  std::uint64_t offset;
};

// "chunk id 9 (FSL_VB) at byte 19"
std::string naming(std::uint32_t id, std::string_view name, std::uint64_t offset) {
  return "chunk id " + std::to_string(id) + " (" + std::string(name) + ") at byte " + std::to_string(offset);
}

// The error after "error2..." or "error3...": the header's size against what the level held
// after it (`held`), or how far the read came before it failed.
io::diagnostic short_data_line(const chunk_at& at, std::uint64_t held, const io::input_file& level) {
  std::string line = naming(at.header.id, at.row.name, at.offset) + ": its header says " +
                     std::to_string(at.header.data_size) + " bytes of data, ";
  if (level.failed()) {
    return io::diagnostic::error(line + "and reading them failed after " + std::to_string(held) +
                                 " (the line above says why)");
  }
  return io::diagnostic::error(line + "the level file holds only " + std::to_string(held) +
                               " more; the file is cut short");
}

// "error3..." and the plain line, after the system's line when the read failed rather than
// ended. `held` counts the data bytes the level still held after the header.
io::result short_data(const chunk_at& at, std::uint64_t held, const io::input_file& level) {
  io::result error = level.failed() ? io::result(level.error()) : io::result();
  return error.then(io::diagnostic::plain("error3...")).then(short_data_line(at, held, level));
}

// A glow or light chunk holds whole records only; any other size cannot become text.
io::result whole_records(const chunk_at& at, std::size_t record) {
  const std::uint32_t size = at.header.data_size;
  if (size % record == 0) return {};
  return io::result::error("the " + std::string(at.row.what) + " chunk's " + std::to_string(size) +
                    " bytes are not a whole number of " + std::to_string(record) + "-byte records");
}

// Streams the chunk's data to its chunk file in bounded blocks. `already_read` holds the first
// bytes of the data when the caller had to look at them.
io::result copy_chunk(const chunk_at& at, std::span<const std::byte> already_read, io::input_file& level,
                      const target& to) {
  const std::uint64_t rest = at.header.data_size - already_read.size();
  if (const auto left = level.remaining(); left && *left < rest)
    return short_data(at, already_read.size() + *left, level);
  const std::uint64_t start = level.position() - already_read.size();
  return write_whole_file(to.folder.file(at.row.name), io::output_file::kind::binary,
                          [&](io::output_file& out) -> io::result {
                            out.write_bytes(already_read);
                            switch (out.copy_from(level, rest)) {
                              case io::copy_result::done:
                              case io::copy_result::output_failed:  // the file's own failure
                                return {};
                              case io::copy_result::input_ended:
                              case io::copy_result::input_failed:
                                break;
                            }
                            return short_data(at, level.position() - start, level);
                          });
}

io::result split_header_chunk(const chunk_at& at, io::input_file& level, const target& to) {
  if (at.header.data_size < header_data_size) {
    return io::result::plain("error2...").then(io::diagnostic::error(
        naming(at.header.id, at.row.name, at.offset) + ": its header says " + std::to_string(at.header.data_size) +
        " bytes of data, fewer than the 4 of the version and quality; this is no level file, or it is damaged here"));
  }
  std::array<std::byte, header_data_size> head{};
  const std::size_t got = level.read(head);
  if (got < header_data_size) {
    io::result error = level.failed() ? io::result(level.error()) : io::result();
    return error.then(io::diagnostic::plain("error2...")).then(short_data_line(at, got, level));
  }
  say_number(to, "\t Dorv version:", io::read_u16_le(head.data()));
  say_number(to, "\t Dorv quality:", io::read_u16_le(head.data() + 2));
  return copy_chunk(at, head, level, to);
}

// The chunk's data, whole. A chunk that runs past the end of the level file is refused before
// anything is allocated for it; from a pipe, whose length is unknown, the data is taken in
// bounded steps, so that only bytes that are there take memory.
template <typename Bytes>
io::result read_data(const chunk_at& at, io::input_file& level, Bytes& data) {
  const std::uint32_t size = at.header.data_size;
  const auto left = level.remaining();
  if (left && *left < size) return short_data(at, *left, level);
  // The data's pages are first touched here: large ones take far fewer faults.
  if (left) io::reserve_on_large_pages(data, size);
  std::size_t got = 0;
  while (got < size) {
    const std::size_t want = left ? size - got : std::min<std::size_t>(size - got, read_step);
    data.resize(got + want);
    const std::size_t n = level.read(std::span(data).subspan(got, want));
    got += n;
    if (n < want) break;
  }
  data.resize(got);
  if (got == size) return {};
  return short_data(at, got, level);
}

// A chunk's data, whole: mapped from a level that is a regular file, so that it is neither
// copied nor held twice, and read from anything else.
struct chunk_data {
  io::file_bytes mapped;
  io::read_buffer read;
  std::span<const std::byte> bytes() const {
    return mapped.mapped() ? mapped.bytes() : std::span<const std::byte>(read);
  }
};

io::result take_data(const chunk_at& at, io::input_file& level, chunk_data& data) {
  if (level.map_next(at.header.data_size, data.mapped)) return {};
  return read_data(at, level, data.read);
}

// Writes the text file of a chunk's data, after the found line. An earlier file of other bytes
// is kept as NAME.bak first (level/split_folder.h).
template <typename Write>
io::result write_text(const chunk_at& at, const target& to, std::uint64_t found, Write&& write) {
  bool no_record = false;
  bool& copy_kept = to.copies_kept != nullptr ? (*to.copies_kept)[at.row.id] : no_record;
  return write_text_keeping_edits(to.folder.file(at.row.text_file), [&](io::text_out& out) {
    say_number(to, "\t found: ", found);
    write(out);
  }, copy_kept, to.sink);
}

io::result split_shaders(const chunk_at& at, io::input_file& level, const target& to) {
  to.sink.note("\t parsing \"shaders\"");
  chunk_data chunk;
  if (auto error = take_data(at, level, chunk); !error.ok()) return error;
  const std::span<const std::byte> data = chunk.bytes();
  // The text is kept as it goes out: a slip the build would warn about is the level's own, and
  // is said now.
  struct keeping_text final : io::text_out {
    io::text_out* out = nullptr;
    std::string text;
    void write(std::string_view piece) override {
      text.append(piece);
      out->write(piece);
    }
  } kept;
  auto error = write_text(at, to, codecs::shader_count(data), [&](io::text_out& out) {
    kept.out = &out;
    codecs::write_shader_list(data, kept);
  });
  if (!error.ok()) return error;
  for (codecs::shader_slip& slip : codecs::shader_list_slips(kept.text)) {
    to.sink.warn_at(to.folder.file(at.row.text_file), slip.line,
                    std::move(slip.what) + " (the level's own list is so; a build keeps it)");
  }
  // A first name that starts like a byte-order mark has a warning of its own below.
  const auto first_name = codecs::first_shader_name(data);
  const bool marked = first_name && look_at_start(*first_name) != text_start::plain;
  for (codecs::shader_name_slip& slip : codecs::shader_name_slips(changes::shader_names(data))) {
    if (slip.number == 1 && marked) continue;
    to.sink.warn_at(to.folder.file(at.row.text_file), slip.number, std::move(slip.what));
  }
  // The build refuses a shader list that starts with a byte-order mark, which is what an editor
  // saving "UTF-8 with BOM" or UTF-16 leaves; a first name that starts with those bytes cannot
  // come back, and the user is told so now rather than by a refused build.
  const auto first = codecs::first_shader_name(data);
  if (first && look_at_start(*first) != text_start::plain) {
    to.sink.warn_at(to.folder.file(at.row.text_file), 1,
                    "the first shader name starts with the bytes of a byte-order mark; "
                    "the build refuses such a file");
  }
  return {};
}

using record_writer = void (*)(std::span<const std::byte>, io::text_out&, codecs::float_text, codecs::workers);

// The glow and light chunks: whole records, one section each.
io::result split_records(const chunk_at& at, io::input_file& level, const target& to, std::size_t record,
                         record_writer write) {
  chunk_data chunk;
  if (auto error = take_data(at, level, chunk); !error.ok()) return error;
  if (auto error = whole_records(at, record); !error.ok()) return error;
  return write_text(at, to, at.header.data_size / record,
                    [&](io::text_out& out) { write(chunk.bytes(), out, to.floats, to.workers); });
}

}  // namespace

header_read read_header(io::input_file& level) {
  const std::uint64_t offset = level.position();
  std::array<std::byte, chunk_header::size> bytes{};
  const std::size_t got = level.read(bytes);
  if (got == chunk_header::size) return {chunk_header::read(bytes), {}, 0};
  // The end of the file at a chunk header ends the split; a trailing fragment of one to
  // seven bytes is left out the same way. Only a read error is a failure.
  if (!level.failed()) return {std::nullopt, {}, got};
  return {std::nullopt,
          io::result(level.error())
              .then(io::diagnostic::plain("error1..." + std::to_string(got)))
              .then(io::diagnostic::error("the chunk header at byte " + std::to_string(offset) +
                                          " could not be read: " + std::to_string(got) +
                                          " of its 8 bytes came before the read failed")),
          0};
}

io::result split_chunk(const chunk_header& header, io::input_file& level, const target& to) {
  const std::uint64_t offset = level.position() - chunk_header::size;
  const chunk_row* chunk = find_chunk(header.id);
  if (chunk == nullptr) {
    // The count is that of the header bytes read, which is always a whole header here. A text
    // or other file given as the level reads as a huge id at byte 0.
    std::string line = naming(header.id, unknown_chunk_name, offset) + ": no chunk has this id (they are 0 to 11); ";
    line += offset == 0 ? "this is no level file" : "the level file is damaged here, or it is no level file";
    return io::result::plain("unkown block... nu ego nafig..." + std::to_string(chunk_header::size))
        .then(io::diagnostic::error(std::move(line)));
  }
  const chunk_at at{*chunk, header, offset};
  switch (chunk->kind) {
    case chunk_kind::copied:
      return copy_chunk(at, {}, level, to);
    case chunk_kind::header:
      return split_header_chunk(at, level, to);
    case chunk_kind::shaders:
      return split_shaders(at, level, to);
    case chunk_kind::glows:
      return split_records(at, level, to, codecs::glow_layout.size, &codecs::write_glows);
    case chunk_kind::lights:
      to.sink.note("\t parsing \"lights\"");
      return split_records(at, level, to, codecs::light_layout.size, &codecs::write_lights);
  }
  return {};  // not reached: every kind returns above, and the compiler checks that all are there
}

io::result read_chunk(const chunk_header& header, io::input_file& level, std::vector<std::byte>& data) {
  data.clear();
  const std::uint64_t offset = level.position() - chunk_header::size;
  const chunk_row* chunk = find_chunk(header.id);
  if (chunk == nullptr) {
    return io::result::error(naming(header.id, unknown_chunk_name, offset) +
                      ": no chunk has this id (they are 0 to 11); the level file is damaged here, or it is "
                      "no level file");
  }
  const chunk_at at{*chunk, header, offset};
  switch (chunk->kind) {
    case chunk_kind::copied:
    case chunk_kind::header:
      break;
    case chunk_kind::shaders:
      return read_data(at, level, data);
    case chunk_kind::glows:
    case chunk_kind::lights: {
      if (auto error = read_data(at, level, data); !error.ok()) return error;
      return whole_records(at, chunk->kind == chunk_kind::glows ? codecs::glow_layout.size : codecs::light_layout.size);
    }
  }
  // Passed over without reading it where the level file is a regular file.
  const std::uint64_t passed = level.skip(header.data_size);
  if (passed < header.data_size) return short_data(at, passed, level);
  return {};
}

edited_texts find_edited_texts(io::input_file& level, const chunk_folder& folder, codecs::float_text floats,
                               codecs::workers workers) {
  edited_texts found;
  // The last chunk of each text id, as the split's files hold it.
  std::array<std::optional<std::vector<std::byte>>, chunk_table.size()> last{};
  std::vector<std::byte> data;
  for (;;) {
    const header_read next = read_header(level);
    if (!next.error.ok()) {
      found.error = next.error;
      return found;
    }
    if (!next.header || find_chunk(next.header->id) == nullptr) break;
    if (!read_chunk(*next.header, level, data).ok()) break;
    if (!chunk(next.header->id).text_file.empty()) last[next.header->id] = std::move(data);
    data = {};
  }
  for (const chunk_row& row : chunk_table) {
    if (row.text_file.empty() || !last[row.id]) continue;
    const std::span<const std::byte> bytes = *last[row.id];
    const std::string path = folder.file(row.text_file);
    const bool differs = text_file_differs(path, [&](io::text_out& out) {
      switch (row.kind) {
        case chunk_kind::shaders: codecs::write_shader_list(bytes, out); break;
        case chunk_kind::glows: codecs::write_glows(bytes, out, floats, workers); break;
        case chunk_kind::lights: codecs::write_lights(bytes, out, floats, workers); break;
        case chunk_kind::copied:
        case chunk_kind::header: break;
      }
    });
    if (differs) found.files.push_back(path);
  }
  return found;
}

}  // namespace levelc::split
