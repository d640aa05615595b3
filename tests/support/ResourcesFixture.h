// The headless engine with the generated resources loaded, a fresh texture
// cache and the error lines of each test collected.
#pragma once

#include <string>
#include <vector>

#include "App/Res.h"
#include "engine/core/Log.h"
#include "engine/platform/TextureCache.h"
#include "tests/support/Headless.h"

namespace test {

class ResourcesTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        eng::TextureCache::instance().removeAll();
        eng::setLogSink([this](eng::LogLevel level, const std::string& line) {
            if (level == eng::LogLevel::Error) errors.push_back(line);
        });
        Res::getInstance()->initRes(0);
    }
    void TearDown() override {
        eng::setLogSink({});
        eng::TextureCache::instance().removeAll();
        HeadlessTest::TearDown();
    }

    std::vector<std::string> errors;
};

}  // namespace test
