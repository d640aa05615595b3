# Sources of engine/core, relative to engine/.
list(APPEND ENGINE_SOURCES
  core/Ref.cpp
  core/Log.cpp
  core/Clock.cpp
  core/Random.cpp
  core/Scheduler.cpp
  core/Engine.cpp
  core/Utf8.cpp
)
