# Installation layout and Debian package.  Include from the root
# CMakeLists.txt after project() and after the `verolune` target exists.

include(GNUInstallDirs)

get_filename_component(VEROLUNE_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(VEROLUNE_APP_ID org.example.Verolune)
set(_verolune_pkg "${VEROLUNE_SOURCE_ROOT}/packaging")

install(TARGETS verolune RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The freedesktop files and the .deb only make sense on Linux desktops.
if(NOT (UNIX AND NOT APPLE))
  return()
endif()

install(FILES "${_verolune_pkg}/${VEROLUNE_APP_ID}.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${_verolune_pkg}/${VEROLUNE_APP_ID}.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES "${VEROLUNE_SOURCE_ROOT}/app/icons/verolune.png"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)

# Debian wants a copyright file, a changelog and man pages, the last two
# compressed with gzip -9n (no name or time stamp, so builds are reproducible).
set(_verolune_docdir "${CMAKE_INSTALL_DATADIR}/doc/verolune")
set(_verolune_gen "${CMAKE_CURRENT_BINARY_DIR}/verolune-packaging")
file(MAKE_DIRECTORY "${_verolune_gen}/man" "${_verolune_gen}/man-fr")

file(CONFIGURE OUTPUT "${_verolune_gen}/debian-changelog" @ONLY CONTENT
"verolune (@PROJECT_VERSION@) unstable; urgency=medium

  * First release.

 -- Verolune team <team@example.org>  Tue, 22 Dec 2026 00:00:00 +0000
")

find_program(VEROLUNE_GZIP gzip REQUIRED)
function(_verolune_gzip src dest)
  get_filename_component(_plain "${dest}" NAME_WLE)
  get_filename_component(_dir "${dest}" DIRECTORY)
  add_custom_command(
    OUTPUT "${dest}"
    COMMAND ${CMAKE_COMMAND} -E copy "${src}" "${_dir}/${_plain}"
    COMMAND ${VEROLUNE_GZIP} -9nf "${_dir}/${_plain}"
    DEPENDS "${src}"
    VERBATIM)
endfunction()

_verolune_gzip("${_verolune_gen}/debian-changelog" "${_verolune_gen}/changelog.gz")
_verolune_gzip("${_verolune_pkg}/verolune.6" "${_verolune_gen}/man/verolune.6.gz")
_verolune_gzip("${_verolune_pkg}/verolune.fr.6" "${_verolune_gen}/man-fr/verolune.6.gz")
add_custom_target(verolune_package_docs ALL DEPENDS
  "${_verolune_gen}/changelog.gz"
  "${_verolune_gen}/man/verolune.6.gz"
  "${_verolune_gen}/man-fr/verolune.6.gz")

install(FILES "${_verolune_pkg}/copyright" "${_verolune_gen}/changelog.gz"
        DESTINATION ${_verolune_docdir})
install(FILES "${_verolune_gen}/man/verolune.6.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES "${_verolune_gen}/man-fr/verolune.6.gz"
        DESTINATION ${CMAKE_INSTALL_MANDIR}/fr/man6)
install(FILES "${_verolune_pkg}/verolune.lintian-overrides"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME verolune)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME verolune)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Verolune team")
set(CPACK_PACKAGE_CONTACT "Verolune team <team@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "revealing test in eleven answers / test révélateur en onze réponses")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME verolune)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Verolune team <team@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/verolune")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program draws with these fonts, and speaks French in the toolkit's
# own menus; merged with the dpkg-shlibdeps result.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core, fonts-blankenburg, qt6-translations-l10n")
# Native Wayland sessions (asked for, or with no X server beside them).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Verolune is a light-hearted little game: answer eleven questions and
find out what your answers reveal about you. The program is in French.
.
Verolune est un petit jeu sans prétention : répondez à onze questions
et découvrez ce que vos réponses révèlent de vous.")

include(CPack)
