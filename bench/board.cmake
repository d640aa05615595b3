# Benchmarks of the board: zafirel_bench(name SOURCES ...)
