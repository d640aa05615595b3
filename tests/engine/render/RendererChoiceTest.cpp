// Which renderer suits the machine: the OpenGL drivers that draw on the CPU,
// the signs of a machine without a GPU, and the command line's names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/RendererChoice.h"
#include "tests/support/Headless.h"

namespace {

// Checks how the engine decides between drawing on the GPU and on the CPU. The decision has two
// halves: one judges a driver by the vendor and renderer strings it reports, the other looks for
// reasons against the GPU using just a video driver name, a device folder and an environment
// variable. The folder is a made-up one under the test's data directory, so the result doesn't
// hang on the devices of the machine running the tests. The last test takes the command line names
// through a round trip and feeds the parser bad ones.
TEST(RendererChoiceTest, SoftwareRasterisersAreKnownByTheirNames) {
    struct Case {
        const char* vendor;
        const char* renderer;
        bool software;
    };
    // No single word settles it: "LLVM" stands in the llvmpipe row (true) and also in the SVGA3D
    // and radeonsi rows (false), and "Mesa" appears on both sides too. Empty strings count as not
    // software.
    const Case cases[] = {
        {"Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"Mesa", "softpipe", true},
        {"Mesa Project", "Software Rasterizer", true},
        {"VMware, Inc.", "SVGA3D; build: RELEASE; LLVM;", false},
        {"Google Inc.", "Google SwiftShader", true},
        {"Microsoft Corporation", "Microsoft Basic Render Driver", true},
        {"Intel", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD", "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"NVIDIA Corporation", "NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eng::isSoftwareRasteriser(c.vendor, c.renderer), c.software)
            << c.vendor << " / " << c.renderer;
}

class NoGpuTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The value is copied before unsetenv, which may invalidate the pointer from getenv.
        // hadEnv_ tells a variable that was unset from one set to an empty string.
        if (const char* v = std::getenv("LIBGL_ALWAYS_SOFTWARE")) saved_ = v, hadEnv_ = true;
        unsetenv("LIBGL_ALWAYS_SOFTWARE");
        dev_ = dataDir() + "dev";
        // Opening a file for writing creates no folders, so touch("dri/...") needs this one to
        // exist.
        std::filesystem::create_directories(dev_ + "/dri");
    }
    void TearDown() override {
        if (hadEnv_)
            setenv("LIBGL_ALWAYS_SOFTWARE", saved_.c_str(), 1);
        else
            unsetenv("LIBGL_ALWAYS_SOFTWARE");
        HeadlessTest::TearDown();
    }
    void touch(const std::string& path) { std::ofstream(dev_ + "/" + path) << ""; }

    std::string dev_, saved_;
    bool hadEnv_ = false;
};

TEST_F(NoGpuTest, AMachineWithoutAGpuIsToldApartBeforeOpenGlStarts) {
    // No device node at all.
    EXPECT_NE(eng::reasonAgainstAccelerated("x11", dev_).find("no GPU device"), std::string::npos);
    // A video driver that has no GPU, whatever the machine has.
    touch("dri/renderD128");
    // The render node is already there, so the reason can come from the driver's name alone.
    EXPECT_NE(eng::reasonAgainstAccelerated("dummy", dev_).find("dummy"), std::string::npos);
    EXPECT_NE(eng::reasonAgainstAccelerated("offscreen", dev_).find("offscreen"), std::string::npos);
    // A render node: only the driver can tell.
    EXPECT_EQ(eng::reasonAgainstAccelerated("x11", dev_), "");
    // Mesa told to draw on the CPU.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    EXPECT_NE(eng::reasonAgainstAccelerated("x11", dev_).find("LIBGL_ALWAYS_SOFTWARE"), std::string::npos);
    // The value counts, not mere presence: "0" leaves the GPU allowed.
    setenv("LIBGL_ALWAYS_SOFTWARE", "0", 1);
    EXPECT_EQ(eng::reasonAgainstAccelerated("x11", dev_), "");
    // The NVIDIA driver's own node, without DRM.
    std::filesystem::remove(dev_ + "/dri/renderD128");
    touch("nvidia0");
    EXPECT_EQ(eng::reasonAgainstAccelerated("wayland", dev_), "");
}

TEST(RendererChoiceTest, TheCommandLineNamesEachChoice) {
    for (eng::RendererChoice c :
         {eng::RendererChoice::Auto, eng::RendererChoice::Accelerated, eng::RendererChoice::Software}) {
        eng::RendererChoice back = eng::RendererChoice::Auto;
        ASSERT_TRUE(eng::parseRendererChoice(eng::rendererChoiceName(c), back));
        EXPECT_EQ(back, c);
    }
    // Starts away from Auto, so a failed parse that fell back to Auto would show. Names match
    // exactly: a capital or a trailing space is enough to be refused.
    eng::RendererChoice untouched = eng::RendererChoice::Software;
    for (const char* bad : {"", "opengl", "Software", "auto "}) {
        EXPECT_FALSE(eng::parseRendererChoice(bad, untouched)) << bad;
        EXPECT_EQ(untouched, eng::RendererChoice::Software);
    }
}

}  // namespace
