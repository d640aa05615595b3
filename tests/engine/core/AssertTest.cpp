// Misuse checks: ENG_ASSERT stops the process with its message in every
// build, and the engine's own contracts stop on misuse instead of carrying on.
#include <gtest/gtest.h>

#include <cassert>
#include <functional>

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Node.h"
#include "tests/support/Headless.h"

#ifdef NDEBUG
#error "built with NDEBUG: the libraries' own checks would be compiled out"
#endif

namespace {

// Checks that misuse ends the process: first the assertion macros on their own, then a table of
// bad calls into nodes and the scheduler. A Misuse row pairs a call with the text it must die
// with, and one parameterized test runs each row in a child process, so the test program itself
// survives. Two of the plain tests share this counter.
int evaluations = 0;
bool countedTrue() {
    ++evaluations;
    return true;
}

TEST(AssertDeathTest, AFailedCheckPrintsItsMessageConditionAndPlaceThenAborts) {
    // The threadsafe style starts the test program afresh for the child instead of going on from a
    // bare fork, which matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int cells = 9;
    // The message must quote the condition as written, "cells < 8", not the value 9. The pattern
    // is a regular expression, hence the escaped brackets, and ".*" absorbs the directory.
    EXPECT_DEATH(ENG_ASSERT(cells < 8, "a board has eight columns"),
                 "assertion failed: a board has eight columns \\(cells < 8\\) at .*AssertTest\\.cpp:[0-9]+");
}

TEST(AssertDeathTest, APassingCheckEvaluatesItsConditionOnceAndGoesOn) {
    evaluations = 0;
    ENG_ASSERT(countedTrue(), "never fails");
    EXPECT_EQ(evaluations, 1);
}

TEST(AssertDeathTest, TheStandardAssertIsOnToo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The counter is 0 or 1 whatever ran before, so this condition is false in any test order.
    EXPECT_DEATH(assert(evaluations < 0), "evaluations < 0");
}

// Calls that break the engine's contracts stop the game where they happen,
// instead of being logged and skipped.
struct Misuse {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* what;
    std::function<void()> call;
    // Matched as a regular expression against what the dying process prints.
    const char* message;
};

class EngineMisuseTest : public test::HeadlessTest, public ::testing::WithParamInterface<Misuse> {};

TEST_P(EngineMisuseTest, Aborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(GetParam().call(), GetParam().message);
}

eng::Node* node() { return eng::Node::create(); }

INSTANTIATE_TEST_SUITE_P(
    Contracts, EngineMisuseTest,
    ::testing::Values(Misuse{"NullChild", [] { node()->addChild(nullptr); }, "addChild: null child"},
                      Misuse{"OwnChild",
                             [] {
                                 eng::Node* n = node();
                                 n->addChild(n, 0, 0);
                             },
                             "a node cannot be its own child"},
                      Misuse{"Cycle",
                             [] {
                                 eng::Node* a = node();
                                 eng::Node* b = node();
                                 a->addChild(b);
                                 // The first addChild is legal; only this one would close the loop
                                 // a, b, a.
                                 b->addChild(a);
                             },
                             "the child is an ancestor"},
                      Misuse{"NullAction", [] { node()->runAction(nullptr); }, "runAction: null action"},
                      Misuse{"ScheduleWithoutFunction",
                             [] {
                                 // Target, key and interval are given, so only the missing
                                 // function can trip the check.
                                 eng::Engine::instance().scheduler().schedule(node(), "tick", 0.02f, nullptr);
                             },
                             "schedule needs a target and a function"}),
    [](const ::testing::TestParamInfo<Misuse>& p) { return std::string(p.param.what); });

}  // namespace
