#pragma once
// The one way a split writes a file: create it, let the caller fill it, commit it. The file
// appears complete under its name or not at all, and what went wrong is returned as a problem.
#include <string>

#include "io/output_file.h"
#include "level/problem.h"

namespace levelc {

// Creates `path`, hands the file to `fill` and commits it when `fill` returns nothing. A
// problem that `fill` returns is handed on and the file discarded; a failure of the file
// itself (create, write, flush, rename) becomes the problem "error: cannot ...".
template <typename Fill>
step_result write_whole_file(const std::string& path, io::output_file::kind kind, Fill&& fill) {
  io::output_file out;
  if (!out.create(path, kind)) return problem(out.error());
  if (auto error = fill(out)) return error;  // the file is discarded with `out`
  if (!out.commit()) return problem(out.error());
  return std::nullopt;
}

}  // namespace levelc
