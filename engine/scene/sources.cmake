# Sources and headers of engine/scene, relative to engine/.
list(APPEND ENGINE_SOURCES
  scene/ParticleSystem.cpp
  scene/ParticlePlist.cpp
  scene/Node.cpp
  scene/Scene.cpp
  scene/Layer.cpp
  scene/Sprite.cpp
  scene/SpriteFrame.cpp
  scene/NineSliceSprite.cpp
  scene/ShapeNode.cpp
  scene/ClipNode.cpp
  scene/ColorLayer.cpp
  scene/Label.cpp
  scene/GridNode.cpp
  scene/SpriteDrawList.cpp
)
# What the module offers: the headers the game, the desktop shell, the tools
# and the benchmarks can include. It keeps none of its own.
list(APPEND ENGINE_HEADERS
  scene/ClipNode.h
  scene/ColorLayer.h
  scene/GridNode.h
  scene/Label.h
  scene/Layer.h
  scene/NineSliceSprite.h
  scene/Node.h
  scene/ParticlePlist.h
  scene/ParticleSystem.h
  scene/Scene.h
  scene/ShapeNode.h
  scene/Sprite.h
  scene/SpriteDrawList.h
  scene/SpriteFrame.h
)
