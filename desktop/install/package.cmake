# The desktop's other way in: a Debian package of the installed tree (see
# install.cmake), made by `cpack -G DEB` in the build folder or by
# `./run.sh --deb`. It installs under /usr, declares the libraries the
# program links (found by dpkg-shlibdeps from the built program), the one it
# opens itself and the tools it starts, and its program is stripped; the resources, the menu
# entry, the icons and the metainfo come along.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zafirel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Zafirel developers")
set(CPACK_PACKAGE_CONTACT "The Zafirel developers <zafirel@games.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "match-three gem game")
# After the summary as the synopsis; cpack indents the lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "An eight by eight board of gems in seven colours: swap two neighbours to
line up three or more of a colour, set off bombs, line gems and colour
gems, in a classic mode and a timed one. Games are saved when you leave
them; the mouse, the keyboard or a game controller play it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl is not linked but opened when the first download starts
# (engine/platform/CurlLibrary.cpp, either build of it), so dpkg-shlibdeps
# cannot see it: it is named here, beside what it finds.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 | libcurl3-gnutls")
# Links open in the browser through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
