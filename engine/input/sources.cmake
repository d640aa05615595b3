# Sources and headers of engine/input, relative to engine/.
list(APPEND ENGINE_SOURCES
  input/EventDispatcher.cpp
)
# What the module offers: the headers the game, the desktop shell, the tools
# and the benchmarks can include. It keeps none of its own.
list(APPEND ENGINE_HEADERS
  input/EventDispatcher.h
)
