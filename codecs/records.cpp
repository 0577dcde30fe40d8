#include "codecs/records.h"

// The split's side of the records: each record of a chunk formatted as one section of text.
#include <algorithm>
#include <array>
#include <cassert>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "codecs/light_type.h"
#include "codecs/record_text.h"
#include "codecs/record_warnings.h"
#include "codecs/worker.h"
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


void put_type(record_text& section, std::uint32_t type) {
  if (type < light_type_names.size()) {
    section.text(light_type_names[type]);
  } else {
    section.text("UNKNOWN_0x").hex(type);
  }
}

void put_value(record_text& section, field_kind kind, const std::byte* bytes,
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


// The text of a stretch of sections. Sections are written into it in place, and its memory is
// kept from one stretch to the next; memory it does not use yet is not touched.
class stretch_text {
 public:
  // Room for `bytes` more at the end of the text.
  char* room(std::size_t bytes) {
    if (capacity_ - used_ < bytes) reserve(std::max(2 * capacity_, used_ + bytes));
    return chars_.get() + used_;
  }
  // The text now ends at `end`, inside the room given last.
  void end_at(const char* end) { used_ = static_cast<std::size_t>(end - chars_.get()); }
  void clear() { used_ = 0; }
  std::string_view view() const { return {chars_.get(), used_}; }
  // Room for `bytes` in all, so that the usual text never needs to grow (growing copies it).
  void reserve(std::size_t bytes) {
    if (bytes <= capacity_) return;
    auto more = std::make_unique_for_overwrite<char[]>(bytes);
    if (used_ > 0) std::memcpy(more.get(), chars_.get(), used_);
    chars_ = std::move(more);
    capacity_ = bytes;
  }

 private:
  std::unique_ptr<char[]> chars_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
};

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
  void format(std::size_t first, std::size_t last, stretch_text& text) const {
    text.clear();
    for (std::size_t i = first; i < last; ++i) {
      const std::byte* const record = data_.data() + i * layout_.size;
      record_text section(text.room(max_section_chars), max_section_chars);
      section.text(header_).zero_padded(i, width_).text("]\n");
      for (std::size_t line = 0; line < starts_.size(); ++line) {
        const record_field& field = layout_.fields[layout_.text_order[line]];
        section.text(starts_[line]);
        put_value(section, field.kind, record + field.offset, notation_);
        section.text("\n");
      }
      section.text("\n");
      text.end_at(section.end());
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

namespace {

// The texts a worker formats for the writing thread: two slots, one for each round in turn, so
// that the worker formats the next round's text while the writing thread writes this one's.
// Either side may stop the other: a side that ends early stops the handoff, and every wait of the
// other side then returns false.
class round_handoff {
 public:
  // The worker's slot for `round`, once the writer is done with what it held; null when stopped.
  stretch_text* empty_slot(std::size_t round) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || !held_[round % 2]; });
    return stopped_ ? nullptr : &text_[round % 2];
  }
  // The worker has filled the slot of `round`.
  void fill(std::size_t round) {
    {
      const std::lock_guard lock(mutex_);
      held_[round % 2] = true;
    }
    changed_.notify_all();
  }
  // The writer's text of `round`, once the worker has filled it; null when the worker stopped
  // before it did.
  const stretch_text* full_slot(std::size_t round) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || held_[round % 2]; });
    return held_[round % 2] ? &text_[round % 2] : nullptr;
  }
  // The writer has written the text of `round`.
  void empty(std::size_t round) {
    {
      const std::lock_guard lock(mutex_);
      held_[round % 2] = false;
    }
    changed_.notify_all();
  }
  void stop() {
    {
      const std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    changed_.notify_all();
  }
  // Stops the handoff when it goes out of scope, however its scope ends.
  struct stop_at_end {
    round_handoff& handoff;
    ~stop_at_end() { handoff.stop(); }
  };
  // Room for the usual text from the start: growing a text would copy it.
  void reserve(std::size_t bytes) {
    for (stretch_text& text : text_) text.reserve(bytes);
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::array<stretch_text, 2> text_;
  std::array<bool, 2> held_{};  // the slot holds a text not yet written
  bool stopped_ = false;
};

}  // namespace

void write_records(const record_layout& layout, std::span<const std::byte> data, io::text_out& out,
                   float_text notation, workers count) {
  assert(data.size() % layout.size == 0);
  const section_writer writer(layout, data, notation);
  const std::size_t records = data.size() / layout.size;
  const std::size_t stretch = std::max<std::size_t>(1, stretch_bytes / layout.size);
  // The records go in rounds of three stretches. With a worker, it formats the last two of
  // each round, one round ahead, while this thread formats the first and writes everything in
  // order: writing takes about half as long as formatting, so the two threads are about equally
  // busy. Without one, this thread formats them all.
  const std::size_t round = 3 * stretch;
  const std::size_t rounds = (records + round - 1) / round;
  // The records of round `r` that the worker formats.
  const auto others_part = [&](std::size_t r) {
    return std::pair(std::min(records, r * round + stretch), std::min(records, (r + 1) * round));
  };
  stretch_text own_text;
  own_text.reserve(8 * stretch_bytes);
  round_handoff handoff;
  handoff.reserve(16 * stretch_bytes);
  // The worker sees the records and its slots, nothing else: it formats and hands over.
  worker_thread worker(records > stretch ? count : 0, [&writer, &handoff, others_part, rounds] {
    const round_handoff::stop_at_end stop{handoff};
    for (std::size_t r = 0; r < rounds; ++r) {
      const auto [from, to] = others_part(r);
      if (from == to) return;
      stretch_text* const text = handoff.empty_slot(r);
      if (text == nullptr) return;
      writer.format(from, to, *text);
      handoff.fill(r);
    }
  });
  {
    // Ending here for any reason stops the worker, which the join below then waits for.
    const round_handoff::stop_at_end stop{handoff};
    stretch_text others_text;
    for (std::size_t r = 0; r < rounds; ++r) {
      writer.format(r * round, std::min(records, r * round + stretch), own_text);
      out.write(own_text.view());
      const auto [from, to] = others_part(r);
      if (from == to) break;
      if (!worker.running()) {
        writer.format(from, to, others_text);
        out.write(others_text.view());
        continue;
      }
      const stretch_text* const text = handoff.full_slot(r);
      if (text == nullptr) break;  // the worker failed: its join says why
      out.write(text->view());
      handoff.empty(r);
    }
  }
  worker.join();
}

}  // namespace levelc::codecs
