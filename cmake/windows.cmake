# The Windows build: mingw-w64 (cmake/mingw-w64.cmake), run under wine64 by the tests
# (`make test-windows`). The libraries above the platform are the same sources as on
# Linux; what Windows builds so far is listed here, room by room.

# Every executable carries its C and C++ runtimes, so it needs no DLL beside it.
add_link_options(-static)

# Every test executable runs in the build's own wine prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tools/wine-run ${CMAKE_BINARY_DIR}/wine-prefix)

add_subdirectory(src/match)
add_subdirectory(src/platform)
add_subdirectory(src/run)
# Only their libraries, for the tests, until the platform gives the programs all they need.
add_subdirectory(src/search EXCLUDE_FROM_ALL)
add_subdirectory(src/app EXCLUDE_FROM_ALL)
add_subdirectory(src/command)

# A program starts at the platform's wmain, which hands the program's main, renamed, its
# arguments as WTF-8 with no wildcard expanded; kv-command gets the command after /C as it
# was written.
set(kv_windows_start ${PROJECT_SOURCE_DIR}/src/platform/windows/process)
target_sources(kv-command PRIVATE ${kv_windows_start}/program_command.cpp)
target_compile_definitions(kv-command PRIVATE main=kv_program_main)
target_link_options(kv-command PRIVATE -municode)

if(KV_TESTS)
  enable_testing()
  # Debian's libgtest is built for Linux: GoogleTest is built from its sources with the
  # cross compiler (its sources name their targets GTest::gtest and GTest::gtest_main).
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  add_subdirectory(tests/unit)
  add_subdirectory(tests/e2e_windows)
endif()
