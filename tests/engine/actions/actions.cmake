# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# Timed actions, sequences and frame animations.
zafirel_test(engine_actions_tests LABEL engine
  SOURCES
    engine/actions/ActionTest.cpp)
