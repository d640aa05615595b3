# Sources of engine/input, relative to engine/.
list(APPEND ENGINE_SOURCES
)
