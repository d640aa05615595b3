# Sources and headers of engine/core, relative to engine/.
list(APPEND ENGINE_SOURCES
  core/Ref.cpp
  core/Log.cpp
  core/Clock.cpp
  core/Random.cpp
  core/Scheduler.cpp
  core/Engine.cpp
  core/Utf8.cpp
)
# What the module offers: the headers the game, the desktop shell, the tools
# and the benchmarks can include. It keeps none of its own.
list(APPEND ENGINE_HEADERS
  core/Assert.h
  core/Clock.h
  core/Engine.h
  core/Geometry.h
  core/Log.h
  core/Random.h
  core/Ref.h
  core/Scheduler.h
  core/Utf8.h
)
