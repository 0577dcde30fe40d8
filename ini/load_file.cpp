/*
 * Reads a whole file into a string and moves it into load_from_text; a missing file gives false
 * silently, while a failed read also reports its reason to the sink.
 */
#include "ini/ini.h"
#include "io/input_file.h"
#include "io/result.h"

namespace levelc {

bool ini::load_from_file(const std::string& file_name) {
  std::string text;
  io::result why;
  switch (io::read_whole_file(file_name, text, why)) {
    case io::read_status::missing:
      return false;
    case io::read_status::failed:
      sink_->problem(why);
      return false;
    case io::read_status::ok:
      break;
  }
  return load_from_text(std::move(text));
}

bool ini::include_file(const std::string& /*file_name*/) {
  sink_->note_partial("'include_file' NOT IMPLEMENTED!!!");
  return false;
}

}  // namespace levelc
