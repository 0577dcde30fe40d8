// The comparison of a folder's records with the level they replace. The input gives the glow
// and light records of the level and of the folder (up to seven of each, so that indices of both,
// added and removed ones all occur), the shader names of both and the bytes that follow the
// level's last chunk. The changes that changes::compare finds must be those of a small model
// (by index: the position's bytes moved, any other byte or the shader's name changed, then
// added and removed) and turn into their mirror image when the folder and the level trade
// places; the shader lists' counts add up the same way; and level_comparison, fed the level as
// read_level reads it from a file and the folder's chunks as the build hands them, counts
// exactly the model's changes and says the losses it must.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codecs/record_kinds.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/targets.h"
#include "io/diagnostics.h"
#include "io/endian.h"
#include "level/build.h"
#include "level/chunk.h"
#include "level/level_comparison.h"
#include "level/level_reading.h"
#include "level/shader_changes.h"

namespace levelc::fuzz {
namespace {

using bytes_view = std::span<const std::byte>;

bytes_view as_bytes(const std::string& s) { return {reinterpret_cast<const std::byte*>(s.data()), s.size()}; }

// Records of a layout: a count (0 to 7), then each record's bytes, taken from the previous
// record with a few bytes replaced, so that records that differ in one field alone are common.
std::string records(byte_reader& in, const codecs::record_layout& layout, const std::string& like) {
  const std::size_t count = in.u8() % 8;
  std::string data;
  for (std::size_t i = 0; i < count; ++i) {
    std::string record = i * layout.size < like.size() ? like.substr(i * layout.size, layout.size)
                                                        : std::string(layout.size, '\0');
    for (std::size_t edits = in.u8() % 4; edits > 0; --edits) {
      const std::size_t at = in.u8() % layout.size;
      const std::string value = in.padded(4);
      record.replace(at, std::min<std::size_t>(4, layout.size - at), value, 0, std::min<std::size_t>(4, layout.size - at));
    }
    data += record;
  }
  return data;
}

// Shader names: name 0 is empty, then up to seven short names without a 0 byte (none or one
// byte long most of the time, so that lists share names).
std::vector<std::string> names(byte_reader& in) {
  std::vector<std::string> list{std::string()};
  for (std::size_t count = in.u8() % 8; count > 0; --count) {
    std::string name = in.bytes(in.u8() % 3);
    std::replace(name.begin(), name.end(), '\0', 'x');
    list.push_back(name);
  }
  return list;
}

// The shader chunk that holds `list` (its count, one 0 byte for the empty name 0, then each
// name and a 0 byte), as changes::shader_names reads it back.
std::string shader_chunk(const std::vector<std::string>& list) {
  std::string chunk(4, '\0');
  io::write_u32_le(reinterpret_cast<std::byte*>(chunk.data()), static_cast<std::uint32_t>(list.size()));
  chunk += '\0';
  for (std::size_t i = 1; i < list.size(); ++i) chunk += list[i] + '\0';
  return chunk;
}

void append_chunk(std::string& level, std::uint32_t id, const std::string& data) {
  std::array<std::byte, 8> header{};
  io::write_u32_le(header.data(), id);
  io::write_u32_le(header.data() + 4, static_cast<std::uint32_t>(data.size()));
  level.append(reinterpret_cast<const char*>(header.data()), header.size());
  level += data;
}

const codecs::record_field& field(const codecs::record_layout& layout, std::string_view key) {
  for (const codecs::record_field& f : layout.fields)
    if (f.key == key) return f;
  check(false, "the layout has the field", key);
  return layout.fields.front();
}

// What changes::compare must find: by index, in index order.
std::vector<changes::change> model_compare(const codecs::record_layout& layout, const std::string& now,
                                           const std::string& before, const changes::shader_lists* shaders) {
  const std::size_t size = layout.size;
  const std::size_t position = field(layout, "position").offset;
  const std::size_t now_count = now.size() / size;
  const std::size_t before_count = before.size() / size;
  std::vector<changes::change> found;
  for (std::size_t i = 0; i < std::max(now_count, before_count); ++i) {
    if (i >= before_count) {
      found.push_back({i, changes::change_flag::added});
      continue;
    }
    if (i >= now_count) {
      found.push_back({i, changes::change_flag::removed});
      continue;
    }
    const std::string a = now.substr(i * size, size);
    const std::string b = before.substr(i * size, size);
    std::uint8_t what = 0;
    if (a.substr(position, 12) != b.substr(position, 12)) what |= changes::change_flag::moved;
    if (a.substr(0, position) != b.substr(0, position) || a.substr(position + 12) != b.substr(position + 12))
      what |= changes::change_flag::changed;
    if (shaders != nullptr && !layout.shader_key.empty()) {
      const std::size_t at = field(layout, layout.shader_key).offset;
      const auto number = [&](const std::string& record) {
        return io::read_u16_le(reinterpret_cast<const std::byte*>(record.data() + at));
      };
      // A number beyond the list names nothing, which differs from every name and from itself
      // only when the other number names something.
      const auto name = [](std::span<const std::string> list, std::size_t n) -> std::optional<std::string> {
        if (n < list.size()) return list[n];
        return std::nullopt;
      };
      if (name(shaders->now, number(a)) != name(shaders->before, number(b))) what |= changes::change_flag::changed;
    }
    if (what != 0) found.push_back({i, what});
  }
  return found;
}

std::string describe(const std::vector<changes::change>& found) {
  std::string text;
  for (const changes::change& c : found) text += std::to_string(c.index) + ":" + std::to_string(c.what) + " ";
  return text;
}

// The same changes with the folder and the level traded: added and removed trade places.
std::vector<changes::change> mirrored(std::vector<changes::change> found) {
  for (changes::change& c : found) {
    if (c.what == changes::change_flag::added) {
      c.what = changes::change_flag::removed;
    } else if (c.what == changes::change_flag::removed) {
      c.what = changes::change_flag::added;
    }
  }
  std::stable_partition(found.begin(), found.end(), [](const changes::change& c) {
    return (c.what & (changes::change_flag::added | changes::change_flag::removed)) == 0;
  });
  return found;
}

changes::record_counts counted(const std::vector<changes::change>& found) {
  changes::record_counts counts;
  counts.count(found);
  return counts;
}

bool same_counts(const changes::record_counts& a, const changes::record_counts& b) {
  return a.changed == b.changed && a.moved == b.moved && a.added == b.added && a.removed == b.removed;
}

void check_records(const codecs::record_layout& layout, const std::string& now, const std::string& before,
                   const changes::shader_lists* shaders) {
  const auto found = changes::compare(layout, as_bytes(now), as_bytes(before), shaders);
  const auto want = model_compare(layout, now, before, shaders);
  check(found == want, "the changes are those of the model", describe(found) + "/ " + describe(want));

  std::optional<changes::shader_lists> traded;
  if (shaders != nullptr) traded = changes::shader_lists{shaders->before, shaders->now};
  const auto back = changes::compare(layout, as_bytes(before), as_bytes(now), traded ? &*traded : nullptr);
  check(back == mirrored(found), "the changes mirror when the folder and the level trade places", describe(back));

  const auto counts = counted(found);
  const std::size_t now_count = now.size() / layout.size, before_count = before.size() / layout.size;
  check(counts.added == (now_count > before_count ? now_count - before_count : 0) &&
            counts.removed == (before_count > now_count ? before_count - now_count : 0),
        "added and removed records are the difference of the counts");
  check(counts.any() == !found.empty(), "the counts see every change");

  const changes::shader_lists same{shaders != nullptr ? shaders->now : std::span<const std::string>(),
                                   shaders != nullptr ? shaders->now : std::span<const std::string>()};
  check(changes::compare(layout, as_bytes(now), as_bytes(now), shaders != nullptr ? &same : nullptr).empty(),
        "records compared with themselves have no change");
  if (shaders != nullptr) {
    const auto renamed = changes::shaders_renamed(layout, as_bytes(now), as_bytes(before), *shaders);
    const auto plain = model_compare(layout, now, before, nullptr);
    std::size_t model_renamed = 0;
    for (const changes::change& c : model_compare(layout, now, before, shaders)) {
      const auto without = std::find_if(plain.begin(), plain.end(), [&](const changes::change& p) { return p.index == c.index; });
      const bool bytes_changed = without != plain.end() && (without->what & changes::change_flag::changed) != 0;
      if ((c.what & changes::change_flag::changed) != 0 && !bytes_changed) ++model_renamed;
    }
    // A glow whose bytes changed may also name another shader: the count lies between the
    // glows that changed by their name alone and all that changed.
    check(renamed >= model_renamed && renamed <= counted(want).changed, "the renamed glows are counted",
          std::to_string(renamed));
  }
}

void check_shader_lists(const std::vector<std::string>& now, const std::vector<std::string>& before) {
  changes::summary s, back;
  const auto warnings = changes::compare_shader_lists(now, before, 3, s);
  const auto mirror = changes::compare_shader_lists(before, now, 3, back);
  std::size_t differ = 0;
  for (std::size_t i = 1; i < std::min(now.size(), before.size()); ++i) differ += now[i] != before[i];
  check(s.shader_names_changed == differ && back.shader_names_changed == differ, "the changed names are counted");
  check(s.shader_names_added == back.shader_names_removed && s.shader_names_removed == back.shader_names_added &&
            s.shader_names_added - s.shader_names_removed + before.size() == now.size(),
        "added and removed names are the difference of the lists");
  if (now == before) check(warnings.empty(), "the same list has nothing to warn about");
  for (const auto& w : warnings)
    check(w.line >= 1 && w.line < std::max(now.size(), before.size()) && !w.what.empty(),
          "a warning names a line of the list", w.what);
}

}  // namespace

void comparison_target(std::span<const std::uint8_t> data) {
  byte_reader in(data);
  const std::string level_glows = records(in, codecs::glow_layout, {});
  const std::string level_lights = records(in, codecs::light_layout, {});
  const std::string glows = records(in, codecs::glow_layout, level_glows);
  const std::string lights = records(in, codecs::light_layout, level_lights);
  const std::vector<std::string> level_names = names(in);
  const std::vector<std::string> now_names = in.u8() % 2 == 0 ? level_names : names(in);
  const std::uint8_t chunks = in.u8();
  const std::string trailing = in.bytes(in.u8() % 8);

  const changes::shader_lists lists{now_names, level_names};
  check_records(codecs::glow_layout, glows, level_glows, &lists);
  check_records(codecs::glow_layout, glows, level_glows, nullptr);
  check_records(codecs::light_layout, lights, level_lights, nullptr);
  check_shader_lists(now_names, level_names);

  // The level on the disk, as the build finds it: which of its text chunks it has, from the
  // input's bits, and a copied chunk.
  const bool has_glows = (chunks & 1) != 0, has_lights = (chunks & 2) != 0, has_shaders = (chunks & 4) != 0;
  std::string level;
  append_chunk(level, chunk_id::header, std::string(4, '\x12'));
  if (has_lights) append_chunk(level, chunk_id::light_dynamic, level_lights);
  if (has_glows) append_chunk(level, chunk_id::glows, level_glows);
  if (has_shaders) append_chunk(level, chunk_id::shaders, shader_chunk(level_names));
  if ((chunks & 8) != 0) append_chunk(level, chunk_id::vb, std::string(5, 'v'));
  level += trailing;
  const auto& dir = scratch();
  dir.clear();
  write_file(dir.file("level"), level);
  level_reading read = read_level(dir.file("level"), true);
  check(read.error.ok() && read.level.has_value(), "the level reads back", read.no_level);

  const bool now_has_shaders = (chunks & 16) != 0;
  level_comparison against(*read.level, "level",
                           now_has_shaders ? std::optional<std::vector<std::string>>(now_names) : std::nullopt);
  io::diagnostic_list said;
  against.say_trailing(said);
  check((said.text().find("after its last chunk") != std::string::npos) == !trailing.empty(),
        "bytes after the last chunk are said", said.text());
  said.clear();

  const auto text_chunk = [&](std::uint32_t id, const std::string& chunk_data, bool appended) {
    build::built_text built;
    built.appended = appended;
    built.path = std::string(chunk_name(id));
    built.data.assign(as_bytes(chunk_data).begin(), as_bytes(chunk_data).end());
    against.text(chunk(id), built, said);
  };
  const bool write_lights = (chunks & 32) != 0, write_glows = (chunks & 64) != 0, write_shaders = (chunks & 128) != 0;
  text_chunk(chunk_id::light_dynamic, lights, write_lights);
  text_chunk(chunk_id::glows, glows, write_glows);
  text_chunk(chunk_id::shaders, shader_chunk(now_names), write_shaders);
  against.copied(chunk_id::vb, true, 5);

  // What the summary must hold: the model's changes of each kind compared, chunk counts of the
  // others.
  changes::summary want;
  if (write_lights && has_lights) want.lights.count(model_compare(codecs::light_layout, lights, level_lights, nullptr));
  const changes::shader_lists level_lists{now_names, level_names};
  const changes::shader_lists* glow_names = now_has_shaders && has_shaders ? &level_lists : nullptr;
  // Without the level's shader chunk its names are none: every number names nothing then.
  const std::vector<std::string> no_names;
  const changes::shader_lists no_level_names{now_names, no_names};
  if (now_has_shaders && !has_shaders) glow_names = &no_level_names;
  if (write_glows && has_glows) want.glows.count(model_compare(codecs::glow_layout, glows, level_glows, glow_names));
  const changes::summary& got = against.summary();
  check(same_counts(got.lights, want.lights), "the lights' changes are counted", against.line());
  check(same_counts(got.glows, want.glows), "the glows' changes are counted", against.line());
  // A text chunk of both is compared by its records or names, never by its size.
  std::size_t chunks_added = 0, chunks_left_out = 0;
  const std::size_t chunks_resized = 0;
  const auto count_text = [&](bool written, bool had) {
    if (written && !had) ++chunks_added;
    if (had && !written) ++chunks_left_out;
  };
  count_text(write_lights, has_lights);
  count_text(write_glows, has_glows);
  count_text(write_shaders, has_shaders);
  if ((chunks & 8) == 0) ++chunks_added;
  check(got.chunks_added == chunks_added && got.chunks_left_out == chunks_left_out && got.chunks_resized == chunks_resized,
        "the chunks added, left out and resized are counted", against.line());
  check((against.line().find("nothing changed") != std::string::npos) ==
            (!got.glows.any() && !got.lights.any() && got.shader_names_changed + got.shader_names_added +
                                                             got.shader_names_removed + chunks_added + chunks_left_out ==
                                                         0),
        "the line says nothing changed exactly when nothing did", against.line());
  const std::string lines = said.text();
  const bool lights_lost = write_lights && has_lights && lights.empty() && !level_lights.empty();
  check((lines.find("holds no light section") != std::string::npos) == lights_lost,
        "a text with no light where the level has some is said", lines);
  const bool glows_lost = write_glows && has_glows && glows.empty() && !level_glows.empty();
  check((lines.find("holds no glow section") != std::string::npos) == glows_lost,
        "a text with no glow where the level has some is said", lines);
}

}  // namespace levelc::fuzz
