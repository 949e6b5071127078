# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix:
# the posix thread model, which GoogleTest's std::mutex needs). Tests run under wine64,
# through tools/wine-run, which ctest and test discovery call for every Windows executable.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(kv_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${kv_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kv_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${kv_mingw}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${kv_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run)
