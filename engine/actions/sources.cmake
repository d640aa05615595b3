# Sources and headers of engine/actions, relative to engine/.
list(APPEND ENGINE_SOURCES
  actions/Action.cpp
  actions/ActionManager.cpp
  actions/Fades.cpp
  actions/FrameAnimation.cpp
  actions/Motion.cpp
  actions/Progress.cpp
  actions/RippleAction.cpp
  actions/Sequences.cpp
)
# What the module offers: the headers the game, the desktop shell, the tools
# and the benchmarks can include.
list(APPEND ENGINE_HEADERS
  actions/Action.h
  actions/ActionManager.h
  actions/Fades.h
  actions/FrameAnimation.h
  actions/Motion.h
  actions/Progress.h
  actions/RippleAction.h
  actions/Sequences.h
)
# What it keeps: headers only the engine's sources and its own tests include.
list(APPEND ENGINE_PRIVATE_HEADERS
  actions/ActionSupport.h
)
