# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# The play-screen harness is shared with the play and soak suites.
add_library(play_harness STATIC support/PlayHarness.cpp)
target_link_libraries(play_harness PUBLIC test_support)
zafirel_warnings(play_harness)

# The board: model, deal, matching, clears and specials, gravity, moves.
zafirel_test(board_tests LABEL board
  SOURCES
    board/BoardModelTest.cpp
    board/MatchTest.cpp
    board/SwapTest.cpp
    board/ClearTest.cpp
    board/GravityTest.cpp
    board/HintTest.cpp
  LIBS play_harness)
