// The libFuzzer entry point of one target; LEVELC_FUZZ_TARGET names its function.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  levelc::fuzz::LEVELC_FUZZ_TARGET(std::span<const std::uint8_t>(data, size));
  return 0;
}
