#include "view/gather.h"

#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "codecs/record_kinds.h"
#include "codecs/record_text.h"
#include "codecs/shader_list.h"
#include "io/echo.h"
#include "io/large_pages.h"
#include "level/build.h"
#include "level/split.h"

namespace levelc::view {

std::string split_name(const codecs::record_layout& layout, std::size_t index, std::size_t count) {
  char chars[64];
  codecs::record_text name(chars, sizeof chars);
  name.text(layout.section_word).zero_padded(index, codecs::section_index_width(count));
  return std::string(chars, name.size());
}

namespace {

// Passes everything on, and keeps the warnings for the records they are about.
class warning_keeper final : public io::diagnostics {
 public:
  explicit warning_keeper(io::diagnostics& next) : next_(&next) {}
  void report(io::diagnostic d) override {
    if (d.level == io::severity::warning) kept_.push_back(d);
    next_->report(std::move(d));
  }
  std::vector<io::diagnostic> take() { return std::exchange(kept_, {}); }

 private:
  io::diagnostics* next_;
  std::vector<io::diagnostic> kept_;
};

// The level's glow, light and shader chunks; a chunk of an id given twice is the later one,
// as the split's files hold it.
struct level_chunks {
  std::optional<std::vector<std::byte>> shaders, glows, lights;
};

io::result read_level(io::input_file& level, level_chunks& chunks) {
  std::vector<std::byte> data;
  for (;;) {
    const split::header_read next = split::read_header(level);
    if (!next.error.ok()) return next.error;
    if (!next.header) return {};
    if (auto error = split::read_chunk(*next.header, level, data); !error.ok()) return error;
    switch (next.header->id) {
      case chunk_id::shaders: chunks.shaders = std::move(data); break;
      case chunk_id::glows: chunks.glows = std::move(data); break;
      case chunk_id::light_dynamic: chunks.lights = std::move(data); break;
      default: break;
    }
    data = {};
  }
}

// Collects the text the shader list's writer gives, for its lines.
class string_out final : public io::text_out {
 public:
  void write(std::string_view text) override { text_.append(text); }
  std::string& text() { return text_; }

 private:
  std::string text_;
};

// The names of a shader chunk as the split writes them, by id.
std::vector<std::string> shader_names(std::span<const std::byte> data) {
  string_out out;
  codecs::write_shader_list(data, out);
  std::vector<std::string> names{std::string()};
  std::string_view rest = out.text();
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    names.emplace_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return names;
}

// The record that a warning of the text is about: the section its text names ("[name] ..."),
// or else the last section whose header stands at or before its line.
std::optional<std::size_t> record_of(const io::diagnostic& warning, const record_set& set,
                                     const std::unordered_map<std::string, std::size_t>& by_echo) {
  const std::string_view text = warning.text;
  const std::size_t open = text.find('[');
  if (open != std::string_view::npos) {
    for (std::size_t close = text.find(']', open); close != std::string_view::npos; close = text.find(']', close + 1)) {
      const auto found = by_echo.find(std::string(text.substr(open + 1, close - open - 1)));
      if (found != by_echo.end()) return found->second;
    }
  }
  std::optional<std::size_t> best;
  for (std::size_t i = 0; i < set.lines.size(); ++i)
    if (set.lines[i] != 0 && set.lines[i] <= warning.line && (!best || set.lines[i] > set.lines[*best])) best = i;
  return best;
}

// The records of a text the build read: their names, lines and warnings.
void name_records(const ini& doc, std::vector<io::diagnostic> warnings, record_set& set) {
  const std::size_t count = set.count();
  io::reserve_on_large_pages(set.names, count);
  io::reserve_on_large_pages(set.lines, count);
  for (std::size_t i = 0; i < count && i < doc.section_count(); ++i) {
    set.names.emplace_back(doc.section_name(i));
    set.lines.push_back(doc.line_of(doc.section_name(i)));
  }
  if (warnings.empty()) return;
  std::unordered_map<std::string, std::size_t> by_echo;
  for (std::size_t i = 0; i < set.names.size(); ++i) by_echo.emplace(io::echo(set.names[i]), i);
  for (const io::diagnostic& warning : warnings) {
    if (warning.file != set.file) continue;
    if (const auto index = record_of(warning, set, by_echo)) set.warnings[*index].push_back(warning.shown());
  }
}

// The records of the level's own chunk, named as the split names them.
void level_records_of(const std::string& level, record_set& set) {
  set.from = origin::level;
  set.file = level;
  set.data = *set.before;
  const std::size_t count = set.count();
  for (std::size_t i = 0; i < count; ++i) set.names.push_back(split_name(*set.layout, i, count));
  set.lines.assign(count, 0);
}

// One text chunk: read as the build reads it, or taken from the level when the folder lacks it.
io::result gather_records(std::uint32_t id, const chunk_folder& folder, const std::string& level,
                          std::optional<std::vector<std::byte>> level_data, io::diagnostics& sink,
                          codecs::workers workers, record_set& set) {
  set.before = std::move(level_data);
  warning_keeper keeper(sink);
  build::text_chunk read = build::read_text(chunk(id), folder, keeper, workers);
  if (!read.error.ok()) return read.error;
  if (read.missing) {
    if (set.before) level_records_of(level, set);
    return {};
  }
  set.from = origin::text;
  set.file = read.path;
  set.data = std::move(read.data);
  name_records(*read.doc, keeper.take(), set);
  return {};
}

void append(io::result& all, const io::result& more) {
  for (const std::string& line : more.lines()) all.then(line);
}

}  // namespace

io::result gather(io::input_file& level, const chunk_folder& folder, io::diagnostics& sink, level_records& out,
                  codecs::workers workers) {
  level_chunks chunks;
  if (auto error = read_level(level, chunks); !error.ok()) return error;
  out.lights.layout = &codecs::light_layout;
  out.glows.layout = &codecs::glow_layout;
  // In the order in which a build reads them.
  io::result failed;
  append(failed, gather_records(chunk_id::light_dynamic, folder, level.path(), std::move(chunks.lights), sink, workers, out.lights));
  append(failed, gather_records(chunk_id::glows, folder, level.path(), std::move(chunks.glows), sink, workers, out.glows));
  const build::text_chunk shaders = build::read_text(chunk(chunk_id::shaders), folder, sink);
  append(failed, shaders.error);
  if (!shaders.missing && shaders.error.ok()) {
    out.shaders = shader_names(shaders.data);
    out.shaders_from = origin::text;
  } else if (shaders.missing && chunks.shaders) {
    out.shaders = shader_names(*chunks.shaders);
    out.shaders_from = origin::level;
  }
  return failed;
}

}  // namespace levelc::view
