# Run at install time after the executable: the launcher <prefix>/bin/quorvel, a relative link
# into the program folder (so it stays right when a DESTDIR tree is moved into place), and the
# desktop entry. Both are recorded in the install manifest, as CMake records its own files
# (without DESTDIR), so that uninstall removes them.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

set(link "${root}/bin/quorvel")
message(STATUS "Installing: ${link}")
file(MAKE_DIRECTORY "${root}/bin")
file(REMOVE "${link}")
file(CREATE_LINK "../${QUORVEL_PROGRAM_DIR}/quorvel" "${link}" SYMBOLIC)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_PREFIX}/bin/quorvel")

set(entry "${root}/share/applications/quorvel.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${QUORVEL_SOURCE_DIR}/resources/desktop/quorvel.desktop.in" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_PREFIX}/share/applications/quorvel.desktop")
