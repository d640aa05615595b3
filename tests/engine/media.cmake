# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# Drawing: sprites, nine-slice frames, labels, clips, the grid effect, the
# SDL renderer (software back end on SDL's dummy video driver), picture
# decoding and the texture cache.
zafirel_test(engine_media_tests LABEL engine
  SOURCES
    engine/media/SpriteTest.cpp
    engine/media/NineSliceSpriteTest.cpp
    engine/media/LabelTest.cpp
    engine/media/TextureCacheTest.cpp
    engine/media/SdlRendererTest.cpp
    engine/media/GridNodeTest.cpp
    engine/media/ApplicationTest.cpp
    engine/scene/SpriteDrawListTest.cpp
  LIBS SDL2::SDL2 SDL2_image::SDL2_image)
