# Sources and headers of engine/input, relative to engine/.
list(APPEND ENGINE_SOURCES
  input/EventDispatcher.cpp
)
list(APPEND ENGINE_HEADERS
  input/EventDispatcher.h
)
