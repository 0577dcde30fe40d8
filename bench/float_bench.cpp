// float_bench: the number notation of the text files, one number at a time.
//
// Formatting floats: the codecs' writer put_fixed6 (integer arithmetic below 2^34, std::to_chars
// above) against std::to_chars(fixed, six decimals) of the float widened to double, the
// library's conversion it stands in for, and snprintf("%.6f"); all three write the same text.
// Formatting integers: put_unsigned (std::to_chars) against the digit loop it replaced. Parsing: the LTX reader (atof's
// rules without the locale, then rounded to a float) against atof and strtof, and
// std::from_chars straight to a float as the floor of what a parser can reach.
//
// Two sets of floats: "exact" are those levelgen writes by default (multiples of 1/64 below
// 2^14, which six decimals hold exactly), "level" are arbitrary floats of the magnitudes
// positions, colours and ranges have (below 10000), most of which six decimals round. Two sets
// of integers: "short" are below 10000 (the whole part of those floats, texture ids, most
// counts), "u32" any 32-bit value (controller ids).
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "codecs/number_format.h"
#include "ini/number.h"
#include "tools/levelgen/levelgen.h"

namespace {

constexpr std::size_t value_count = 4096;

std::vector<float> make_values(bool exact) {
  levelc::levelgen::random rng(exact ? 1 : 2);
  std::vector<float> values(value_count);
  for (float& v : values) {
    if (exact) {
      const auto k = static_cast<std::int32_t>(rng.below(1u << 21)) - (1 << 20);
      v = static_cast<float>(k) / 64.0f;
    } else {
      // Magnitudes spread over 1e-3 .. 1e4, signs mixed.
      const double unit = static_cast<double>(rng.next() >> 11) * 0x1p-53;
      const double magnitude = std::pow(10.0, -3.0 + 7.0 * unit);
      v = static_cast<float>(rng.next() & 1 ? -magnitude : magnitude);
    }
  }
  return values;
}

const std::vector<float>& values(const benchmark::State& state) {
  static const std::vector<float> exact = make_values(true);
  static const std::vector<float> level = make_values(false);
  return state.range(0) == 0 ? exact : level;
}

std::vector<std::string> texts(const benchmark::State& state) {
  std::vector<std::string> out;
  for (const float v : values(state)) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(v));
    out.emplace_back(text);
  }
  return out;
}

void label(benchmark::State& state) {
  state.SetLabel(state.range(0) == 0 ? "exact" : "level");
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(value_count));
}

void format_put_fixed6(benchmark::State& state) {
  const std::vector<float>& vs = values(state);
  char text[levelc::codecs::max_fixed6_chars];
  for (auto _ : state) {
    for (const float v : vs) {
      char* end = levelc::codecs::put_fixed6(text, v);
      benchmark::DoNotOptimize(end);
      benchmark::ClobberMemory();
    }
  }
  label(state);
}

void format_std_to_chars(benchmark::State& state) {
  const std::vector<float>& vs = values(state);
  char text[levelc::codecs::max_fixed6_chars];
  for (auto _ : state) {
    for (const float v : vs) {
      const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(v),
                                        std::chars_format::fixed, 6);
      benchmark::DoNotOptimize(result.ptr);
      benchmark::ClobberMemory();
    }
  }
  label(state);
}

void format_snprintf(benchmark::State& state) {
  const std::vector<float>& vs = values(state);
  char text[64];
  for (auto _ : state) {
    for (const float v : vs) {
      const int n = std::snprintf(text, sizeof text, "%.6f", static_cast<double>(v));
      benchmark::DoNotOptimize(n);
      benchmark::ClobberMemory();
    }
  }
  label(state);
}

const std::vector<std::uint32_t>& integers(const benchmark::State& state) {
  static const std::vector<std::uint32_t> sets[2] = {
      [] {
        levelc::levelgen::random rng(3);
        std::vector<std::uint32_t> out(value_count);
        for (auto& v : out) v = static_cast<std::uint32_t>(rng.below(10000));
        return out;
      }(),
      [] {
        levelc::levelgen::random rng(4);
        std::vector<std::uint32_t> out(value_count);
        for (auto& v : out) v = static_cast<std::uint32_t>(rng.next());
        return out;
      }()};
  return sets[state.range(0)];
}

void label_integers(benchmark::State& state) {
  state.SetLabel(state.range(0) == 0 ? "short" : "u32");
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(value_count));
}

void format_put_unsigned(benchmark::State& state) {
  const std::vector<std::uint32_t>& vs = integers(state);
  char text[levelc::codecs::max_u64_chars];
  for (auto _ : state) {
    for (const std::uint32_t v : vs) {
      char* end = levelc::codecs::put_unsigned(text, v);
      benchmark::DoNotOptimize(end);
      benchmark::ClobberMemory();
    }
  }
  label_integers(state);
}

// The hand-written conversion put_unsigned used to be: digits from the end, then copied.
char* digit_loop(char* first, std::uint64_t value) {
  char digits[levelc::codecs::max_u64_chars];
  char* const digits_end = digits + sizeof digits;
  char* d = digits_end;
  do {
    *--d = static_cast<char>('0' + value % 10u);
    value /= 10u;
  } while (value != 0);
  const auto length = static_cast<std::size_t>(digits_end - d);
  std::memcpy(first, d, length);
  return first + length;
}

void format_digit_loop(benchmark::State& state) {
  const std::vector<std::uint32_t>& vs = integers(state);
  char text[levelc::codecs::max_u64_chars];
  for (auto _ : state) {
    for (const std::uint32_t v : vs) {
      char* end = digit_loop(text, v);
      benchmark::DoNotOptimize(end);
      benchmark::ClobberMemory();
    }
  }
  label_integers(state);
}

void parse_ltx(benchmark::State& state) {
  const std::vector<std::string> ts = texts(state);
  for (auto _ : state) {
    for (const std::string& t : ts) benchmark::DoNotOptimize(levelc::ltx::text_to_float(t));
  }
  label(state);
}

void parse_atof(benchmark::State& state) {
  const std::vector<std::string> ts = texts(state);
  for (auto _ : state) {
    for (const std::string& t : ts)
      benchmark::DoNotOptimize(static_cast<float>(std::atof(t.c_str())));
  }
  label(state);
}

void parse_strtof(benchmark::State& state) {
  const std::vector<std::string> ts = texts(state);
  for (auto _ : state) {
    for (const std::string& t : ts) benchmark::DoNotOptimize(std::strtof(t.c_str(), nullptr));
  }
  label(state);
}

void parse_from_chars_float(benchmark::State& state) {
  const std::vector<std::string> ts = texts(state);
  for (auto _ : state) {
    for (const std::string& t : ts) {
      float f = 0;
      std::from_chars(t.data(), t.data() + t.size(), f);
      benchmark::DoNotOptimize(f);
    }
  }
  label(state);
}

}  // namespace

BENCHMARK(format_put_fixed6)->Arg(0)->Arg(1);
BENCHMARK(format_std_to_chars)->Arg(0)->Arg(1);
BENCHMARK(format_snprintf)->Arg(0)->Arg(1);
BENCHMARK(format_put_unsigned)->Arg(0)->Arg(1);
BENCHMARK(format_digit_loop)->Arg(0)->Arg(1);
BENCHMARK(parse_ltx)->Arg(0)->Arg(1);
BENCHMARK(parse_atof)->Arg(0)->Arg(1);
BENCHMARK(parse_strtof)->Arg(0)->Arg(1);
BENCHMARK(parse_from_chars_float)->Arg(0)->Arg(1);
