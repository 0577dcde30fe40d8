#include "ini/ini.h"
#include "io/output_file.h"
#include "io/result.h"

namespace levelc {

bool ini::save_to_file(const std::string& file_name) {
  sink_->note("ini:save_to_file");
  sink_->note(file_name);
  // A failed create is kept by the file and reported at commit; the sections are still
  // visited, since saving gives every section its "level_vertex_id" item either way.
  io::output_file out;
  out.create(file_name, io::output_file::kind::text);
  out.write("; auto gen \n");
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    const std::string_view name = sections_[i].name;
    const auto item = own_item(i, "level_vertex_id");
    std::string_view vertex;
    if (item) {
      vertex = item->value;
    } else {
      write_string(name, "level_vertex_id", "");
    }
    out.write("[");
    out.write(name);
    out.write("]\n");
    out.write(vertex);
    out.write("\n");
  }
  if (!out.commit()) {
    sink_->problem(out.error());
    return false;
  }
  return true;
}

}  // namespace levelc
