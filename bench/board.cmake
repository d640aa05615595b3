# Benchmarks of the board: zafirel_bench(name SOURCES ...)
# The move search, the cascade scan and a whole busy tick, headless.
zafirel_bench(board_bench SOURCES board_bench.cpp)
