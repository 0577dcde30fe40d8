// bench_runner: the performance suite that scripts/bench.sh starts. It makes its levels with
// levelgen in a scratch folder, checks once that levelc and each reference produce the same
// files, then times the tool and its reference in turn (each round starting with another
// program), checking every timed run's exit status and output files. It prints, per case, the
// median and spread of each side, their ratio by the median and by the fastest run, processor
// time and the tool's peak memory, and closes with Markdown tables of the figures. levelc
// brings every file it writes to the disk before it ends, so the copied chunks' cases time
// every program until its data is on the disk: cp is followed by a sync of the copy, and each
// is compared with the bare copies (copy_ranges), synced the same way, and for the split with
// the same copies synced all at the end, to show where time goes.
//
// Exit status: 0 when every run did what it should (whether or not a target was met), 1 when a
// run failed or produced other files than expected, 2 for a bad command line.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/process.h"

namespace {

namespace fs = std::filesystem;
using levelc::bench::process_result;
using levelc::bench::run_process;

constexpr std::uint64_t mib = std::uint64_t{1} << 20;
constexpr std::uint64_t gib = std::uint64_t{1} << 30;
constexpr double memory_limit_kib = 32.0 * 1024;

struct programs {
  std::string levelc = LEVELC_EXE;
  std::string levelgen = LEVELGEN_EXE;
  std::string reference_split = REFERENCE_SPLIT_EXE;
  std::string reference_build = REFERENCE_BUILD_EXE;
  std::string copy_ranges = COPY_RANGES_EXE;
  std::string text_floor = TEXT_FLOOR_EXE;
  std::string cp = "/bin/cp";
};

struct settings {
  programs exe;
  fs::path scratch = BENCH_SCRATCH_DIR;
  int runs = 5;
  bool big = true;    // the case with one chunk of 4294967295 bytes
  bool keep = false;  // keep the scratch folder afterwards
  bool text_only = false;  // only the text cases
};

// ------------------------------------------------------------------------------------------
// Files

using file_sizes = std::map<std::string, std::uint64_t>;

void fresh_folder(const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
}

void empty_folder(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
}

file_sizes list_folder(const fs::path& dir) {
  file_sizes files;
  for (const auto& entry : fs::directory_iterator(dir))
    files[entry.path().filename().string()] = entry.is_regular_file() ? entry.file_size() : 0;
  return files;
}

// Empty when `dir` holds exactly the files of `expected` with their sizes.
std::string check_folder(const fs::path& dir, const file_sizes& expected) {
  const file_sizes found = list_folder(dir);
  for (const auto& [name, size] : expected) {
    const auto it = found.find(name);
    if (it == found.end()) return name + " is missing";
    if (it->second != size)
      return name + " has " + std::to_string(it->second) + " bytes, not " + std::to_string(size);
  }
  for (const auto& [name, size] : found)
    if (!expected.contains(name)) return "unexpected file " + name;
  return {};
}

std::string check_size(const fs::path& file, std::uint64_t size) {
  std::error_code ec;
  const std::uint64_t found = fs::file_size(file, ec);
  if (ec) return file.filename().string() + " is missing";
  if (found != size)
    return file.filename().string() + " has " + std::to_string(found) + " bytes, not " +
           std::to_string(size);
  return {};
}

bool same_contents(const fs::path& a, const fs::path& b) {
  std::error_code ea;
  std::error_code eb;
  if (fs::file_size(a, ea) != fs::file_size(b, eb) || ea || eb) return false;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> fa(std::fopen(a.c_str(), "rb"), std::fclose);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> fb(std::fopen(b.c_str(), "rb"), std::fclose);
  if (!fa || !fb) return false;
  std::vector<char> ba(mib);
  std::vector<char> bb(mib);
  for (;;) {
    const std::size_t na = std::fread(ba.data(), 1, ba.size(), fa.get());
    const std::size_t nb = std::fread(bb.data(), 1, bb.size(), fb.get());
    if (na != nb ||
        !std::equal(ba.begin(), ba.begin() + static_cast<std::ptrdiff_t>(na), bb.begin()))
      return false;
    if (na < ba.size()) return std::ferror(fa.get()) == 0 && std::ferror(fb.get()) == 0;
  }
}

// The record levelc's split writes beside its files; the references write none.
constexpr const char* split_record = "levelc-split.txt";

file_sizes without_record(file_sizes files) {
  files.erase(split_record);
  return files;
}

// Empty when both folders hold the same files with the same bytes, levelc's record aside.
std::string compare_folders(const fs::path& a, const fs::path& b) {
  const file_sizes la = without_record(list_folder(a));
  const file_sizes lb = without_record(list_folder(b));
  if (la.size() != lb.size()) return "the folders hold different files";
  for (const auto& [name, size] : la) {
    if (!lb.contains(name)) return name + " is only in " + a.string();
    if (!same_contents(a / name, b / name)) return name + " differs";
  }
  return {};
}

// The chunk files that a split of `level` writes, from its chunk headers: every chunk but the
// three text chunks, whose files the caller adds.
file_sizes copied_chunk_files(const fs::path& level) {
  static const char* const names[] = {
      "FSL_UNKNOWN_0x0", "FSL_HEADER",        "FSL_SHADERS", "FSL_VISUALS", "FSL_PORTALS",
      "FSL_UNKNOWN_0x5", "FSL_LIGHT_DYNAMIC", "FSL_GLOWS",   "FSL_SECTORS", "FSL_VB",
      "FSL_IB",          "FSL_SWIS"};
  file_sizes files;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(level.c_str(), "rb"), std::fclose);
  unsigned char h[8];
  while (in && std::fread(h, 1, sizeof h, in.get()) == sizeof h) {
    const std::uint32_t id = h[0] | h[1] << 8 | h[2] << 16 | static_cast<std::uint32_t>(h[3]) << 24;
    const std::uint32_t size =
        h[4] | h[5] << 8 | h[6] << 16 | static_cast<std::uint32_t>(h[7]) << 24;
    if (id > 11) break;
    if (id != 2 && id != 6 && id != 7) files[names[id]] = size;
    if (::fseeko(in.get(), static_cast<off_t>(size), SEEK_CUR) != 0) break;
  }
  return files;
}

// ------------------------------------------------------------------------------------------
// Cases

// One of the programs that a case compares.
struct side {
  std::string label;
  std::vector<std::string> argv;
  fs::path cwd;
  std::function<void()> prepare;       // removes what the previous run left
  std::function<std::string()> check;  // empty when the run left what it should
  std::vector<double> seconds;
  std::vector<double>
      cpu_seconds;  // user and system time, steadier than wall time on a busy machine
  long peak_kib = 0;
  std::vector<fs::path> outputs;  // files, or folders of files, that the run writes
};

side make_side(std::string label, std::vector<std::string> argv, fs::path cwd,
               std::function<void()> prepare, std::function<std::string()> check) {
  side p;
  p.label = std::move(label);
  p.argv = std::move(argv);
  p.cwd = std::move(cwd);
  p.prepare = std::move(prepare);
  p.check = std::move(check);
  return p;
}

enum class goal {
  ratio_at_most,     // tool time / reference time at most `bound`, and the memory limit
  speedup_at_least,  // reference time / tool time at least `bound`
  time_at_most,      // tool time / reference time at most `bound`, by median and fastest; no memory limit
  memory_only,       // the memory limit alone; no reference runs
};

struct bench_case {
  std::string name;
  std::string reference;
  goal kind = goal::ratio_at_most;
  double bound = 0;
  side tool;
  side ref;
  side floor;  // optional: the same copies with nothing else, to show what the copies cost
  // Optional (the split): the same copies with every sync after the last copy, to show what the
  // order of the syncs alone costs.
  side floor_late;
  // Each run's time includes bringing its outputs to the disk: an fsync of every file it wrote
  // and of the folders they stand in.
  bool on_disk = false;
  bool failed = false;
  // The text cases: the numbers alone converted (build) or formatted and written (split), the
  // time bound against that, and for the build the peak memory bound against the text's size.
  side text_floor;
  double floor_bound = 0;
  std::uint64_t text_bytes = 0;
  double memory_bound = 0;
};

bool g_failed = false;

void fail(bench_case& c, const std::string& what) {
  std::printf("  FAILED: %s: %s\n", c.name.c_str(), what.c_str());
  c.failed = true;
  g_failed = true;
}

std::string log_path(const settings& s, const std::string& name) {
  return (s.scratch / "logs" / (name + ".log")).string();
}

// Writes the files of `outputs` (and the files in its folders) and the folders that hold them
// to the disk, as levelc does for each file it writes.
void flush_to_disk(const std::vector<fs::path>& outputs) {
  auto flush = [](const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
  };
  for (const fs::path& p : outputs) {
    if (fs::is_directory(p)) {
      for (const auto& entry : fs::directory_iterator(p)) flush(entry.path());
      flush(p);
    } else {
      flush(p);
      flush(p.parent_path());
    }
  }
}

// Runs one side once; false (after saying why) when it failed or left the wrong files.
bool run_side(const settings& s, bench_case& c, side& p, bool timed) {
  if (p.prepare) p.prepare();
  ::sync();  // every run starts with no writes of earlier runs pending
  const std::string log = log_path(s, p.label);
  process_result r = run_process(p.argv, p.cwd.string(), log);
  if (c.on_disk) {
    const auto start = std::chrono::steady_clock::now();
    flush_to_disk(p.outputs);
    r.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (!r.started || r.status != 0) {
    fail(c, p.label + " ended with status " + std::to_string(r.status) + " (see " + log + ")");
    return false;
  }
  if (const std::string wrong = p.check ? p.check() : std::string(); !wrong.empty()) {
    fail(c, p.label + ": " + wrong);
    return false;
  }
  if (timed) {
    p.seconds.push_back(r.seconds);
    p.cpu_seconds.push_back(r.cpu_seconds);
    p.peak_kib = std::max(p.peak_kib, r.peak_kib);
  }
  return true;
}

void time_case(const settings& s, bench_case& c, int runs) {
  std::printf("timing %s, %d run%s each\n", c.name.c_str(), runs, runs == 1 ? "" : "s");
  std::fflush(stdout);
  std::vector<side*> sides = {&c.tool};
  if (!c.ref.argv.empty()) sides.push_back(&c.ref);
  if (!c.floor.argv.empty()) sides.push_back(&c.floor);
  if (!c.floor_late.argv.empty()) sides.push_back(&c.floor_late);
  if (!c.text_floor.argv.empty()) sides.push_back(&c.text_floor);
  // Each round starts with another program, so that a slow phase of the machine does not
  // always fall on the same one.
  for (int round = 0; round < runs && !c.failed; ++round) {
    for (std::size_t i = 0; i < sides.size() && !c.failed; ++i)
      run_side(s, c, *sides[(static_cast<std::size_t>(round) + i) % sides.size()], true);
  }
}

bool generate(const settings& s, const fs::path& level, std::vector<std::string> args) {
  std::printf("generating %s\n", level.filename().c_str());
  std::fflush(stdout);
  args.insert(args.begin(), {s.exe.levelgen, level.string()});
  const process_result r = run_process(args, s.scratch.string(), log_path(s, "levelgen"));
  if (r.status != 0) {
    std::printf("  FAILED: levelgen ended with status %d\n", r.status);
    g_failed = true;
    return false;
  }
  return true;
}

// The split and the build of a level whose copied chunks are large, each against cp followed
// by a sync of the copy, every run timed until its data is on the disk; with `kind`
// memory_only, only levelc runs and its contents are not compared (the level is big).
std::vector<bench_case> copied_cases(const settings& s, const std::string& tag,
                                     const std::string& what, const std::vector<std::string>& gen,
                                     goal kind) {
  const bool with_reference = kind != goal::memory_only;
  const fs::path level = s.scratch / (tag + ".level");
  const fs::path split_dir = s.scratch / (tag + "-split");
  const fs::path copy = s.scratch / (tag + ".cp");
  const fs::path built = s.scratch / (tag + ".level.new");
  const fs::path floor_dir = s.scratch / (tag + "-ranges");
  const fs::path late_dir = s.scratch / (tag + "-ranges-late");
  const fs::path floor_built = s.scratch / (tag + ".ranges");
  std::vector<bench_case> cases(2);
  if (!generate(s, level, gen)) return {};
  fresh_folder(split_dir);
  fresh_folder(floor_dir);
  fresh_folder(late_dir);
  const std::uint64_t level_size = fs::file_size(level);

  // The copied chunk files come from the chunk headers, the text files' sizes from a first split.
  file_sizes expected = copied_chunk_files(level);
  const file_sizes copied = expected;
  std::uint64_t copied_level_size = 0;  // the level without its text chunks
  for (const auto& [name, size] : copied) copied_level_size += 8 + size;
  bench_case& split = cases[0];
  split.name = "split, " + what;
  split.kind = kind;
  split.bound = 1.05;
  split.on_disk = true;
  split.tool = make_side(
      "levelc-split-" + tag, {s.exe.levelc, "d", level.string()}, split_dir,
      [=] { empty_folder(split_dir); }, nullptr);
  split.tool.outputs = {split_dir};
  if (with_reference) {
    split.reference = "`cp` of the level file, then sync";
    split.ref = make_side(
        "cp-" + tag, {s.exe.cp, level.string(), copy.string()}, s.scratch,
        [=] { fs::remove(copy); }, [=] { return check_size(copy, level_size); });
    split.ref.outputs = {copy};
    split.floor = make_side(
        "ranges-split-" + tag, {s.exe.copy_ranges, "split", level.string()}, floor_dir,
        [=] { empty_folder(floor_dir); }, [=] { return check_folder(floor_dir, copied); });
    split.floor.outputs = {floor_dir};
    split.floor_late = make_side(
        "ranges-split-late-" + tag, {s.exe.copy_ranges, "split-late", level.string()}, late_dir,
        [=] { empty_folder(late_dir); }, [=] { return check_folder(late_dir, copied); });
    split.floor_late.outputs = {late_dir};
  } else {
    split.reference = "none";
  }
  // Without a reference there is nothing to interleave: this first run is the measurement.
  run_side(s, split, split.tool, !with_reference);
  const file_sizes first = list_folder(split_dir);
  for (const char* text : {"FSL_SHADERS.txt", "FSL_GLOWS.ltx", "FSL_LIGHT_DYNAMIC.ltx", split_record})
    if (const auto it = first.find(text); it != first.end()) expected[text] = it->second;
  split.tool.check = [=] { return check_folder(split_dir, expected); };
  if (!split.failed) {
    if (const std::string wrong = split.tool.check(); !wrong.empty()) fail(split, wrong);
  }

  bench_case& build = cases[1];
  build.name = "build, " + what;
  build.reference = split.reference;
  build.kind = kind;
  build.bound = 1.05;
  build.on_disk = true;
  build.tool = make_side(
      "levelc-build-" + tag, {s.exe.levelc, "c", level.string()}, split_dir,
      [=] { fs::remove(built); }, [=] { return check_size(built, level_size); });
  build.tool.outputs = {built};
  build.ref = split.ref;
  if (with_reference) {
    // Reads the chunk files of levelc's split, as levelc's build does.
    build.floor = make_side(
        "ranges-build-" + tag, {s.exe.copy_ranges, "build", floor_built.string()}, split_dir,
        [=] { fs::remove(floor_built); },
        [=] { return check_size(floor_built, copied_level_size); });
    build.floor.outputs = {floor_built};
  }
  if (!split.failed) {
    // The generated level stands in build order and holds only values that text keeps exactly,
    // so a split and a build give it back byte for byte.
    if (run_side(s, build, build.tool, !with_reference) && with_reference &&
        !same_contents(level, built))
      fail(build, "the built level differs from the level that was split");
  } else {
    build.failed = true;
  }

  if (with_reference && !split.failed) time_case(s, split, s.runs);
  if (with_reference && !build.failed) time_case(s, build, s.runs);
  return cases;
}

// The split and the build of a level with many glows and lights, each against its
// straightforward reference program; both until their files are on the disk, since levelc
// syncs every file it writes. Then the view of the split's folder against levelc's own build
// of it: the page reads the same texts and writes one file as the build does.
std::vector<bench_case> text_cases(const settings& s, int glows, int lights) {
  const fs::path level = s.scratch / "text.level";
  const fs::path tool_dir = s.scratch / "text-tool";
  const fs::path ref_dir = s.scratch / "text-ref";
  const fs::path tool_built = s.scratch / "text.level.new";
  const fs::path ref_built = s.scratch / "text-ref.level";
  const fs::path floor_dir = s.scratch / "text-floor";
  const fs::path page = s.scratch / "text.level.html";
  std::vector<bench_case> cases(3);
  if (!generate(s, level,
                {"--seed", "7", "--shaders", "1000", "--glows", std::to_string(glows), "--lights",
                 std::to_string(lights), "--copied-bytes", std::to_string(mib)}))
    return {};
  fresh_folder(tool_dir);
  fresh_folder(ref_dir);
  fresh_folder(floor_dir);
  const std::uint64_t level_size = fs::file_size(level);
  const std::string what = std::to_string(glows) + " glows, " + std::to_string(lights) + " lights";

  bench_case& split = cases[0];
  split.name = "split, " + what;
  split.reference = "fprintf(\"%.6f\") writer";
  split.kind = goal::speedup_at_least;
  split.bound = 5;
  split.on_disk = true;
  split.floor_bound = 1.1;
  split.text_floor = make_side(
      "floor-split", {s.exe.text_floor, "split", level.string()}, floor_dir,
      [=] { empty_folder(floor_dir); },
      [=] { return fs::exists(floor_dir / "FLOOR_GLOWS.txt") ? std::string() : "no output"; });
  split.tool = make_side(
      "levelc-split-text", {s.exe.levelc, "d", level.string()}, tool_dir,
      [=] { empty_folder(tool_dir); }, nullptr);
  split.ref = make_side(
      "reference-split", {s.exe.reference_split, level.string()}, ref_dir,
      [=] { empty_folder(ref_dir); }, nullptr);
  split.tool.outputs = {tool_dir};
  split.ref.outputs = {ref_dir};
  split.text_floor.outputs = {floor_dir};
  if (run_side(s, split, split.tool, false) && run_side(s, split, split.ref, false)) {
    if (const std::string wrong = compare_folders(tool_dir, ref_dir); !wrong.empty())
      fail(split, "the reference writes other files than levelc: " + wrong);
  }
  const file_sizes expected = list_folder(tool_dir);
  split.tool.check = [=] { return check_folder(tool_dir, expected); };
  split.ref.check = [=] { return check_folder(ref_dir, without_record(expected)); };

  bench_case& build = cases[1];
  build.name = "build, " + what;
  build.reference = "getline into map of maps, strtof";
  build.kind = goal::speedup_at_least;
  build.bound = 4;
  build.on_disk = true;
  build.floor_bound = 1.3;
  build.memory_bound = 1.0;
  // Reads the LTX files of levelc's split, as levelc's build does.
  build.text_floor = make_side("floor-build", {s.exe.text_floor, "build"}, tool_dir, nullptr, nullptr);
  for (const char* text : {"FSL_GLOWS.ltx", "FSL_LIGHT_DYNAMIC.ltx"})
    if (const auto it = expected.find(text); it != expected.end()) build.text_bytes += it->second;
  build.tool = make_side(
      "levelc-build-text", {s.exe.levelc, "c", level.string()}, tool_dir,
      [=] { fs::remove(tool_built); }, [=] { return check_size(tool_built, level_size); });
  build.ref = make_side(
      "reference-build", {s.exe.reference_build, ref_built.string()}, ref_dir,
      [=] { fs::remove(ref_built); }, [=] { return check_size(ref_built, level_size); });
  build.tool.outputs = {tool_built};
  build.ref.outputs = {ref_built};
  if (split.failed) {
    build.failed = true;
  } else if (run_side(s, build, build.tool, false) && run_side(s, build, build.ref, false)) {
    if (!same_contents(level, tool_built))
      fail(build, "levelc's built level differs from the level");
    if (!same_contents(level, ref_built))
      fail(build, "the reference's built level differs from the level");
  }

  bench_case& view = cases[2];
  view.name = "view, " + what;
  view.reference = "levelc's build of the same folder";
  view.kind = goal::time_at_most;
  view.bound = 1.5;
  view.on_disk = true;
  view.tool = make_side(
      "levelc-view-text", {s.exe.levelc, "view", level.string()}, tool_dir, [=] { fs::remove(page); },
      [=, text_bytes = build.text_bytes]() -> std::string {
        if (!fs::exists(page)) return "no page";
        if (2 * fs::file_size(page) >= text_bytes) return "the page is not under half the size of the two texts";
        return {};
      });
  view.ref = build.tool;
  view.ref.label = "levelc-build-for-view";
  view.tool.outputs = {page};
  if (build.failed) {
    view.failed = true;
  } else {
    run_side(s, view, view.tool, false);
  }

  if (!split.failed) time_case(s, split, s.runs);
  if (!build.failed) time_case(s, build, s.runs);
  if (!view.failed) time_case(s, view, s.runs);
  return cases;
}

// ------------------------------------------------------------------------------------------
// Figures

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// (slowest - fastest) / median.
double spread(const std::vector<double>& v) {
  const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  return (*hi - *lo) / median(v);
}

__attribute__((format(printf, 1, 2))) std::string format(const char* pattern, ...) {
  char text[128];
  std::va_list args;
  va_start(args, pattern);
  std::vsnprintf(text, sizeof text, pattern, args);
  va_end(args);
  return text;
}

std::string timing(const std::vector<double>& v) {
  if (v.empty()) return "-";
  std::string t = format("%.3f s", median(v));
  if (v.size() > 1) t += format(" ±%.0f%%", 100 * spread(v) / 2);
  return t;
}

std::string memory(long kib) {
  return kib <= 0 ? "-" : format("%.1f MiB", static_cast<double>(kib) / 1024);
}

struct verdict {
  std::string target;
  std::string measured;
  bool met = false;
};

verdict judge(const bench_case& c) {
  verdict v;
  const bool memory_ok = static_cast<double>(c.tool.peak_kib) < memory_limit_kib;
  if (c.kind == goal::memory_only && !c.failed && !c.tool.seconds.empty()) {
    v.target = "peak < 32 MiB";
    v.measured = "-";
    v.met = memory_ok;
    return v;
  }
  if (c.failed || c.tool.seconds.empty() || c.ref.seconds.empty()) {
    v.target = "-";
    v.measured = "failed";
    return v;
  }
  const double ratio = median(c.tool.seconds) / median(c.ref.seconds);
  // The disk's time scatters widely from run to run, so the copies' target holds for the
  // fastest runs as well as for the medians.
  const double fastest_ratio = fastest(c.tool.seconds) / fastest(c.ref.seconds);
  switch (c.kind) {
    case goal::ratio_at_most:
      v.target = format("time ratio ≤ %.2f by median and fastest, peak < 32 MiB", c.bound);
      v.measured = format("%.2f, fastest %.2f", ratio, fastest_ratio);
      v.met = ratio <= c.bound && fastest_ratio <= c.bound && memory_ok;
      break;
    case goal::time_at_most:
      v.target = format("time ratio ≤ %.2f by median and fastest", c.bound);
      v.measured = format("%.2f, fastest %.2f", ratio, fastest_ratio);
      v.met = ratio <= c.bound && fastest_ratio <= c.bound;
      break;
    case goal::speedup_at_least:
      v.target = format("≥ %.0f× faster", c.bound);
      v.measured = format("%.2f× faster", 1 / ratio) + format(" (ratio %.2f)", ratio);
      v.met = 1 / ratio >= c.bound;
      break;
    case goal::memory_only:
      break;
  }
  return v;
}

// The text cases against what their numbers alone cost (bench/text_floor.cpp), and the build's
// peak memory against the size of the text it reads.
void print_text_floor_table(const std::vector<bench_case>& cases) {
  std::printf(
      "What the numbers themselves cost: every number of the text converted (build) or every\n"
      "float formatted and written (split) with levelc's own routines, and nothing else.\n"
      "levelc shares the formatting (split) and the records of the later sections (build) with a\n"
      "second thread when there is a second processor; the processor time of both threads is\n"
      "shown beside, against that of the numbers alone.\n"
      "\n| case | numbers alone | levelc / numbers alone | target | processor time, levelc / "
      "numbers alone | levelc peak / text size | target | met |\n|---|---|---|---|---|---|---|---|\n");
  for (const bench_case& c : cases) {
    if (c.failed || c.text_floor.seconds.empty() || c.tool.seconds.empty()) continue;
    const double ratio = median(c.tool.seconds) / median(c.text_floor.seconds);
    bool met = ratio <= c.floor_bound;
    std::string memory_ratio = "-";
    std::string memory_target = "-";
    if (c.text_bytes > 0 && c.memory_bound > 0) {
      const double share = static_cast<double>(c.tool.peak_kib) * 1024 / static_cast<double>(c.text_bytes);
      memory_ratio = format("%.2f (%s of %.1f MiB)", share, memory(c.tool.peak_kib).c_str(),
                            static_cast<double>(c.text_bytes) / static_cast<double>(mib));
      memory_target = format("≤ %.2f", c.memory_bound);
      met = met && share <= c.memory_bound;
    }
    std::string processor = "-";
    if (!c.tool.cpu_seconds.empty() && !c.text_floor.cpu_seconds.empty())
      processor = format("%.3f s / %.3f s = %.2f", median(c.tool.cpu_seconds), median(c.text_floor.cpu_seconds),
                         median(c.tool.cpu_seconds) / median(c.text_floor.cpu_seconds));
    std::printf("| %s | %s | %.2f, fastest %.2f | ≤ %.2f | %s | %s | %s | %s |\n", c.name.c_str(),
                timing(c.text_floor.seconds).c_str(), ratio,
                fastest(c.tool.seconds) / fastest(c.text_floor.seconds), c.floor_bound, processor.c_str(),
                memory_ratio.c_str(), memory_target.c_str(), met ? "yes" : "**no**");
  }
  std::printf("\n");
}

// The copied chunks' cases by median and by fastest run, each side against cp then sync, with
// the processor time beside: levelc, the same copies alone with each file synced before the
// next (as levelc keeps its promises), and for the split the same copies with every sync at
// the end, which shows what the order of the syncs alone costs.
void print_copies_table(const std::vector<bench_case>& cases) {
  std::printf(
      "\nAgainst cp then sync, by median and by fastest run (wall time; processor time beside):\n"
      "the same byte ranges moved the way levelc moves them, with nothing else\n"
      "(bench/copy_ranges.cpp), each file synced before the next, or every sync at the end.\n"
      "\n| case | program | median | fastest | / cp, median | / cp, fastest | processor time, "
      "median | / cp, processor time |\n|---|---|---|---|---|---|---|---|\n");
  for (const bench_case& c : cases) {
    if (c.failed || c.floor.seconds.empty() || c.ref.seconds.empty() || c.tool.seconds.empty())
      continue;
    const double cp = median(c.ref.seconds);
    const double cp_fastest = fastest(c.ref.seconds);
    const double cp_cpu = median(c.ref.cpu_seconds);
    auto row = [&](const char* label, const side& p) {
      if (p.seconds.empty()) return;
      std::printf("| %s | %s | %.3f s | %.3f s | %.2f | %.2f | %.3f s | %.2f |\n", c.name.c_str(), label,
                  median(p.seconds), fastest(p.seconds), median(p.seconds) / cp,
                  fastest(p.seconds) / cp_fastest, median(p.cpu_seconds),
                  median(p.cpu_seconds) / cp_cpu);
    };
    row("cp then sync", c.ref);
    row("levelc", c.tool);
    row("copies alone, each synced before the next", c.floor);
    row("copies alone, every sync at the end", c.floor_late);
  }
  std::printf("\n");
}

void print_table(const std::vector<bench_case>& cases) {
  std::printf(
      "\n| case | reference | target | levelc | reference | measured ratio | levelc peak memory | "
      "met |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  for (const bench_case& c : cases) {
    const verdict v = judge(c);
    std::printf("| %s | %s | %s | %s | %s | %s | %s | %s |\n", c.name.c_str(), c.reference.c_str(),
                v.target.c_str(), timing(c.tool.seconds).c_str(), timing(c.ref.seconds).c_str(),
                v.measured.c_str(), memory(c.tool.peak_kib).c_str(), v.met ? "yes" : "**no**");
  }
  std::printf(
      "\nTimes are medians with ± half the spread between the fastest and the slowest run.\n");
  print_copies_table(cases);
  std::printf("\n");
  print_text_floor_table(cases);
  std::printf("The reference's peak memory: ");
  for (std::size_t i = 0; i < cases.size(); ++i)
    std::printf("%s%s %s", i == 0 ? "" : ", ", cases[i].name.c_str(),
                memory(cases[i].ref.peak_kib).c_str());
  std::printf("\n");
}

void report_case(const bench_case& c) {
  auto all = [](const std::vector<double>& v) {
    std::string t;
    for (const double x : v) t += format(" %.3f", x);
    return t;
  };
  std::printf("  levelc:   %s (runs:%s), peak %s\n", timing(c.tool.seconds).c_str(),
              all(c.tool.seconds).c_str(), memory(c.tool.peak_kib).c_str());
  std::printf("  reference:%s (runs:%s), peak %s\n", (" " + timing(c.ref.seconds)).c_str(),
              all(c.ref.seconds).c_str(), memory(c.ref.peak_kib).c_str());
  if (!c.floor.seconds.empty())
    std::printf("  copies alone: %s (runs:%s)\n", timing(c.floor.seconds).c_str(),
                all(c.floor.seconds).c_str());
  if (!c.floor_late.seconds.empty())
    std::printf("  copies alone, every sync at the end: %s (runs:%s)\n",
                timing(c.floor_late.seconds).c_str(), all(c.floor_late.seconds).c_str());
  if (!c.text_floor.seconds.empty())
    std::printf("  numbers alone (floor): %s (runs:%s), levelc / floor %.2f\n",
                timing(c.text_floor.seconds).c_str(), all(c.text_floor.seconds).c_str(),
                median(c.tool.seconds) / median(c.text_floor.seconds));
  auto cpu = [](const side& p) {
    return p.cpu_seconds.empty() ? std::string("-") : format("%.3f s", median(p.cpu_seconds));
  };
  std::printf("  processor time (median): levelc %s, reference %s", cpu(c.tool).c_str(),
              cpu(c.ref).c_str());
  if (!c.floor.cpu_seconds.empty()) std::printf(", copies alone %s", cpu(c.floor).c_str());
  if (!c.floor_late.cpu_seconds.empty())
    std::printf(", with the syncs at the end %s", cpu(c.floor_late).c_str());
  if (!c.text_floor.cpu_seconds.empty()) std::printf(", numbers alone %s", cpu(c.text_floor).c_str());
  std::printf("\n");
  const verdict v = judge(c);
  std::printf("  ratio %s, target %s: %s\n", v.measured.c_str(), v.target.c_str(),
              v.met ? "met" : "MISSED");
  std::fflush(stdout);
}

const char usage[] =
    "usage: bench_runner [--runs N] [--scratch DIR] [--no-big] [--keep] [--text-only]\n"
    "                    [--levelc PATH] [--levelgen PATH] [--reference-split PATH]\n"
    "                    [--reference-build PATH] [--copy-ranges PATH] [--text-floor PATH]\n"
    "  --runs N     timed runs of each program in each case (default 5)\n"
    "  --scratch    where the levels are made (default: beside the build); it is replaced\n"
    "  --no-big     leave out the level with one 4 GiB chunk\n"
    "  --keep       keep the scratch folder\n"
    "  --text-only  only the split, build and view of the level with many glows and lights\n";

std::optional<settings> parse(int argc, char** argv) {
  settings s;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    const bool has_value = i + 1 < argc;
    if (a == "--no-big")
      s.big = false;
    else if (a == "--keep")
      s.keep = true;
    else if (a == "--text-only")
      s.text_only = true;
    else if (!has_value)
      return std::nullopt;
    else if (a == "--runs")
      s.runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--scratch")
      s.scratch = argv[++i];
    else if (a == "--levelc")
      s.exe.levelc = argv[++i];
    else if (a == "--levelgen")
      s.exe.levelgen = argv[++i];
    else if (a == "--reference-split")
      s.exe.reference_split = argv[++i];
    else if (a == "--reference-build")
      s.exe.reference_build = argv[++i];
    else if (a == "--copy-ranges")
      s.exe.copy_ranges = argv[++i];
    else if (a == "--text-floor")
      s.exe.text_floor = argv[++i];
    else
      return std::nullopt;
  }
  // The programs run in other folders.
  for (std::string* p : {&s.exe.levelc, &s.exe.levelgen, &s.exe.reference_split,
                         &s.exe.reference_build, &s.exe.copy_ranges, &s.exe.text_floor})
    *p = fs::absolute(*p).string();
  s.scratch = fs::absolute(s.scratch);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<settings> parsed = parse(argc, argv);
  if (!parsed) {
    std::fputs(usage, stderr);
    return 2;
  }
  const settings& s = *parsed;
  fresh_folder(s.scratch);
  fs::create_directories(s.scratch / "logs");
  std::printf("scratch folder %s, %d timed runs of each program per case\n", s.scratch.c_str(),
              s.runs);

  std::vector<bench_case> all;
  auto add = [&](std::vector<bench_case> cases) {
    for (bench_case& c : cases) {
      std::printf("%s\n", c.name.c_str());
      report_case(c);
      all.push_back(std::move(c));
    }
  };
  if (!s.text_only) add(copied_cases(s, "copied", "1 GiB of copied chunks",
                   {"--seed", "6", "--shaders", "64", "--glows", "256", "--lights", "64",
                    "--copied-bytes", std::to_string(gib)},
                   goal::ratio_at_most));
  for (const char* name : {"copied.level", "copied.level.new", "copied.cp", "copied-split",
                           "copied-ranges", "copied-ranges-late", "copied.ranges"})
    fs::remove_all(s.scratch / name);
  // The level, its chunk file and the built level: three files of 4 GiB.
  const bool big_fits = fs::space(s.scratch).available > 13 * gib;
  if (s.big && !big_fits && !s.text_only)
    std::printf("leaving out the level with one 4 GiB chunk: it needs 13 GiB of free space\n");
  if (s.big && big_fits && !s.text_only) {
    add(copied_cases(s, "big", "one chunk of 4294967295 bytes",
                     {"--seed", "8", "--vb-bytes", "4294967295", "--copied-bytes", "4096"},
                     goal::memory_only));
    for (const char* name : {"big.level", "big.level.new", "big-split", "big-ranges", "big-ranges-late"})
      fs::remove_all(s.scratch / name);
  }
  add(text_cases(s, 1000000, 300000));

  print_table(all);
  if (!s.keep) fs::remove_all(s.scratch);
  if (g_failed) std::printf("\nSome runs FAILED; their figures are left out.\n");
  return g_failed ? 1 : 0;
}
