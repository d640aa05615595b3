# Sources and headers of engine/render, relative to engine/.
list(APPEND ENGINE_SOURCES
  render/Texture.cpp
  render/NullRenderer.cpp
  render/Renderer.cpp
  render/SdlRenderer.cpp
  render/SdlRendererFrame.cpp
  render/SdlRendererCopies.cpp
  render/SoftwareQuads.cpp
  render/FrameDiff.cpp
  render/RendererChoice.cpp
)
# What the module offers: the headers the game, the desktop shell, the tools
# and the benchmarks can include.
list(APPEND ENGINE_HEADERS
  render/FrameDiff.h
  render/NullRenderer.h
  render/Renderer.h
  render/RendererChoice.h
  render/SdlRenderer.h
  render/Texture.h
)
# What it keeps: headers only the engine's sources and its own tests include.
list(APPEND ENGINE_PRIVATE_HEADERS
  render/SdlRendererParts.h
  render/SoftwareQuads.h
)
