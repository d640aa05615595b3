# Sources and headers of engine/actions, relative to engine/.
list(APPEND ENGINE_SOURCES
  actions/Action.cpp
  actions/ActionManager.cpp
  actions/FrameAnimation.cpp
  actions/RippleAction.cpp
)
list(APPEND ENGINE_HEADERS
  actions/Action.h
  actions/ActionManager.h
  actions/FrameAnimation.h
  actions/RippleAction.h
)
