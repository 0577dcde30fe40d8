# Installing and packaging. `cmake --install` puts levelc where driver/CMakeLists.txt says and
# the README and the format notes with it; `cpack` turns the same install into a .zip for
# Windows users and a .tar.gz for Linux.
#
# Windows users unpack the .zip anywhere and run levelc.exe from it, so there levelc.exe,
# README.txt (made for them from docs/windows-readme.txt), the README, docs/ and example/ all
# sit at the top of the package. On Linux the tool goes to bin/ and the
# notes follow the usual documentation folder (share/doc/levelc) instead of landing in the
# prefix itself.
if(WIN32)
  set(LEVELC_DOC_DESTINATION .)
else()
  include(GNUInstallDirs)
  set(LEVELC_DOC_DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

if(EXISTS ${PROJECT_SOURCE_DIR}/README.md)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${LEVELC_DOC_DESTINATION})
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${LEVELC_DOC_DESTINATION}/docs
        FILES_MATCHING PATTERN "*.md")
# The bundled example level, to try the tool on (example\level in the .zip).
install(FILES ${PROJECT_SOURCE_DIR}/examples/level DESTINATION ${LEVELC_DOC_DESTINATION}/example)
if(WIN32)
  # The first thing a Windows user opens: plain text with CR LF line ends, so that every editor
  # shows its lines, written for someone who drops files onto levelc.exe.
  configure_file(${PROJECT_SOURCE_DIR}/docs/windows-readme.txt ${PROJECT_BINARY_DIR}/README.txt
                 @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)
endif()

set(CPACK_PACKAGE_NAME levelc)
set(CPACK_PACKAGE_VENDOR levelc)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Takes compiled level files apart into editable files and builds them back")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x64)
else()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_SYSTEM_NAME linux-${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CPACK_SYSTEM_NAME})
# The source package is the repository itself; keep build output out of one made by hand.
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/out/" "/\\\\.git/")
include(CPack)
