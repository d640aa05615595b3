// Writing the generated files. Each file is written beside its final name
// and renamed over it, so a run that is stopped half-way never leaves a
// half-written file under a real name; the build only records the assets as
// made once the whole run has succeeded, so an interrupted run is redone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

class Output {
public:
    explicit Output(std::string root);
    // `relPath` below the root, parent folders made as needed. False (with
    // error() set) when the file cannot be written.
    bool write(const std::string& relPath, const std::vector<uint8_t>& bytes);
    bool write(const std::string& relPath, const std::string& text);

    // Deletes temporary files a stopped earlier run left behind.
    void removeLeftovers();

    const std::string& error() const { return error_; }
    int files() const { return files_; }
    uint64_t bytes() const { return bytes_; }

private:
    std::string root_;
    std::string error_;
    int files_ = 0;
    uint64_t bytes_ = 0;
};

// Reads a whole file; false when it cannot be read.
bool readFile(const std::string& path, std::vector<uint8_t>& out);

}  // namespace assetgen
