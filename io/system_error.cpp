#include "io/system_error.h"

#include <cstring>

#include "io/console.h"

namespace levelc::io {

std::string errno_reason(int err) { return std::strerror(err); }

void report(const failure& f) {
  std::string line = "error: cannot ";
  line += f.action;
  line += " '";
  line += f.path;
  line += "': ";
  line += f.reason;
  say(line);
}

}  // namespace levelc::io
