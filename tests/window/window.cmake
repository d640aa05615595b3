# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# A real X11 window (./test.sh runs ctest under xvfb-run); without a display
# the tests skip and say so.
zafirel_test(window_tests LABEL window
  SOURCES
    window/WindowTest.cpp
    window/PartialRedrawTest.cpp
    window/WindowShapeTest.cpp
  LIBS SDL2::SDL2 SDL2_image::SDL2_image)
