#pragma once
// What the glow and light text writers share: the writing of one record's section straight
// into the text of its stretch, and the rule for the section names.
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

// A section's text, written straight into the memory of the text it joins: `room` bytes from
// `at`, which must cover the longest section a record can give (the writers state that bound
// next to their layout, and every append asserts it).
class record_text {
 public:
  record_text(char* at, [[maybe_unused]] std::size_t room) : start_(at), at_(at) {
#ifndef NDEBUG
    end_ = at + room;
#endif
  }
  // Where the text ends.
  char* end() const { return at_; }
  std::size_t size() const { return static_cast<std::size_t>(at_ - start_); }

  record_text& text(std::string_view s) {
    room(s.size());
    if (!s.empty()) std::memcpy(at_, s.data(), s.size());
    at_ += s.size();
    return *this;
  }
  // A float as `notation` says.
  record_text& real(float value, float_text notation) {
    room(notation == float_text::exact ? max_exact_chars : max_fixed6_chars);
    at_ = put_float(at_, value, notation);
    return *this;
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
    at_ = put_unsigned(at_, value);
    return *this;
  }
  record_text& hex(std::uint32_t value) {
    room(max_u32_hex_chars);
    at_ = put_hex(at_, value);
    return *this;
  }
  record_text& zero_padded(std::uint64_t value, std::size_t width) {
    room(width > max_u64_chars ? width : max_u64_chars);
    at_ = put_zero_padded(at_, value, width);
    return *this;
  }

 private:
  void room([[maybe_unused]] std::size_t needed) const {
#ifndef NDEBUG
    assert(needed <= static_cast<std::size_t>(end_ - at_));
#endif
  }

  char* start_;
  char* at_;
#ifndef NDEBUG
  char* end_ = nullptr;
#endif
};

}  // namespace levelc::codecs
