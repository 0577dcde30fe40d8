/*
 * Builds the names of temporaries and finds those that other processes left beside a target. The
 * builder and the parser share one pattern, so a change to one has to be made in the other.
 * Clearing lists the target's folder, parses each name for its owner, and removes a file only when
 * that process is gone. A failed listing or removal stops nothing: the caller gets what was found
 * until then.
 */
#include "io/leftover_temporaries.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>

#include "io/platform.h"

namespace levelc::io {
namespace {

constexpr std::string_view infix = ".levelc-";
constexpr std::string_view suffix = ".tmp";

#ifdef _WIN32
constexpr std::string_view separators = "/\\";
#else
constexpr std::string_view separators = "/";
#endif

// Reads the decimal number at the start of `text` and drops it; 0 when there is none or it
// does not fit.
unsigned long take_number(std::string_view& text) {
  std::uint64_t value = 0;
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
    value = value * 10 + static_cast<std::uint64_t>(text[digits] - '0');
    // Ten digits cannot overflow the 64-bit value; an eleventh gives up here, with the text left
    // whole.
    if (++digits > 10) return 0;
  }
  if (digits == 0 || value > std::numeric_limits<unsigned long>::max()) return 0;
  text.remove_prefix(digits);
  return static_cast<unsigned long>(value);
}

// Names are UTF-8 inside the tool; the file system library takes them as such.
std::filesystem::path as_path(std::string_view name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string as_name(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

std::string temporary_name(const std::string& target, unsigned long process, unsigned long number) {
  return target + std::string(infix) + std::to_string(process) + "-" + std::to_string(number) +
         std::string(suffix);
}

unsigned long temporary_owner(const std::string& file, const std::string& target_name) {
  std::string_view rest(file);
  if (!rest.starts_with(target_name)) return 0;
  rest.remove_prefix(target_name.size());
  if (!rest.starts_with(infix)) return 0;
  rest.remove_prefix(infix.size());
  const unsigned long process = take_number(rest);
  if (process == 0 || !rest.starts_with('-')) return 0;
  rest.remove_prefix(1);
  // The counter may be 0, which take_number also returns on failure, so success shows in the text
  // getting shorter. For target "a.txt", "a.txt.levelc-412-0.tmp" leaves ".tmp" and gives 412.
  const std::size_t before = rest.size();
  take_number(rest);
  if (rest.size() == before || rest != suffix) return 0;
  return process;
}

std::vector<leftover_temporary> clear_leftover_temporaries(const std::string& target) {
  const std::size_t cut = target.find_last_of(separators);
  // A target directly under the root, such as "/a", has its cut at 0 and keeps the separator as
  // its folder; an empty name would not list the root.
  const std::string folder = cut == std::string::npos ? "." : target.substr(0, cut == 0 ? 1 : cut);
  const std::string target_name = cut == std::string::npos ? target : target.substr(cut + 1);
  const unsigned long self = platform::process_id();
  std::vector<leftover_temporary> found;
  std::error_code ec;
  std::filesystem::directory_iterator it(as_path(folder), ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string file = as_name(it->path().filename());
    const unsigned long owner = temporary_owner(file, target_name);
    if (owner == 0 || owner == self) continue;
    leftover_temporary left{cut == std::string::npos ? file : target.substr(0, cut + 1) + file, owner, false};
    if (platform::process_gone(owner)) {
      platform::remove_file(left.path);
      // Judged by whether the file is still there, so one that something else removed in the
      // meantime counts too.
      left.removed = !platform::exists(left.path);
    }
    found.push_back(std::move(left));
  }
  return found;
}

void remove_leftover_temporaries(const std::string& target) { clear_leftover_temporaries(target); }

}  // namespace levelc::io
