# Sources of engine/input, relative to engine/.
list(APPEND ENGINE_SOURCES
  input/EventDispatcher.cpp
)
