#include "io/system_error.h"

#include <cstring>

#include "io/console.h"

namespace levelc::io {

std::string errno_reason(int err) { return std::strerror(err); }

std::string describe(const failure& f) {
  std::string line = "error: cannot ";
  line += f.action;
  line += " '";
  line += f.path;
  line += "': ";
  line += f.reason;
  return line;
}

void report(const failure& f) { say(describe(f)); }

}  // namespace levelc::io
