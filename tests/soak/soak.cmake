# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# Seeded games played by a bot, with the board's invariants checked every
# tick. ZAFIREL_LONG=1 plays many more and longer games.
zafirel_test(board_soak_tests LABEL soak TIMEOUT 600
  SOURCES
    soak/BoardSoakTest.cpp
  LIBS play_harness)
