#include <array>
#include <cstddef>

#include <gtest/gtest.h>

#include "level/chunk.h"

namespace levelc {
namespace {

// The names of ids 0 to 11 are checked where they matter, as the files a split writes (the
// split model of the fuzz targets, with its own list of names).
TEST(ChunkName, OneNameForEveryIdAboveEleven) {
  EXPECT_EQ(chunk_name(11), "FSL_SWIS");
  for (std::uint32_t id : {12u, 255u, 4294967295u}) EXPECT_EQ(chunk_name(id), "FSL_UNKNOWN") << id;
}

TEST(ChunkHeader, ReadsIdThenSizeLittleEndian) {
  const std::array<std::byte, 8> bytes = {std::byte{0x07}, std::byte{0}, std::byte{0}, std::byte{0},
                                          std::byte{0x12}, std::byte{0}, std::byte{0}, std::byte{0}};
  const chunk_header h = chunk_header::read(bytes);
  EXPECT_EQ(h.id, 7u);
  EXPECT_EQ(h.data_size, 18u);
  std::array<std::byte, 8> back{};
  h.write(back);
  EXPECT_EQ(back, bytes);
}

}  // namespace
}  // namespace levelc
