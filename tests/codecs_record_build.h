#pragma once
// Helpers for the glow and light builder tests: build a chunk from LTX text and take its records
// apart again, or send chunk data through its text and back.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "codecs/records.h"
#include "testing/text_sink.h"
#include "ini/ini.h"
#include "ini/number.h"
#include "io/diagnostics.h"
#include "tools/levelgen/levelgen.h"

namespace levelc::testing_support {

template <class Record>
struct built_records {
  std::vector<Record> records;
  std::size_t bytes = 0;
  std::string console;  // what the build printed (the load's own lines left out)
};

// Loads `text` and builds a chunk from it with `build`, called with the document.
template <class Record, class Build>
built_records<Record> build_from_text(std::string text, Build&& build) {
  io::diagnostic_list said;
  ini doc(said);
  EXPECT_TRUE(doc.load_from_text(std::move(text)));
  said.clear();
  const std::vector<std::byte> data = build(doc, said);
  built_records<Record> result;
  result.bytes = data.size();
  for (std::size_t at = 0; at + Record::size <= data.size(); at += Record::size)
    result.records.push_back(Record::read(data.data() + at));
  result.console = said.text();
  return result;
}

// Writes `data` as text with `write` (called with the data and a text_out), loads that text
// and builds the chunk again with `build` (called with the document, the sink and `data` as the
// records of the level the build replaces, as the split's level is beside its folder).
template <class Write, class Build>
std::vector<std::byte> through_text(std::span<const std::byte> data, Write&& write, Build&& build) {
  string_sink sink;
  write(data, sink);
  ini doc;
  EXPECT_TRUE(doc.load_from_text(sink.text()));
  // A text as the split writes it builds without a word against the level it was split from.
  io::diagnostic_list said;
  auto built = build(doc, said, codecs::level_records(data));
  EXPECT_EQ(said.text(), "");
  return built;
}

// `records` records of random bytes: every float bit pattern (infinities, NaNs, subnormals
// and -0 among them), every id and every light type.
inline std::vector<std::byte> random_records(std::uint64_t seed, std::size_t records,
                                             std::size_t record_size) {
  std::vector<std::byte> data(records * record_size);
  levelgen::random rng(seed);
  rng.fill(data);
  return data;
}

// `back` is `data` byte for byte, except that a float whose record offset lies in
// [floats_begin, floats_end) may, when it is a NaN, come back as another NaN of its sign.
inline ::testing::AssertionResult same_but_nan_payloads(std::span<const std::byte> back,
                                                        std::span<const std::byte> data,
                                                        std::size_t record_size,
                                                        std::size_t floats_begin,
                                                        std::size_t floats_end) {
  if (back.size() != data.size())
    return ::testing::AssertionFailure() << back.size() << " bytes instead of " << data.size();
  auto bits_at = [](std::span<const std::byte> bytes, std::size_t at) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i)
      bits |= std::to_integer<std::uint32_t>(bytes[at + i]) << (8 * i);
    return bits;
  };
  for (std::size_t at = 0; at < data.size(); ++at) {
    const std::size_t offset = at % record_size;
    if (offset >= floats_begin && offset < floats_end && (offset - floats_begin) % 4 == 0) {
      const auto a = std::bit_cast<float>(bits_at(back, at));
      const auto b = std::bit_cast<float>(bits_at(data, at));
      const bool same = bits_at(back, at) == bits_at(data, at) ||
                        (std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b));
      if (!same)
        return ::testing::AssertionFailure()
               << "the float at byte " << at << " is " << a << ", not " << b;
      at += 3;
    } else if (back[at] != data[at]) {
      return ::testing::AssertionFailure() << "byte " << at << " differs";
    }
  }
  return ::testing::AssertionSuccess();
}

// The exact text differs from the default text only in floats whose default text reads back
// as another float: line for line, and number for number within a line.
inline ::testing::AssertionResult differs_only_where_bits_are_lost(std::string_view six,
                                                                   std::string_view exact) {
  const std::vector<std::string> six_lines = split_string("\n", six, false);
  const std::vector<std::string> exact_lines = split_string("\n", exact, false);
  if (six_lines.size() != exact_lines.size())
    return ::testing::AssertionFailure() << "line counts differ";
  for (std::size_t i = 0; i < six_lines.size(); ++i) {
    if (six_lines[i] == exact_lines[i]) continue;
    const std::size_t key_end = six_lines[i].find('=');
    if (key_end == std::string::npos ||
        exact_lines[i].compare(0, key_end + 1, six_lines[i], 0, key_end + 1) != 0)
      return ::testing::AssertionFailure() << "line " << i << " differs outside its numbers";
    const auto six_values =
        split_string(",", std::string_view(six_lines[i]).substr(key_end + 1), false);
    const auto exact_values =
        split_string(",", std::string_view(exact_lines[i]).substr(key_end + 1), false);
    if (six_values.size() != exact_values.size())
      return ::testing::AssertionFailure() << "line " << i;
    for (std::size_t v = 0; v < six_values.size(); ++v) {
      if (six_values[v] == exact_values[v]) continue;
      if (ltx::text_to_float(six_values[v]) == ltx::text_to_float(exact_values[v]))
        return ::testing::AssertionFailure() << "'" << exact_values[v] << "' written for '"
                                             << six_values[v] << "', which reads back the same";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace levelc::testing_support
