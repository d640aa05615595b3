# Sources of engine/actions, relative to engine/.
list(APPEND ENGINE_SOURCES
)
