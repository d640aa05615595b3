# Benchmarks of the board's effects: zafirel_bench(name SOURCES ...)
# A frame of the play screen during a line gem's show and a colour strike,
# on the software renderer (--accelerated: SDL's accelerated one on X;
# --shot FILE: that frame as a PNG).
zafirel_bench(effects_bench SOURCES effects_bench.cpp LIBS SDL2::SDL2)
