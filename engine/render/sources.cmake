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
list(APPEND ENGINE_HEADERS
  render/FrameDiff.h
  render/NullRenderer.h
  render/Renderer.h
  render/RendererChoice.h
  render/SdlRenderer.h
  render/SdlRendererParts.h
  render/SoftwareQuads.h
  render/Texture.h
)
