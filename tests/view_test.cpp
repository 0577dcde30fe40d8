// The page of a level: what counts as moved, changed, added and removed; how colours are
// mapped; how texts become the page's data; and that the records, their lines and
// warnings are the ones the build reads from the same texts.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "codecs/record_kinds.h"
#include "io/endian.h"
#include "level/build.h"
#include "tests/level_fixture.h"
#include "tests/same_text.h"
#include "testing/text_sink.h"
#include "level/changes.h"
#include "level/level_reading.h"
#include "view/base64.h"
#include "view/gather.h"
#include "view/look.h"
#include "view/page.h"

namespace levelc::view {
namespace {

using namespace testing_support;

struct colour_case {
  float r, g, b;
  rgb expected;
};

TEST(Look, LightColourIsClampedAndRounded) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const colour_case& c : std::vector<colour_case>{
           {1, 0, 0, {255, 0, 0}},
           {0.5f, 0.25f, 1, {128, 64, 255}},
           {2, -1, 40, {255, 0, 255}},
           {nan, inf, -inf, {0, 255, 0}},
           {0.001f, 0.999f, 0.002f, {0, 255, 1}},
       }) {
    EXPECT_EQ(light_colour(c.r, c.g, c.b), c.expected) << c.r << "," << c.g << "," << c.b;
  }
  EXPECT_EQ(css({255, 8, 171}), "#ff08ab");
}

TEST(Look, ShaderColoursDifferAndShowOnTheDarkGround) {
  std::set<std::string> seen;
  for (std::size_t id = 0; id < 256; ++id) {
    const rgb c = shader_colour(id);
    EXPECT_EQ(c, shader_colour(id));
    EXPECT_GE(std::max({c.r, c.g, c.b}), 160) << id;
    seen.insert(css(c));
  }
  EXPECT_EQ(seen.size(), 256u);
  // Neighbouring ids, which a level uses side by side, are far apart.
  for (std::size_t id = 0; id < 64; ++id) {
    const rgb p = shader_colour(id), q = shader_colour(id + 1);
    EXPECT_GT(std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b), 90) << id;
  }
}

TEST(PageData, Base64CarriesEveryByteAndRefusesWhatIsNone) {
  const auto bytes = [](std::string_view text) {
    std::vector<std::byte> out;
    for (const char c : text) out.push_back(static_cast<std::byte>(c));
    return out;
  };
  struct text_case {
    std::string_view bytes, text;
  };
  for (const text_case& c : std::vector<text_case>{{"", ""},
                                                   {"f", "Zg=="},
                                                   {"fo", "Zm8="},
                                                   {"foo", "Zm9v"},
                                                   {"foob", "Zm9vYg=="},
                                                   {std::string_view("\xff\xfe\x00\x80", 4), "//4AgA=="}}) {
    std::string text = "x";
    append_base64(text, bytes(c.bytes));
    EXPECT_EQ(text.substr(1), c.text);
    EXPECT_EQ(from_base64(c.text), bytes(c.bytes)) << c.text;
  }
  // Every byte value, at each place in a group of three.
  std::vector<std::byte> all;
  for (int i = 0; i < 256 * 3 + 2; ++i) all.push_back(static_cast<std::byte>(i * 7 % 256));
  std::string text;
  append_base64(text, all);
  EXPECT_EQ(from_base64(text), all);
  for (const std::string_view none : {"Zg=", "Zg", "Z===", "Zm9v!A==", "Zh==", "Zm9=", "=Zm9"})
    EXPECT_FALSE(from_base64(none).has_value()) << none;
}

TEST(PageData, StringsAreValidJsonThatCannotEndTheScript) {
  struct text_case {
    std::string text, json;
  };
  for (const text_case& c : std::vector<text_case>{
           {"glow00001", R"("glow00001")"},
           {"a\"b\\c", R"("a\"b\\c")"},
           {"</script><b>", R"("\u003c/script>\u003cb>")"},
           {std::string("t\tn\n\0", 5), R"("t\u0009n\u000a\u0000")"},
           {"gr\xC3\xBCn \xE2\x82\xAC \xF0\x9F\x92\xA1", "\"gr\xC3\xBCn \xE2\x82\xAC \xF0\x9F\x92\xA1\""},
           // A lone continuation byte, a cut sequence, an overlong form, a surrogate.
           {"a\x80" "b", R"("a\ufffdb")"},
           {"\xE2\x82", R"("\ufffd\ufffd")"},
           {"\xC0\xAF", R"("\ufffd\ufffd")"},
           {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},
       }) {
    EXPECT_EQ(json_string(c.text), c.json);
  }
}

// A split folder of a generated level, for the gathering and the page.
class Gather : public ::testing::Test {
 protected:
  void SetUp() override { split_generated(11, 5, 4); }

  void split_generated(std::uint64_t seed, std::uint32_t glows, std::uint32_t lights) {
    dir.write_plausible_level(seed, glows, lights);
    ASSERT_TRUE(dir.split().ok);
  }

  io::result gather_into(level_records& records, io::diagnostics& sink, codecs::workers workers = 0) {
    const level_reading read = read_level(dir.level_path(), true);
    EXPECT_TRUE(read.level.has_value());
    return gather(read.level ? &*read.level : nullptr, dir.level_path(), chunk_folder{dir.path().string()}, sink,
                  records, workers);
  }

  // Replaces `from` with `to` in the text, both written with "\n" (the split writes the line
  // ends of the platform).
  void edit(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = dir.contents(file);
    const std::size_t at = text.find(platform_text(from));
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, platform_text(from).size(), platform_text(to));
    write_file(dir.file(file), text);
  }

  // The value of a key in a section of a text, as the split wrote it.
  std::string value_in(const std::string& file, const std::string& section, const std::string& key) {
    const std::string text = dir.contents(file);
    const std::size_t at = text.find(key, text.find("[" + section + "]"));
    const std::size_t from = text.find('=', at) + 1;
    std::string value = text.substr(from, text.find('\n', from) - from);
    value.erase(0, value.find_first_not_of(' '));
    if (value.ends_with('\r')) value.pop_back();
    return value;
  }

  level_folder dir;
};

TEST_F(Gather, ReadsWhatTheBuildReadsAndSaysTheSameLines) {
  edit("FSL_GLOWS.ltx", "[glow00001]\nposition = " + value_in("FSL_GLOWS.ltx", "glow00001", "position"),
       "[glow00001]\nposition = 5,6,7");
  edit("FSL_GLOWS.ltx", "[glow00003]", "[glow00003]\nradious = 2");
  edit("FSL_LIGHT_DYNAMIC.ltx", "[light00002]", "[light00001a]\ntype=spto\n\n[light00002]");
  const run_outcome build = dir.build();
  ASSERT_TRUE(build.ok) << build.output;

  io::diagnostic_list said;
  level_records records;
  ASSERT_TRUE(gather_into(records, said).ok());
  // Every line the view says about the texts is one the build said, in the same order.
  std::string expected;
  for (std::size_t from = 0; from < build.output.size();) {
    const std::size_t end = build.output.find('\n', from);
    const std::string line = build.output.substr(from, end - from + 1);
    if (!line.starts_with("appending ") && !line.starts_with("levelc: ") && !line.starts_with("warning: ") &&
        !line.starts_with("against '"))  // the view's own run says that line
      expected += line;
    from = end + 1;
  }
  EXPECT_EQ(said.text(), expected);
  // The unknown key; the new light's type, and the thirteen other keys it lacks.
  EXPECT_EQ(said.warnings(), 1u + 1u + 13u);

  // The records are the build's bytes, in the build's order.
  const std::string built = dir.contents("level.new");
  const auto chunk_data = [&](std::uint32_t id) {
    std::size_t at = 0;
    for (;;) {
      const std::uint32_t cid = io::read_u32_le(reinterpret_cast<const std::byte*>(built.data() + at));
      const std::uint32_t size = io::read_u32_le(reinterpret_cast<const std::byte*>(built.data() + at + 4));
      if (cid == id) return std::vector<std::byte>(reinterpret_cast<const std::byte*>(built.data() + at + 8),
                                                   reinterpret_cast<const std::byte*>(built.data() + at + 8 + size));
      at += 8 + size;
    }
  };
  EXPECT_EQ(records.glows.data, chunk_data(chunk_id::glows));
  EXPECT_EQ(records.lights.data, chunk_data(chunk_id::light_dynamic));
  EXPECT_EQ(records.glows.from, origin::text);
  EXPECT_EQ(records.lights.names,
            (std::vector<std::string>{"light00000", "light00001", "light00001a", "light00002", "light00003"}));
  // Each header's line, and each warning with the record it is about.
  const std::string lights_text = dir.contents("FSL_LIGHT_DYNAMIC.ltx");
  for (std::size_t i = 0; i < records.lights.names.size(); ++i) {
    const std::size_t at = lights_text.find("[" + records.lights.names[i] + "]");
    EXPECT_EQ(records.lights.lines[i], 1 + static_cast<std::size_t>(std::count(lights_text.begin(), lights_text.begin() + static_cast<std::ptrdiff_t>(at), '\n')));
  }
  ASSERT_EQ(records.glows.warnings.size(), 1u);
  ASSERT_EQ(records.glows.warnings.count(3), 1u);
  EXPECT_NE(records.glows.warnings.at(3)[0].find("[glow00003] unknown key 'radious'"), std::string::npos);
  ASSERT_EQ(records.lights.warnings.size(), 1u);
  EXPECT_EQ(records.lights.warnings.at(2).size(), 14u);
  // The level's own chunks, to compare with.
  ASSERT_TRUE(records.glows.before);
  EXPECT_EQ(changes::compare(codecs::glow_layout, records.glows.data, *records.glows.before),
            (std::vector<changes::change>{{1, changes::change_flag::moved}}));
  EXPECT_EQ(records.shaders.front(), "");
  EXPECT_EQ(records.shaders.at(1), "effects\\glow_01");
}

// A level whose values a text would be warned about (negative radii, lengths out of range), split
// as it is: the build says nothing of values the level holds already, and neither does the view.
TEST(GatherSlips, ValuesTheLevelHoldsAreNoSlipsForTheViewAsForTheBuild) {
  levelgen::options opt;
  opt.seed = 7;
  opt.glows = 40;
  opt.lights = 20;
  level_folder dir;
  dir.write_level(levelgen::generate(opt));
  ASSERT_TRUE(dir.split().ok);
  const run_outcome build = dir.build();
  ASSERT_TRUE(build.ok) << build.output;
  EXPECT_EQ(build.output.find("warning"), std::string::npos) << build.output;
  const level_reading read = read_level(dir.level_path(), true);
  ASSERT_TRUE(read.level.has_value());
  io::diagnostic_list said;
  level_records records;
  ASSERT_TRUE(gather(&*read.level, dir.level_path(), chunk_folder{dir.path().string()}, said, records).ok());
  EXPECT_EQ(said.warnings(), 0u) << said.text();
  EXPECT_TRUE(records.glows.warnings.empty());
  EXPECT_TRUE(records.lights.warnings.empty());
  // The same values written into the text of a level that lacks them are slips again.
  const std::string glows = dir.contents("FSL_GLOWS.ltx");
  ASSERT_TRUE(write_file(dir.file("FSL_GLOWS.ltx"), glows + platform_text("\n[glow99999]\nposition = 1,2,3\nradius = -4\nshader_texture_id = 0\n")));
  said.clear();
  level_records more;
  ASSERT_TRUE(gather(&*read.level, dir.level_path(), chunk_folder{dir.path().string()}, said, more).ok());
  EXPECT_EQ(more.glows.warnings.size(), 1u) << said.text();
}

TEST_F(Gather, AKindWithoutItsTextComesFromTheLevel) {
  const auto level_glows = [&] {
    level_records whole;
    io::diagnostic_list quiet;
    EXPECT_TRUE(gather_into(whole, quiet).ok());
    return whole.glows.data;
  }();
  std::filesystem::remove(dir.file("FSL_GLOWS.ltx"));
  std::filesystem::remove(dir.file("FSL_SHADERS.txt"));
  io::diagnostic_list said;
  level_records records;
  ASSERT_TRUE(gather_into(records, said).ok());
  EXPECT_EQ(said.warnings(), 0u);
  EXPECT_EQ(records.glows.from, origin::level);
  EXPECT_EQ(records.glows.data, level_glows);
  EXPECT_EQ(records.glows.names,
            (std::vector<std::string>{"glow00000", "glow00001", "glow00002", "glow00003", "glow00004"}));
  EXPECT_EQ(records.glows.file, dir.level_path());
  EXPECT_EQ(records.shaders_from, origin::level);
  EXPECT_EQ(records.lights.from, origin::text);
}

TEST_F(Gather, EveryRefusedTextIsNamed) {
  write_file(dir.file("FSL_GLOWS.ltx"), "\xEF\xBB\xBF[glow00000]\nradius = 1\n");
  write_file(dir.file("FSL_LIGHT_DYNAMIC.ltx"), "type=point\n[light00000]\n");
  io::diagnostic_list said;
  level_records records;
  const io::result failed = gather_into(records, said);
  ASSERT_FALSE(failed.ok());
  const std::string glows = dir.file("FSL_GLOWS.ltx"), lights = dir.file("FSL_LIGHT_DYNAMIC.ltx");
  // The build's lines, lights first as the build reads them.
  std::vector<std::string> expected;
  {
    io::diagnostic_list build_said;
    const auto light_read = build::read_text(chunk(chunk_id::light_dynamic), chunk_folder{dir.path().string()}, build_said);
    const auto glow_read = build::read_text(chunk(chunk_id::glows), chunk_folder{dir.path().string()}, build_said);
    for (const auto* r : {&light_read, &glow_read})
      for (const auto& line : r->error.lines()) expected.push_back(line);
  }
  EXPECT_EQ(failed.lines(), expected);
  // The lights' parser line and where it stopped; the glows' mark, refused before the parser.
  ASSERT_EQ(failed.lines().size(), 3u);
  EXPECT_TRUE(failed.lines()[1].starts_with(lights + ":1: "));
  EXPECT_TRUE(failed.lines()[2].starts_with(glows + ":1: "));
}

// A folder of thousands of sections is read with a worker beside this thread, as levelc view
// reads it: the records, their names, lines and warnings, and the lines said, are those of one
// thread alone, edits in either half of the sections included.
class GatherWithAWorker : public Gather {
 protected:
  void SetUp() override { split_generated(12, 3000, 2100); }
};

TEST_F(GatherWithAWorker, GathersWhatOneThreadGathers) {
  edit("FSL_GLOWS.ltx", "[glow00010]\n", "[glow00010]\nraduis = 1\n");
  edit("FSL_GLOWS.ltx", "[glow02500]\n", "[glow02500]\ncolour = red\n");
  edit("FSL_LIGHT_DYNAMIC.ltx", "[light01900]\n", "[light01900]\nrange = 1,5\n");
  io::diagnostic_list said_alone, said_shared;
  level_records alone, shared;
  ASSERT_TRUE(gather_into(alone, said_alone, 0).ok());
  ASSERT_TRUE(gather_into(shared, said_shared, 1).ok());
  EXPECT_EQ(alone.glows.count(), 3000u);
  EXPECT_NE(said_alone.text().find("unknown key 'raduis'"), std::string::npos) << said_alone.text().substr(0, 2000);
  EXPECT_TRUE(same_text(said_shared.text(), said_alone.text()));
  for (const auto& [kind, a, b] : {std::tuple{"glows", &alone.glows, &shared.glows},
                                   std::tuple{"lights", &alone.lights, &shared.lights}}) {
    SCOPED_TRACE(kind);
    EXPECT_TRUE(same_bytes(b->data, a->data, a->layout->size));
    EXPECT_TRUE(b->names == a->names);
    EXPECT_TRUE(b->lines == a->lines);
    EXPECT_TRUE(b->warnings == a->warnings);
  }
}

// The text of a string member `key` of the data, the first after `from`.
std::string member_after(const std::string& data, const std::string& from, const std::string& key) {
  const std::size_t start = data.find("\"" + key + "\":\"", data.find(from));
  if (start == std::string::npos) return "(no " + key + ")";
  const std::size_t begin = start + key.size() + 4;
  return data.substr(begin, data.find('"', begin) - begin);
}

std::vector<std::byte> decoded(const std::string& text) {
  return from_base64(text).value_or(std::vector<std::byte>{std::byte{0xEE}});
}

TEST_F(Gather, APageHoldsEveryRecordItsNamesAndChanges) {
  edit("FSL_GLOWS.ltx", "[glow00004]", "[glow!<4>]");
  level_records records;
  io::diagnostic_list said;
  ASSERT_TRUE(gather_into(records, said).ok());
  string_sink page;
  const page_summary summary = write_page(records, "maps/level", page);
  EXPECT_EQ(summary.glows, 5u);
  EXPECT_EQ(summary.lights, 4u);
  // The renamed section sorts before the others: every record from index 0 on shifts by one.
  EXPECT_EQ(summary.changes, 5u);
  const std::string& html = page.text();
  const std::string open = R"(<script id="levelc-data" type="application/json">)";
  const std::size_t from = html.find(open) + open.size();
  const std::size_t to = html.find("</script>", from);
  ASSERT_NE(to, std::string::npos);
  const std::string data = html.substr(from, to - from);
  // Every record's bytes as the build makes them; the names that are not the split's own.
  EXPECT_EQ(decoded(member_after(data, "\"glows\":", "records")), records.glows.data);
  EXPECT_EQ(decoded(member_after(data, "\"lights\":", "records")), records.lights.data);
  EXPECT_NE(data.find(R"("names":{"0":"glow!\u003c4>","1":"glow00000","2":"glow00001","3":"glow00002","4":"glow00003"})"),
            std::string::npos);
  EXPECT_NE(data.find(R"("word":"light","width":5,"names":{})"), std::string::npos);
  // Each light's colour, three bytes.
  EXPECT_EQ(decoded(member_after(data, "\"lights\":", "colours")).size(), 3 * records.lights.count());
  // The changes: indices 0 to 4, each with the level's record of its index.
  std::vector<std::byte> indices(20);
  for (std::uint32_t i = 0; i < 5; ++i) io::write_u32_le(indices.data() + 4 * i, i);
  EXPECT_EQ(decoded(member_after(data, "\"glows\":", "index")), indices);
  ASSERT_TRUE(records.glows.before);
  EXPECT_EQ(decoded(member_after(data, "\"glows\":", "old")), *records.glows.before);
  EXPECT_NE(data.find(R"("level":"maps/level")"), std::string::npos);
  EXPECT_NE(data.find(R"("compared":true)"), std::string::npos);
  // Nothing fetched, nothing loaded from elsewhere.
  for (const char* outside : {"http:", "https:", "src=", "@import", "url(", "fetch("})
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
}

}  // namespace
}  // namespace levelc::view
