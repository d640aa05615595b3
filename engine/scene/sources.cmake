# Sources of engine/scene, relative to engine/.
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
