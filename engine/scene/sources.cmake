# Sources of engine/scene, relative to engine/.
list(APPEND ENGINE_SOURCES
)
