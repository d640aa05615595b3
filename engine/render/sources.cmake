# Sources of engine/render, relative to engine/.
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
