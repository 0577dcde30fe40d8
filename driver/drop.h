#pragma once
// A level dropped onto levelc.exe. Explorer starts the tool with the dropped item's full path
// as its only argument (`C:\Mods\level`), where a mode word belongs; a shell user does the same
// with `levelc ./level` or `levelc /path/level`. A lone argument that holds a folder part is
// such a drop, since no mode word holds a separator:
//
//   a file LEVEL                          split it:  levelc d --exact -C LEVEL.split LEVEL
//   a folder LEVEL.split beside LEVEL     build:     levelc c --as-drop -C LEVEL.split LEVEL
//                                         (any warning fails it, see level_file.h)
//   a file inside a LEVEL.split folder,   one line: drop the folder to build; status 2
//     or a text file (.ltx, .txt)
//   anything else that exists             one line saying what a drop can do, status 2
//   nothing                               "error: no file or folder 'PATH'", status 2
//
// Arguments that are paths but no single drop, each status 2 with nothing read or written:
//   several paths at once (Explorer passes every item dropped together): drop one at a time;
//   a lone name of an existing file without a folder part (`levelc level`), or of a
//     LEVEL.split folder beside its level (`levelc level.split`): the usage error for an
//     unknown mode, with the command that splits or builds it.
//
// Every other command line keeps its meaning: the mode words stay modes even where files of
// those names exist, an argument that starts with "-" stays an option, and "/?" on Windows
// asks for the help.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/diagnostics.h"

namespace levelc {

// What a name stands for on the disk.
enum class path_kind { missing, file, folder, other };

struct drop {
  enum class meaning {
    none,      // not a drop: the arguments mean what they always mean
    split,     // a level file
    build,     // a LEVEL.split folder with its level beside it
    unusable,  // paths that cannot be run as they are; `problem` says why
  };

  meaning what = meaning::none;
  std::vector<std::string> args;  // with split and build: the command line the drop stands for
  io::diagnostic problem;         // with unusable: the error that says why
  bool usage_first = false;       // with unusable: the usage line comes before `problem`
};

// The folder a dropped level splits into, and the ending that marks it.
inline constexpr std::string_view split_folder_ending = ".split";

// Reads the arguments that follow the program name. `kind_of` tells what a name stands for;
// `windows` is true where "\" separates folders as well as "/", "/?" asks for the help and a
// double quote in a name is left over from cmd's quoting (Windows).
drop read_drop(std::span<const std::string_view> args,
               const std::function<path_kind(const std::string&)>& kind_of, bool windows);

// The same against the file system of the running platform.
drop read_drop(std::span<const std::string_view> args);

// What `name` stands for on the disk of the running platform.
path_kind kind_on_disk(const std::string& name);

}  // namespace levelc
