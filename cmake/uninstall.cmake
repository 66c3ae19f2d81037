# Removes exactly what the last install placed (its manifest), under the same DESTDIR as the
# install when one is set, then the program folder when it is left empty. The user's quorvel.ini was never installed, so it stays
# and keeps its folder.
set(manifest "${QUORVEL_BINARY_DIR}/install_manifest.txt")
if(NOT EXISTS "${manifest}")
  message(FATAL_ERROR "Nothing to uninstall: ${manifest} is missing (run the install first).")
endif()
file(STRINGS "${manifest}" files)
foreach(installed IN LISTS files)
  set(file "$ENV{DESTDIR}${installed}")
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing: ${file}")
    file(REMOVE "${file}")
  endif()
  if(file MATCHES "/(lib|opt)/quorvel/quorvel$")
    get_filename_component(program_dir "${file}" DIRECTORY)
  endif()
endforeach()
# The spelling dictionaries' folder holds only installed files.
set(dictionaries "${program_dir}/qtwebengine_dictionaries")
if(program_dir AND IS_DIRECTORY "${dictionaries}")
  file(GLOB left "${dictionaries}/*")
  if(NOT left)
    file(REMOVE_RECURSE "${dictionaries}") # empty, as just checked
  endif()
endif()
if(program_dir AND IS_DIRECTORY "${program_dir}")
  file(GLOB left "${program_dir}/*" "${program_dir}/.*")
  if(left)
    message(STATUS "Kept: ${program_dir} (it holds the settings)")
  else()
    file(REMOVE_RECURSE "${program_dir}") # empty, as just checked
  endif()
endif()
