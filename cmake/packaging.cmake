# What a distribution's package of the game holds besides the program: the
# documentation (README, licence, Debian-style copyright file, changelog),
# the AppStream metainfo that software centres list, and the Debian package
# that CPack builds from the install (make deb).

set(KWIRL_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/kwirl")
set(KWIRL_CHANGELOG "${CMAKE_CURRENT_BINARY_DIR}/changelog.gz")
add_custom_command(
  OUTPUT "${KWIRL_CHANGELOG}"
  COMMAND "${GZIP}" -9 -n -c "${PROJECT_SOURCE_DIR}/share/debian/changelog" > "${KWIRL_CHANGELOG}"
  DEPENDS "${PROJECT_SOURCE_DIR}/share/debian/changelog"
  COMMENT "Compressing the changelog")
add_custom_target(kwirl_changelog ALL DEPENDS "${KWIRL_CHANGELOG}")
# The README as installed: its links point at no file that is not there.
set(KWIRL_INSTALLED_README "${CMAKE_CURRENT_BINARY_DIR}/README.md")
add_custom_command(
  OUTPUT "${KWIRL_INSTALLED_README}"
  COMMAND ${CMAKE_COMMAND} "-DINPUT=${PROJECT_SOURCE_DIR}/README.md" "-DOUTPUT=${KWIRL_INSTALLED_README}"
          -P "${PROJECT_SOURCE_DIR}/cmake/installed_readme.cmake"
  DEPENDS "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/cmake/installed_readme.cmake"
  COMMENT "Writing the README as installed"
  VERBATIM)
add_custom_target(kwirl_readme ALL DEPENDS "${KWIRL_INSTALLED_README}")
install(FILES "${KWIRL_INSTALLED_README}" share/debian/copyright "${KWIRL_CHANGELOG}" DESTINATION "${KWIRL_DOC_DIR}"
        PERMISSIONS ${KWIRL_FILE_PERMISSIONS})
# The licence's full text; a Debian package leaves it out, its copyright file
# naming /usr/share/common-licenses/GPL-2 instead.
option(KWIRL_INSTALL_LICENSE "Install the licence's full text (LICENSE) beside the README" ON)
if(KWIRL_INSTALL_LICENSE)
  install(FILES LICENSE DESTINATION "${KWIRL_DOC_DIR}" PERMISSIONS ${KWIRL_FILE_PERMISSIONS})
endif()

# The metainfo names the release of this version, dated as its changelog entry.
set(KWIRL_METAINFO "${CMAKE_CURRENT_BINARY_DIR}/io.github.kwirl.kwirl.metainfo.xml")
configure_file(share/metainfo/io.github.kwirl.kwirl.metainfo.xml.in "${KWIRL_METAINFO}" @ONLY)
install(FILES "${KWIRL_METAINFO}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo"
        PERMISSIONS ${KWIRL_FILE_PERMISSIONS})

# The Debian package: cpack -G DEB in the build tree (make deb builds one
# with the games layout under /usr). The install runs with DESTDIR, so that
# the desktop entry names the program by its path on the installed system.
set(CPACK_PACKAGE_NAME kwirl)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The kwirl developers")
set(CPACK_PACKAGE_CONTACT "The kwirl developers <kwirl@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "VELTROSIA Crossword of 1995 for the keyboard")
set(CPACK_PACKAGE_DESCRIPTION
    "The weekly VELTROSIA Crossword of March 20, 1995, as it was played on a PC
screen of 640x480 pixels in 16 colours: a 13x13 grid with 29 clues
across and 29 down, solved from the keyboard. Letters and the cursor cell are
saved when you quit and offered at the next start. kwirl also opens crossword
files (Across Lite .puz, .ipuz, .xd and Crossword Compiler .jpz) and plays them
the same way, from the command line or a file manager. The game opens in an
SDL2 window; it also runs headless from a key script, writing screenshots and
reports, and writes the crossword as an .ipuz or Across Lite .puz file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian's games section holds the packages whose programs are in /usr/games.
if(KWIRL_GAMES_LAYOUT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
else()
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
endif()
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The .jpz reader loads Expat when it reads its first file, so dpkg-shlibdeps
# cannot see it: the package names it, at the version that brought the functions it calls.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libexpat1 (>= 2.0.1)")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "")
# The program holds a table made from the console font at build time, so
# the package names the source package and version of the font it was built
# with (Built-Using), when the font file belongs to an installed package.
find_program(KWIRL_DPKG_QUERY dpkg-query)
set(KWIRL_BUILT_USING "")
if(KWIRL_DPKG_QUERY)
  execute_process(COMMAND "${KWIRL_DPKG_QUERY}" -S "${KWIRL_FONT_FILE}" OUTPUT_VARIABLE font_owner
                  ERROR_QUIET RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(status EQUAL 0 AND font_owner MATCHES "^([^:, ]+)(:[^:, ]+)?: ")
    execute_process(COMMAND "${KWIRL_DPKG_QUERY}" -W "-f=\${source:Package} (= \${source:Version})"
                            "${CMAKE_MATCH_1}"
                    OUTPUT_VARIABLE KWIRL_BUILT_USING ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
endif()
# CPack has no variable of its own for Built-Using: the field follows the
# Source field's line in the control file it writes.
if(KWIRL_BUILT_USING)
  set(CPACK_DEBIAN_PACKAGE_SOURCE "kwirl\nBuilt-Using: ${KWIRL_BUILT_USING}")
endif()
set(CPACK_GENERATOR DEB)
include(CPack)
