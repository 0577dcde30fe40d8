#include "fuzz/seeds.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "io/diagnostics.h"
#include "level/level_file.h"
#include "tools/levelgen/levelgen.h"

namespace levelc::fuzz {
namespace {

constexpr int generated_levels = 12;

std::string as_string(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Small levels of every kind the generator makes: a few records of each chunk, exact values
// or any, in the build's order or shuffled.
levelgen::options level_options(int i) {
  levelgen::options opt;
  opt.seed = static_cast<std::uint64_t>(i) + 1;
  opt.shaders = static_cast<std::uint32_t>(i % 5);
  opt.glows = static_cast<std::uint32_t>(i % 4);
  opt.lights = static_cast<std::uint32_t>(i % 3);
  opt.copied_bytes = 64u * static_cast<std::uint32_t>(1 + i % 4);
  opt.exact = i % 2 == 0;
  opt.write_order = i % 3 != 0;
  return opt;
}

struct split_files {
  std::string shaders, glows, lights, vb;
};

split_files split_level(int i) {
  const testing_support::temp_folder dir;
  write_file(dir.file("level"), as_string(levelgen::generate(level_options(i))));
  level_file(io::no_diagnostics(), dir.file("level"), dir.path().string()).decompile();
  return {read_file(dir.file("FSL_SHADERS.txt")), read_file(dir.file("FSL_GLOWS.ltx")),
          read_file(dir.file("FSL_LIGHT_DYNAMIC.ltx")), read_file(dir.file("FSL_VB"))};
}

// LTX text that reaches each rule of the grammar and of the parent search.
std::vector<std::string> ltx_shapes() {
  std::vector<std::string> shapes = {
      "[base]\nradius = 5\nposition = 1, 2.5 ,-3\n[glow00000] : base\nshader_texture_id = 70000\n",
      "[a]\nk = 1\n[b]\nk = 2\n[s] : a, b\n[t] : a,,b\n[u] : a, missing\n[v] :\n",
      "[s] : s\n[a] : b\n[b] : a\n[c] : c, a\n",
      "  [a]  ; note\n[b]x\n[c]xy\n[d] :b, c\nk = a = b\nk2=\nk3\n= 5\n",
      "[m]\nk = x << END\nline 1\n  line 2 ; kept\nEND tail\nafter = 1\nopen = <<\n",
      "[crlf]\r\nposition = 0x1p3, inf, -nan\r\nradius = 1e400\r\nphi = -1e-400\r\n",
      "[n]\ncontroller_id = 4294967295\ntype = spot\nshader_texture_id = -1\nrange = 12abc\n",
      "\xEF\xBB\xBF[bom]\nk = v\n",
      "k = before any section\n",
      "[]\n",
  };
  std::string chain;
  for (int i = 0; i < 24; ++i) chain += "[c" + std::to_string(i) + "] : c" + std::to_string(i + 1) + "\n";
  chain += "[c24]\nradius = 1\n";
  shapes.push_back(chain);
  return shapes;
}

std::vector<std::string> split_seeds() {
  std::vector<std::string> seeds;
  for (int i = 0; i < generated_levels; ++i) seeds.push_back(as_string(levelgen::generate(level_options(i))));
  return seeds;
}

std::vector<std::string> ltx_seeds() {
  std::vector<std::string> seeds = ltx_shapes();
  for (int i = 0; i < generated_levels; ++i) {
    const auto files = split_level(i);
    if (!files.glows.empty()) seeds.push_back(files.glows);
    if (!files.lights.empty()) seeds.push_back(files.lights);
  }
  return seeds;
}

std::vector<std::string> build_seeds() {
  const std::string separator = "\n#####\n";
  std::vector<std::string> seeds;
  for (int i = 0; i < generated_levels; ++i) {
    const auto f = split_level(i);
    seeds.push_back(f.shaders + separator + f.glows + separator + f.lights + separator + f.vb);
  }
  for (const auto& shape : ltx_shapes()) seeds.push_back("a\nb\n" + separator + shape + separator + shape);
  // Shader lists saved with a byte-order mark or as UTF-16, which the build refuses.
  for (const char* mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"})
    seeds.push_back(std::string(mark) + "a\nb\n" + separator + "[g]\nradius = 1\n");
  return seeds;
}

// The round-trip input: record counts, the records' bytes, shader names and copied chunks, as
// round_trip_target reads them.
std::vector<std::string> round_trip_seeds() {
  std::vector<std::string> seeds;
  for (int i = 0; i < generated_levels; ++i) {
    levelgen::random rng(static_cast<std::uint64_t>(i) + 100);
    const bool exact = i % 2 == 0;
    const auto glows = static_cast<std::uint32_t>(i % 5);
    const auto lights = static_cast<std::uint32_t>(i % 3);
    const auto names = static_cast<std::uint32_t>(i % 4);
    std::string seed;
    seed += static_cast<char>(glows);
    seed += as_string(levelgen::make_glow_chunk(rng, glows, exact));
    seed += static_cast<char>(lights);
    seed += as_string(levelgen::make_light_chunk(rng, lights, exact));
    // The shader chunk's names, each behind its length.
    const std::string list = as_string(levelgen::make_shader_chunk(rng, names)).substr(5);
    seed += static_cast<char>(names);
    for (std::size_t start = 0; start < list.size();) {
      const std::size_t end = list.find('\0', start);
      const std::string name = list.substr(start, std::min<std::size_t>(end - start, 12));
      seed += static_cast<char>(name.size());
      seed += name;
      start = end + 1;
    }
    // The copied chunks, in the build's order: the header's four bytes first.
    std::vector<std::byte> copied(4 + 8 * 8);
    rng.fill(copied);
    seed += as_string(std::span(copied).first(4));
    for (std::size_t c = 0; c < 8; ++c) {
      seed += static_cast<char>(c == 0 ? 0 : 8);
      if (c != 0) seed += as_string(std::span(copied).subspan(4 + 8 * c, 8));
    }
    seeds.push_back(seed);
  }
  return seeds;
}

// The split's record of each generated level, then the level: the record that the split of that
// level writes, and a few records of other shapes before other levels.
std::vector<std::string> split_record_seeds() {
  const std::string separator = "\n#####\n";
  std::vector<std::string> seeds;
  for (int i = 0; i < generated_levels; ++i) {
    const testing_support::temp_folder dir;
    const std::string level = as_string(levelgen::generate(level_options(i)));
    write_file(dir.file("level"), level);
    level_file(io::no_diagnostics(), dir.file("level"), dir.path().string()).decompile();
    seeds.push_back(read_file(dir.file("levelc-split.txt")) + separator + level);
  }
  const std::string head = "level: maps/level\nlevel size: 40 bytes\nlevel fingerprint: 0123456789abcdef\nfloats: exact\n";
  for (const std::string& shape : {
           head + "state: splitting\n",
           head + "state: finished\nchunk 1 FSL_HEADER: 4 bytes at byte 0, file FSL_HEADER\n"
                  "chunk 7 FSL_GLOWS: 18 bytes at byte 12, file FSL_GLOWS.ltx\n"
                  "chunk 1 FSL_HEADER: 4 bytes at byte 38, file FSL_HEADER\n"
                  "built: 40 bytes, fingerprint fedcba9876543210\nnote: anything\n",
           std::string("# levelc split record\r\nlevel: a\r\nlevel size: unknown\r\nfloats: six decimals\r\n"
                       "state: finished\r\nchunk 0 FSL_UNKNOWN_0x0: 0 bytes at byte 0, file FSL_UNKNOWN_0x0\r\n"),
           head + "state: done\n",
           head + "state: finished\nchunk 12 FSL_UNKNOWN: 1 bytes at byte 0, file FSL_UNKNOWN\n",
       }) {
    seeds.push_back(shape);
    seeds.push_back(shape + separator + as_string(levelgen::generate(level_options(1))));
  }
  return seeds;
}

// Bytes of a generator's stream: the comparison and page targets read any bytes as a complete
// structure, so any stream is a seed; a few lengths give structures of a few sizes.
std::vector<std::string> stream_seeds(std::uint64_t seed, std::size_t longest) {
  std::vector<std::string> seeds;
  for (int i = 0; i < generated_levels; ++i) {
    levelgen::random rng(seed + static_cast<std::uint64_t>(i));
    std::vector<std::byte> bytes(16 + rng.below(static_cast<std::uint32_t>(longest)));
    rng.fill(bytes);
    seeds.push_back(as_string(bytes));
  }
  return seeds;
}

}  // namespace

std::vector<std::string> seeds_for(std::string_view target) {
  if (target == "ltx") return ltx_seeds();
  if (target == "split") return split_seeds();
  if (target == "build") return build_seeds();
  if (target == "round_trip") return round_trip_seeds();
  if (target == "split_record") return split_record_seeds();
  if (target == "comparison") return stream_seeds(200, 600);
  if (target == "page") return stream_seeds(300, 1500);
  return {};
}

}  // namespace levelc::fuzz
