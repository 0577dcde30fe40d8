#pragma once
// The tool's console text as the tests compare it: the banner every run starts with, made from
// the project's version (the generated levelc_version.h), and the line ends standard output
// has on this platform.
#include <string>
#include <string_view>

#include "levelc_version.h"
#include "testing/temp_folder.h"

namespace levelc::testing_support {

// The banner line and the empty line after it.
inline const std::string tool_banner =
    "moorfen 'level' file compiler/decompiler v" + std::string(levelc::version) + "\n\n";

// Standard output is a text stream: on Windows its line ends are CR LF.
inline std::string console(std::string_view text) { return platform_text(text); }

}  // namespace levelc::testing_support
