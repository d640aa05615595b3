// Where resources are read from and where the game may write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Files {
public:
    // Resource root (default: "Resources/" beside the executable, else ./Resources/).
    static void setResourceRoot(const std::string& dir);
    static const std::string& resourceRoot();
    // Resource path -> full path: absolute paths stay, others are joined to the root.
    static std::string fullPath(const std::string& path);

    // The writable folder, ending in '/', created on demand: by default
    // $XDG_DATA_HOME/<folder>/, else ~/.local/share/<folder>/, with the
    // folder of setAppName.
    static void setWritablePath(const std::string& dir);
    static const std::string& writablePath();

    // Reads a whole file (resource-relative or absolute); false when missing or unreadable.
    static bool readAll(const std::string& path, std::vector<uint8_t>& out);
    static bool exists(const std::string& path);
    // Creates the directory and its parents; true when it exists afterwards.
    static bool createDirectory(const std::string& dir);
    // Counts readAll calls, so tests can prove a file is read once.
    static uint64_t readCount();
};

// The device language code ("en" unless the environment's LANG says otherwise).
std::string deviceLanguageCode();

}  // namespace eng
