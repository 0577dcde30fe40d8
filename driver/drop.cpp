#include "driver/drop.h"

#include <optional>

#include "driver/options.h"
#include "io/input_file.h"
#include "level/chunk.h"
#include "level/split_record.h"

#ifdef _WIN32
#include <windows.h>

#include "io/platform.h"
#else
#include <sys/stat.h>
#endif

namespace levelc {
namespace {

constexpr std::string_view what_a_drop_does =
    "drop a level file to split it into LEVEL.split beside it, or drop that folder to build "
    "LEVEL.new";

// The files of a split that a user edits and may drop by mistake.
constexpr std::string_view text_endings[] = {".ltx", ".txt"};

bool is_separator(char c, bool backslash_separates) {
  return c == '/' || (backslash_separates && c == '\\');
}

bool has_folder_part(std::string_view arg, bool backslash_separates) {
  for (const char c : arg)
    if (is_separator(c, backslash_separates)) return true;
  return false;
}

// The name without the separators that shell completion puts after a folder ("level.split/").
std::string_view without_trailing_separators(std::string_view name, bool backslash_separates) {
  while (name.size() > 1 && is_separator(name.back(), backslash_separates)) name.remove_suffix(1);
  return name;
}

// The folder part of `path` without its trailing separators; empty when there is none.
std::string_view folder_part(std::string_view path, bool backslash_separates) {
  for (std::size_t i = path.size(); i > 0; --i)
    if (is_separator(path[i - 1], backslash_separates))
      return without_trailing_separators(path.substr(0, i), backslash_separates);
  return {};
}

// The last part of `path`, after its last separator.
std::string_view last_part(std::string_view path, bool backslash_separates) {
  for (std::size_t i = path.size(); i > 0; --i)
    if (is_separator(path[i - 1], backslash_separates)) return path.substr(i);
  return path;
}

// Whether a name (its last part) ends as a LEVEL.split folder's does, with a LEVEL before.
bool named_as_split_folder(std::string_view name) {
  return name.ends_with(split_folder_ending) && name.size() > split_folder_ending.size();
}

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `name` ends with `ending`, in any case of its ASCII letters ("README.TXT").
bool ends_with_any_case(std::string_view name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  const std::string_view tail = name.substr(name.size() - ending.size());
  for (std::size_t i = 0; i < ending.size(); ++i)
    if (lower_ascii(tail[i]) != ending[i]) return false;
  return true;
}

bool is_text_file_name(std::string_view name) {
  for (const std::string_view ending : text_endings)
    if (ends_with_any_case(name, ending)) return true;
  return false;
}

drop unusable_line(std::string line, bool usage_first = false) {
  drop d;
  d.what = drop::meaning::unusable;
  d.problem = io::diagnostic::error(std::move(line));
  d.usage_first = usage_first;
  return d;
}

drop unusable(std::string reason) {
  return unusable_line(std::move(reason) + "; " + std::string(what_a_drop_does));
}

drop split(const std::string& level) {
  drop d;
  d.what = drop::meaning::split;
  d.args = {"d", "--exact", "-C", level + std::string(split_folder_ending), level};
  return d;
}

// A dropped file: a level to split, unless it is one of a split's files or a text file.
drop split_file(const std::string& file, bool backslash_separates) {
  const std::string_view folder = folder_part(file, backslash_separates);
  if (named_as_split_folder(last_part(folder, backslash_separates))) {
    const std::string_view level = folder.substr(0, folder.size() - split_folder_ending.size());
    return unusable_line("'" + file + "' is a file of the split folder '" + std::string(folder) +
                         "'; drop the folder '" + std::string(folder) + "' to build '" + std::string(level) +
                         ".new'");
  }
  if (is_text_file_name(last_part(file, backslash_separates)))
    return unusable("'" + file + "' is a text file, not a level file");
  return split(file);
}

// The name a copy of a LEVEL.split folder gets from a file manager ("level.split - Copy",
// "level.split - Copy (2)", "level.split (2)"): the folder's own name, or none.
std::optional<std::string_view> copied_split_folder(std::string_view name) {
  const std::size_t at = name.rfind(split_folder_ending);
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  std::string_view rest = name.substr(at + split_folder_ending.size());
  if (rest.starts_with(" - Copy")) rest.remove_prefix(7);
  if (rest.starts_with(" (") && rest.ends_with(")")) rest = {};
  if (!rest.empty() || at + split_folder_ending.size() == name.size()) return std::nullopt;
  return name.substr(0, at + split_folder_ending.size());
}

// The level that the record of the split in `folder` names, with its size: "'maps/level' (2687
// bytes)"; none without a record that can be read.
std::optional<std::string> recorded_level(const std::string& folder) {
  const std::string path = chunk_folder{folder}.file(split_record::file_name);
  std::string text;
  io::result why;
  if (io::read_whole_file(path, text, why) != io::read_status::ok) return std::nullopt;
  const split_record::parsed p = split_record::parse(text, path);
  if (!p.found || p.found->level.empty()) return std::nullopt;
  std::string words = "'" + p.found->level + "'";
  if (p.found->level_size) words += " (" + std::to_string(*p.found->level_size) + " bytes)";
  return words;
}

// `folder` is the dropped name without trailing separators; messages name it as it was dropped.
drop build(std::string_view dropped, std::string_view folder,
           const std::function<path_kind(const std::string&)>& kind_of, bool backslash_separates) {
  if (!folder.ends_with(split_folder_ending) || folder.size() == split_folder_ending.size()) {
    const std::string_view name = last_part(folder, backslash_separates);
    if (const auto original = copied_split_folder(name)) {
      return unusable_line("the folder '" + std::string(dropped) + "' is not named LEVEL" +
                           std::string(split_folder_ending) + "; it looks like a copy of '" + std::string(*original) +
                           "': rename it to '" + std::string(*original) + "', beside its level, and drop it again");
    }
    return unusable("the folder '" + std::string(dropped) + "' is not named LEVEL" +
                    std::string(split_folder_ending));
  }
  const std::string level(folder.substr(0, folder.size() - split_folder_ending.size()));
  if (kind_of(level) != path_kind::file) {
    const std::string missing = "the folder '" + std::string(folder) + "' has no level file '" + level +
                                "' beside it";
    if (const auto recorded = recorded_level(std::string(folder))) {
      return unusable_line(missing + "; it was split from " + *recorded + ": put that level beside the folder as '" +
                           std::string(last_part(level, backslash_separates)) + "' and drop the folder again");
    }
    const std::string_view level_name = last_part(level, backslash_separates);
    if (level_name.empty()) return unusable_line(missing + "; " + std::string(what_a_drop_does));
    return unusable_line(missing + "; put its level file beside it as '" + std::string(level_name) +
                         "' and drop the folder again, or drop a level file to split it");
  }
  drop d;
  d.what = drop::meaning::build;
  // A drop promises the level back as it was: its build fails on any warning.
  d.args = {"c", "--as-drop", "-C", std::string(folder), level};
  return d;
}

// A name as a command to copy would hold it: in double quotes when it holds a blank.
std::string as_typed(std::string_view name) {
  if (name.find(' ') == std::string_view::npos) return std::string(name);
  std::string quoted = "\"";
  return quoted.append(name).append("\"");
}

// Whether every argument is a path: none is an option or a mode word, and each has a folder
// part or names something on the disk.
bool all_paths(std::span<const std::string_view> args,
               const std::function<path_kind(const std::string&)>& kind_of, bool backslash_separates) {
  for (const std::string_view arg : args) {
    if (arg.starts_with('-') || mode_named(arg)) return false;
    if (!has_folder_part(arg, backslash_separates) && kind_of(std::string(arg)) == path_kind::missing)
      return false;
  }
  return true;
}

drop several_paths(std::span<const std::string_view> args) {
  std::string line = std::to_string(args.size()) + " items at once (";
  for (std::size_t i = 0; i < args.size(); ++i) line.append(i == 0 ? "'" : ", '").append(args[i]).append("'");
  return unusable_line(line + "); drop one item at a time");
}

// A lone argument without a folder part: a mode word, or a name in the current folder. A level
// or its LEVEL.split folder there gets the usage error with the command that runs it.
drop lone_name(std::string_view arg, const std::function<path_kind(const std::string&)>& kind_of) {
  if (mode_named(arg)) return {};
  const path_kind kind = kind_of(std::string(arg));
  if (kind == path_kind::file)
    return unusable_line(unknown_mode(arg) + "; levelc d " + as_typed(arg) + " splits it", true);
  const std::string_view folder = without_trailing_separators(arg, false);
  if (kind != path_kind::folder || !named_as_split_folder(folder)) return {};
  const std::string level(folder.substr(0, folder.size() - split_folder_ending.size()));
  if (kind_of(level) != path_kind::file) return {};
  return unusable_line(unknown_mode(arg) + "; levelc c -C " + as_typed(folder) + " " + as_typed(level) +
                           " builds from it",
                       true);
}

}  // namespace

drop read_drop(std::span<const std::string_view> args,
               const std::function<path_kind(const std::string&)>& kind_of, bool windows) {
  if (args.empty()) return {};
  const std::string_view arg = args.front();
  if (arg.starts_with('-') || (windows && arg == "/?") || mode_named(arg)) return {};
  if (args.size() > 1) return all_paths(args, kind_of, windows) ? several_paths(args) : drop{};
  if (windows)
    if (auto slip = quote_slip(arg)) return unusable_line(std::move(*slip));
  if (!has_folder_part(arg, windows)) return lone_name(arg, kind_of);
  const std::string name(arg);
  switch (kind_of(name)) {
    case path_kind::missing:
      return unusable_line("no file or folder '" + name + "'");
    case path_kind::file:
      return split_file(name, windows);
    case path_kind::folder:
      return build(arg, without_trailing_separators(arg, windows), kind_of, windows);
    case path_kind::other:
      break;
  }
  return unusable("'" + name + "' is neither a file nor a folder");
}

drop read_drop(std::span<const std::string_view> args) {
  return read_drop(args, kind_on_disk, windows_command_line);
}

path_kind kind_on_disk(const std::string& name) {
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesW(io::platform::system_path(name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return path_kind::missing;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return path_kind::folder;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return path_kind::other;
  return path_kind::file;
#else
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) return path_kind::missing;
  if (S_ISREG(st.st_mode)) return path_kind::file;
  if (S_ISDIR(st.st_mode)) return path_kind::folder;
  return path_kind::other;
#endif
}

}  // namespace levelc
