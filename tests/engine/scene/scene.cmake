# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# The scene graph and what draws in it: nodes, sprites, nine-slice frames,
# labels, the grid effect, particles, and sprites drawn by the node that owns them.
zafirel_test(engine_scene_tests LABEL engine
  SOURCES
    engine/scene/NodeTest.cpp
    engine/scene/SpriteTest.cpp
    engine/scene/NineSliceSpriteTest.cpp
    engine/scene/LabelTest.cpp
    engine/scene/GridNodeTest.cpp
    engine/scene/ParticleSystemTest.cpp
    engine/scene/SpriteDrawListTest.cpp
  LIBS SDL2::SDL2)
