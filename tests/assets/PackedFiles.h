// A resource folder of its own for tests of the packed data files: the test
// writes texts, an index and containers with the asset tool's packer, points
// the resource root at them and reads them back through Res and MySprite.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "App/Res.h"
#include "App/ResFormat.h"
#include "Encode.h"
#include "Pack.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/TextureCache.h"
#include "tests/support/Headless.h"

namespace test {

constexpr const char* TEXTS_EN = "datar/dats126723.dat";
constexpr const char* TEXTS_VN = "datar/datsvn126723.dat";
constexpr const char* INDEX = "datar/dat1534689.dat";

class PackedFilesTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        root_ = dataDir() + "res/";
        eng::Files::createDirectory(root_ + "datar");
        eng::Files::setResourceRoot(root_);
        eng::TextureCache::instance().removeAll();
        eng::setLogSink([this](eng::LogLevel level, const std::string& line) {
            if (level != eng::LogLevel::Debug) logs.push_back(line);
        });
    }

    void TearDown() override {
        eng::setLogSink({});
        eng::TextureCache::instance().removeAll();
        // Leave the real tables behind for whoever runs next.
        eng::Files::setResourceRoot(ZAFIREL_RESOURCES_DIR);
        HeadlessTest::TearDown();
    }

    void writeFile(const std::string& rel, const std::vector<uint8_t>& bytes) {
        const std::string full = root_ + rel;
        const size_t slash = full.rfind('/');
        eng::Files::createDirectory(full.substr(0, slash));
        std::ofstream(full, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<uint8_t> packTexts(const std::vector<std::string>& texts, uint8_t scramble) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_TRUE(assetgen::packTexts(texts, scramble, out, error)) << error;
        return out;
    }

    std::vector<uint8_t> packIndex(const std::vector<assetgen::IndexRecord>& records) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_TRUE(assetgen::packIndex(records, out, error)) << error;
        return out;
    }

    // A small opaque picture with a pattern, so a decode of the wrong bytes
    // cannot pass for it.
    static std::vector<uint8_t> pattern(int w, int h) {
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = static_cast<uint8_t>(x * 255 / w);
                p[1] = static_cast<uint8_t>(y * 255 / h);
                p[2] = static_cast<uint8_t>((x + y) % 2 ? 200 : 40);
                p[3] = 255;
            }
        return rgba;
    }

    static std::vector<uint8_t> png(int w, int h) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_TRUE(assetgen::encodePng(pattern(w, h).data(), w, h, out, error)) << error;
        return out;
    }

    static std::vector<uint8_t> jpeg(int w, int h) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_TRUE(assetgen::encodeJpeg(pattern(w, h).data(), w, h, 90, out, error)) << error;
        return out;
    }

    bool logged(const std::string& part) const {
        for (const std::string& line : logs)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::string root_;
    std::vector<std::string> logs;
};

}  // namespace test
