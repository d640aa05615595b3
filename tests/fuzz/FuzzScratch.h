// A folder of its own for a fuzz target that must hand its input to code that
// reads files (a resource folder, a data folder): in memory where there is a
// tmpfs, made once per process and removed at its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

class Scratch {
public:
    // `tag` names the folder (/dev/shm/zafirel-fuzz-<tag>-XXXXXX).
    explicit Scratch(const char* tag);
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // The folder, ending in '/'.
    const std::string& dir() const { return dir_; }
    // Writes `name` (a path inside the folder; its folders are made) anew.
    void write(const std::string& name, const void* data, size_t size) const;
    void write(const std::string& name, const std::string& text) const {
        write(name, text.data(), text.size());
    }
    // Empties the folder.
    void clear() const;

private:
    std::string dir_;
};

}  // namespace fuzz
