#include "codecs/records.h"

// The split's side of the records: each record of a chunk formatted as one section of text.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "codecs/light_type.h"
#include "codecs/record_text.h"
#include "codecs/record_warnings.h"
#include "codecs/second_thread.h"
#include "io/endian.h"

namespace levelc::codecs {
namespace {

// The split formats the records of a chunk in stretches of about this many of their bytes
// (their text takes 4 to 7 times as many), so that what waits in memory stays small.
constexpr std::size_t stretch_bytes = std::size_t{32} << 10;

// The longest section of any layout: a 20-digit index and 25 fields of four floats each at
// their longest exact text would still fit (the lights have 25 floats in all).
constexpr std::size_t max_section_chars = 16 + max_u64_chars + 16 * (16 + 4 * (max_exact_chars + 1)) + 1;

template <std::size_t N>
std::array<float, N> floats_at(const std::byte* bytes) {
  std::array<float, N> values;
  for (std::size_t i = 0; i < N; ++i) values[i] = io::read_f32_le(bytes + 4 * i);
  return values;
}


void put_type(record_text<max_section_chars>& section, std::uint32_t type) {
  if (type < light_type_names.size()) {
    section.text(light_type_names[type]);
  } else {
    section.text("UNKNOWN_0x").hex(type);
  }
}

void put_value(record_text<max_section_chars>& section, field_kind kind, const std::byte* bytes,
               float_text notation) {
  switch (kind) {
    case field_kind::f32:
      section.real(io::read_f32_le(bytes), notation);
      return;
    case field_kind::vec3:
      section.real_list(floats_at<3>(bytes), notation);
      return;
    case field_kind::color4:
      section.real_list(floats_at<4>(bytes), notation);
      return;
    case field_kind::u16:
      section.decimal(io::read_u16_le(bytes));
      return;
    case field_kind::u32:
      section.decimal(io::read_u32_le(bytes));
      return;
    case field_kind::light_type:
      put_type(section, io::read_u32_le(bytes));
      return;
  }
}


// The sections of a chunk's records, formatted a stretch of records at a time. Formatting
// changes nothing but the text it is given, so two threads may format two stretches at once.
class section_writer {
 public:
  section_writer(const record_layout& layout, std::span<const std::byte> data, float_text notation)
      : layout_(layout),
        data_(data),
        notation_(notation),
        width_(section_index_width(data.size() / layout.size)),
        header_(joined("[", layout.section_word)) {
    // Each line's start, "key<equals>", made once: one copy a line rather than two.
    for (const std::size_t f : layout.text_order) starts_.push_back(joined(layout.fields[f].key, layout.equals));
  }

  // The sections of records `first` to `last` (not included) into `text`, in place of what it
  // held.
  void format(std::size_t first, std::size_t last, std::string& text) const {
    text.clear();
    record_text<max_section_chars> section;
    for (std::size_t i = first; i < last; ++i) {
      const std::byte* const record = data_.data() + i * layout_.size;
      section.clear();
      section.text(header_).zero_padded(i, width_).text("]\n");
      for (std::size_t line = 0; line < starts_.size(); ++line) {
        const record_field& field = layout_.fields[layout_.text_order[line]];
        section.text(starts_[line]);
        put_value(section, field.kind, record + field.offset, notation_);
        section.text("\n");
      }
      section.text("\n");
      text.append(section.view());
    }
  }

 private:
  const record_layout& layout_;
  std::span<const std::byte> data_;
  float_text notation_;
  std::size_t width_;
  std::string header_;
  std::vector<std::string> starts_;
};

}  // namespace

void write_records(const record_layout& layout, std::span<const std::byte> data, io::text_out& out,
                   float_text notation) {
  assert(data.size() % layout.size == 0);
  const section_writer writer(layout, data, notation);
  const std::size_t records = data.size() / layout.size;
  const std::size_t stretch = std::max<std::size_t>(1, stretch_bytes / layout.size);
  // The records go in rounds of three stretches. With a second processor, that thread formats
  // the last two of each round, one round ahead, while this one formats the first and writes
  // everything in order; writing takes about half as long as formatting, so the two threads
  // are then about equally busy. Without one, this thread formats them all.
  const std::size_t round = 3 * stretch;
  // The records of the round that starts at `first` that the other thread formats.
  const auto others_part = [&](std::size_t first) {
    return std::pair(std::min(records, first + stretch), std::min(records, first + round));
  };
  // Room for the usual text from the start: what is never written takes no memory, and growing
  // a text would copy it.
  std::string own_text;
  std::array<std::string, 2> others_text;  // of one round and of the next
  own_text.reserve(8 * stretch_bytes);
  for (std::string& text : others_text) text.reserve(16 * stretch_bytes);
  const auto format_others = [&](std::size_t first) {
    const auto [from, to] = others_part(first);
    writer.format(from, to, others_text[first / round % 2]);
  };
  std::optional<second_thread> other;  // only for more than one stretch
  if (records > stretch) other.emplace();
  const bool shared = other && other->running();
  if (shared) other->start([&] { format_others(0); });
  for (std::size_t first = 0; first < records; first += round) {
    writer.format(first, std::min(records, first + stretch), own_text);
    out.write(own_text);
    if (const auto [from, to] = others_part(first); from == to) break;
    if (shared) {
      other->wait();
      if (const std::size_t next = first + round; next + stretch < records)
        other->start([&, next] { format_others(next); });
    } else {
      format_others(first);
    }
    out.write(others_text[first / round % 2]);
  }
}


}  // namespace levelc::codecs
