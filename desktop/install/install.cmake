# `cmake --install build --prefix P` puts the game where a desktop finds it:
#   P/bin/zafirel
#   P/share/zafirel/Resources/                 the generated assets
#   P/share/applications/<id>.desktop          the menu entry
#   P/share/icons/hicolor/NxN/apps/<id>.png    the launcher icon
#   P/share/metainfo/<id>.metainfo.xml         what software centres show
# The program finds its resources from its own place (see
# desktop/InstallPaths.h), so the tree may be moved as a whole.
include(GNUInstallDirs)

install(TARGETS zafirel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${ZAFIREL_RESOURCES_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zafirel/Resources
        PATTERN "*.part*" EXCLUDE)
install(DIRECTORY ${ZAFIREL_ICONS_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
        PATTERN "*.part*" EXCLUDE)

configure_file(${CMAKE_CURRENT_SOURCE_DIR}/install/zafirel.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/${ZAFIREL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${ZAFIREL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The menu entry names the program by its installed path, which is known only
# when the install runs (`--prefix` may differ from the configured prefix), so
# it is written then.
install(CODE "
  set(ZAFIREL_APP_ID \"${ZAFIREL_APP_ID}\")
  set(ZAFIREL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(ZAFIREL_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(ZAFIREL_DESKTOP_IN \"${CMAKE_CURRENT_SOURCE_DIR}/install/zafirel.desktop.in\")
  include(\"${CMAKE_CURRENT_SOURCE_DIR}/install/WriteDesktopEntry.cmake\")
")
