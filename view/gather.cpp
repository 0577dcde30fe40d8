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
#include "level/changes.h"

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
  // The values the level holds already are no slips of the text, for the view as for the build.
  codecs::level_records before;
  if (set.before) before = std::span<const std::byte>(*set.before);
  build::text_chunk read = build::read_text(chunk(id), folder, keeper, workers, before);
  if (!read.error.ok()) return read.error;
  if (read.missing) {
    if (set.before) level_records_of(level, set);
    return {};
  }
  set.from = origin::text;
  set.file = read.path;
  set.data = std::move(read.data);
  name_records(*read.doc, keeper.take(), set);
  build::find_short_last(*read.doc, chunk(id).kind, set.short_last, set.short_last_line);
  return {};
}

}  // namespace

io::result gather(const level_contents* level, const std::string& level_path, const chunk_folder& folder,
                  io::diagnostics& sink, level_records& out, codecs::workers workers) {
  const auto copy_of = [&](std::optional<io::file_bytes> level_contents::*chunk) -> std::optional<std::vector<std::byte>> {
    if (level == nullptr || !(level->*chunk)) return std::nullopt;
    const auto bytes = (level->*chunk)->bytes();
    return std::vector<std::byte>(bytes.begin(), bytes.end());
  };
  out.lights.layout = &codecs::light_layout;
  out.glows.layout = &codecs::glow_layout;
  // In the order in which a build reads them.
  io::result failed;
  failed.then(gather_records(chunk_id::light_dynamic, folder, level_path, copy_of(&level_contents::lights), sink,
                             workers, out.lights));
  failed.then(gather_records(chunk_id::glows, folder, level_path, copy_of(&level_contents::glows), sink, workers,
                             out.glows));
  build::text_chunk shaders = build::read_text(chunk(chunk_id::shaders), folder, sink);
  failed.then(shaders.error);
  const bool level_has_shaders = level != nullptr && level->shaders;
  if (level_has_shaders) out.level_shaders = changes::shader_names(level->shaders->bytes());
  if (!shaders.missing && shaders.error.ok()) {
    out.shaders = changes::shader_names(shaders.data);
    out.shaders_from = origin::text;
    out.shaders_file = shaders.path;
    out.shaders_data = std::move(shaders.data);
  } else if (shaders.missing && level_has_shaders) {
    out.shaders = out.level_shaders;
    out.shaders_from = origin::level;
  }
  return failed;
}

}  // namespace levelc::view
