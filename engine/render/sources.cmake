# Sources of engine/render, relative to engine/.
list(APPEND ENGINE_SOURCES
)
