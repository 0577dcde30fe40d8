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

// A section of text is a row of steps: a constant piece (the end of the line before, a key and
// what follows it) and then one value, or the numbers of a vector or colour separated by ",".
// Each piece is stored in room of `piece_room` chars, the rest zeros, and copied whole; a
// longer piece takes several steps without a value.
constexpr std::size_t piece_room = 32;

enum class step_value : std::uint8_t { none, index, floats, u16, u32, light_type };

struct section_step {
  std::array<char, piece_room> piece{};
  std::size_t length = 0;  // of `piece` that belongs to the text
  step_value value = step_value::none;
  std::size_t count = 1;   // of floats
  std::size_t offset = 0;  // of the value's bytes in the record
};

// The longest text a step's value can give.
std::size_t longest_value(const section_step& step, float_text notation, std::size_t index_width) {
  switch (step.value) {
    case step_value::none:
      return 0;
    case step_value::index:
      return std::max(index_width, piece_room);  // copied whole, as a piece
    case step_value::floats:
      return step.count * (1 + (notation == float_text::exact ? max_exact_chars : max_fixed6_chars));
    case step_value::u16:
    case step_value::u32:
      return max_u32_chars;
    case step_value::light_type:
      return 10 + max_u32_hex_chars;  // "UNKNOWN_0x" and the digits; each name is shorter
  }
  return 0;
}

// The index of a section, zero-padded to `width` digits; `index` must have no more digits.
void put_index(char* at, std::size_t index, std::size_t width) {
  for (std::size_t d = width; d > 0; --d) {
    at[d - 1] = static_cast<char>('0' + index % 10);
    index /= 10;
  }
  assert(index == 0);
}

// The next index after the `width` digits of `digits` (all 9 become all 0: past the last one).
void count_up(std::array<char, piece_room>& digits, std::size_t width) {
  std::size_t d = width;
  while (d > 0 && digits[d - 1] == '9') digits[--d] = '0';
  if (d > 0) ++digits[d - 1];
}

char* put_type(char* at, std::uint32_t type) {
  if (type < light_type_names.size()) {
    const std::string_view name = light_type_names[type];
    std::memcpy(at, name.data(), name.size());
    return at + name.size();
  }
  constexpr std::string_view unknown = "UNKNOWN_0x";
  std::memcpy(at, unknown.data(), unknown.size());
  return put_hex(at + unknown.size(), type);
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
      : size_(layout.size), data_(data), notation_(notation), width_(section_index_width(data.size() / layout.size)) {
    // "[", the word, the index, "]", a line "key<equals>value" per field in text order, and an
    // empty line.
    std::string piece = joined("[", layout.section_word);
    add_step(piece, step_value::index, 0);
    piece.assign("]\n", 2);
    for (const std::size_t f : layout.text_order) {
      const record_field& field = layout.fields[f];
      piece += joined(field.key, layout.equals);
      switch (field.kind) {
        case field_kind::f32:
          add_step(piece, step_value::floats, field.offset, 1);
          break;
        case field_kind::vec3:
          add_step(piece, step_value::floats, field.offset, 3);
          break;
        case field_kind::color4:
          add_step(piece, step_value::floats, field.offset, 4);
          break;
        case field_kind::u16:
          add_step(piece, step_value::u16, field.offset);
          break;
        case field_kind::u32:
          add_step(piece, step_value::u32, field.offset);
          break;
        case field_kind::light_type:
          add_step(piece, step_value::light_type, field.offset);
          break;
      }
      piece.assign(1, '\n');
    }
    piece += '\n';
    add_step(piece, step_value::none, 0);
    for (const section_step& step : steps_) longest_ += step.length + longest_value(step, notation, width_);
  }

  // The longest text of a section, and room for the last piece copied whole.
  std::size_t section_room() const { return longest_ + piece_room; }

  // The sections of records `first` to `last` (not included) into `text`, in place of what it
  // held.
  void format(std::size_t first, std::size_t last, stretch_text& text) const {
    if (notation_ == float_text::exact) {
      format_as<float_text::exact>(first, last, text);
    } else {
      format_as<float_text::six_decimals>(first, last, text);
    }
  }

 private:
  // Everything it calls is inlined into the loop: a call for each number would cost about as
  // much as writing the line's key.
  template <float_text Notation>
  [[gnu::flatten]] void format_as(std::size_t first, std::size_t last, stretch_text& text) const {
    text.clear();
    const std::size_t room = section_room();
    // The index's digits, counted up from one section to the next: the width holds the last
    // index's digits, so no count runs past it.
    std::array<char, piece_room> index{};
    put_index(index.data(), first, width_);
    for (std::size_t i = first; i < last; ++i) {
      const std::byte* const record = data_.data() + i * size_;
      char* at = text.room(room);
      for (const section_step& step : steps_) {
        std::memcpy(at, step.piece.data(), piece_room);
        at += step.length;
        if (step.value == step_value::index) {
          std::memcpy(at, index.data(), piece_room);
          at += width_;
          count_up(index, width_);
        } else {
          at = put_value<Notation>(at, step, record);
        }
      }
      text.end_at(at);
    }
  }

  void add_step(std::string_view piece, step_value value, std::size_t offset, std::size_t count = 1) {
    do {
      section_step& step = steps_.emplace_back();
      step.length = std::min(piece.size(), piece_room);
      std::memcpy(step.piece.data(), piece.data(), step.length);
      piece.remove_prefix(step.length);
      if (piece.empty()) {
        step.value = value;
        step.count = count;
        step.offset = offset;
      }
    } while (!piece.empty());
  }

  template <float_text Notation>
  char* put_value(char* at, const section_step& step, const std::byte* record) const {
    const std::byte* const bytes = record + step.offset;
    switch (step.value) {
      case step_value::none:
      case step_value::index:
        return at;
      case step_value::floats:
        at = put_float(at, io::read_f32_le(bytes), Notation);
        for (std::size_t n = 1; n < step.count; ++n) {
          *at++ = ',';
          at = put_float(at, io::read_f32_le(bytes + 4 * n), Notation);
        }
        return at;
      case step_value::u16:
        return put_unsigned(at, io::read_u16_le(bytes));
      case step_value::u32:
        return put_unsigned(at, io::read_u32_le(bytes));
      case step_value::light_type:
        return put_type(at, io::read_u32_le(bytes));
    }
    return at;
  }

  std::size_t size_;
  std::span<const std::byte> data_;
  float_text notation_;
  std::size_t width_;
  std::vector<section_step> steps_;
  std::size_t longest_ = 0;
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
