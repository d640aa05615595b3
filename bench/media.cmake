# Benchmarks of the engine's drawing: zafirel_bench(name SOURCES ...)
zafirel_bench(media_bench SOURCES media_bench.cpp LIBS SDL2::SDL2)

# A small program that opens the real window and draws a sprite, labels, a
# nine-slice frame and a clip; --screenshot FILE writes a frame as PNG.
# bench/idle_cpu.sh measures its idle cost.
add_executable(render_demo render_demo.cpp)
target_link_libraries(render_demo PRIVATE engine)
zafirel_warnings(render_demo)
