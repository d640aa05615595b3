# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# Touch and key delivery to listeners in scene order.
zafirel_test(engine_input_tests LABEL engine
  SOURCES
    engine/input/EventDispatcherTest.cpp)
