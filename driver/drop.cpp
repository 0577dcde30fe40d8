#include "driver/drop.h"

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

drop unusable(std::string reason) {
  drop d;
  d.what = drop::meaning::unusable;
  d.problem = "error: " + std::move(reason) + "; " + std::string(what_a_drop_does);
  return d;
}

drop split(const std::string& level) {
  drop d;
  d.what = drop::meaning::split;
  d.args = {"d", "--exact", "-C", level + std::string(split_folder_ending), level};
  return d;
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

}  // namespace

drop read_drop(std::span<const std::string_view> args,
               const std::function<path_kind(const std::string&)>& kind_of,
               bool backslash_separates) {
  if (args.size() != 1) return {};
  const std::string_view arg = args.front();
  if (arg.starts_with('-') || !has_folder_part(arg, backslash_separates)) return {};
  const std::string name(arg);
  switch (kind_of(name)) {
    case path_kind::missing:
      return {};
    case path_kind::file:
      return split(name);
    case path_kind::folder:
      return build(arg, without_trailing_separators(arg, backslash_separates), kind_of);
    case path_kind::other:
      break;
  }
  return unusable("'" + name + "' is neither a file nor a folder");
}

drop read_drop(std::span<const std::string_view> args) {
#ifdef _WIN32
  constexpr bool backslash_separates = true;
#else
  constexpr bool backslash_separates = false;
#endif
  return read_drop(args, kind_on_disk, backslash_separates);
}

}  // namespace levelc
