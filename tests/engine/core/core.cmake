# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# The engine core: the frame loop, the scheduler and the misuse check.
zafirel_test(engine_core_tests LABEL engine
  SOURCES
    engine/core/SchedulerTest.cpp
    engine/core/EngineTest.cpp
    engine/core/AssertTest.cpp)
