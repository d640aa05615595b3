# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# The engine core: frame loop, scheduler, scene graph, actions, input, the
# settings store and files.
zafirel_test(engine_core_tests LABEL engine
  SOURCES
    engine/core/ActionTest.cpp
    engine/core/SchedulerTest.cpp
    engine/core/NodeTest.cpp
    engine/core/EventDispatcherTest.cpp
    engine/core/EngineTest.cpp
    engine/core/KeyValueStoreTest.cpp)
