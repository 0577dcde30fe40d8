#include "driver/drop.h"

#include "driver/options.h"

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
  d.problem = std::move(line);
  d.usage_first = usage_first;
  return d;
}

drop unusable(std::string reason) {
  return unusable_line("error: " + std::move(reason) + "; " + std::string(what_a_drop_does));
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
    return unusable_line("error: '" + file + "' is a file of the split folder '" + std::string(folder) +
                         "'; drop the folder '" + std::string(folder) + "' to build '" + std::string(level) +
                         ".new'");
  }
  if (is_text_file_name(last_part(file, backslash_separates)))
    return unusable("'" + file + "' is a text file, not a level file");
  return split(file);
}

// `folder` is the dropped name without trailing separators; messages name it as it was dropped.
drop build(std::string_view dropped, std::string_view folder,
           const std::function<path_kind(const std::string&)>& kind_of) {
  if (!folder.ends_with(split_folder_ending) || folder.size() == split_folder_ending.size())
    return unusable("the folder '" + std::string(dropped) + "' is not named LEVEL" +
                    std::string(split_folder_ending));
  const std::string level(folder.substr(0, folder.size() - split_folder_ending.size()));
  if (kind_of(level) != path_kind::file)
    return unusable("the folder '" + std::string(folder) + "' has no level file '" + level +
                    "' beside it");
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
  std::string line = "error: " + std::to_string(args.size()) + " items at once (";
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
      return unusable_line("error: no file or folder '" + name + "'");
    case path_kind::file:
      return split_file(name, windows);
    case path_kind::folder:
      return build(arg, without_trailing_separators(arg, windows), kind_of);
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
