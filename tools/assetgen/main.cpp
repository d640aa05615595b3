// Placeholder: the assets issue fills this in.
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

int main(int argc, char** argv) {
    std::string out = "Resources";
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    mkdir(out.c_str(), 0755);
    return 0;
}
