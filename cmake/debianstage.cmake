# Run by CPack on the staged /usr tree before the package is made: adds what Debian asks of
# every package (copyright, compressed changelog and manual pages).
set(usr "${CPACK_TEMPORARY_DIRECTORY}/usr")
if(NOT IS_DIRECTORY "${usr}/lib/quorvel")
  message(FATAL_ERROR "No program folder in the stage: ${usr}/lib/quorvel")
endif()

file(STRINGS "${CPACK_QUORVEL_DEBIAN_DIR}/changelog" top LIMIT_COUNT 1)
if(NOT top MATCHES "^quorvel \\(${CPACK_PACKAGE_VERSION}\\) ")
  message(FATAL_ERROR "resources/debian/changelog does not start with version ${CPACK_PACKAGE_VERSION}: ${top}")
endif()

function(gzip_into source target)
  execute_process(COMMAND gzip -9nc "${source}" OUTPUT_FILE "${target}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${source}: ${failed}")
  endif()
  file(CHMOD "${target}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

set(doc "${usr}/share/doc/quorvel")
file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "${CPACK_QUORVEL_COPYRIGHT}" "${doc}/copyright")
file(CHMOD "${doc}/copyright" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
gzip_into("${CPACK_QUORVEL_DEBIAN_DIR}/changelog" "${doc}/changelog.gz")

file(GLOB_RECURSE pages "${usr}/share/man/*.1")
foreach(page IN LISTS pages)
  gzip_into("${page}" "${page}.gz")
  file(REMOVE "${page}")
endforeach()
