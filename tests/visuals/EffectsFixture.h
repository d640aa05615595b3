// What the effect suites start from: the generated resources loaded, a fresh
// texture cache, each test's error lines collected, and the running scene.
#pragma once

#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"
#include "tests/support/ResourcesFixture.h"

namespace test {

class EffectsTest : public ResourcesTest {
protected:
    eng::Scene* scene() { return eng::Engine::instance().runningScene(); }
};

}  // namespace test
