# levelc_headers(target folder): the target's headers are `folder`/*.h, included as
# "folder/name.h", and a target sees them only when it links this one. Each library's include
# folder (in the build tree) holds nothing but a link to its own source folder, so a file that
# includes a header of a library its target does not link fails to build.
function(levelc_headers target folder)
  set(layer ${PROJECT_BINARY_DIR}/layers/${folder})
  get_filename_component(parent ${layer}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${layer}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${layer}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${layer})
endfunction()
