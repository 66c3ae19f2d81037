# Run at install time: the program folder under the prefix then in force (also one given to
# "cmake --install --prefix"), and how the desktop entry starts the launcher.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr" OR CMAKE_INSTALL_PREFIX STREQUAL "/usr/local")
  set(QUORVEL_PROGRAM_DIR "lib/quorvel")
  # <prefix>/bin is on every user's PATH.
  set(QUORVEL_EXEC "quorvel")
else()
  set(QUORVEL_PROGRAM_DIR "opt/quorvel")
  # ~/.local/bin and other prefixes are not on PATH everywhere: the launcher's full path.
  set(QUORVEL_EXEC "${CMAKE_INSTALL_PREFIX}/bin/quorvel")
endif()
