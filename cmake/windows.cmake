# The Windows build: mingw-w64 (cmake/mingw-w64.cmake), run under wine64 by the tests
# (`make test-windows`). The libraries above the platform are the same sources as on
# Linux; what Windows builds so far is listed here, room by room.

# Every executable carries its C and C++ runtimes, so it needs no DLL beside it.
add_link_options(-static)

# The hardening that fits PE: address randomisation with a high-entropy (64-bit) base, data
# never executable, and the stack protector. Debian's mingw-w64 linker (binutils 2.40)
# cannot mark an image CET-compatible, and ELF's RELRO and PIE have no PE form.
if(KV_HARDENING)
  add_compile_options(-fstack-protector-strong)
  add_link_options(-fstack-protector-strong LINKER:--dynamicbase LINKER:--nxcompat
                   LINKER:--high-entropy-va)
endif()

# Every test executable runs in the build's own wine prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tools/wine-run ${CMAKE_BINARY_DIR}/wine-prefix)

add_subdirectory(src/match)
add_subdirectory(src/platform)
add_subdirectory(src/run)
# Only their libraries, for the tests, until the platform gives the programs all they need.
add_subdirectory(src/search)

# kv-seal runs on the build machine: it is built for it, by its own compiler, and stands
# here as the program that src/app's sealing step names.
include(ExternalProject)
ExternalProject_Add(kv_seal_host
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/pe-seal
  BINARY_DIR ${CMAKE_BINARY_DIR}/host-seal
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${CMAKE_BINARY_DIR}/host-seal/kv-seal)
add_executable(kv-seal IMPORTED)
set_target_properties(kv-seal PROPERTIES IMPORTED_LOCATION ${CMAKE_BINARY_DIR}/host-seal/kv-seal)
add_dependencies(kv-seal kv_seal_host)

add_subdirectory(src/app)
add_subdirectory(src/command)

# A program starts at the platform's wmain, which hands the program's main, renamed, its
# arguments as WTF-8 with no wildcard expanded; kv-command gets the command after /C as it
# was written.
set(kv_windows_start ${PROJECT_SOURCE_DIR}/src/platform/windows/process)
target_sources(kv-command PRIVATE ${kv_windows_start}/program_command.cpp)
target_compile_definitions(kv-command PRIVATE main=kv_program_main)
target_link_options(kv-command PRIVATE -municode)
target_sources(kv-zapr PRIVATE ${kv_windows_start}/program_words.cpp)
target_compile_definitions(kv-zapr PRIVATE main=kv_program_main)
target_link_options(kv-zapr PRIVATE -municode)
add_dependencies(kv-zapr kv_seal_host)

# The zip for Windows: both programs stripped (kv-zapr.exe sealed again after its strip,
# since the seal covers the headers and sections strip rewrites), README, LICENSE and a
# SHA256SUMS of the four. Built by `make package`.
set(kv_zip_dir ${CMAKE_BINARY_DIR}/kv-zapr-${PROJECT_VERSION}-win64)
set(kv_zip ${CMAKE_BINARY_DIR}/kv-zapr-${PROJECT_VERSION}-win64.zip)
find_program(KV_MINGW_STRIP x86_64-w64-mingw32-strip REQUIRED)
add_custom_command(OUTPUT ${kv_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${kv_zip_dir} ${kv_zip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${kv_zip_dir}
  COMMAND ${KV_MINGW_STRIP} -o ${kv_zip_dir}/kv-zapr.exe $<TARGET_FILE:kv-zapr>
  COMMAND ${KV_MINGW_STRIP} -o ${kv_zip_dir}/kv-command.exe $<TARGET_FILE:kv-command>
  COMMAND kv-seal ${kv_zip_dir}/kv-zapr.exe
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/README.md ${kv_zip_dir}/README.md
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${kv_zip_dir}/LICENSE
  COMMAND ${CMAKE_COMMAND} -E chdir ${kv_zip_dir} sh -c
          "sha256sum kv-zapr.exe kv-command.exe README.md LICENSE > SHA256SUMS"
  COMMAND ${CMAKE_COMMAND} -E chdir ${kv_zip_dir} ${CMAKE_COMMAND} -E tar cf ${kv_zip}
          --format=zip -- kv-zapr.exe kv-command.exe README.md LICENSE SHA256SUMS
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS kv-zapr kv-command kv_seal_host ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
  COMMENT "Packing ${kv_zip}"
  VERBATIM)
add_custom_target(kv_win64_zip DEPENDS ${kv_zip})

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
