// Texts and chunks whose last byte is the last of a page, with a page right after them that no
// access may touch: what a mapping of a file whose size is a whole number of pages gives, as
// nothing follows its bytes. The build's reading of a glow or light text and the split's
// writing of the chunks must stop at the end of what they were given, and make of the mapped
// bytes exactly what they make of the same bytes held as a string.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "codecs/record_kinds.h"
#include "codecs/shader_list.h"
#include "ini/ini.h"
#include "io/diagnostics.h"
#include "io/file_bytes.h"
#include "testing/temp_folder.h"
#include "testing/text_sink.h"
#include "tools/levelgen/levelgen.h"
#include "tests/same_text.h"

namespace levelc::codecs {
namespace {

using testing_support::string_sink;
using testing_support::temp_folder;

std::size_t page_size() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

// The last `size` bytes of `content` (a whole number of pages), written to a file and mapped as
// a reading maps them, with the page after the mapping closed to every access: a look past
// their end ends the test by SIGSEGV.
io::file_bytes mapped_before_a_closed_page(const temp_folder& dir, std::string_view content, std::size_t size) {
  const std::size_t page = page_size();
  EXPECT_EQ(content.size() % page, 0u) << "the file must fill its pages";
  const std::string path = dir.file("mapped");
  testing_support::write_file(path, content);
  // The whole stretch closed first, then the file mapped over all of it but its last page.
  void* const region = ::mmap(nullptr, content.size() + page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (region == MAP_FAILED) {
    ADD_FAILURE() << "no room for the mapping";
    return io::file_bytes(std::string(content.substr(content.size() - size)));
  }
  const int fd = ::open(path.c_str(), O_RDONLY);
  void* const file = fd < 0 ? MAP_FAILED : ::mmap(region, content.size(), PROT_READ, MAP_PRIVATE | MAP_FIXED, fd, 0);
  if (fd >= 0) ::close(fd);
  if (file != region) {
    ::munmap(region, content.size() + page);
    ADD_FAILURE() << "the file could not be mapped";
    return io::file_bytes(std::string(content.substr(content.size() - size)));
  }
  const char* const start = static_cast<const char*>(region);
  io::file_bytes bytes;
  bytes.adopt({start + content.size() - size, size, start, content.size() + page});
  return bytes;
}

// `head` + a comment line + `tail`, `pages` pages long: the comment line stands before the
// first header, so that the section is laid out as the split writes it when `tail` is.
std::string filled_to_pages(std::string_view head, std::string_view tail, std::size_t pages) {
  const std::size_t size = pages * page_size();
  const std::size_t fill = size - head.size() - tail.size() - 2;
  return std::string(head) + ";" + std::string(fill, '-') + "\n" + std::string(tail);
}

struct built {
  std::vector<std::byte> bytes;
  std::string said;
};

// What the build makes of `text`, a glow text when `glows`, else a light text: loaded as the
// build loads a file, then the chunk built of the document.
built build_text(io::file_bytes text, bool glows) {
  io::diagnostic_list said;
  ini doc(said);
  const std::string name = glows ? "FSL_GLOWS.ltx" : "FSL_LIGHT_DYNAMIC.ltx";
  EXPECT_FALSE(doc.parse(std::move(text), name));
  built result;
  result.bytes = glows ? build_glows(doc, name, said) : build_lights(doc, name, said);
  result.said = said.text();
  return result;
}

struct last_line_case {
  std::string_view name;
  bool glows;
  std::string_view section;    // the lines before the last, each with its line end
  std::string_view last_line;  // its key and value, up to the last byte before the line end
  std::string_view warned;     // what the warning about the last line's value holds
};

// Values that are not taken whole, so that the build looks behind them for a comment that may
// have cut them short.
const std::vector<last_line_case> last_lines = {
    {"a glow's value", true, "[glow00000]\nposition = 1,2,3\nradius = 4\n", "shader_texture_id = 12x",
     "shader_texture_id '12x' is read as 12"},
    {"a glow's value, blanks after it", true, "[glow00000]\nposition = 1,2,3\nradius = 4\n",
     "shader_texture_id = 12x \t", "shader_texture_id '12x' is read as 12"},
    {"a glow's value, a comment after it", true, "[glow00000]\nposition = 1,2,3\nradius = 4\n",
     "shader_texture_id = 12x ;note", "the rest of the line after ';' is a comment"},
    {"a light's value", false, "[light00000]\ncontroller_id=7\ntype=spot\nposition=1,2,3\n", "phi=0.5x",
     "phi '0.5x' is read as 0.5"},
    {"a light's value, blanks after it", false, "[light00000]\ncontroller_id=7\ntype=spot\n", "phi=2e ",
     "phi '2e' is read as 2"},
};

TEST(PageEnd, TheBuildReadsATextThatEndsWithItsPage) {
  temp_folder dir;
  for (const last_line_case& c : last_lines) {
    for (const std::string_view line_end : {"", "\n", "\r\n"}) {
      for (const std::size_t pages : {1u, 16u}) {
        const std::string text = filled_to_pages("", std::string(c.section) + std::string(c.last_line) + std::string(line_end), pages);
        const std::string where = std::string(c.name) + ", line end '" + std::string(line_end == "" ? "none" : line_end == "\n" ? "LF" : "CR LF") +
                                  "', " + std::to_string(text.size()) + " bytes";
        const built held = build_text(io::file_bytes(text), c.glows);
        EXPECT_NE(held.said.find(c.warned), std::string::npos) << where << ": " << held.said;
        const built mapped = build_text(mapped_before_a_closed_page(dir, text, text.size()), c.glows);
        EXPECT_EQ(mapped.bytes, held.bytes) << where;
        EXPECT_EQ(mapped.said, held.said) << where;
      }
    }
  }
}

// A section laid out as the split writes it, last in its text, is made in one pass over its
// lines: that pass, too, ends with the text.
TEST(PageEnd, ASectionAsTheSplitWritesItEndsWithItsPage) {
  temp_folder dir;
  for (const std::string_view line_end : {"", "\n"}) {
    const std::string text =
        filled_to_pages("", std::string("[glow00000]\nposition = 1,2,3\nradius = 4\nshader_texture_id = 12") + std::string(line_end), 1);
    const built held = build_text(io::file_bytes(text), true);
    EXPECT_EQ(held.said, "");
    const built mapped = build_text(mapped_before_a_closed_page(dir, text, text.size()), true);
    EXPECT_EQ(mapped.bytes, held.bytes);
    EXPECT_EQ(mapped.said, held.said);
  }
}

std::string as_string(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The split's readers of a chunk mapped from a level, whose data ends with the file's last
// page: they write the text the same bytes give as a copy.
TEST(PageEnd, TheSplitReadsAChunkThatEndsWithItsPage) {
  temp_folder dir;
  levelgen::random rng(7);
  const std::vector<std::byte> glows = levelgen::make_glow_chunk(rng, 300, false);
  const std::vector<std::byte> lights = levelgen::make_light_chunk(rng, 40, false);
  // Names up to the count, the last one without its 0 byte, and a first name that fills the
  // data: each walk ends at the end of the data.
  const std::string names("\x09\x00\x00\x00\x00" "effects\\glow_01\0terrain\\grass_02", 37);
  const std::string one_name("\x02\x00\x00\x00\x00" "effects\\glow_01", 20);
  struct chunk_case {
    std::string_view name;
    std::string data;
    void (*write)(std::span<const std::byte>, io::text_out&);
  };
  const std::vector<chunk_case> chunks = {
      {"glows", as_string(glows), [](std::span<const std::byte> d, io::text_out& out) { write_glows(d, out, float_text::exact); }},
      {"lights", as_string(lights), [](std::span<const std::byte> d, io::text_out& out) { write_lights(d, out, float_text::six_decimals); }},
      {"shader names", names, write_shader_list},
      {"one shader name", one_name, [](std::span<const std::byte> d, io::text_out& out) {
         write_shader_list(d, out);
         out.write(first_shader_name(d).value_or("(none)"));
       }},
  };
  for (const chunk_case& c : chunks) {
    const std::size_t pages = c.data.size() / page_size() + 1;
    const std::string file = std::string(pages * page_size() - c.data.size(), 'L') + c.data;
    string_sink held;
    c.write(std::as_bytes(std::span(c.data.data(), c.data.size())), held);
    ASSERT_NE(held.text(), "") << c.name;
    const io::file_bytes mapped = mapped_before_a_closed_page(dir, file, c.data.size());
    string_sink from_mapping;
    c.write(mapped.bytes(), from_mapping);
    EXPECT_TRUE(testing_support::same_text(from_mapping.text(), held.text())) << c.name;
  }
}

}  // namespace
}  // namespace levelc::codecs
#endif
