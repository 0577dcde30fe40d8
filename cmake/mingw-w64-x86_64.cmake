# Cross-builds levelc.exe and the test programs for 64-bit Windows with Debian's mingw-w64
# (package g++-mingw-w64-x86-64-posix, the POSIX thread model that std::thread needs).
# Everything is linked statically, the C and C++ runtimes and winpthread included, so the .exe
# runs on its own with no DLL beside it. Programs built here run through Wine: CTest, test
# discovery and the end-to-end tests start them with the emulator below.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LEVELC_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LEVELC_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LEVELC_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LEVELC_MINGW_TRIPLE}-windres)

# Headers and libraries come from the mingw-w64 sysroot only; build tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${LEVELC_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -static also pulls in winpthread's static archive; the other two make sure the GCC and C++
# runtimes are never taken from their DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# A configure without Wine installed still builds; only running the programs needs it.
find_program(LEVELC_WINE NAMES wine NO_CMAKE_FIND_ROOT_PATH)
if(NOT LEVELC_WINE)
  set(LEVELC_WINE wine)
endif()
# Through a small script that asks again for a test listing Wine failed to start.
set(CMAKE_CROSSCOMPILING_EMULATOR sh ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${LEVELC_WINE})
