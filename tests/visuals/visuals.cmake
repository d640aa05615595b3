# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# The board's effects: the lightning nodes, their pools and walks, the strip
# animations, the bolts as the software renderer draws them, and the
# picture of the hint arrow.
zafirel_test(visuals_tests LABEL visuals
  SOURCES
    visuals/StormTest.cpp
    visuals/BaseActionTest.cpp
    visuals/StormDrawTest.cpp
    visuals/HintArrowTest.cpp
  LIBS SDL2::SDL2 assetgen_pictures)

# The same effects on the play screen: the four board shows, and what
# clearing looks like.
zafirel_test(visuals_play_tests LABEL visuals
  SOURCES
    visuals/BoardShowsTest.cpp
    visuals/ClearingLooksTest.cpp
    visuals/NoPileUpTest.cpp
  LIBS play_harness)
