// A resource folder as a hostile tester leaves it: a FIFO for the index, the
// texts, a font, a sound or a particle file; a container that is /dev/zero,
// named by a link or by an absolute path in the index; a path out of the
// folder; a picture of absurd size. The game starts, logs each one and goes
// on without the picture. And a dialog whose button pictures are damaged can
// still be answered with a touch.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "App/Dialog.h"
#include "App/MySprite.h"
#include "App/Res.h"
#include "App/ResIds.h"
#include "engine/platform/Audio.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Texture.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "tests/app/AppFixture.h"
#include "tests/assets/PackedFiles.h"

namespace {

using assetgen::IndexRecord;

constexpr int ID = 0;  // "common/abc.png"

class HostileResourcesTest : public test::PackedFilesTest {
protected:
    void SetUp() override {
        PackedFilesTest::SetUp();
        writeFile(test::TEXTS_EN, packTexts({"hello"}, 7));
    }
    void TearDown() override {
        // The real tables again for whoever comes next.
        Res::getInstance()->initRes(0);
        PackedFilesTest::TearDown();
    }
    // An index of one record: picture 0 in `container`.
    void indexPointingAt(const std::string& container, uint32_t size = 100) {
        IndexRecord r;
        r.name = "abc";
        r.scramble = 33;
        r.type = ResFormat::TYPE_PNG;
        r.container = container;
        r.size = size;
        writeFile(test::INDEX, packIndex({r}));
    }
    void fifo(const std::string& rel) {
        ::unlink((root_ + rel).c_str());
        ASSERT_EQ(::mkfifo((root_ + rel).c_str(), 0644), 0);
    }
};

TEST_F(HostileResourcesTest, AContainerThatIsNotAFileInsideTheFolderCostsOnlyThePicture) {
    writeFile("outside.dat", png(8, 8));  // beside the resource folder, one level up
    std::rename((root_ + "outside.dat").c_str(), (dataDir() + "outside.dat").c_str());
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* logged;
    };
    const Case cases[] = {
        {"a FIFO", [&] { fifo("datar/pk0.dat"), indexPointingAt("datar/pk0.dat"); }, "a FIFO"},
        {"/dev/zero by a link",
         [&] {
             ::unlink((root_ + "datar/pk0.dat").c_str());
             ::symlink("/dev/zero", (root_ + "datar/pk0.dat").c_str());
             indexPointingAt("datar/pk0.dat");
         },
         "a device"},
        {"/dev/zero named in the index", [&] { indexPointingAt("/dev/zero"); }, "not a path inside"},
        {"a path out of the folder", [&] { indexPointingAt("../outside.dat"); }, "not a path inside"},
        {"a folder", [&] { indexPointingAt("datar"); }, "a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::TextureCache::instance().removeAll();
        c.make();
        Res::getInstance()->initRes(0);
        ASSERT_NE(Res::getInstance()->getRecord(ID), nullptr);
        logs.clear();
        eng::Sprite* sprite = MySprite::create(ID);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getTexture(), nullptr);
        EXPECT_TRUE(logged(c.logged));
        EXPECT_TRUE(logged("the picture is missing"));
    }
}

TEST_F(HostileResourcesTest, FifosInPlaceOfDataFilesNeverBlockTheStart) {
    fifo(test::INDEX);
    fifo(test::TEXTS_EN);
    Res::getInstance()->initRes(0);
    EXPECT_EQ(Res::getInstance()->getRecord(ID), nullptr);
    EXPECT_EQ(Res::getInstance()->getString(0), "");
    EXPECT_TRUE(logged("a FIFO"));

    eng::Files::createDirectory(root_ + "fonts");
    fifo("fonts/arial.ttf");
    EXPECT_NE(eng::Label::create("Score", "fonts/arial.ttf", 30.f), nullptr);

    eng::Files::createDirectory(root_ + "sound");
    fifo("sound/click1.mp3");
    eng::Audio::instance().init(true);
    EXPECT_EQ(eng::Audio::instance().playEffect("sound/click1.mp3", false, 1.f), 0u);

    eng::Files::createDirectory(root_ + "Particles");
    fifo("Particles/SmallSun.plist");
    EXPECT_NE(eng::ParticleSystem::createFromFile("Particles/SmallSun.plist"), nullptr) << "runs on defaults";
}

TEST_F(HostileResourcesTest, APictureOfAbsurdSizeIsRefusedBeforeItIsDecoded) {
    // A real 4 x 4 picture whose header says 8192 x 8192: the 256 MB it
    // claims are never asked for.
    std::vector<uint8_t> bytes = png(4, 4);
    bytes[18] = 0x20, bytes[19] = 0, bytes[22] = 0x20, bytes[23] = 0;
    bytes[16] = bytes[17] = bytes[20] = bytes[21] = 0;
    writeFile("datar/pk0.dat", bytes);
    indexPointingAt("datar/pk0.dat", static_cast<uint32_t>(bytes.size()));
    Res::getInstance()->initRes(0);
    logs.clear();
    EXPECT_EQ(MySprite::getTexttureCacle(ID), nullptr);
    EXPECT_TRUE(logged("8192 x 8192"));
}

// ---- stored values a hostile tester leaves ------------------------------------

class HostileStoredValuesTest : public apptest::AppTest {};

TEST_F(HostileStoredValuesTest, TheLaunchReadsThemWithoutLosingTheHighScores) {
    const std::string path = eng::KeyValueStore::instance().path();
    test::writeText(path,
                    "{\"vmusicapp\": 1e39, \"veffapp\": -1e39, \"countMyshowads\": 2147483647, "
                    "\"mHightScoreBase\": 4200, \"mHightScoreTiming\": [1870]}");
    eng::KeyValueStore::openAt(path);
    app->startApp();
    // No float holds them: the defaults stand.
    EXPECT_EQ(app->musicVolume, 1.f);
    EXPECT_EQ(app->effectVolume, 1.f);
    EXPECT_EQ(app->highScoreClassic, 4200);
    EXPECT_EQ(app->highScoreTiming, 0);
    // A count at its limit stays there (no overflow).
    EXPECT_EQ(app->launchCount, 2147483647);
    step();
    eng::KeyValueStore::openAt(path);  // the next launch
    EXPECT_EQ(eng::KeyValueStore::instance().getInt("mHightScoreBase"), 4200);
    EXPECT_EQ(eng::KeyValueStore::instance().getInt("countMyshowads"), 2147483647);
    EXPECT_EQ(eng::KeyValueStore::instance().getString("mHightScoreTiming"), "");
    const std::string saved = test::readText(path);
    // Kept as it was, but for what the game set itself (the menu stores the
    // music volume it plays at).
    EXPECT_NE(saved.find("\"veffapp\": -1e39"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"vmusicapp\": 1.0"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"mHightScoreTiming\": [1870]"), std::string::npos) << saved;
}

// ---- a dialog with damaged buttons ------------------------------------------

// The real resources, but the container holding the dialog buttons' pictures
// damaged where they lie: a resource folder of links to the real one, with a
// damaged copy of that container.
class DamagedButtonsTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        const std::string real = ZAFIREL_RESOURCES_DIR;
        root_ = dataDir() + "res/";
        eng::Files::createDirectory(root_ + "datar");
        linkAll(real, root_, "datar");
        linkAll(real + "datar/", root_ + "datar/", "");
        for (int id : {ResId::IMG_BUTTON_RESUME_POPUP, ResId::IMG_BUTTON_MENU}) {
            const DataResZip* r = Res::getInstance()->getRecord(id);
            ASSERT_NE(r, nullptr);
            ASSERT_GT(r->size, 64);
            damage(r->path, r->offset + 32, r->size - 32);
        }
        eng::TextureCache::instance().removeAll();
        eng::Files::setResourceRoot(root_);
        Res::getInstance()->initRes(0);
    }
    void TearDown() override {
        eng::TextureCache::instance().removeAll();
        eng::Files::setResourceRoot(ZAFIREL_RESOURCES_DIR);
        Res::getInstance()->initRes(0);
        AppTest::TearDown();
    }
    // Links every entry of `from` into `to`, but `except`.
    static void linkAll(const std::string& from, const std::string& to, const std::string& except) {
        DIR* d = ::opendir(from.c_str());
        ASSERT_NE(d, nullptr);
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == ".." || name == except) continue;
            ::symlink((from + name).c_str(), (to + name).c_str());
        }
        ::closedir(d);
    }
    // Replaces the link `rel` by a copy with `n` bytes from `at` overwritten.
    void damage(const std::string& rel, int64_t at, int64_t n) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(eng::Files::readAll(root_ + rel, bytes));  // the link, or a copy damaged before
        ASSERT_LE(at + n, static_cast<int64_t>(bytes.size()));
        for (int64_t i = at; i < at + n; ++i) bytes[static_cast<size_t>(i)] = 0x5A;
        ::unlink((root_ + rel).c_str());
        std::ofstream(root_ + rel, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string root_;
};

TEST_F(DamagedButtonsTest, AFixedDialogWithDamagedButtonsIsStillAnsweredByATouch) {
    const eng::Vec2 box(22.f, 281.f);  // the box's origin on the screen
    struct Case {
        const char* name;
        eng::Vec2 at;
        int positive, negative;
    };
    const Case cases[] = {
        {"the positive button", box + eng::Vec2(200.f, 175.f), 1, 0},
        {"the negative button", box + eng::Vec2(476.f, 175.f), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::RefPtr<apptest::ProbeScreen> s = pushProbe();
        int positive = 0, negative = 0;
        Dialog* d = Dialog::create(
            "Watch video to continue", "Watch", [&](eng::Ref*) { ++positive; }, "Close",
            [&](eng::Ref*) { ++negative; });
        // Like the continue offer: no way out but its buttons.
        d->setCancelAble(false);
        d->show();
        for (eng::Node* n : d->getButtonMenu()->getChildren()) {
            auto* b = dynamic_cast<eng::ImageButton*>(n);
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(b->hasPlainFace());
            EXPECT_GT(b->getContentSize().width, 0.f);
        }
        EXPECT_TRUE(logged("the picture is missing") || logged("not a picture"));
        releaseKey(eng::KEY_BACK);
        tap(eng::Vec2(10.f, 100.f));
        ASSERT_FALSE(app->dialogs().empty()) << "neither the back key nor a tap beside it closes it";
        tap(c.at);
        EXPECT_TRUE(app->dialogs().empty());
        EXPECT_EQ(positive, c.positive);
        EXPECT_EQ(negative, c.negative);
        app->finishCurrentScreen();
        finishSlides();
    }
}

}  // namespace
