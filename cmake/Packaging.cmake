# Installing and packaging. `cmake --install` puts levelc where driver/CMakeLists.txt says and
# the README and the format notes with it; `cpack` turns the same install into a .zip for
# Windows users and a .tar.gz for Linux.
#
# Windows users unpack the .zip anywhere and run levelc.exe from it, so there levelc.exe, the
# README and docs/ all sit at the top of the package. On Linux the tool goes to bin/ and the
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
