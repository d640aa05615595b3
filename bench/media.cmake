# Benchmarks of the engine's drawing: zafirel_bench(name SOURCES ...)
