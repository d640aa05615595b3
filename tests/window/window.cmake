# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# Xlib, for the tests that ask an X server of their own what it shows.
find_package(X11 REQUIRED)
# A real X11 window (./test.sh runs ctest under xvfb-run); without a display
# the tests skip and say so.
zafirel_test(window_tests LABEL window
  SOURCES
    window/WindowTest.cpp
    window/PartialRedrawTest.cpp
    window/WindowShapeTest.cpp
  LIBS SDL2::SDL2 SDL2_image::SDL2_image)

# The built game in a real window, driven by the mouse through the X server
# (xdotool), waiting on the game's trace for each state, and looked at
# through the X server (ImageMagick's import); its pictures are kept in
# tests/end-to-end/ of the build tree.
zafirel_test(end_to_end_tests LABEL window TIMEOUT 300
  SOURCES
    window/EndToEndTest.cpp
  LIBS SDL2::SDL2 SDL2_image::SDL2_image X11::X11)
target_include_directories(end_to_end_tests PRIVATE ${RAPIDJSON_INCLUDE_DIRS})
target_compile_definitions(end_to_end_tests PRIVATE
  ZAFIREL_BIN="$<TARGET_FILE:zafirel>"
  ZAFIREL_E2E_SHOTS="${CMAKE_CURRENT_BINARY_DIR}/end-to-end")
add_dependencies(end_to_end_tests zafirel)

# The software and the accelerated renderer through the same scenes, compared
# pixel by pixel; both pictures of each moment are kept in
# renderer-comparison/ of the build tree.
zafirel_test(renderer_comparison_tests LABEL window TIMEOUT 300
  SOURCES
    window/RendererComparisonTest.cpp
  LIBS SDL2::SDL2 SDL2_image::SDL2_image)
target_compile_definitions(renderer_comparison_tests PRIVATE
  ZAFIREL_COMPARISON_SHOTS="${CMAKE_CURRENT_BINARY_DIR}/renderer-comparison")

# The window on X servers of the tests' own, bare and with openbox, looked at
# through Xlib.
zafirel_test(own_desktop_tests LABEL window TIMEOUT 300
  SOURCES
    window/DesktopWindowTest.cpp
  LIBS SDL2::SDL2 X11::X11)
target_compile_definitions(own_desktop_tests PRIVATE ZAFIREL_BIN="$<TARGET_FILE:zafirel>")
add_dependencies(own_desktop_tests zafirel)

# The built game on an X server of the test's own: the server killed under
# the window, and the message box of a second launch.
zafirel_test(own_display_tests LABEL window TIMEOUT 300
  SOURCES
    window/OwnDisplayTest.cpp
  LIBS game_process SDL2::SDL2 X11::X11)
