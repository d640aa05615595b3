# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# The board's effects: the lightning nodes, their pools and walks, the strip
# animations, and the bolts as the software renderer draws them.
zafirel_test(visuals_tests LABEL visuals
  SOURCES
    visuals/StormTest.cpp
    visuals/BaseActionTest.cpp
    visuals/StormDrawTest.cpp
  LIBS SDL2::SDL2)
