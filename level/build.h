#pragma once
// The build of a new level file, one chunk id at a time: a copied chunk comes from its chunk
// file, the shader, glow and light chunks from their text files. Each step is given the id or
// the folder to read from and the new level file to append to, prints its "appending" line
// (and what the text's lookups print), and returns what went wrong rather than printing it.
// A missing file adds nothing and is no problem. A failure of the new level file itself is
// kept by that file (output_file::failed) and not returned again by the steps.
#include <cstdint>

#include "io/output_file.h"
#include "level/chunk.h"
#include "level/problem.h"

namespace levelc::build {

// Appends the chunk of `id` from its file in `from`.
step_result append_chunk(std::uint32_t id, const chunk_folder& from, io::output_file& level);

// The three text chunks, from FSL_SHADERS.txt, FSL_GLOWS.ltx and FSL_LIGHT_DYNAMIC.ltx.
step_result compile_shaders(const chunk_folder& from, io::output_file& level);
step_result compile_glows(const chunk_folder& from, io::output_file& level);
step_result compile_lights(const chunk_folder& from, io::output_file& level);

}  // namespace levelc::build
