// The LTX library on files of the size a large level gives: loading the glow and light texts,
// reading every record back through the typed readers, and the lookups. The "Plain" cases
// load and read the same text the straightforward way (line by line into maps of strings,
// strtof per component), as the yardstick the library is measured against.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "ini/ini.h"
#include "io/diagnostics.h"

namespace {

using levelc::ini;

constexpr int glow_count = 200'000;
constexpr int light_count = 50'000;

// splitmix64: the same values on every platform.
class random_values {
 public:
  std::uint64_t next() {
    // Unsigned arithmetic wraps modulo 2^64, so neither the addition nor the multiplications can
    // overflow in an undefined way.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A float in [-range, range) with the spread of level coordinates.
  float coordinate(float range) {
    // The shift leaves 53 bits, as many as a double holds exactly. Scaling by 2^-53 gives 0 up to
    // just below 1, and the rest stretches that to -1 up to 1: a shifted value of 2^52 becomes
    // 0.5, then 0.
    return static_cast<float>(static_cast<double>(next() >> 11) * 0x1p-53 * 2.0 - 1.0) * range;
  }

 private:
  // The fixed start makes each text repeatable: glow_text and light_text both construct their own
  // generator, so neither depends on which ran first.
  std::uint64_t state_ = 42;
};

// Fixed-point with six decimals, as the tool writes floats.
void append_float(std::string& out, float value) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                 std::chars_format::fixed, 6).ptr;
  // std::to_chars writes no terminating null, so the end pointer is what bounds the text. The
  // largest magnitude asked for here is 2000, "-2000.000000" at 12 characters, far below the 64 of
  // the buffer.
  out.append(buffer, end);
}

void append_floats(std::string& out, random_values& rng, int count, float range) {
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += ',';
    append_float(out, rng.coordinate(range));
  }
}

std::string section_name(const char* word, int index) {
  const std::string digits = std::to_string(index);
  std::string name = word;
  // Pads to at least five digits and never cuts: 42 gives "00042", while 123456 keeps its six.
  // Names of both lengths therefore occur among the glows, and in string order "glow100000" comes
  // before "glow10001".
  if (digits.size() < 5) name.append(5 - digits.size(), '0');
  return name + digits;
}

// The glow file's layout: "[glow00000]", position, radius, shader_texture_id, an empty line.
std::string glow_text(int count) {
  random_values rng;
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += '[';
    text += section_name("glow", i);
    text += "]\nposition = ";
    append_floats(text, rng, 3, 2000.0f);
    text += "\nradius = ";
    append_float(text, rng.coordinate(50.0f));
    // The remainder keeps the id within 0 to 65535, the range of the 16-bit field it is read back
    // into.
    text += "\nshader_texture_id = " + std::to_string(rng.next() % 65536) + "\n\n";
  }
  return text;
}

// The light file's layout: sixteen lines a section, no blanks around "=".
std::string light_text(int count) {
  static const char* const types[] = {"point", "spot", "directional"};
  random_values rng;
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += '[';
    text += section_name("light", i);
    text += "]\ncontroller_id=";
    // Keeps the low 32 bits, so ids reach 4294967295 and need an unsigned or wider reader.
    text += std::to_string(rng.next() % 4294967296u);
    text += std::string("\ntype=") + types[rng.next() % 3] + "\nposition=";
    append_floats(text, rng, 3, 2000.0f);
    text += "\ndirection=";
    append_floats(text, rng, 3, 1.0f);
    for (const char* colour : {"\ndiffuse=", "\nspecular=", "\nambient="}) {
      text += colour;
      append_floats(text, rng, 4, 1.0f);
    }
    for (const char* key : {"range", "falloff", "attenuation0", "attenuation1", "attenuation2", "theta", "phi"}) {
      text += std::string("\n") + key + "=";
      append_float(text, rng.coordinate(100.0f));
    }
    text += "\n\n";
  }
  return text;
}

// The text is built on the first call and shared by the glow benchmarks from then on. Callers get
// a reference to it and must copy it before handing it to something that consumes its argument.
const std::string& glows() {
  static const std::string text = glow_text(glow_count);
  return text;
}

const std::string& lights() {
  static const std::string text = light_text(light_count);
  return text;
}

// The callers evaluate glows() or lights() for the argument, so generating the text happens before
// the timed loop starts.
void load(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    // Each round needs its own string because the load is given an rvalue, and the shared text
    // must survive for the next round. The copy, and the destruction of doc at the end of the
    // round, are part of the measured time.
    std::string copy = text;
    ini doc;
    benchmark::DoNotOptimize(doc.load_from_text(std::move(copy)));
    benchmark::DoNotOptimize(doc.sections().size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_LoadGlows(benchmark::State& state) { load(state, glows()); }
void BM_LoadLights(benchmark::State& state) { load(state, lights()); }
BENCHMARK(BM_LoadGlows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLights)->Unit(benchmark::kMillisecond);

struct glow_record {
  levelc::vec3 position{};
  float radius = 0;
  std::uint16_t shader_texture_id = 0;
};

struct light_record {
  std::uint32_t controller_id = 0;
  std::string type;
  levelc::color4 diffuse{}, specular{}, ambient{};
  levelc::vec3 position{}, direction{};
  float scalars[7] = {};
};

// The one record r is reused for all sections and copied into the vector, so a field that a reader
// leaves unwritten would carry over from the section before. The generated text gives every
// section all three keys. Clearing the vector keeps its capacity, so later rounds don't pay for
// growing it.
void read_glows(const ini& doc, std::vector<glow_record>& out) {
  out.clear();
  glow_record r;
  for (const auto& [name, items] : doc.sections()) {
    doc.read_vec3(r.position, name, "position");
    doc.read_float(r.radius, name, "radius");
    doc.read_u16(r.shader_texture_id, name, "shader_texture_id");
    out.push_back(r);
  }
}

void read_lights(const ini& doc, std::vector<light_record>& out) {
  // The order of the keys fixes the meaning of the scalars by index: "range" goes to scalars[0]
  // and "phi" to scalars[6]. BM_PlainBuildLights has its own copy of the list, which must stay in
  // the same order for the records to match.
  static const char* const scalar_keys[] = {"range", "falloff", "attenuation0", "attenuation1",
                                            "attenuation2", "theta", "phi"};
  out.clear();
  light_record r;
  for (const auto& [name, items] : doc.sections()) {
    doc.read_int(r.controller_id, name, "controller_id");
    doc.read_string(r.type, name, "type");
    doc.read_color4(r.diffuse, name, "diffuse");
    doc.read_color4(r.specular, name, "specular");
    doc.read_color4(r.ambient, name, "ambient");
    doc.read_vec3(r.position, name, "position");
    doc.read_vec3(r.direction, name, "direction");
    for (int k = 0; k < 7; ++k) doc.read_float(r.scalars[k], name, scalar_keys[k]);
    out.push_back(r);
  }
}

void BM_ReadGlows(benchmark::State& state) {
  ini doc;
  // Loaded once outside the loop, so only the typed reads and the filling of the records are
  // timed.
  doc.load_from_text(glows());
  std::vector<glow_record> records;
  for (auto _ : state) {
    read_glows(doc, records);
    benchmark::DoNotOptimize(records.data());
  }
  // Counts one item per record, so the reported rate is glows per second and not rounds per
  // second.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * glow_count);
}
BENCHMARK(BM_ReadGlows)->Unit(benchmark::kMillisecond);

void BM_ReadLights(benchmark::State& state) {
  ini doc;
  doc.load_from_text(lights());
  std::vector<light_record> records;
  for (auto _ : state) {
    read_lights(doc, records);
    benchmark::DoNotOptimize(records.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * light_count);
}
BENCHMARK(BM_ReadLights)->Unit(benchmark::kMillisecond);

// Loading and reading back, as building the glow and light chunks does.
void BM_BuildGlows(benchmark::State& state) {
  std::vector<glow_record> records;
  for (auto _ : state) {
    // The document is constructed and destroyed inside the loop, so parsing, reading and freeing
    // all count. The records stay outside and keep their capacity between rounds.
    ini doc;
    doc.load_from_text(glows());
    read_glows(doc, records);
    benchmark::DoNotOptimize(records.data());
  }
}
BENCHMARK(BM_BuildGlows)->Unit(benchmark::kMillisecond);

void BM_BuildLights(benchmark::State& state) {
  std::vector<light_record> records;
  for (auto _ : state) {
    ini doc;
    doc.load_from_text(lights());
    read_lights(doc, records);
    benchmark::DoNotOptimize(records.data());
  }
}
BENCHMARK(BM_BuildLights)->Unit(benchmark::kMillisecond);

// The yardstick: std::getline into maps of strings, then strtof per component.
using plain_document = std::map<std::string, std::map<std::string, std::string>>;

std::string plain_trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\n\v\f\r");
  // A string of blanks alone has no first character to keep; returning here also keeps npos out of
  // the length computed below.
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\n\v\f\r");
  return s.substr(first, last - first + 1);
}

plain_document plain_load(const std::string& text) {
  plain_document doc;
  std::istringstream in(text);
  std::string line;
  std::string section;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Without a ';' find gives npos and substr keeps the whole line.
    line = plain_trim(line.substr(0, line.find(';')));
    if (line.empty()) continue;
    if (line.front() == '[') {
      // For "[light00003]" the bracket is at 11, so ten characters from index 1 give "light00003".
      // With no ']' the count is npos - 1, which substr cuts down to the rest of the line.
      section = line.substr(1, line.find(']') - 1);
      // The bare lookup inserts the section, so one without any keys still appears in the
      // document. A repeated header adds to the existing section.
      doc[section];
      continue;
    }
    const auto equals = line.find('=');
    const std::string key = plain_trim(line.substr(0, equals));
    // A line without '=' becomes a key with an empty value, and a repeated key takes the last
    // value. Items ahead of the first header land in the section with the empty name.
    doc[section][key] = equals == std::string::npos ? std::string() : plain_trim(line.substr(equals + 1));
  }
  return doc;
}

template <std::size_t N>
void plain_floats(const std::string& text, std::array<float, N>& out) {
  // Zeroing first gives missing components the value 0: "1,2" read into three floats yields 1, 2,
  // 0. After a trailing comma start equals the size, which substr accepts, and strtof of the empty
  // piece is 0 as well.
  out = {};
  std::size_t start = 0;
  for (std::size_t i = 0; i < N && start <= text.size(); ++i) {
    const std::size_t comma = text.find(',', start);
    out[i] = std::strtof(text.substr(start, comma - start).c_str(), nullptr);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

void BM_PlainBuildGlows(benchmark::State& state) {
  std::vector<glow_record> records;
  for (auto _ : state) {
    const plain_document doc = plain_load(glows());
    records.clear();
    glow_record r;
    // The map is walked in name order, not file order, so the glow records can come out in a
    // different sequence from the text. The at() calls throw on a missing key, which the generated
    // text never causes.
    for (const auto& [name, items] : doc) {
      plain_floats(items.at("position"), r.position);
      r.radius = std::strtof(items.at("radius").c_str(), nullptr);
      r.shader_texture_id = static_cast<std::uint16_t>(std::atoi(items.at("shader_texture_id").c_str()));
      records.push_back(r);
    }
    benchmark::DoNotOptimize(records.data());
  }
}
BENCHMARK(BM_PlainBuildGlows)->Unit(benchmark::kMillisecond);

void BM_PlainBuildLights(benchmark::State& state) {
  static const char* const scalar_keys[] = {"range", "falloff", "attenuation0", "attenuation1",
                                            "attenuation2", "theta", "phi"};
  std::vector<light_record> records;
  for (auto _ : state) {
    const plain_document doc = plain_load(lights());
    records.clear();
    light_record r;
    for (const auto& [name, items] : doc) {
      // Parsed as a 64-bit number because ids above 2147483647 don't fit an int; the cast then
      // keeps the 32-bit value.
      r.controller_id = static_cast<std::uint32_t>(std::strtoll(items.at("controller_id").c_str(), nullptr, 10));
      r.type = items.at("type");
      plain_floats(items.at("diffuse"), r.diffuse);
      plain_floats(items.at("specular"), r.specular);
      plain_floats(items.at("ambient"), r.ambient);
      plain_floats(items.at("position"), r.position);
      plain_floats(items.at("direction"), r.direction);
      for (int k = 0; k < 7; ++k) r.scalars[k] = std::strtof(items.at(scalar_keys[k]).c_str(), nullptr);
      records.push_back(r);
    }
    benchmark::DoNotOptimize(records.data());
  }
}
BENCHMARK(BM_PlainBuildLights)->Unit(benchmark::kMillisecond);

// Lookups: a section by name, a key of it, and a key that only a parent holds (whose trace
// lines go to a capture that is emptied each round).
void BM_SectionExists(benchmark::State& state) {
  ini doc;
  doc.load_from_text(glows());
  std::vector<std::string> names;
  // The stride scatters the lookups over the file instead of walking neighbours: i = 26 gives
  // 205894, which wraps to 5894. It shares no factor with the glow count, so the 1024 names are
  // all different, and the largest product, about 8.1 million, fits an int.
  for (int i = 0; i < 1024; ++i) names.push_back(section_name("glow", (i * 7919) % glow_count));
  std::size_t i = 0;
  // The mask wraps the index to 0 after 1023, which works only because the number of names is a
  // power of two.
  for (auto _ : state) benchmark::DoNotOptimize(doc.section_exists(names[i++ & 1023]));
}
BENCHMARK(BM_SectionExists);

void BM_ReadStringOwnKey(benchmark::State& state) {
  ini doc;
  doc.load_from_text(lights());
  std::vector<std::string> names;
  for (int i = 0; i < 1024; ++i) names.push_back(section_name("light", (i * 7919) % light_count));
  std::string value;
  std::size_t i = 0;
  // In the generated text "phi" is the last of a section's sixteen lines.
  for (auto _ : state) benchmark::DoNotOptimize(doc.read_string(value, names[i++ & 1023], "phi"));
}
BENCHMARK(BM_ReadStringOwnKey);

void BM_ReadStringThroughParents(benchmark::State& state) {
  levelc::io::diagnostic_list trace;
  ini doc(trace);
  // Neither [glow] nor its first parent [mid] has the key, so the value can only come from [base],
  // the second parent listed.
  doc.load_from_text("[base]\nradius = 5\n[mid]\n[glow] : mid, base\n");
  std::string value;
  for (auto _ : state) {
    benchmark::DoNotOptimize(doc.read_string(value, "glow", "radius"));
    trace.clear();
  }
}
BENCHMARK(BM_ReadStringThroughParents);

}  // namespace
