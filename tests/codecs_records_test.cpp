// What holds for the glow and the light codec alike: the writer's sections and names, the
// builder's order and carry-over, and the round trip through text.
#include <algorithm>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "codecs_record_build.h"
#include "codecs_record_kinds.h"
#include "testing/text_sink.h"
#include "tests/same_text.h"
#include "io/diagnostics.h"

namespace levelc::codecs {
namespace {

using namespace testing_support;

template <class Kind>
class Records : public ::testing::Test {
 protected:
  using record = typename Kind::record;

  static std::string text_of(std::span<const std::byte> data, workers count = 0) {
    string_sink sink;
    Kind::write(data, sink, float_text::six_decimals, count);
    return sink.text();
  }
  static built_records<record> build(std::string text, workers count = 0) {
    return build_from_text<record>(std::move(text),
                                   [count](const ini& doc, io::diagnostics& said) { return Kind::build(doc, said, count); });
  }
  static std::vector<std::byte> round_trip(std::span<const std::byte> data) {
    return through_text(data, [](auto d, io::text_out& out) { Kind::write(d, out); },
                        [](const ini& doc, io::diagnostics& said, level_records before) {
                          return Kind::build(doc, said, 0, before);
                        });
  }
  static std::vector<std::byte> bytes_of(const record& r) { return chunk_of({r}); }
  // The record of a section that sets every field to `n`.
  static std::vector<std::byte> record_of(unsigned n) {
    const auto b = build(full_section(Kind::layout(), "s", n));
    EXPECT_EQ(b.records.size(), 1u);
    return b.records.empty() ? std::vector<std::byte>{} : bytes_of(b.records[0]);
  }
  static std::string section_word() { return std::string(Kind::layout().section_word); }
};

using kinds = ::testing::Types<glow_kind, light_kind>;
TYPED_TEST_SUITE(Records, kinds);

TYPED_TEST(Records, WritesTheExampleSection) {
  EXPECT_EQ(this->text_of(this->bytes_of(TypeParam::example())), TypeParam::example_section);
}

TYPED_TEST(Records, WritesNothingForAnEmptyChunk) {
  string_sink sink;
  TypeParam::write({}, sink);
  EXPECT_EQ(sink.text(), "");
  EXPECT_EQ(sink.writes(), 0u);
}

// Keeps every piece the writer hands over.
class piece_sink final : public io::text_out {
 public:
  void write(std::string_view text) override { pieces.emplace_back(text); }
  std::vector<std::string> pieces;
};

// Thousands of records go out in stretches, some formatted on a second thread: the text must
// be every record's own section, in record order, and every piece whole sections.
TYPED_TEST(Records, WritesManyRecordsAsTheirOwnSectionsInOrder) {
  constexpr std::size_t records = 20000;  // several rounds of stretches for either record, the last one partial
  const std::size_t size = TypeParam::record::size;
  const auto data = random_records(41, records, size);
  piece_sink sink;
  TypeParam::write(data, sink);
  std::string expected;
  for (std::size_t i = 0; i < records; ++i) {
    std::string section = this->text_of(std::span(data).subspan(i * size, size));
    const std::string index = std::to_string(i);
    section.replace(1 + this->section_word().size() + 5 - index.size(), index.size(), index);
    expected += section;
  }
  std::string text;
  for (const std::string& piece : sink.pieces) {
    EXPECT_TRUE(piece.starts_with("[") && piece.ends_with("\n\n")) << piece.substr(0, 40);
    text += piece;
  }
  EXPECT_GT(sink.pieces.size(), 2u);
  EXPECT_TRUE(same_text(text, expected));
}

// The header line of every section, in order.
std::vector<std::string> section_names(const std::string& text) {
  std::vector<std::string> names;
  std::size_t at = 0;
  while ((at = text.find('[', at)) != std::string::npos) {
    const std::size_t end = text.find(']', at);
    names.push_back(text.substr(at + 1, end - at - 1));
    at = end;
  }
  return names;
}

TYPED_TEST(Records, PadsNamesToFiveDigitsUpToAHundredThousandRecords) {
  const std::string word = this->section_word();
  const auto names = section_names(this->text_of(std::vector<std::byte>(100000 * TypeParam::record::size)));
  ASSERT_EQ(names.size(), 100000u);
  EXPECT_EQ(names.front(), word + "00000");
  EXPECT_EQ(names[12], word + "00012");
  EXPECT_EQ(names.back(), word + "99999");
}

TYPED_TEST(Records, PadsEveryNameToTheLastIndexBeyondAHundredThousand) {
  const std::string word = this->section_word();
  const auto names = section_names(this->text_of(std::vector<std::byte>(100001 * TypeParam::record::size)));
  ASSERT_EQ(names.size(), 100001u);
  EXPECT_EQ(names.front(), word + "000000");
  EXPECT_EQ(names[99999], word + "099999");
  EXPECT_EQ(names.back(), word + "100000");
  // Every name is its record's index, each carry included, whichever stretch it falls in.
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string digits = std::to_string(i);
    const std::string expected = word + std::string(6 - digits.size(), '0') + digits;
    if (names[i] != expected) FAIL() << "record " << i << " is named " << names[i] << ", not " << expected;
  }
  // Byte-wise order of the names is the record order, as the build reads them.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

TYPED_TEST(Records, BuildsTheExampleRecord) {
  const auto b = this->build(std::string(TypeParam::example_section));
  ASSERT_EQ(b.records.size(), 1u);
  EXPECT_EQ(this->bytes_of(b.records[0]), this->bytes_of(TypeParam::example()));
  EXPECT_EQ(b.console, "");
}

TYPED_TEST(Records, GivesNoRecordsForADocumentWithoutSections) {
  const auto b = this->build("; nothing but a comment\n\n");
  EXPECT_EQ(b.bytes, 0u);
  EXPECT_EQ(b.console, "");
}

TYPED_TEST(Records, TakesEverySectionInNameOrderParentsIncluded) {
  const auto& layout = TypeParam::layout();
  const auto b = this->build(full_section(layout, "b", 2) + full_section(layout, "a", 1) +
                             full_section(layout, "a0", 3) + "[z] : a\n");
  ASSERT_EQ(b.records.size(), 4u);
  EXPECT_EQ(this->bytes_of(b.records[0]), this->record_of(1));  // a
  EXPECT_EQ(this->bytes_of(b.records[1]), this->record_of(3));  // a0
  EXPECT_EQ(this->bytes_of(b.records[2]), this->record_of(2));  // b
  EXPECT_EQ(this->bytes_of(b.records[3]), this->record_of(1));  // z, everything from its parent a
}

// How a warning shows a field of a zero record.
std::string zero_text(field_kind kind) {
  return kind == field_kind::light_type ? "point" : field_text(kind, 0);
}

TYPED_TEST(Records, FirstSectionStartsFromZeroAndLooksKeysUpInFieldOrder) {
  const auto b = this->build("[empty]\n");
  ASSERT_EQ(b.records.size(), 1u);
  // A default record: all zero (a light's type is point).
  EXPECT_EQ(this->bytes_of(b.records[0]), this->bytes_of(typename TypeParam::record{}));
  // Each lookup's line, then the warnings at the header with the values built, in field order.
  std::string lookups;
  std::string warnings;
  for (const auto& field : TypeParam::layout().fields) {
    lookups += "key '" + std::string(field.key) + "' not found in section empty' \n";
    warnings += std::string(TypeParam::file) + ":1: warning: [empty] has no '" + std::string(field.key) +
                "'; built as " + zero_text(field.kind) + ", as no section comes before it in name order\n";
  }
  EXPECT_EQ(b.console, lookups + warnings);
}

TYPED_TEST(Records, AMissingKeyKeepsThePreviousSectionsValue) {
  const auto& layout = TypeParam::layout();
  for (const auto& field : layout.fields) {
    const auto b = this->build(full_section(layout, "s1", 1) + full_section(layout, "s2", 2, field.key));
    ASSERT_EQ(b.records.size(), 2u);
    const auto first = this->bytes_of(b.records[0]);
    const auto second = this->bytes_of(b.records[1]);
    EXPECT_EQ(field_bytes(second, layout, field), field_bytes(first, layout, field)) << field.key;
    // The lookup's line, then the warning at s2's header with the value kept.
    const std::string header_line = std::to_string(layout.fields.size() + 2);
    EXPECT_EQ(b.console, "key '" + std::string(field.key) + "' not found in section s2' \n" +
                             std::string(TypeParam::file) + ":" + header_line + ": warning: [s2] has no '" +
                             std::string(field.key) + "'; the record keeps the value of [s1], the section before it in name "
                             "order: " + field_text(field.kind, 1) + "\n");
    // Every other field is the second section's own.
    const auto own = this->record_of(2);
    for (const auto& other : layout.fields) {
      if (other.key == field.key) continue;
      EXPECT_EQ(field_bytes(second, layout, other), field_bytes(own, layout, other)) << other.key;
    }
  }
}

// A section whose lines are the record's keys, each once, in the order the split writes them
// is read from its lines rather than key by key through the lookups; it must build and warn
// exactly as the lookups do. The same section with one more line, an unknown key at its end,
// goes through the lookups.
TYPED_TEST(Records, ASectionAsTheSplitWritesItBuildsAndWarnsAsTheLookupsDo) {
  const auto& layout = TypeParam::layout();
  std::string section = "[s]\n";
  unsigned n = 1;
  for (const std::size_t f : layout.text_order) {
    const auto& field = layout.fields[f];
    // Another number in each field, so that a value taken from the wrong line shows, and text
    // after it, so that every field gets its warning.
    section.append(field.key).append(layout.equals).append(field_text(field.kind, n++)).append("x\n");
  }
  const auto as_written = this->build(section);
  const auto looked_up = this->build(section + "extra = 1\n");
  ASSERT_EQ(as_written.records.size(), 1u);
  ASSERT_EQ(looked_up.records.size(), 1u);
  EXPECT_EQ(this->bytes_of(as_written.records[0]), this->bytes_of(looked_up.records[0]));
  EXPECT_EQ(static_cast<std::size_t>(std::count(as_written.console.begin(), as_written.console.end(), '\n')),
            layout.fields.size())
      << as_written.console;
  EXPECT_EQ(looked_up.console.substr(0, as_written.console.size()), as_written.console);
  EXPECT_NE(looked_up.console.find("[s] unknown key 'extra'", as_written.console.size()), std::string::npos)
      << looked_up.console;
}

// A document of thousands of sections is built in two halves at once with a worker, the later
// one on its thread for the sections that need no word. Whatever stands in either half, the
// bytes and the warnings must be those of one pass in order, with a worker and without: a missing
// key keeps the value of the section before, even when that section was built on the other
// thread, and each warning comes in the order of the sections.
TYPED_TEST(Records, BuildsThousandsOfSectionsAsOnePassInOrder) {
  const auto& layout = TypeParam::layout();
  const std::string file(TypeParam::file);
  constexpr std::size_t sections = 3001;
  const auto n_of = [](std::size_t i) { return static_cast<unsigned>(i % 89 + 1); };
  const auto name_of = [](std::size_t i) {
    const std::string digits = std::to_string(i);
    std::string name = "s";
    return name.append(5 - digits.size(), '0').append(digits);
  };
  // Sections without a key, each far from the others, in both halves: the first field, the
  // second (a light's type), the last.
  const std::map<std::size_t, std::size_t> left_out = {{400, 0}, {2000, 1}, {2900, layout.fields.size() - 1}};
  const std::set<std::size_t> in_part = {1500, 2500};  // the first number field's value "Nx"
  const std::set<std::size_t> unknown = {1499, 2700};  // a line "extra = 1" at the end
  constexpr std::size_t repeated = 2200;              // named again at the end of the text
  const auto number_field = *std::find_if(layout.fields.begin(), layout.fields.end(), [](const record_field& f) {
    return f.kind == field_kind::f32 || f.kind == field_kind::u16 || f.kind == field_kind::u32;
  });

  // The line on which the text's byte `at` stands.
  std::string text;
  const auto line_at = [&](std::size_t at) {
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
  };
  std::map<std::size_t, std::string> warnings;  // by section
  std::size_t repeated_line = 0;
  for (std::size_t i = 0; i < sections; ++i) {
    const std::string name = name_of(i);
    const std::size_t header_line = line_at(text.size());
    if (i == repeated) repeated_line = header_line;
    const auto gap = left_out.find(i);
    const std::string_view missing = gap == left_out.end() ? std::string_view() : layout.fields[gap->second].key;
    std::string section = full_section(layout, name, n_of(i), missing);
    const std::string n = std::to_string(n_of(i));
    if (in_part.contains(i)) {
      const std::size_t key = section.find(std::string(number_field.key).append(layout.equals));
      const std::size_t value_end = section.find('\n', key);
      section = section.substr(0, value_end).append("x").append(section.substr(value_end));
      warnings[i] += file + ":" + std::to_string(header_line + static_cast<std::size_t>(std::count(section.begin(), section.begin() + static_cast<std::ptrdiff_t>(key), '\n'))) +
                     ": warning: [" + name + "] " + std::string(number_field.key) + " '" + n + "x' is read as " + n + "\n";
    }
    text += section;
    if (unknown.contains(i)) {
      warnings[i] += file + ":" + std::to_string(line_at(text.size())) + ": warning: [" + name +
                     "] unknown key 'extra'; no " + std::string(layout.section_word) + " reads it\n";
      text += "extra = 1\n";
    }
    if (!missing.empty()) {
      const record_field& field = layout.fields[gap->second];
      warnings[i] += "key '" + std::string(field.key) + "' not found in section " + name + "' \n" + file + ":" +
                     std::to_string(header_line) + ": warning: [" + name + "] has no '" + std::string(field.key) +
                     "'; the record keeps the value of [" + name_of(i - 1) +
                     "], the section before it in name order: " + field_text(field.kind, n_of(i - 1)) + "\n";
    }
  }
  warnings[repeated] = file + ":" + std::to_string(line_at(text.size())) + ": warning: section [" +
                       name_of(repeated) + "] again, first at line " + std::to_string(repeated_line) +
                       "; the items under the earlier header are dropped\n";
  text += full_section(layout, name_of(repeated), 99);

  std::string expected_console;
  for (const auto& [i, lines] : warnings) expected_console += lines;
  for (const workers count : {0u, 1u}) {
    SCOPED_TRACE(count == 0 ? "no worker" : "a worker");
    const auto b = this->build(text, count);
    ASSERT_EQ(b.records.size(), sections);
    EXPECT_TRUE(same_text(b.console, expected_console));
    for (std::size_t i = 0; i < sections; ++i) {
      std::vector<std::byte> expected = this->record_of(i == repeated ? 99 : n_of(i));
      if (const auto gap = left_out.find(i); gap != left_out.end()) {
        const record_field& field = layout.fields[gap->second];
        const auto kept = field_bytes(this->record_of(n_of(i - 1)), layout, field);
        std::copy(kept.begin(), kept.end(), expected.begin() + static_cast<std::ptrdiff_t>(field.offset));
      }
      ASSERT_EQ(this->bytes_of(b.records[i]), expected) << name_of(i);
    }
  }
}

// The split's text of a chunk of many stretches is the same with a worker and without, and so
// is the build of that text (bytes and lines, none of them warnings).
TYPED_TEST(Records, AWorkerChangesNoByteOfTheTextOrOfTheBuild) {
  levelgen::random rng(7);
  const auto data = TypeParam::make_chunk(rng, 20011, false);
  const std::string alone = this->text_of(data, 0);
  const std::string shared = this->text_of(data, 1);
  EXPECT_TRUE(same_text(alone, shared));
  const auto built_alone = this->build(alone, 0);
  const auto built_shared = this->build(alone, 1);
  EXPECT_TRUE(same_text(built_alone.console, built_shared.console));
  ASSERT_EQ(built_alone.records.size(), built_shared.records.size());
  for (std::size_t i = 0; i < built_alone.records.size(); ++i)
    ASSERT_EQ(this->bytes_of(built_alone.records[i]), this->bytes_of(built_shared.records[i])) << "record " << i;
}

TYPED_TEST(Records, RoundTripGivesBackChunksThatSurviveSixDecimals) {
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    levelgen::random rng(seed);
    const auto data = TypeParam::make_chunk(rng, rng.below(TypeParam::six_decimal_records), true);
    ASSERT_EQ(this->round_trip(data), data) << "seed " << seed;
  }
}

TYPED_TEST(Records, RoundTripOfExactTextGivesBackEveryBit) {
  // Random bytes: every float bit pattern, every id and every light type.
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    const auto data = random_records(seed, TypeParam::exact_records, TypeParam::record::size);
    const auto back = through_text(data, [](auto d, io::text_out& out) { TypeParam::write(d, out, float_text::exact); },
                                   [](const ini& doc, io::diagnostics& said, level_records before) {
                                     return TypeParam::build(doc, said, 0, before);
                                   });
    ASSERT_TRUE(same_but_nan_payloads(back, data, TypeParam::record::size, TypeParam::floats_begin,
                                      TypeParam::floats_end))
        << "seed " << seed;
  }
}

TYPED_TEST(Records, ExactTextDiffersFromTheDefaultOnlyWhereBitsAreLost) {
  const auto data = random_records(5, TypeParam::differing_records, TypeParam::record::size);
  string_sink six;
  string_sink exact;
  TypeParam::write(data, six);
  TypeParam::write(data, exact, float_text::exact);
  EXPECT_NE(six.text(), exact.text());
  EXPECT_TRUE(differs_only_where_bits_are_lost(six.text(), exact.text()));
  // Values that survive six decimals give the same text either way.
  levelgen::random rng(6);
  const auto plain = TypeParam::make_chunk(rng, TypeParam::six_decimal_records, true);
  string_sink plain_six;
  string_sink plain_exact;
  TypeParam::write(plain, plain_six);
  TypeParam::write(plain, plain_exact, float_text::exact);
  EXPECT_TRUE(same_text(plain_exact.text(), plain_six.text()));
}

// Enough sections for the build to share them with a second thread, whose records a parent
// that is also a record may come from: the warning names it all the same, once, at its header.
TYPED_TEST(Records, AParentThatIsARecordIsNamedAmongManySections) {
  const auto& layout = TypeParam::layout();
  const auto name = [&](std::size_t i) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%05zu", i);
    return std::string(layout.section_word) + digits;
  };
  constexpr std::size_t count = 3000;
  constexpr std::size_t parent = 2500;
  std::string text;
  std::size_t parent_line = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (i == parent) parent_line = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    const std::string section = full_section(layout, name(i), static_cast<unsigned>(i % 7));
    if (i == 1) {
      // The same keys under a header that names the parent.
      text.append("[").append(name(1)).append("] : ").append(name(parent));
      text.append(section, section.find('\n'));
    } else {
      text += section;
    }
  }
  const auto b = this->build(text);
  ASSERT_EQ(b.records.size(), count);
  EXPECT_EQ(b.console, std::string(TypeParam::file) + ":" + std::to_string(parent_line) + ": warning: [" +
                           name(parent) + "] is the parent of [" + name(1) + "] and also becomes a " +
                           std::string(layout.section_word) + " of its own\n");
  EXPECT_EQ(this->bytes_of(b.records[parent]), this->record_of(parent % 7));
}

}  // namespace
}  // namespace levelc::codecs
