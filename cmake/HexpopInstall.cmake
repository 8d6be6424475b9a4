# Installing the game, and its Debian package (cpack) of the same tree:
#   games/hexpop, games/hexpop-lab                 the game and its level designer's tool (Debian keeps a
#                                                  game's programs in /usr/games, not /usr/bin)
#   share/hexpop/                                  the resource directory (build/res)
#   share/applications/<app id>.desktop            the launcher entry
#   share/icons/hicolor/<N>x<N>/apps/<app id>.png  the asset builder's emblem (build/icons), and scalable/ as SVG
#   share/metainfo/<app id>.metainfo.xml           what software centres show
#   share/man/man6/hexpop.6.gz, man1/hexpop-lab.1.gz
#   share/doc/hexpop/                              copyright, changelog, the screenshots the metainfo names
# The sources of the desktop files are in dist/.

include(GNUInstallDirs)

# The reverse-DNS name of the project's pages (hexpop.github.io), which the
# desktop names the launcher entry, the metainfo and the icon by.
set(HEXPOP_APP_ID io.github.hexpop.Hexpop)
set(HEXPOP_HOMEPAGE https://hexpop.github.io)
set(HEXPOP_RELEASE_DATE 2026-12-25)  # of PROJECT_VERSION, for the metainfo's release list
set(HEXPOP_MAINTAINER "Hexpop developers <hexpop@hexpop.github.io>" CACHE STRING "The Debian package's maintainer")

set(HEXPOP_INSTALL_GAMESDIR games CACHE PATH "Where the game's programs are installed, under the prefix")

# The program looks for its resources at ../share/hexpop beside itself (after
# --res, HEXPOP_RES and res/ beside itself): the only place it can find the
# installed ones, so the two directories keep that relation.
cmake_path(ABSOLUTE_PATH HEXPOP_INSTALL_GAMESDIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX} OUTPUT_VARIABLE _hexpop_games)
file(RELATIVE_PATH _hexpop_res_from_games ${_hexpop_games} ${CMAKE_INSTALL_FULL_DATADIR}/hexpop)
if(NOT _hexpop_res_from_games STREQUAL "../share/hexpop")
  message(FATAL_ERROR "The game finds its installed resources at ../share/hexpop beside the program: "
                      "HEXPOP_INSTALL_GAMESDIR and CMAKE_INSTALL_DATADIR must be folders of one prefix, "
                      "such as games and share, not ${_hexpop_games} and ${CMAKE_INSTALL_FULL_DATADIR}")
endif()

cmake_path(GET HEXPOP_RES_DIR PARENT_PATH _hexpop_built)  # the builder's icons and composites sit beside the resources
set(_hexpop_dist ${CMAKE_BINARY_DIR}/dist)

install(TARGETS hexpop hexpop-lab RUNTIME DESTINATION ${HEXPOP_INSTALL_GAMESDIR})
install(DIRECTORY ${HEXPOP_RES_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/hexpop)

# The launcher entry starts the program by its whole installed path, which
# the prefix of the install (--prefix, or a package's /usr) gives: the games'
# folder is not on every desktop session's PATH.
install(CODE "set(HEXPOP_APP_ID ${HEXPOP_APP_ID})
  set(HEXPOP_INSTALL_GAMESDIR ${HEXPOP_INSTALL_GAMESDIR})
  set(_hexpop_entry_in ${CMAKE_SOURCE_DIR}/dist/hexpop.desktop.in)
  set(_hexpop_entry_dir ${CMAKE_INSTALL_DATADIR}/applications)")
install(CODE [[
  cmake_path(ABSOLUTE_PATH HEXPOP_INSTALL_GAMESDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" OUTPUT_VARIABLE HEXPOP_EXEC)
  string(APPEND HEXPOP_EXEC /hexpop)
  set(_entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${_hexpop_entry_dir}/${HEXPOP_APP_ID}.desktop")
  message(STATUS "Installing: ${_entry}")
  configure_file("${_hexpop_entry_in}" "${_entry}" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_entry}")
]])

foreach(side 48 64 128 256)  # ARTICON_SIDES (tools/art_icon.h)
  install(FILES ${_hexpop_built}/icons/hexpop-${side}.png RENAME ${HEXPOP_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps)
endforeach()
install(FILES ${_hexpop_built}/icons/hexpop.svg RENAME ${HEXPOP_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The metainfo's screenshots: composites of the asset builder, each name|caption,
# the first the default. Shipped with the documentation; the metainfo names
# them at the project's pages, as software centres fetch them over https.
set(_hexpop_screenshots
    "mainmenu|The main menu"
    "map_screen|The map of the levels"
    "levelstart|A level's start panel with its boosters"
    "play|A level in play")
set(HEXPOP_SCREENSHOTS_XML "")
foreach(shot IN LISTS _hexpop_screenshots)
  string(REPLACE "|" ";" shot "${shot}")
  list(GET shot 0 name)
  list(GET shot 1 caption)
  set(type "")
  if(HEXPOP_SCREENSHOTS_XML STREQUAL "")
    set(type " type=\"default\"")
  endif()
  string(APPEND HEXPOP_SCREENSHOTS_XML
         "    <screenshot${type}>\n"
         "      <caption>${caption}</caption>\n"
         "      <image type=\"source\" width=\"1280\" height=\"720\">${HEXPOP_HOMEPAGE}/screenshots/${name}.png</image>\n"
         "    </screenshot>\n")
  install(FILES ${_hexpop_built}/composites/${name}.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/screenshots)
endforeach()
configure_file(dist/hexpop.metainfo.xml.in ${_hexpop_dist}/${HEXPOP_APP_ID}.metainfo.xml @ONLY)
install(FILES ${_hexpop_dist}/${HEXPOP_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages and the changelog go in compressed, as Debian keeps them
# (gzip -n: no name or time inside, the same bytes on every build).
set(_hexpop_gz "")
foreach(doc dist/hexpop.6 dist/hexpop-lab.1 dist/changelog)
  cmake_path(GET doc FILENAME name)
  add_custom_command(OUTPUT ${_hexpop_dist}/${name}.gz
                     COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/${doc} > ${_hexpop_dist}/${name}.gz
                     DEPENDS ${CMAKE_SOURCE_DIR}/${doc} VERBATIM)
  list(APPEND _hexpop_gz ${_hexpop_dist}/${name}.gz)
endforeach()
add_custom_target(hexpop-dist ALL DEPENDS ${_hexpop_gz})
install(FILES ${_hexpop_dist}/hexpop.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${_hexpop_dist}/hexpop-lab.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES dist/copyright ${_hexpop_dist}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# [SECTION] The Debian package: `cpack --config build/CPackConfig.cmake` (./dev.sh package)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hexpop)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "${HEXPOP_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bubble shooter with 225 levels")
set(CPACK_PACKAGE_DESCRIPTION
    "Hexpop is a bubble shooter: aim the launcher at the board of coloured bubbles\n"
    "and fire: three or more of one colour that touch pop, and what hangs below\n"
    "them falls. The 225 levels lie on a map, with boosters, hearts, coins, gems\n"
    "and a shop (a sandbox: no real money is spent).")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # hexpop_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${HEXPOP_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the SDL2 family, Box2D, libcurl, SQLite... from the programs' libraries
# Loaded by path at run time: DejaVu Sans draws the system-font texts; a
# Chinese font, when one is installed, the Chinese ones.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
