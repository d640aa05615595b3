# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# The SDL renderer (software back end on SDL's dummy video driver), what
# changed between frames, and which renderer suits the machine.
zafirel_test(engine_render_tests LABEL engine
  SOURCES
    engine/render/SdlRendererTest.cpp
    engine/render/SoftwareQuadsTest.cpp
    engine/render/FrameDiffTest.cpp
    engine/render/RendererChoiceTest.cpp
  LIBS SDL2::SDL2 SDL2_image::SDL2_image)
