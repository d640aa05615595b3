// How the pictures are packed: which container holds each one, which ones
// stay plain files, and the packed-image index that says where they all are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// One picture of the image table, already encoded.
struct EncodedPicture {
    std::string path;  // its path in the image table (empty: the id has no picture)
    int type = 0;      // ResFormat::TYPE_PNG or TYPE_JPEG
    std::vector<uint8_t> bytes;
};

struct BundleFile {
    std::string path;
    std::vector<uint8_t> bytes;
};

// The container for an image path ("datar/pk0.dat" ...), or empty for the
// pictures that ship as plain files at their own path.
std::string containerFor(const std::string& imagePath);

// `pictures[i]` is image id i. Produces the containers (each picture's header
// bytes spoiled), the plain files and the index. False with `error` set
// when a record does not fit the index layout.
bool bundlePictures(const std::vector<EncodedPicture>& pictures, std::vector<BundleFile>& out,
                    std::string& error);

}  // namespace assetgen
