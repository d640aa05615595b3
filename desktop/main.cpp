// Placeholder entry: the application shell replaces it with the real launch.
#include <cstdio>
#include <cstring>

#include "App/Version.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("zafirel %s\n", zafirelVersion());
            return 0;
        }
    }
    eng::logInfo("Zafirel %s: the game is not built yet", zafirelVersion());
    return 0;
}
