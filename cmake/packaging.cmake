# The Debian package: `cpack -G DEB` in the release build. The manual pages and the
# changelog are installed gzipped as Debian wants them, and the binaries stripped: the
# seal covers only the loaded image, so it holds.
set(KV_PACKAGE_MAINTAINER "KV-ZAPR developers <kv-zapr@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

set(kv_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/kv-zapr)
set(kv_gzipped)
function(kv_gzip source target)
  set(output ${CMAKE_BINARY_DIR}/packaging/${target})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND gzip -9 -n -c ${source} > ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${target}")
  set(kv_gzipped ${kv_gzipped} ${output} PARENT_SCOPE)
endfunction()
kv_gzip(${PROJECT_SOURCE_DIR}/man/kv-zapr.1 kv-zapr.1.gz)
kv_gzip(${PROJECT_SOURCE_DIR}/man/kv-command.1 kv-command.1.gz)
kv_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog changelog.gz)
add_custom_target(kv_packaging_files ALL DEPENDS ${kv_gzipped})

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(FILES ${CMAKE_BINARY_DIR}/packaging/kv-zapr.1.gz ${CMAKE_BINARY_DIR}/packaging/kv-command.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${kv_doc_dir})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kv-zapr)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kv-zapr)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find files by mask on DOS drives and delete them")
set(CPACK_PACKAGE_DESCRIPTION
"KV-ZAPR (Purgomat 5.0) walks the directory of each DOS mask given, and
every directory below it on that drive, and offers each file whose name
matches the mask for deletion with a (Y/N/Q)? prompt, or deletes every
match without asking. It ends with the elapsed time and the number of
files deleted and passed over.
.
The host's directories are seen as DOS drives mapped by the DOSDRIVES
environment variable, with 8.3 names. Each file is deleted by the small
command interpreter kv-command, which is part of this package.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KV_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/built_using.cmake)
include(CPack)
