# Benchmarks of the application: zafirel_bench(name SOURCES ...)
# The game's start to the menu, headless, from cold caches.
zafirel_bench(app_bench SOURCES app_bench.cpp)
