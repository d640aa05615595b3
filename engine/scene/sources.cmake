# Sources of engine/scene, relative to engine/.
list(APPEND ENGINE_SOURCES
  scene/Node.cpp
  scene/Scene.cpp
  scene/Layer.cpp
)
