// make_seeds OUT: writes the seed corpus of every fuzz target into OUT/<target>/, one file per
// seed, made by the project's own level generator.
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/seeds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_seeds OUT\n", stderr);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  for (const auto target : levelc::fuzz::target_names) {
    const auto folder = out / std::string(target);
    std::filesystem::create_directories(folder);
    int n = 0;
    for (const auto& seed : levelc::fuzz::seeds_for(target)) {
      levelc::fuzz::write_file((folder / ("seed-" + std::to_string(n++))).string(), seed);
    }
    std::printf("%s: %d seeds\n", std::string(target).c_str(), n);
  }
  return 0;
}
