# The Debian package made by "cmake --build build --target package": the /usr install of the
# program, its run-time dependencies found by dpkg-shlibdeps plus the ones no library link shows.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "${QUORVEL_MAKER_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
# The install scripts read the prefix to choose the program folder and the launcher: the stage
# is filled as a DESTDIR tree of the real prefix /usr, not under a prefix inside the stage.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installing one named component makes the stage's manifest install_manifest_Unspecified.txt:
# build/install_manifest.txt stays that of the user's own install, which uninstall removes.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};Quorvel;Unspecified;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "multi-window web browser with a Japanese user interface")
# The extended description; CPack puts the summary before it and indents its lines.
set(CPACK_PACKAGE_DESCRIPTION "Quorvel is a desktop web browser built on Qt WebEngine. One frame window
holds any number of browser windows, used much like tabs, with twenty
registered pages on Ctrl+1 to Ctrl+0 and Ctrl+Shift+1 to Ctrl+Shift+0, an
exact-address block list and private windows. Its menus, dialogs and
messages are in Japanese.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORVEL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUORVEL_MAKER_URL}")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Pages are set in Noto CJK; the engine's helper process, Qt's X11 platform plugin and the SQLite
# driver of the history database are loaded at run time, so no library link names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, libqt6webenginecore6-bin, qt6-qpa-plugins, libqt6sql6-sqlite")
# Qt's own dialogs in Japanese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# The filter lists recommend Chromium itself, which a Recommends here would pull in.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "webext-ublock-origin-chromium, gnome-keyring")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The Debian-only files of the package: changelog, copyright, compressed manual pages.
set(CPACK_QUORVEL_DEBIAN_DIR "${PROJECT_SOURCE_DIR}/resources/debian")
set(CPACK_QUORVEL_COPYRIGHT "${PROJECT_BINARY_DIR}/debian/copyright")
configure_file("${PROJECT_SOURCE_DIR}/resources/debian/copyright.in" "${CPACK_QUORVEL_COPYRIGHT}" @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/debianstage.cmake")
include(CPack)
