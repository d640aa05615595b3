#include "Bundle.h"

#include <map>

#include "App/ResFormat.h"
#include "Pack.h"

namespace assetgen {

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool endsWith(const std::string& s, const char* suffix) {
    const std::string tail(suffix);
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string baseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string containerFor(const std::string& imagePath) {
    // The loading picture and the splash are shown before anything else and
    // ship as plain files; every other picture lives in a container.
    if (imagePath == "common/loadding.png" || imagePath == "menu/splash.jpg") return "";
    if (startsWith(imagePath, "common/") || startsWith(imagePath, "menu/")) return "datar/pk0.dat";
    // The five play backgrounds are large; keep them apart from the small
    // play pictures so that reading those stays cheap.
    if (startsWith(imagePath, "play/") && endsWith(imagePath, ".jpg")) return "datar/pk2.dat";
    if (startsWith(imagePath, "play/")) return "datar/pk1.dat";
    return "datar/pk3.dat";
}

bool bundlePictures(const std::vector<EncodedPicture>& pictures, std::vector<BundleFile>& out,
                    std::string& error) {
    std::map<std::string, std::vector<uint8_t>> containers;
    std::vector<IndexRecord> records;
    for (size_t id = 0; id < pictures.size(); ++id) {
        const EncodedPicture& pic = pictures[id];
        IndexRecord r;
        // A different scramble per record, so that no two names look alike.
        r.scramble = static_cast<uint8_t>((id * 97 + 151) & 0xFF);
        r.type = static_cast<uint8_t>(pic.type);
        r.name = baseName(pic.path);
        if (!pic.path.empty() && !pic.bytes.empty()) {
            const std::string container = containerFor(pic.path);
            if (container.empty()) {
                out.push_back({pic.path, pic.bytes});
            } else {
                std::vector<uint8_t>& bytes = containers[container];
                r.container = container;
                r.offset = static_cast<uint32_t>(bytes.size());
                r.size = static_cast<uint32_t>(pic.bytes.size());
                bytes.insert(bytes.end(), pic.bytes.begin(), pic.bytes.end());
                spoilHeader(bytes.data() + r.offset, r.size, pic.type, static_cast<uint32_t>(id + 1));
            }
        }
        records.push_back(r);
    }
    for (auto& entry : containers) out.push_back({entry.first, std::move(entry.second)});
    std::vector<uint8_t> index;
    if (!packIndex(records, index, error)) return false;
    out.push_back({ResFormat::INDEX_FILE, std::move(index)});
    return true;
}

}  // namespace assetgen
