#pragma once
// A level dropped onto levelc.exe. Explorer starts the tool with the dropped file's full path as
// its only argument (`C:\Mods\level`), where a mode letter belongs; a shell user does the same
// with `levelc ./level` or `levelc /path/level`. A lone argument that holds a folder part and
// names something that exists is such a drop, since no mode word holds a separator:
//
//   a file LEVEL                          split it:  levelc d --exact -C LEVEL.split LEVEL
//   a folder LEVEL.split beside LEVEL     build:     levelc c --as-drop -C LEVEL.split LEVEL
//                                         (any warning fails it, see level_file.h)
//   anything else that exists             one line saying what a drop can do, status 2
//
// Every other command line keeps its meaning: `d` and `c` stay modes even where files of those
// names exist, an argument that starts with "-" stays an option, and a path that names nothing
// is read as before.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace levelc {

// What a name stands for on the disk.
enum class path_kind { missing, file, folder, other };

struct drop {
  enum class meaning {
    none,      // not a drop: the arguments mean what they always mean
    split,     // a level file
    build,     // a LEVEL.split folder with its level beside it
    unusable,  // something that exists but can be neither; `problem` says what a drop can do
  };

  meaning what = meaning::none;
  std::vector<std::string> args;  // with split and build: the command line the drop stands for
  std::string problem;            // with unusable: one line
};

// The folder a dropped level splits into, and the ending that marks it.
inline constexpr std::string_view split_folder_ending = ".split";

// Reads the arguments that follow the program name. `kind_of` tells what a name stands for;
// `backslash_separates` is true where "\" separates folders as well as "/" (Windows).
drop read_drop(std::span<const std::string_view> args,
               const std::function<path_kind(const std::string&)>& kind_of,
               bool backslash_separates);

// The same against the file system of the running platform.
drop read_drop(std::span<const std::string_view> args);

}  // namespace levelc
