#include "level/level_file.h"

#include <utility>

#include "io/console.h"
#include "io/output_file.h"
#include "io/platform.h"
#include "io/result.h"
#include "level/build.h"
#include "level/split.h"

namespace levelc {

level_file::level_file(std::string path_, std::string folder_)
    : path(std::move(path_)), folder{std::move(folder_)} {}

namespace {

// Creates the folder a split writes to when it is missing; its parent must exist.
io::result make_folder(const chunk_folder& folder) {
  std::string reason;
  if (folder.path.empty() || io::platform::create_folder(folder.path, reason)) return {};
  return io::result::cannot("create", folder.path, reason);
}

// The folder a build reads from must exist: a mistyped name would otherwise build a level
// without any of its chunks.
io::result folder_exists(const chunk_folder& folder) {
  std::string reason;
  if (folder.path.empty() || io::platform::is_folder(folder.path, reason)) return {};
  return io::result::cannot("open", folder.path, reason);
}

}  // namespace

bool level_file::open() {
  if (level.is_open()) return true;
  if (level.open(path)) return true;
  if (level.missing()) {
    io::say_problem("file '" + path + "' not found...");
  } else {
    io::say_problem(level.error());
  }
  return false;
}

bool level_file::decompile(codecs::float_text floats) {
  if (!level.is_open() && !level.open(path)) {
    io::say_problem(level.error());
    return false;
  }
  if (const auto error = make_folder(folder); !error.ok()) {
    io::say_problem(error);
    return false;
  }
  const split::target to{folder, floats};
  for (;;) {
    const split::header_read next = split::read_header(level);
    if (!next.error.ok()) {
      io::say_problem(next.error);
      return false;
    }
    if (!next.header) return true;
    const chunk_header& header = *next.header;
    io::say("id:[" + std::to_string(header.id) + "] " + std::string(chunk_name(header.id)));
    io::say("length:" + std::to_string(header.data_size));
    if (const auto error = split::split_chunk(header, level, to); !error.ok()) {
      io::say_problem(error);
      return false;
    }
  }
}

bool level_file::compile() {
  if (const auto error = folder_exists(folder); !error.ok()) {
    io::say_problem(error);
    return false;
  }
  io::output_file out;
  if (!out.create(path + ".new", io::output_file::kind::binary)) {
    io::say_problem(out.error());
    return false;
  }
  bool ok = true;
  for (const std::uint32_t id : chunk_write_order) {
    if (const auto error = build::append_chunk(chunk(id), folder, out); !error.ok()) {
      io::say_problem(error);
      ok = false;
    }
    if (out.failed()) {
      io::say_problem(out.error());
      return false;  // the unfinished new level file is discarded with `out`
    }
  }
  if (!ok) return false;
  if (!out.commit()) {
    io::say_problem(out.error());
    return false;
  }
  return true;
}

}  // namespace levelc
