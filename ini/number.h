#pragma once
// Numbers in LTX values, read the way the C library's atof and strtoll read them in the "C"
// locale, but never through the process locale: a user's decimal comma changes nothing.
//
// Both skip leading white space (ini/white_space.h), take an optional sign and the longest
// number that follows, and ignore the rest of the text; text that holds no number reads as 0.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace levelc::ltx {

// atof: decimal digits with an optional point and an optional exponent, hexadecimal numbers
// ("0x1.8p3"), and the words for infinity and not-a-number ("inf", "infinity", "nan",
// "nan(...)", any case), each with the sign kept. Beyond the double range a result becomes an
// infinity of its sign, below it a zero of its sign (or the nearest subnormal).
double text_to_double(std::string_view text);

// A number read from the start of a text, and how many bytes of the text it took (leading
// white space and sign included; 0 when the text holds no number).
template <typename T>
struct number_read {
  T value{};
  std::size_t used = 0;
};

// text_to_double and text_to_int64, with the bytes they took.
number_read<double> read_double(std::string_view text);
number_read<std::int64_t> read_int64(std::string_view text);

// The double nearest to `value` rounded to a float, ties to even: what lies beyond the float
// range becomes an infinity of its sign; not-a-number stays not-a-number with its sign.
float nearest_float(double value);

// text_to_double rounded to a float.
float text_to_float(std::string_view text);

// strtoll: optional sign and decimal digits; beyond the 64-bit range the result saturates at
// the end of the range on the number's side.
std::int64_t text_to_int64(std::string_view text);

}  // namespace levelc::ltx
