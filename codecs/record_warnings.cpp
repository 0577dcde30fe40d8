#include "codecs/record_warnings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "codecs/light_type.h"
#include "codecs/number_format.h"
#include "ini/number.h"
#include "io/endian.h"

namespace levelc::codecs {
namespace {

std::string shown_float(float value) {
  std::array<char, 64> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return {text.data(), result.ptr};
}

template <std::size_t N>
std::string shown_floats(const std::byte* bytes) {
  std::string text;
  for (std::size_t i = 0; i < N; ++i) {
    if (i != 0) text += ',';
    text += shown_float(io::read_f32_le(bytes + 4 * i));
  }
  return text;
}

std::size_t components_of(field_kind kind) {
  switch (kind) {
    case field_kind::vec3: return 3;
    case field_kind::color4: return 4;
    default: return 1;
  }
}

std::string ordinal(std::size_t n) {
  const std::size_t tens = n % 100;
  const char* suffix = "th";
  if (tens < 11 || tens > 13) {
    if (n % 10 == 1) suffix = "st";
    if (n % 10 == 2) suffix = "nd";
    if (n % 10 == 3) suffix = "rd";
  }
  return joined(std::to_string(n), suffix);
}


// "1,5" (blanks around it aside) as "; did you mean 1.5?": a decimal comma, which the number
// stops at; empty for any other text.
std::string decimal_comma_meant(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\n\v\f\r");
  const std::size_t last = text.find_last_not_of(" \t\n\v\f\r");
  if (first == std::string_view::npos) return {};
  std::string number(text.substr(first, last - first + 1));
  const std::size_t comma = number.find(',');
  if (comma == std::string::npos || number.find(',', comma + 1) != std::string::npos) return {};
  const auto digits = [](std::string_view part) {
    return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  const std::string_view whole = std::string_view(number).substr(0, comma);
  const std::string_view sign_free = whole.starts_with('-') || whole.starts_with('+') ? whole.substr(1) : whole;
  if (!digits(sign_free) || !digits(std::string_view(number).substr(comma + 1))) return {};
  number[comma] = '.';
  return joined("; did you mean ", number, "?");
}

// A list of more pieces than `components` read with decimal points, when decimal commas explain
// it one way only: some pieces of digits (with a sign or not) each followed by a piece of digits
// alone, which is its decimals ("-25,5,9,75,-134" for three numbers is -25.5,9.75,-134); as
// "; did you mean ...?", empty when no such reading or more than one gives `components`.
std::string decimal_commas_meant(std::string_view text, std::size_t components) {
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    std::string_view piece = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    const std::size_t first = piece.find_first_not_of(" \t");
    piece = first == std::string_view::npos ? std::string_view() : piece.substr(first, piece.find_last_not_of(" \t") - first + 1);
    pieces.push_back(piece);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  const std::size_t joins = pieces.size() - components;
  if (pieces.size() <= components || joins > components) return {};
  const auto digits = [](std::string_view part) {
    return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  const auto whole = [&](std::string_view part) {
    return digits(part.starts_with('-') || part.starts_with('+') ? part.substr(1) : part);
  };
  // ways[i][j]: the readings of pieces i on with j joins left, counted up to 2.
  const std::size_t n = pieces.size();
  std::vector<std::vector<unsigned>> ways(n + 2, std::vector<unsigned>(joins + 1, 0));
  ways[n][0] = ways[n + 1][0] = 1;
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = 0; j <= joins; ++j) {
      unsigned count = ways[i + 1][j];
      if (j > 0 && i + 1 < n && whole(pieces[i]) && digits(pieces[i + 1])) count += ways[i + 2][j - 1];
      ways[i][j] = std::min(count, 2u);
    }
  }
  if (ways[0][joins] != 1) return {};
  std::string meant;
  for (std::size_t i = 0, j = joins; i < n; ++i) {
    if (!meant.empty()) meant += ',';
    meant += pieces[i];
    if (j > 0 && i + 1 < n && whole(pieces[i]) && digits(pieces[i + 1]) && ways[i + 2][j - 1] == 1) {
      meant += '.';
      meant += pieces[++i];
      --j;
    }
  }
  return joined("; did you mean ", meant, "?");
}

// Whether a number's text names an infinity ("inf", "infinity" in any case).
bool names_infinity(std::string_view text) {
  for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
    if ((text[i] | 0x20) == 'i' && (text[i + 1] | 0x20) == 'n' && (text[i + 2] | 0x20) == 'f') return true;
  }
  return false;
}

// Whether a decimal number's text has a digit other than 0 before its exponent ("1e-50" has,
// "0.000" has not); a hexadecimal one counts as none, as its digits say its bits exactly.
bool nonzero_digits(std::string_view text) {
  std::size_t at = text.find_first_not_of(" \t\n\v\f\r+-");
  if (at == std::string_view::npos) return false;
  if (text.substr(at, 2) == "0x" || text.substr(at, 2) == "0X") return false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c >= '1' && c <= '9') return true;
    if (c != '0' && c != '.') return false;
  }
  return false;
}

// What a number's text gave that it does not show; empty when nothing.
std::string_view range_slip(float value, std::string_view text) {
  if (std::isinf(value) && !names_infinity(text)) return "beyond the largest float";
  if (value == 0 && nonzero_digits(text)) return "too small for a float, which rounds it to 0";
  // A subnormal float keeps fewer digits than any other: said when the text has digits the
  // float cannot give back (the shortest text of the float is another number). An exact split
  // writes that shortest text, which comes back as it was.
  if (std::fpclassify(value) == FP_SUBNORMAL &&
      ltx::text_to_double(text) != ltx::text_to_double(shown_float(value)))
    return "too small for a float to keep all its digits";
  return {};
}

}  // namespace

std::string_view nearest_key(std::string_view key, std::span<const record_field> fields) {
  std::string_view best;
  std::size_t best_distance = 3;
  for (const record_field& field : fields) {
    const std::string_view known = field.key;
    const std::size_t allowed = known.size() >= 8 ? 2 : 1;
    // Rows of the distance table: two back, one back and the current one.
    std::vector<std::size_t> older(known.size() + 1), previous(known.size() + 1), current(known.size() + 1);
    for (std::size_t j = 0; j <= known.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= key.size(); ++i) {
      current[0] = i;
      for (std::size_t j = 1; j <= known.size(); ++j) {
        const std::size_t change = key[i - 1] == known[j - 1] ? 0 : 1;
        current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + change});
        if (i > 1 && j > 1 && key[i - 1] == known[j - 2] && key[i - 2] == known[j - 1])
          current[j] = std::min(current[j], older[j - 2] + 1);
      }
      older.swap(previous);
      previous.swap(current);
    }
    const std::size_t distance = previous[known.size()];
    if (distance <= allowed && distance < best_distance) {
      best = known;
      best_distance = distance;
    }
  }
  return best;
}

std::string type_name(std::uint32_t type) {
  if (type < light_type_names.size()) return std::string(light_type_names[type]);
  std::array<char, max_u32_hex_chars> digits{};
  return joined("UNKNOWN_0x", std::string_view(digits.data(), static_cast<std::size_t>(put_hex(digits.data(), type) - digits.data())));
}

// A field's value as the record holds it, for a warning: floats in their shortest exact form.
std::string shown_field(field_kind kind, const std::byte* bytes) {
  switch (kind) {
    case field_kind::f32: return shown_float(io::read_f32_le(bytes));
    case field_kind::vec3: return shown_floats<3>(bytes);
    case field_kind::color4: return shown_floats<4>(bytes);
    case field_kind::u16: return std::to_string(io::read_u16_le(bytes));
    case field_kind::u32: return std::to_string(io::read_u32_le(bytes));
    case field_kind::light_type: break;
  }
  return type_name(io::read_u32_le(bytes));
}

std::string why_not_taken(const record_field& field, const ltx_reading& reading) {
  using taken = ltx_reading::taken;
  const std::string_view text = reading.found.item.value;
  if (text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos) return ": the value is empty";
  const std::size_t components = components_of(field.kind);
  if (components == 1) {
    switch (reading.how) {
      case taken::not_at_all: return ": it holds no number";
      case taken::out_of_range: {
        if (ltx::read_int64(text).value < 0) return ": a negative number for a field without a sign";
        return field.kind == field_kind::u16 ? ": beyond the field's range, 0 to 65535"
                                             : ": beyond the field's range, 0 to 4294967295";
      }
      case taken::in_part:
        if (field.kind == field_kind::f32) return decimal_comma_meant(text);
        return {};
      default: return {};
    }
  }
  std::string why;
  if (reading.pieces < components) {
    why = joined(": ", std::to_string(reading.pieces), " of ", std::to_string(components),
                 " numbers; the missing ones are 0");
  } else if (reading.pieces > components) {
    why = joined(": ", std::to_string(reading.pieces), " numbers for ", std::to_string(components),
                 "; the ones after the ", ordinal(components), " are dropped");
    if (reading.piece_taken == taken::whole) why += decimal_commas_meant(text, components);
  }
  if (reading.piece_taken != taken::whole) {
    why += why.empty() ? ": " : "; ";
    why += joined("the ", ordinal(reading.piece + 1), " number ",
                  reading.piece_taken == taken::not_at_all ? "is no number" : "is a number only in part");
  }
  return why;
}

std::string float_range_note(const record_field& field, std::string_view text, const std::byte* bytes) {
  const std::size_t components = components_of(field.kind);
  if (field.kind != field_kind::f32 && components == 1) return {};
  if (components == 1) {
    const std::string_view slip = range_slip(io::read_f32_le(bytes), text);
    return slip.empty() ? std::string() : joined(": a number ", slip);
  }
  std::size_t piece = 0;
  for (std::size_t start = 0; piece < components && start <= text.size(); ++piece) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view slip = range_slip(io::read_f32_le(bytes + 4 * piece), text.substr(start, comma - start));
    if (!slip.empty()) return joined(": the ", ordinal(piece + 1), " number is ", slip);
    start = comma + 1;
  }
  return {};
}

namespace {

// A number of a colour divided by 255, in at most three decimals: 128 as "0.502".
std::string shown_divided(float value) {
  std::array<char, 64> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), static_cast<double>(value) / 255.0,
                                    std::chars_format::fixed, 3);
  std::string shown(text.data(), result.ptr);
  while (shown.ends_with('0')) shown.pop_back();
  if (shown.ends_with('.')) shown.pop_back();
  return shown == "-0" ? std::string("0") : shown;
}

// Whether a colour's first three numbers are whole numbers from 0 to 255, as a paint program
// gives a colour, and one of them above the bound.
bool paint_colour(const std::byte* bytes) {
  bool above = false;
  for (std::size_t i = 0; i < 3; ++i) {
    const float value = io::read_f32_le(bytes + 4 * i);
    if (!(value >= 0 && value <= 255) || value != std::floor(value)) return false;
    above = above || value > paint_colour_bound;
  }
  return above;
}

// What a level does with a number that its text names as not-a-number or an infinity; empty
// for any other.
std::string_view special_number(float value, std::string_view text) {
  if (std::isnan(value)) {
    return "not a number (NaN): the level stores it as such, and every calculation with it gives NaN, so what it "
           "belongs to most likely does not show";
  }
  if (std::isinf(value) && names_infinity(text)) {
    return "an infinity: the level stores it as such, and calculations with it give infinity or NaN, so what it "
           "belongs to most likely does not show or fills the view";
  }
  return {};
}

}  // namespace

bool value_suspect(const record_field& field, const std::byte* bytes) {
  const std::size_t components = components_of(field.kind);
  if (field.kind != field_kind::f32 && components == 1) return false;
  for (std::size_t i = 0; i < components; ++i) {
    const float value = io::read_f32_le(bytes + 4 * i);
    if (!std::isfinite(value)) return true;
    if (field.length_or_factor && value < 0) return true;
  }
  return field.kind == field_kind::color4 && paint_colour(bytes);
}

std::string value_note(const record_field& field, std::string_view text, const std::byte* bytes) {
  const std::size_t components = components_of(field.kind);
  if (components == 1) {
    const float value = io::read_f32_le(bytes);
    if (const std::string_view special = special_number(value, text); !special.empty()) return joined(": ", special);
    if (field.length_or_factor && value < 0) {
      return joined(": below 0, which no ", field.key, " is by intent; did you mean ", shown_float(-value), "?");
    }
    return {};
  }
  std::size_t piece = 0;
  for (std::size_t start = 0; piece < components && start <= text.size(); ++piece) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const float value = io::read_f32_le(bytes + 4 * piece);
    const std::string_view special = special_number(value, text.substr(start, comma - start));
    if (!special.empty()) return joined(": the ", ordinal(piece + 1), " number is ", special);
    start = comma + 1;
  }
  if (field.kind != field_kind::color4 || !paint_colour(bytes)) return {};
  std::string meant;
  for (std::size_t i = 0; i < 3; ++i) meant += joined(shown_divided(io::read_f32_le(bytes + 4 * i)), ",");
  // The fourth number is divided too when it is above 1, as it then came from the same program;
  // otherwise it is kept as it is.
  const float fourth = io::read_f32_le(bytes + 12);
  meant += fourth > 1 ? shown_divided(fourth) : shown_float(fourth);
  return joined(": whole numbers above 2, as a paint program gives a colour (0 to 255), where a light takes 0 to 1, "
                "so the light is up to 255 times brighter than meant; did you mean ",
                meant, "?");
}

std::string_view meant_type(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\n\v\f\r");
  const std::size_t last = text.find_last_not_of(" \t\n\v\f\r");
  if (first == std::string_view::npos) return {};
  const std::string_view word = text.substr(first, last - first + 1);
  for (std::uint32_t type = point_light; type < light_type_names.size(); ++type) {
    const std::string_view name = light_type_names[type];
    if (word.size() == name.size() &&
        std::equal(word.begin(), word.end(), name.begin(), [](char a, char b) { return (a | 0x20) == b; }))
      return name;
  }
  if (word.size() == 1 && word[0] >= '1' && word[0] <= '3') return light_type_names[static_cast<std::size_t>(word[0] - '0')];
  return {};
}

}  // namespace levelc::codecs
