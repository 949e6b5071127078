# The interpreter is started once per deleted file, and glibc's static start-up (CPU
# probes that trap to a hypervisor, tunables, its own relocations) costs more than the
# deletion. Debian's musl starts in a few instructions: where it is installed, kv_musl
# carries what builds a target against it. The code so built uses no C++ runtime, which
# musl's link would refuse. The sanitizers need glibc's dynamic loader, and the fuzz
# build is clang's.
set(KV_MUSL OFF)
if(NOT KV_SANITIZE AND NOT KV_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  string(REPLACE "-linux-gnu" "-linux-musl" musl_triple "${CMAKE_LIBRARY_ARCHITECTURE}")
  find_file(KV_MUSL_SPECS musl-gcc.specs PATHS /usr/lib/${musl_triple} NO_DEFAULT_PATH)
  find_path(KV_MUSL_INCLUDE stdlib.h PATHS /usr/include/${musl_triple} NO_DEFAULT_PATH)
  if(KV_MUSL_SPECS AND KV_MUSL_INCLUDE)
    set(KV_MUSL ON)
  else()
    message(STATUS "musl not found (musl-tools, musl-dev): kv-command links glibc")
  endif()
endif()

if(KV_MUSL)
  # libstdc++'s headers (for <cstring> and the like, templates only), musl's C headers,
  # the compiler's own, and the kernel's headers after them all.
  set(musl_options -nostdinc)
  foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    if(dir MATCHES "c\\+\\+")
      list(APPEND musl_options "SHELL:-isystem ${dir}")
    endif()
  endforeach()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
                  OUTPUT_VARIABLE gcc_include OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(kernel_include ${CMAKE_BINARY_DIR}/musl-kernel-headers)
  file(MAKE_DIRECTORY ${kernel_include})
  foreach(dir linux asm-generic)
    file(CREATE_LINK /usr/include/${dir} ${kernel_include}/${dir} SYMBOLIC)
  endforeach()
  file(CREATE_LINK /usr/include/${CMAKE_LIBRARY_ARCHITECTURE}/asm ${kernel_include}/asm SYMBOLIC)
  list(APPEND musl_options "SHELL:-isystem ${KV_MUSL_INCLUDE}" "SHELL:-isystem ${gcc_include}"
       "SHELL:-idirafter ${kernel_include}"
       # libstdc++'s configuration asks for glibc's version; musl has what a recent one has.
       "-D__GLIBC_PREREQ(major,minor)=1"
       -fno-exceptions -fno-rtti -fno-threadsafe-statics -ffunction-sections -fdata-sections)
  add_library(kv_musl INTERFACE)
  target_compile_options(kv_musl INTERFACE ${musl_options})
  # Debian's specs know no -static-pie: they start every program with Scrt1.o and pass
  # -static alone. A static PIE starts with rcrt1.o, which relocates the program itself.
  file(READ ${KV_MUSL_SPECS} musl_specs)
  get_filename_component(musl_lib ${KV_MUSL_SPECS} DIRECTORY)
  string(REPLACE "%{!shared: ${musl_lib}/Scrt1.o}"
         "%{!shared:%{static-pie:${musl_lib}/rcrt1.o;:${musl_lib}/Scrt1.o}}" musl_specs "${musl_specs}")
  string(REPLACE "%{static:-static}" "%{static:-static} %{static-pie:-static -pie --no-dynamic-linker -z text}"
         musl_specs "${musl_specs}")
  set(musl_own_specs ${CMAKE_BINARY_DIR}/musl-gcc.specs)
  file(WRITE ${musl_own_specs} "${musl_specs}")
  target_link_options(kv_musl INTERFACE ${kv_static_link} -specs=${musl_own_specs} -Wl,--gc-sections)
endif()
