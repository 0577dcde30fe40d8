#include "level/build.h"

#include <array>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "codecs/record_kinds.h"
#include "codecs/shader_list.h"
#include "ini/ini.h"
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
io::result append_data(const chunk_row& chunk, std::span<const std::byte> data, io::output_file& level) {
  if (data.size() > max_chunk_size) return io::result::cannot("append", chunk.name, too_large);
  append_header(chunk.id, static_cast<std::uint32_t>(data.size()), level);
  level.write_bytes(data);
  return {};
}

// What the build finds for a chunk: its chunk file or text file, opened.
struct source {
  std::string path;
  bool missing = false;
  io::result error;
  io::input_file file;
};

// Opens the chunk's file in `from`; a copied chunk's file must also be a regular file that a
// chunk can hold. Prints nothing and reads nothing: a text file is read once the chunk's line
// is out, so that anything said about reading it follows that line.
void look_for(const chunk_row& chunk, const chunk_folder& from, source& found) {
  const bool copied = chunk.text_file.empty();
  found.path = from.file(copied ? chunk.name : chunk.text_file);
  if (!found.file.open(found.path)) {
    found.missing = found.file.missing();
    if (!found.missing) found.error = found.file.error();
    return;
  }
  if (!copied) return;
  const auto size = found.file.size();
  if (!size) {
    found.error = io::result::cannot("read", found.path, "not a regular file");
  } else if (*size > max_chunk_size) {
    found.error = io::result::cannot("append", found.path, too_large);
  }
}

io::result append_copied(const chunk_row& chunk, io::input_file& in, io::output_file& level) {
  const std::uint64_t size = in.size().value_or(0);  // a regular file's, as look_for found
  append_header(chunk.id, static_cast<std::uint32_t>(size), level);
  switch (level.copy_from(in, size)) {
    case io::copy_result::done:
    case io::copy_result::output_failed:  // kept by the new level file
      return {};
    case io::copy_result::input_ended:
      return io::result::cannot("read", in.path(), "the file became shorter while it was read");
    case io::copy_result::input_failed:
      break;
  }
  return in.error();
}

// An empty shader list's warning: said once, by the glow step when there is one, before the
// glows' warnings that it explains.
void say_shader_list_empty(const std::string& path, io::diagnostics& sink) {
  for (codecs::shader_slip& slip : codecs::shader_list_slips({})) sink.warn_at(path, slip.line, std::move(slip.what));
}

io::result shader_data(source& found, text_chunk& read, io::diagnostics& sink, const build_context* context) {
  std::string text;
  if (!found.file.read_rest(text)) return found.file.error();
  // A byte-order mark would become part of the first name, UTF-16 text a list of broken names,
  // and lines ended by CR alone one long name: such a file is refused rather than built into a
  // level the game cannot use.
  if (const text_start start = look_at_text(text); start != text_start::plain) {
    return io::result(encoding_line(found.path, start));
  }
  if (text.empty() && context != nullptr && context->empty_shader_list_said) {
    read.data = codecs::build_shader_list(text);
    return {};
  }
  for (codecs::shader_slip& slip : codecs::shader_list_slips(text))
    sink.warn_at(found.path, slip.line, std::move(slip.what));
  read.data = codecs::build_shader_list(text);
  return {};
}

// The number of names of the shader list in `from` as a build of it stores them, when its text
// file can be read and is one the build takes; none otherwise (the shader chunk's own step
// says why).
std::optional<codecs::shader_names> shader_names_of(const chunk_folder& from) {
  io::input_file file;
  const std::string path = from.file(chunk(chunk_id::shaders).text_file);
  std::string text;
  if (!file.open(path) || !file.read_rest(text) || look_at_text(text) != text_start::plain) return std::nullopt;
  return codecs::shader_names{std::string(chunk(chunk_id::shaders).text_file), codecs::shader_names_in(text)};
}

// Loads the LTX text and makes the chunk that `build` makes of it. A file that does not load
// makes no chunk: the parser's line, then where it stopped.
template <typename Build>
io::result record_data(source& found, Build&& build, text_chunk& read, io::diagnostics& sink) {
  // The text is mapped rather than copied where the system allows: the document then reads the
  // file's cached pages in place, and a text of hundreds of MiB costs no memory of its own.
  io::file_bytes text;
  if (!found.file.read_all(text)) return found.file.error();
  // A text with a byte-order mark, in UTF-16 or with lines ended by CR alone is refused before a
  // line of it is read: the parser and the lookups would only speak of what that did to it.
  if (const text_start start = look_at_text(text.view()); start != text_start::plain)
    return io::result(encoding_line(found.path, start));
  read.doc = std::make_unique<ini>(sink);
  ini& doc = *read.doc;
  if (const auto syntax = doc.parse(std::move(text), found.path)) {
    return io::result::plain(std::string(ltx_error_message(syntax->what)))
        .then(location_line(found.path, *syntax, text_start::plain));
  }
  read.data = build(doc, found.path, sink);
  return {};
}

// The text chunk's data from the file that look_for opened in `from`.
// `before` is the level's records of the chunk's kind, when known; `context` what the build's
// steps share, when given.
io::result text_data(const chunk_row& chunk, const chunk_folder& from, source& found, text_chunk& read,
                     io::diagnostics& sink, codecs::workers workers, codecs::level_records before,
                     build_context* context) {
  switch (chunk.kind) {
    case chunk_kind::shaders:
      return shader_data(found, read, sink, context);
    case chunk_kind::glows: {
      const auto shaders = shader_names_of(from);
      return record_data(
          found,
          [&](const ini& doc, std::string_view file, io::diagnostics& said) {
            if (context != nullptr && shaders && shaders->names == 0 && !context->empty_shader_list_said) {
              say_shader_list_empty(from.file(levelc::chunk(chunk_id::shaders).text_file), said);
              context->empty_shader_list_said = true;
            }
            return codecs::build_glows(doc, file, said, shaders, workers, before);
          },
          read, sink);
    }
    case chunk_kind::lights:
      return record_data(
          found,
          [&](const ini& doc, std::string_view file, io::diagnostics& said) {
            return codecs::build_lights(doc, file, said, workers, before);
          },
          read, sink);
    case chunk_kind::copied:
    case chunk_kind::header:
      break;
  }
  return io::result::cannot("read", found.path, "no text file of the chunk");
}

}  // namespace

void find_short_last(const ini& doc, chunk_kind kind, std::optional<std::string>& name, std::size_t& line) {
  if (doc.section_count() == 0 || (kind != chunk_kind::glows && kind != chunk_kind::lights)) return;
  const codecs::record_layout& layout = kind == chunk_kind::glows ? codecs::glow_layout : codecs::light_layout;
  const std::string_view last = doc.section_name(doc.section_count() - 1);
  if (doc.has_parent(last)) return;  // its parents may give what it lacks
  for (const codecs::record_field& field : layout.fields) {
    if (doc.item_exists(last, field.key)) continue;
    name = std::string(last);
    line = doc.line_of(last);
    return;
  }
}

text_chunk read_text(const chunk_row& chunk, const chunk_folder& from, io::diagnostics& sink,
                     codecs::workers workers, codecs::level_records before) {
  source found;
  look_for(chunk, from, found);
  text_chunk read;
  read.path = found.path;
  read.missing = found.missing;
  if (found.missing) return read;
  read.error = found.error.ok() ? text_data(chunk, from, found, read, sink, workers, before, nullptr) : found.error;
  if (!read.error.ok()) read.data.clear();
  return read;
}

io::result append_chunk(const chunk_row& chunk, const chunk_folder& from, io::output_file& level,
                        io::diagnostics& sink, bool warn_missing_text, codecs::workers workers, built_text* built,
                        build_context* context) {
  source found;
  look_for(chunk, from, found);
  // Looking prints nothing, so a text chunk's line still stands before anything said about its
  // file; a copied chunk's line stands only once its file is found good to copy.
  if (chunk.appending_before_lookup || (!found.missing && found.error.ok())) sink.note("appending " + std::string(chunk.name));
  if (found.missing) {
    // A copied chunk's file is often absent by design; a text chunk's file always comes from
    // the split, so its absence is worth a word.
    if (!chunk.text_file.empty() && warn_missing_text)
      sink.warn_at(found.path, 0, "missing; the new level has no " + std::string(chunk.what) + " chunk");
    return {};
  }
  if (!found.error.ok()) return found.error;
  switch (chunk.kind) {
    case chunk_kind::copied:
    case chunk_kind::header:
      return append_copied(chunk, found.file, level);
    case chunk_kind::shaders:
    case chunk_kind::glows:
    case chunk_kind::lights: {
      text_chunk read;
      codecs::level_records before;
      if (context != nullptr) before = chunk.kind == chunk_kind::glows ? context->glows : context->lights;
      if (auto error = text_data(chunk, from, found, read, sink, workers, before, context); !error.ok()) return error;
      if (auto error = append_data(chunk, read.data, level); !error.ok()) return error;
      if (built != nullptr) {
        built->appended = true;
        built->path = found.path;
        if (read.doc) find_short_last(*read.doc, chunk.kind, built->short_last, built->short_last_line);
        built->data = std::move(read.data);
      }
      return {};
    }
  }
  return {};  // not reached: every kind returns above, and the compiler checks that all are there
}

}  // namespace levelc::build
