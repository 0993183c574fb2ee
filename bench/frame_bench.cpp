// One frame of a busy screen: 2,000 nodes, 200 running actions and 50 repeating timers.

#include <benchmark/benchmark.h>

#include "platform/actions.h"
#include "platform/director.h"
#include "platform/frame_pump.h"
#include "platform/scene.h"

using namespace engine;

namespace {

// The counts multiply out to 40 × 50 = 2,000 nodes. The two "every nth" values are tested against
// one running index from 0 to 1999, and 40 is a multiple of 10, so each of the 50 nodes with a
// timer is also one of the 200 that move. Changing a value here means correcting the totals in the
// comments beside it.
constexpr int kPanels = 40;
constexpr int kNodesPerPanel = 50;  // 2,000 nodes under the panels
constexpr int kEveryNthActs = 10;   // 200 of them move
constexpr int kEveryNthTicks = 40;  // 50 of them have a timer

// The timers keep a reference to ticks, so the caller's counter must outlive the scene and
// whatever can still run its timers.
ScenePtr buildScene(int& ticks) {
    auto scene = Scene::create();
    int index = 0;
    for (int p = 0; p < kPanels; ++p) {
        auto panel = Node::create();
        scene->addChild(panel, p % 3, p);
        // index isn't reset per panel, so the modulo tests below spread over the whole scene:
        // panel 0 holds indices 0 to 49 and gets timers at 0 and 40, panel 1 gets its only one at
        // 80.
        for (int n = 0; n < kNodesPerPanel; ++n, ++index) {
            auto node = Node::create();
            node->setPosition(static_cast<float>(n * 10), static_cast<float>(p * 20));
            panel->addChild(node, n % 5, n);
            if (index % kEveryNthActs == 0) {
                // The two moves cancel out, 30 right and then 30 back, so a node stays near its
                // place however many frames the benchmark runs.
                node->runAction(RepeatForever::create(Sequence::create(
                    {MoveBy::create(0.5f, Vec2(30, 0)), MoveBy::create(0.5f, Vec2(-30, 0))})));
            }
            if (index % kEveryNthTicks == 0) {
                node->schedule([&ticks](float) { ++ticks; }, 0.05f, "tick");
            }
        }
    }
    return scene;
}

void BM_MainLoopStep(benchmark::State& state) {
    FramePump::reset();
    Director* director = Director::getInstance();
    int ticks = 0;
    ScenePtr scene = buildScene(ticks);
    director->runWithScene(scene);
    director->mainLoopStep();  // applies the scene
    for (auto _ : state) {
        director->mainLoopStep();
    }
    // Read while the scene is still running, before the teardown below.
    state.counters["actions"] = static_cast<double>(director->getActionManager().totalRunningActions());
    state.counters["timers"] = static_cast<double>(director->getScheduler().timerCount());
    state.counters["ticks"] = ticks;
    scene.reset();
    Director::destroyInstance();
    FramePump::reset();
}

// A screen change: the frame that ends one such scene and starts the next (built beforehand).
void BM_ReplaceScene(benchmark::State& state) {
    FramePump::reset();
    Director* director = Director::getInstance();
    int ticks = 0;
    director->runWithScene(buildScene(ticks));
    // Brings the first scene up untimed, so even the first timed pass has a running scene to end.
    director->mainLoopStep();
    for (auto _ : state) {
        // Building 2,000 nodes is kept off the clock. The handle dies with each pass, so the
        // benchmark itself no longer holds the scene that the next pass replaces.
        state.PauseTiming();
        ScenePtr next = buildScene(ticks);
        state.ResumeTiming();
        director->replaceScene(next);
        director->mainLoopStep();
    }
    // Goes before ticks leaves scope, since the timers of every scene built here refer to that one
    // counter.
    Director::destroyInstance();
    FramePump::reset();
}

}  // namespace

BENCHMARK(BM_MainLoopStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplaceScene)->Unit(benchmark::kMicrosecond);
