#pragma once
// What the glow and light text writers share: a fixed buffer that one record's section is
// formatted into before it joins the text of its stretch, and the rule for the section names.
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "codecs/number_format.h"

namespace levelc::codecs {

// The digits of a section name's index: five up to 100000 records ("glow00000" to
// "glow99999"); with more, every name of the file gets as many digits as the last index, so
// that the byte-wise order of the names, in which the build reads them, is the record order.
inline std::size_t section_index_width(std::size_t records) {
  if (records <= 1) return 5;
  const std::size_t last_digits = decimal_digits(records - 1);
  return last_digits > 5 ? last_digits : 5;
}

// A section's text. `Capacity` must cover the longest section a record can give; the writers
// state that bound next to their layout, and every append asserts it.
template <std::size_t Capacity>
class record_text {
 public:
  void clear() { size_ = 0; }
  std::string_view view() const { return {chars_.data(), size_}; }

  record_text& text(std::string_view s) {
    assert(s.size() <= Capacity - size_);
    if (!s.empty()) std::memcpy(chars_.data() + size_, s.data(), s.size());
    size_ += s.size();
    return *this;
  }
  // A float as `notation` says.
  record_text& real(float value, float_text notation) {
    room(notation == float_text::exact ? max_exact_chars : max_fixed6_chars);
    return advance(put_float(here(), value, notation));
  }
  // The floats separated by "," with no blanks.
  record_text& real_list(std::span<const float> values, float_text notation) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i != 0) text(",");
      real(values[i], notation);
    }
    return *this;
  }
  record_text& decimal(std::uint64_t value) {
    room(max_u64_chars);
    return advance(put_unsigned(here(), value));
  }
  record_text& hex(std::uint32_t value) {
    room(max_u32_hex_chars);
    return advance(put_hex(here(), value));
  }
  record_text& zero_padded(std::uint64_t value, std::size_t width) {
    room(width > max_u64_chars ? width : max_u64_chars);
    return advance(put_zero_padded(here(), value, width));
  }

 private:
  char* here() { return chars_.data() + size_; }
  void room([[maybe_unused]] std::size_t needed) const { assert(needed <= Capacity - size_); }
  record_text& advance(char* end) {
    size_ = static_cast<std::size_t>(end - chars_.data());
    return *this;
  }

  std::array<char, Capacity> chars_;
  std::size_t size_ = 0;
};

}  // namespace levelc::codecs
