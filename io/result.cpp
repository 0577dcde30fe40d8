#include "io/result.h"

namespace levelc::io {

result result::cannot(std::string_view action, std::string_view path, std::string_view reason) {
  std::string line = "error: cannot ";
  line.append(action).append(" '").append(path).append("': ").append(reason);
  return result(std::move(line));
}

}  // namespace levelc::io
