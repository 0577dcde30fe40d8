#pragma once
// write_whole_file: the one way a split writes a file. It is created, filled by the caller and
// committed, so that it appears complete under its name or not at all.
#include <string>

#include "io/output_file.h"
#include "io/result.h"

namespace levelc {

// Creates `path`, hands the file to `fill` (which returns an io::result) and commits it when
// `fill` succeeds. What `fill` returns is handed on and the file discarded; a failure of the
// file itself (create, write, flush, rename) becomes its "error: cannot ..." line.
template <typename Fill>
io::result write_whole_file(const std::string& path, io::output_file::kind kind, Fill&& fill) {
  io::output_file out;
  if (!out.create(path, kind)) return out.error();
  if (auto error = fill(out); !error.ok()) return error;  // the file is discarded with `out`
  if (!out.commit()) return out.error();
  return {};
}

}  // namespace levelc
