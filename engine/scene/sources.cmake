# Sources of engine/scene, relative to engine/.
list(APPEND ENGINE_SOURCES
  scene/ParticleSystem.cpp
  scene/ParticlePlist.cpp
  scene/Node.cpp
  scene/Scene.cpp
  scene/Layer.cpp
)
