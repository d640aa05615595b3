# Sources of engine/platform, relative to engine/.
list(APPEND ENGINE_SOURCES
)
