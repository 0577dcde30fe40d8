// levelgen: writes a synthetic level file for tests, examples and benchmarks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "io/output_file.h"
#include "io/console.h"
#include "io/result.h"
#include "tools/levelgen/levelgen.h"

namespace {

// Has to stay a string literal: main hands data() to fputs, which reads up to a terminating zero
// that a string_view alone does not promise.
constexpr std::string_view usage =
    "usage: levelgen OUT [--seed N] [--shaders N] [--glows N] [--lights N]\n"
    "                    [--copied-bytes N] [--vb-bytes N] [--any-values] [--plausible]\n"
    "                    [--shuffle]\n"
    "  --vb-bytes    the vertex buffer chunk's exact size (at most 4294967295); the other\n"
    "                copied chunks then share --copied-bytes\n"
    "  --any-values  also values that the text form does not hold exactly\n"
    "  --plausible   values that look like a level's: made-up shader names such as\n"
    "                effects\\glow_01, glows and lights over a few hundred metres (the\n"
    "                bundled example)\n"
    "  --shuffle     chunks in an order drawn from the seed\n";

// Takes a number only when it fills the whole argument: strtoull leaves end at the first character
// it did not use, so "12x" fails on the x, and "x" fails because end never moved. out is written
// even on failure.
bool parse_number(const char* text, unsigned long long& out) {
  char* end = nullptr;
  out = std::strtoull(text, &end, 10);
  return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  using levelc::levelgen::options;
  options opt;
  std::string out_path;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    unsigned long long n = 0;
    // Reads the value after the current option and steps i past it, so that the loop does not take
    // it for an argument of its own. On failure field and i stay as they were.
    auto number = [&](auto& field) {
      if (i + 1 >= argc || !parse_number(argv[i + 1], n)) return false;
      field = static_cast<std::remove_reference_t<decltype(field)>>(n);
      ++i;
      return true;
    };
    bool ok = true;
    if (arg == "--seed") ok = number(opt.seed);
    else if (arg == "--shaders") ok = number(opt.shaders);
    else if (arg == "--glows") ok = number(opt.glows);
    else if (arg == "--lights") ok = number(opt.lights);
    else if (arg == "--copied-bytes") ok = number(opt.copied_bytes);
    else if (arg == "--vb-bytes") {
      // Held in 64 bits so that the limit is tested before narrowing: 4294967296 cast straight to
      // 32 bits would become 0 and pass.
      std::uint64_t bytes = 0;
      ok = number(bytes) && bytes <= 0xFFFFFFFFu;
      if (ok) opt.vb_bytes = static_cast<std::uint32_t>(bytes);
    }
    else if (arg == "--any-values") opt.exact = false;
    else if (arg == "--plausible") opt.plausible = true;
    else if (arg == "--shuffle") opt.write_order = false;
    else if (out_path.empty() && !arg.starts_with("-")) out_path = arg;
    else ok = false;
    if (!ok) {
      std::fputs(usage.data(), stderr);
      return 2;
    }
  }
  if (out_path.empty()) {
    std::fputs(usage.data(), stderr);
    return 2;
  }
  levelc::io::output_file out;
  // Only a successful commit() gives exit code 0. A failed create or commit falls through to one
  // message and code 1, apart from the 2 for a bad command line.
  if (out.create(out_path, levelc::io::output_file::kind::binary)) {
    levelc::levelgen::generate(opt, [&](std::span<const std::byte> piece) { out.write_bytes(piece); });
    if (out.commit()) return 0;
  }
  levelc::io::say_problem(out.error());
  return 1;
}
