#include "level/level_file.h"

#include <utility>

#include "io/console.h"
#include "io/input_file.h"
#include "io/output_file.h"
#include "io/platform.h"
#include "level/build.h"
#include "level/split.h"
#include "level/split_folder.h"

namespace levelc {

level_file::level_file(std::string path_, std::string folder_)
    : path(std::move(path_)), folder{std::move(folder_)} {}

namespace {

// Creates the folder a split writes to when it is missing; its parent must exist.
step_result make_folder(const chunk_folder& folder) {
  std::string reason;
  if (folder.path.empty() || io::platform::create_folder(folder.path, reason)) return std::nullopt;
  return problem(io::failure{"create", folder.path, reason});
}

}  // namespace

bool level_file::decompile(codecs::float_text floats) {
  io::input_file level;
  if (!level.open(path)) {
    report(problem(level.error()));
    return false;
  }
  if (const auto error = make_folder(folder)) {
    report(*error);
    return false;
  }
  const split::target to{folder, floats};
  split::written_ids written{};
  for (;;) {
    const split::header_read next = split::read_header(level);
    if (next.error) {
      report(*next.error);
      return false;
    }
    // The whole level is split: files of chunks it lacks are another level's.
    if (!next.header) {
      if (const auto error = split::move_other_levels_files(folder, written)) {
        report(*error);
        return false;
      }
      return true;
    }
    const chunk_header& header = *next.header;
    io::say("id:[" + std::to_string(header.id) + "] " + std::string(chunk_name(header.id)));
    io::say("length:" + std::to_string(header.data_size));
    if (const auto error = split::split_chunk(header, level, to)) {
      report(*error);
      return false;
    }
    if (header.id < written.size()) written[header.id] = true;
  }
}

namespace {

step_result build_chunk(std::uint32_t id, const chunk_folder& from, io::output_file& level) {
  switch (id) {
    case chunk_id::shaders:
      io::say("appending FSL_SHADERS");
      return build::compile_shaders(from, level);
    case chunk_id::glows:
      io::say("appending FSL_GLOWS");
      return build::compile_glows(from, level);
    case chunk_id::light_dynamic:
      io::say("appending FSL_LIGHT_DYNAMIC");
      return build::compile_lights(from, level);
    default:
      return build::append_chunk(id, from, level);
  }
}

}  // namespace

bool level_file::compile() {
  io::output_file level;
  if (!level.create(path + ".new", io::output_file::kind::binary)) {
    report(problem(level.error()));
    return false;
  }
  bool ok = true;
  for (const std::uint32_t id : chunk_write_order) {
    if (const auto error = build_chunk(id, folder, level)) {
      report(*error);
      ok = false;
    }
    if (level.failed()) {
      report(problem(level.error()));
      return false;  // the unfinished new level file is discarded with `level`
    }
  }
  if (!ok) return false;
  if (!level.commit()) {
    report(problem(level.error()));
    return false;
  }
  return true;
}

}  // namespace levelc
