# Sources of engine/actions, relative to engine/.
list(APPEND ENGINE_SOURCES
  actions/Action.cpp
  actions/ActionManager.cpp
  actions/FrameAnimation.cpp
  actions/RippleAction.cpp
)
