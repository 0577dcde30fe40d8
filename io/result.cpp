/*
 * Words the error of a failed file operation, and turns a result's diagnostics into the lines to
 * show, in their stored order.
 */
#include "io/result.h"

namespace levelc::io {

result result::cannot(std::string_view action, std::string_view path, std::string_view reason) {
  std::string text = "cannot ";
  text.append(action).append(" '").append(path).append("': ").append(reason);
  return error(std::move(text));
}

std::vector<std::string> result::lines() const {
  std::vector<std::string> shown;
  for (const diagnostic& d : items_) shown.push_back(d.shown());
  return shown;
}

}  // namespace levelc::io
