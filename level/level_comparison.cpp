/*
 * Weighs each chunk of a build against the level's chunk of the same id, adding the differences to
 * one summary and warning of lost records. Copied chunks are compared by presence and size alone,
 * text chunks by their records or shader names. The glow chunk must come before the shader chunk,
 * because its count of renamed glows feeds the shader list's comparison.
 */
#include "level/level_comparison.h"

#include <utility>

#include "codecs/record_kinds.h"
#include "io/echo.h"
#include "level/shader_changes.h"

namespace levelc {
namespace {

std::string count_of(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

// Keeps a reference to `level`, which must outlive this object; the level's shader names are
// copied out once, and stay an empty list when it has no shader chunk.
level_comparison::level_comparison(const level_contents& level, std::string level_path,
                                   std::optional<std::vector<std::string>> shaders_now)
    : level_(level), level_path_(std::move(level_path)), shaders_now_(std::move(shaders_now)) {
  if (level_.shaders) shaders_before_ = changes::shader_names(level_.shaders->bytes());
}

void level_comparison::say_trailing(io::diagnostics& sink) const {
  if (level_.trailing == 0) return;
  sink.warn("the level '" + level_path_ + "' ends with " + count_of(level_.trailing, "byte", "bytes") +
            " after its last chunk, which no chunk holds: the new level leaves them out");
}

void level_comparison::copied(std::uint32_t id, bool written, std::uint64_t size) {
  const auto before = level_.chunk_size(id);
  changes::count_chunk(summary_, written, size, before.has_value(), before.value_or(0));
}

void level_comparison::text(const chunk_row& row, const build::built_text& built, std::span<const std::byte> data,
                            io::diagnostics& sink) {
  const auto before_size = level_.chunk_size(row.id);
  // With the chunk on one side only, or on neither, there are no pairs to compare: it counts as a
  // whole chunk added or left out, or not at all.
  if (!built.appended || !before_size) {
    changes::count_chunk(summary_, built.appended, data.size(), before_size.has_value(), before_size.value_or(0));
    return;
  }
  if (row.kind == chunk_kind::shaders) {
    const std::vector<std::string> now = changes::shader_names(data);
    for (const changes::shader_warning& w : changes::compare_shader_lists(now, shaders_before_, glows_renamed_, summary_))
      sink.warn_at(built.path, w.line, w.what);
    return;
  }
  const bool glows = row.kind == chunk_kind::glows;
  const codecs::record_layout& layout = glows ? codecs::glow_layout : codecs::light_layout;
  const std::span<const std::byte> before = data_of(glows ? level_.glows : level_.lights);
  std::optional<changes::shader_lists> names;
  // Only glows get the name lists; for lights, or without a shader list now, compare() receives
  // nullptr and goes by bytes alone.
  if (glows && shaders_now_) names = changes::shader_lists{*shaders_now_, shaders_before_};
  if (names) glows_renamed_ = changes::shaders_renamed(layout, data, before, *names);
  (glows ? summary_.glows : summary_.lights).count(changes::compare(layout, data, before, names ? &*names : nullptr));

  const std::size_t now_count = data.size() / layout.size;
  const std::size_t before_count = before.size() / layout.size;
  const std::string many = std::string(row.what) + "s";
  if (now_count == 0 && before_count > 0) {
    sink.warn_at(built.path, 0, "the file holds no " + std::string(row.what) + " section: the new level has no " +
                                    many + "; the level has " + std::to_string(before_count));
  } else if (now_count < before_count && built.short_last) {
    // A short last section warns only if records are missing too: 3 lights against 5 says 2 would
    // be lost, while 5 against 5 says nothing. The same test keeps the unsigned subtraction from
    // wrapping.
    sink.warn_at(built.path, built.short_last_line,
                 "the text ends inside [" + io::echo(*built.short_last) + "], which lacks keys the others have: the new level has " +
                     count_of(now_count, std::string(row.what), many) + ", the level " + std::to_string(before_count) +
                     ", so " + count_of(before_count - now_count, std::string(row.what), many) +
                     " would be lost; was the file cut short?");
  }
}

}  // namespace levelc
