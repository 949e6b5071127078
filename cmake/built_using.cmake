# Run by CPack once the .deb is made (CPACK_POST_BUILD_SCRIPTS): kv-zapr holds code of
# Debian's libnettle.a, so the package names the nettle source it was built with in a
# Built-Using field, which CPack cannot write itself.
execute_process(
  COMMAND dpkg-query -W "-f=\${source:Package} (= \${source:Version})" nettle-dev
  OUTPUT_VARIABLE built_using RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR built_using STREQUAL "")
  message(FATAL_ERROR "Built-Using: nettle-dev is not installed")
endif()
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(tree ${deb}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb -R ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  # The field joins the one paragraph of the control file, before its closing newlines.
  file(READ ${tree}/DEBIAN/control control)
  string(STRIP "${control}" control)
  file(WRITE ${tree}/DEBIAN/control "${control}\nBuilt-Using: ${built_using}\n")
  execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip -b ${tree} ${deb}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
