/*
 * Tests THiTimer in its two modes: thread mode, where a worker waits out each period and either
 * hands the tick over to the pumping thread or, with Synchronize off, runs it itself, and message
 * mode, where a multimedia timer sends WM_TIMER to the timer's window. Fake multimedia timers and
 * a call recorder turn timeBeginPeriod, timeEndPeriod and timeSetEvent into text, so tests can
 * count raises and releases of the resolution. PumpUntil delivers handed-over ticks, while
 * WaitWithoutPumping lets only worker-run ticks happen. Tests that look at queued ticks call
 * CheckSynchronize first, so calls left by earlier tests cannot count.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "framework/Exceptions.h"
#include "framework/FormReader.h"
#include "timers/HiTimer.h"
#include "tests/timers/TimerTestSupport.h"

namespace lumek::test {
namespace {

// Each wait ends as soon as its condition holds, so only a failing test waits this long.
constexpr DWORD kPatience = 5000;  // a generous bound on any wait for a tick

// Counts ticks and remembers which thread each ran on.
struct Ticks {
  // Atomic because, with Synchronize off, the handler runs on a worker while the test reads the
  // count.
  std::atomic<int> count{0};
  std::mutex lock;
  // Thread ids in tick order; read only under `lock`, as LastThread and the restart test do.
  std::vector<DWORD> threads;
  // The handler captures `this`, so a Ticks must outlive every timer that was given its handler.
  TNotifyEvent Handler() {
    return [this](TObject*) {
      {
        std::lock_guard<std::mutex> guard(lock);
        threads.push_back(::GetCurrentThreadId());
      }
      ++count;
    };
  }
  // Gives 0 while no tick has run yet.
  DWORD LastThread() {
    std::lock_guard<std::mutex> guard(lock);
    return threads.empty() ? 0 : threads.back();
  }
};

// Rows trace ClampPeriod against caps 5..4000: 0 and 4 rise to 5, 4001 and 0xFFFFFFFF fall to
// 4000, and 5, 20 and 4000 pass unchanged. A failed query takes the fallback 1..1000000 whatever
// the struct holds.
TEST(HiTimerRules, CapabilityQueryAndClamping) {
  TimerCaps reported = TimerCapsFromQuery(TIMERR_NOERROR, TIMECAPS{5, 4000});
  EXPECT_EQ(reported.minPeriod, 5u);
  EXPECT_EQ(reported.maxPeriod, 4000u);
  TimerCaps fallback = TimerCapsFromQuery(TIMERR_NOCANDO, TIMECAPS{5, 4000});
  EXPECT_EQ(fallback.minPeriod, 1u);
  EXPECT_EQ(fallback.maxPeriod, 1000000u);
  const std::pair<uint32_t, uint32_t> rows[] = {{0, 5}, {4, 5}, {5, 5}, {20, 20}, {4000, 4000}, {4001, 4000},
                                                {0xFFFFFFFF, 4000}};
  for (const auto& [requested, expected] : rows) {
    SCOPED_TRACE(requested);
    EXPECT_EQ(ClampPeriod(requested, reported), expected);
  }
}

// A timer raises the system timer resolution only while it ticks at 50 ms or
// faster, and releases each raise when it slows, rests, stops or goes. A
// finest period of 7 ms that no other timer uses keeps the calls of workers
// left over from earlier tests out of the count.
TEST(HiTimer, ResolutionIsRaisedOnlyWhileTickingFastAndEveryRaiseIsReleased) {
  // The fake keeps the multimedia calls recorded and off the real system for the whole test.
  FakeMultimediaTimers fake;
  Platform().timeGetDevCaps = [](LPTIMECAPS caps, UINT) -> MMRESULT {
    *caps = TIMECAPS{7, 1000000};
    return TIMERR_NOERROR;
  };
  // Raises minus releases at period 7: a release without its raise would go below the row's value,
  // and a second raise would go above it.
  auto held = [&] {
    return static_cast<int>(fake.Recorder().CallsStartingWith("timeBeginPeriod(7)").size()) -
           static_cast<int>(fake.Recorder().CallsStartingWith("timeEndPeriod(7)").size());
  };
  // Never enabled, so the first row expects nothing held.
  THiTimer idle(nullptr, 20);
  idle.SetOnTimer([](TObject*) {});
  THiTimer thread(nullptr, 20);
  thread.SetOnTimer([](TObject*) {});
  // 50 ms is the slowest interval that still counts as fast, so this timer sits on the boundary.
  THiTimer message(nullptr, 50);
  message.SetUseThread(false);
  message.SetOnTimer([](TObject*) {});
  // Held by a unique_ptr so that one row can destroy it in the middle of the table.
  auto doomed = std::make_unique<THiTimer>(nullptr, 20);
  doomed->SetOnTimer([](TObject*) {});
  struct Row {
    const char* name;
    std::function<void()> change;
    int held;
  };
  // Rows run in order and each expects the total hold after its change; every row leaves at most
  // one timer fast and running, so the count only moves between 0 and 1.
  const Row rows[] = {
      {"a timer never enabled holds nothing", [] {}, 0},
      {"thread mode at 20 ms raises it", [&] { thread.SetEnabled(true); }, 1},
      {"a worker at a slower pace lets it go", [&] { thread.SetSlowerPace(500); }, 0},
      {"a wake raises it again", [&] { thread.Wake(); }, 1},
      {"51 ms lets it go", [&] { thread.SetInterval(51); }, 0},
      {"50 ms raises it", [&] { thread.SetInterval(50); }, 1},
      {"disabled lets it go", [&] { thread.SetEnabled(false); }, 0},
      {"message mode at 50 ms raises it", [&] { message.SetEnabled(true); }, 1},
      {"message mode at 51 ms lets it go", [&] { message.SetInterval(51); }, 0},
      {"message mode back at 50 ms", [&] { message.SetInterval(50); }, 1},
      {"message mode disabled", [&] { message.SetEnabled(false); }, 0},
      {"a fast timer", [&] { doomed->SetEnabled(true); }, 1},
      {"destroyed lets it go", [&] { doomed.reset(); }, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.change();
    // The worker changes its hold as it begins its next wait, after a handed-over tick.
    EXPECT_TRUE(PumpUntil([&] { return held() == row.held; }, kPatience)) << "held " << held();
    // Keeps pumping after the count matches, so a late extra raise or release still shows.
    PumpFor(60);
    EXPECT_EQ(held(), row.held) << "a release without its raise, or a raise again";
  }
}

// With timeGetDevCaps failing, the timer takes the fallback caps 1..1000000, ticks at 5 ms, and
// raises the resolution at the fallback minimum of 1.
TEST(HiTimer, FailedCapabilityQueryStillGivesAWorkingTimer) {
  // Multimedia() records the period calls without forwarding them.
  CallRecorder recorder;
  recorder.Multimedia();
  Platform().timeGetDevCaps = [](LPTIMECAPS, UINT) -> MMRESULT { return TIMERR_NOCANDO; };
  Ticks ticks;
  {
    THiTimer timer(nullptr, 5);
    EXPECT_EQ(timer.MinPeriod(), 1u);
    EXPECT_EQ(timer.MaxPeriod(), 1000000u);
    timer.SetOnTimer(ticks.Handler());
    timer.SetEnabled(true);
    EXPECT_TRUE(PumpUntil([&] { return ticks.count >= 2; }, kPatience));
  }
  // The worker releases the resolution as it ends, just after the timer.
  auto periodCalls = [&] { return recorder.CallsStartingWith("time"); };
  std::vector<std::string> expected{"timeBeginPeriod(1)", "timeEndPeriod(1)"};
  // The release happens on the worker as it ends, so no pumping is needed to see it.
  EXPECT_TRUE(WaitWithoutPumping([&] { return periodCalls().size() >= 2; }));
  EXPECT_EQ(periodCalls(), expected) << ShowSequences(periodCalls(), expected);
}

// Enabling without a handler starts no worker; assigning the handler later starts one, and its
// ticks are handed over to this thread.
TEST(HiTimerThreadMode, EnabledWithoutHandlerStartsNothingUntilTheHandlerComes) {
  Ticks ticks;
  THiTimer timer(nullptr, 5);
  timer.SetEnabled(true);
  PumpFor(100);
  EXPECT_EQ(timer.LastWorkerWake(), 0);  // no worker ever slept
  timer.SetOnTimer(ticks.Handler());
  EXPECT_TRUE(PumpUntil([&] { return ticks.count >= 3; }, kPatience));
  EXPECT_EQ(ticks.LastThread(), ::GetCurrentThreadId());
}

// Synchronize off: each tick runs on the worker itself, so the thread tells
// which worker ticked.
TEST(HiTimerThreadMode, AssigningOnTimerAgainRestartsWithANewWorker) {
  Ticks ticks;
  THiTimer timer(nullptr, 5);
  timer.Synchronize = false;
  timer.SetOnTimer(ticks.Handler());
  timer.SetEnabled(true);
  // Synchronize is off, so ticks run on the worker and arrive without pumping.
  ASSERT_TRUE(WaitWithoutPumping([&] { return ticks.count >= 1; }));
  DWORD first = ticks.LastThread();
  // Assigning a handler again, even an equal one, is expected to restart with a new worker thread.
  timer.SetOnTimer(ticks.Handler());
  ASSERT_TRUE(WaitWithoutPumping([&] { return ticks.LastThread() != first; }));
  int ticksOfNewWorker = ticks.count;
  ASSERT_TRUE(WaitWithoutPumping([&] { return ticks.count >= ticksOfNewWorker + 3; }));
  // Held while scanning, since the new worker keeps appending.
  std::lock_guard<std::mutex> guard(ticks.lock);
  // The first entry of the thread that ticked last, which is the new worker; no tick of the old
  // thread may follow it.
  auto firstOfNew = std::find(ticks.threads.begin(), ticks.threads.end(), ticks.threads.back());
  EXPECT_EQ(std::find(firstOfNew, ticks.threads.end(), first), ticks.threads.end())
      << "the old worker ticked after the restart";
}

// A handler that sets a 60000 ms interval must stop the 5 ms worker before it hands over another
// tick.
TEST(HiTimerThreadMode, NewIntervalInsideTheOwnHandlerStopsTheOldWorkerAtOnce) {
  Ticks ticks;
  THiTimer timer(nullptr, 5);
  TNotifyEvent count = ticks.Handler();
  timer.SetOnTimer([&](TObject* sender) {
    count(sender);
    // Only on the first tick, so the later return to 5 ms is not undone.
    if (ticks.count == 1) timer.SetInterval(60000);
  });
  timer.SetEnabled(true);
  ASSERT_TRUE(PumpUntil([&] { return ticks.count >= 1; }, kPatience));
  PumpFor(150);  // the 5 ms worker would have ticked many times more
  EXPECT_EQ(ticks.count, 1);
  EXPECT_EQ(timer.Interval(), 60000u);
  // A new interval starts a new worker at 5 ms.
  timer.SetInterval(5);
  EXPECT_TRUE(PumpUntil([&] { return ticks.count >= 3; }, kPatience));
}

// A worker at a slower pace hands over nothing for its whole slower period;
// a wake ends its wait at once, and a restart ends the slower pace.
TEST(HiTimerThreadMode, SlowerPaceTicksOnlyAtThatPaceUntilWoken) {
  Ticks ticks;
  THiTimer timer(nullptr, 20);
  timer.SetOnTimer(ticks.Handler());
  timer.SetEnabled(true);
  ASSERT_TRUE(PumpUntil([&] { return ticks.count >= 2; }, kPatience));
  // A 60000 ms pace, far longer than the test, so any tick seen later must come from the wake.
  timer.SetSlowerPace(60000);
  EXPECT_TRUE(timer.AtSlowerPace());
  // The wait begun before the slower pace may still end in one tick.
  PumpFor(100);
  const int beforeSlowing = ticks.count;
  PumpFor(400);  // twenty ticks at the timer's own pace
  EXPECT_EQ(ticks.count, beforeSlowing);

  // Lets the test check that the tick after the wake came well before the slower period.
  const DWORD woken = ::GetTickCount();
  timer.Wake();
  EXPECT_FALSE(timer.AtSlowerPace());
  ASSERT_TRUE(PumpUntil([&] { return ticks.count > beforeSlowing; }, kPatience));
  EXPECT_LT(::GetTickCount() - woken, 1000u) << "the wake waited for the slower period";
  EXPECT_TRUE(PumpUntil([&] { return ticks.count >= beforeSlowing + 5; }, kPatience));

  // Never slower to wake than to tick: a slower pace below the interval is the interval.
  timer.SetSlowerPace(1);
  // A pace of 1, below the 20 ms interval, still counts as a slower pace and is taken as the
  // interval.
  EXPECT_TRUE(timer.AtSlowerPace());
  // Changing the interval restarts the worker, which drops the slower pace.
  timer.SetInterval(30);
  EXPECT_FALSE(timer.AtSlowerPace()) << "a restart keeps no slower pace";
}

// The filter is asked on the worker before every hand-over, at either pace,
// and its answer alone decides it.
TEST(HiTimerThreadMode, AHandOverFilterDecidesEachHandOverOnTheWorker) {
  // Shared with the filter, which a worker may still be running as the timer goes.
  struct Filter {
    std::atomic<int> asked{0};
    std::atomic<bool> work{true};
    std::atomic<DWORD> askedOn{0};
    std::atomic<bool> askedAtSlowerPace{false};
  };
  // A shared_ptr captured by value keeps the state alive for a worker still running the filter
  // after the timer is gone.
  auto filter = std::make_shared<Filter>();
  Ticks ticks;
  THiTimer timer(nullptr, 20);
  // Given whether the worker is at its slower pace, and returns whether to hand the tick over.
  timer.SetHandOverFilter([filter](bool atSlowerPace) {
    filter->askedOn = ::GetCurrentThreadId();
    filter->askedAtSlowerPace = atSlowerPace;
    ++filter->asked;
    return filter->work.load();
  });
  timer.SetOnTimer(ticks.Handler());
  timer.SetEnabled(true);
  ASSERT_TRUE(PumpUntil([&] { return ticks.count >= 3; }, kPatience));
  // At least one asking per delivered tick; askings may run ahead of ticks not yet pumped.
  EXPECT_GE(filter->asked.load(), ticks.count) << "a tick was handed over without asking the filter";
  EXPECT_NE(filter->askedOn.load(), ::GetCurrentThreadId());

  // First round at the timer's own pace (0), second at a 30 ms slower pace, which stays set
  // afterwards.
  for (uint32_t slowerPace : {0u, 30u}) {
    SCOPED_TRACE(slowerPace ? "at a slower pace" : "at the timer's own pace");
    filter->work = false;
    if (slowerPace) timer.SetSlowerPace(slowerPace);
    PumpFor(100);  // a tick already handed over still runs
    const int before = ticks.count;
    const int askedBefore = filter->asked;
    // Five refused askings with none handed over show that the filter's answer alone decides.
    ASSERT_TRUE(PumpUntil([&] { return filter->asked >= askedBefore + 5; }, kPatience));
    EXPECT_EQ(ticks.count, before) << "a filter that found nothing still handed the tick over";
    EXPECT_EQ(filter->askedAtSlowerPace.load(), slowerPace != 0);
    filter->work = true;
    ASSERT_TRUE(PumpUntil([&] { return ticks.count > before; }, kPatience));
  }
  // After the loop the 30 ms slower pace from the second round is still set.
  EXPECT_TRUE(timer.AtSlowerPace()) << "the hand-over itself is no wake";
  EXPECT_EQ(ticks.LastThread(), ::GetCurrentThreadId());
}

// The tick the worker queued before the disable is still delivered once, and the stopped worker
// adds no more.
TEST(HiTimerThreadMode, TickQueuedBeforeDisablingIsDeliveredOnceAndNoMore) {
  CheckSynchronize();  // nothing left over from earlier tests may count as our tick
  Ticks ticks;
  THiTimer timer(nullptr, 5);
  timer.SetOnTimer(ticks.Handler());
  timer.SetEnabled(true);
  // Waits, without pumping, until the worker's tick sits in the queue, so the disable lands
  // between queueing and delivery.
  ASSERT_TRUE(WaitWithoutPumping([] { return SynchronizeCallsPending(); }));
  timer.SetEnabled(false);
  EXPECT_TRUE(PumpUntil([&] { return ticks.count >= 1; }, kPatience));
  PumpFor(100);
  EXPECT_EQ(ticks.count, 1);
}

// The handler must never run for a destroyed timer: each round destroys a
// timer whose worker has its tick waiting in the queue, then scrubs the
// timer's memory, so a tick that still reached it would crash.
TEST(HiTimerThreadMode, DestroyingATimerWithAQueuedTickIsSafe) {
  CheckSynchronize();
  std::atomic<int> delivered{0};
  // Raw storage lets each round build the timer in place, destroy it, and overwrite its bytes.
  alignas(THiTimer) unsigned char storage[sizeof(THiTimer)];
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    // A 1 ms interval queues a tick almost at once.
    auto* timer = new (storage) THiTimer(nullptr, 1);
    timer->SetOnTimer([&](TObject*) { ++delivered; });
    timer->SetEnabled(true);
    ASSERT_TRUE(WaitWithoutPumping([] { return SynchronizeCallsPending(); }));
    timer->~THiTimer();
    // Scrubs the destroyed timer with a fixed pattern, so a late tick would read garbage rather
    // than stale fields.
    std::memset(storage, 0xA5, sizeof storage);
    // Drains the queue; `delivered` must stay 0 across all 200 rounds.
    ASSERT_TRUE(PumpUntil([] { return !SynchronizeCallsPending(); }, kPatience));
  }
  EXPECT_EQ(delivered, 0);
}

// In either mode, a throwing handler ends the worker after one call, reports nothing, leaves
// Enabled true, and a new interval starts ticking again.
TEST(HiTimerThreadMode, ExceptionInTheHandlerEndsTheWorkerSilently) {
  const bool synchronizeModes[] = {true, false};
  for (bool synchronize : synchronizeModes) {
    SCOPED_TRACE(synchronize ? "handed over" : "on the worker");
    // Counts exceptions the application reports for the duration of the round.
    ReportedExceptions reported;
    std::atomic<int> calls{0};
    THiTimer timer(nullptr, 5);
    timer.Synchronize = synchronize;
    timer.SetOnTimer([&](TObject*) {
      ++calls;
      throw Exception("tick failed");
    });
    timer.SetEnabled(true);
    ASSERT_TRUE(PumpUntil([&] { return calls >= 1; }, kPatience));
    PumpFor(100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(reported.count, 0);
    EXPECT_TRUE(timer.Enabled());
    timer.SetInterval(6);  // re-arming starts a new worker
    EXPECT_TRUE(PumpUntil([&] { return calls >= 2; }, kPatience));
  }
}

TEST(HiTimerThreadMode, WorkerRunsAtTheChosenPriorityAndSynchronizeIsReadEveryTick) {
  // A start value that none of the priorities the test checks for can equal.
  std::atomic<int> priority{-100};
  Ticks ticks;
  TNotifyEvent count = ticks.Handler();
  THiTimer timer(nullptr, 5);
  // tpHigher is expected to show on the worker as THREAD_PRIORITY_ABOVE_NORMAL.
  timer.SetThreadPriority(TThreadPriority::tpHigher);
  timer.Synchronize = false;
  timer.SetOnTimer([&](TObject* sender) {
    priority = ::GetThreadPriority(::GetCurrentThread());
    count(sender);
  });
  timer.SetEnabled(true);
  ASSERT_TRUE(WaitWithoutPumping([&] { return ticks.count >= 1; }));
  EXPECT_EQ(priority.load(), THREAD_PRIORITY_ABOVE_NORMAL);
  EXPECT_NE(ticks.LastThread(), ::GetCurrentThreadId());
  timer.Synchronize = true;  // no restart: the same worker hands its next ticks over
  EXPECT_TRUE(PumpUntil([&] { return ticks.LastThread() == ::GetCurrentThreadId(); }, kPatience));
}

// Each test gets a 10 ms message-mode timer; Tick sends WM_TIMER straight to its window with a
// chosen id, as the multimedia timer would.
class HiTimerMessageMode : public ::testing::Test {
 protected:
  void SetUp() override {
    timer_ = std::make_unique<THiTimer>(nullptr, 10);
    timer_->SetUseThread(false);
  }
  void Tick(UINT id) { ::SendMessageA(timer_->WindowHandle(), WM_TIMER, id, 0); }
  // Declared before timer_ so it is destroyed after it, and the timer's last kill and release
  // calls still reach the fake.
  FakeMultimediaTimers fake_;
  std::unique_ptr<THiTimer> timer_;
};

TEST_F(HiTimerMessageMode, IntervalAndHandlerAssignmentsRearm) {
  uint32_t min = timer_->MinPeriod();
  uint32_t max = timer_->MaxPeriod();
  // The expected arming call at the minimum, with the period in both its first and second
  // arguments.
  std::string atMin = "timeSetEvent(" + std::to_string(min) + ", " + std::to_string(min) + ", 1)";
  timer_->SetOnTimer([](TObject*) {});
  timer_->SetEnabled(true);
  struct Row {
    const char* name;
    std::function<void()> change;
    std::vector<std::string> calls;
    uint32_t interval;
  };
  // Each row clears the recorder first and expects exactly its own calls; the resolution raised on
  // enabling at 10 ms is still held at the minimum, so it is released only when the period passes
  // above the fast limit.
  const Row rows[] = {
      {"same value does nothing", [&] { timer_->SetInterval(10); }, {}, 10},
      {"below the minimum", [&] { timer_->SetInterval(0); }, {"timeKillEvent", atMin}, min},
      {"clamped to the current value still re-arms", [&] { timer_->SetInterval(0); }, {"timeKillEvent", atMin}, min},
      {"above the maximum, too slow to need the raised resolution", [&] { timer_->SetInterval(max + 1); },
       {"timeKillEvent", "timeEndPeriod(" + std::to_string(min) + ")",
        "timeSetEvent(" + std::to_string(max) + ", " + std::to_string(max) + ", 1)"},
       max},
      {"same handler again re-arms", [&] { timer_->SetOnTimer([](TObject*) {}); },
       {"timeKillEvent", "timeSetEvent(" + std::to_string(max) + ", " + std::to_string(max) + ", 1)"}, max},
      {"priority only stored in message mode", [&] { timer_->SetThreadPriority(TThreadPriority::tpHighest); }, {},
       max},
      {"disabling stops", [&] { timer_->SetEnabled(false); }, {"timeKillEvent"}, max},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fake_.Recorder().Clear();
    row.change();
    EXPECT_EQ(fake_.Recorder().Calls(), row.calls) << ShowSequences(fake_.Recorder().Calls(), row.calls);
    EXPECT_EQ(timer_->Interval(), row.interval);
  }
  // The stored priority survives, even though message mode has no worker to use it.
  EXPECT_EQ(timer_->ThreadPriority(), TThreadPriority::tpHighest);
}

TEST_F(HiTimerMessageMode, StaleAndReentrantTicksAreDroppedQueuedOnesDeliveredInTurn) {
  int calls = 0;
  int depth = 0;
  int deepest = 0;
  bool reenter = false;
  timer_->SetOnTimer([&](TObject*) {
    ++calls;
    deepest = std::max(deepest, ++depth);
    if (reenter) Tick(FakeMultimediaTimers::LastId());
    --depth;
  });
  timer_->SetEnabled(true);
  // The first multimedia timer's id; the interval change kills it and arms a new one.
  UINT killed = FakeMultimediaTimers::LastId();
  timer_->SetInterval(20);
  UINT current = FakeMultimediaTimers::LastId();
  ASSERT_NE(killed, current);

  // A WM_TIMER carrying the killed id is dropped.
  Tick(killed);
  EXPECT_EQ(calls, 0) << "a tick of the killed timer was taken";
  reenter = true;
  // The handler sends a tick from inside itself; the nested tick must be dropped, so depth never
  // exceeds 1.
  Tick(current);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(deepest, 1) << "a tick ran inside the running one";
  reenter = false;
  // Posted ticks queue up behind one another, and each is delivered in turn: 1 + 3 = 4 calls.
  for (int i = 0; i < 3; ++i) ::PostMessageA(timer_->WindowHandle(), WM_TIMER, current, 0);
  PumpUntil([&] { return calls >= 4; }, kPatience);
  EXPECT_EQ(calls, 4);
}

// In message mode, a throwing handler is reported once and its guard stays set, dropping ticks
// until a re-arm clears it.
TEST_F(HiTimerMessageMode, ExceptionIsReportedAndTheGuardStaysUntilRearmed) {
  ReportedExceptions reported;
  int calls = 0;
  timer_->SetOnTimer([&](TObject*) {
    ++calls;
    throw Exception("tick failed");
  });
  timer_->SetEnabled(true);
  Tick(FakeMultimediaTimers::LastId());
  EXPECT_EQ(reported.count, 1);
  EXPECT_EQ(reported.lastMessage, "tick failed");
  Tick(FakeMultimediaTimers::LastId());
  EXPECT_EQ(calls, 1) << "the guard should drop ticks after the exception";
  timer_->SetInterval(30);
  Tick(FakeMultimediaTimers::LastId());
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(reported.count, 2);
}

TEST_F(HiTimerMessageMode, SwitchingUseThreadDestroysAndRecreatesTheWindow) {
  HWND first = timer_->WindowHandle();
  ASSERT_TRUE(::IsWindow(first));
  // Thread mode needs no window, so the old one is destroyed and the handle cleared.
  timer_->SetUseThread(true);
  EXPECT_EQ(timer_->WindowHandle(), nullptr);
  EXPECT_FALSE(::IsWindow(first));
  timer_->SetUseThread(false);
  EXPECT_TRUE(::IsWindow(timer_->WindowHandle()));
}

TEST_F(HiTimerMessageMode, RealMultimediaTimerTicksThroughTheWindow) {
  CallRecorder real;  // puts the real multimedia calls back for this test
  // Assigned after `real` saved the table, so its destructor puts the fixture's fakes back when
  // the test ends.
  Platform().timeSetEvent = RealPlatform().timeSetEvent;
  Platform().timeKillEvent = RealPlatform().timeKillEvent;
  int calls = 0;
  THiTimer timer(nullptr, 5);
  timer.SetUseThread(false);
  timer.SetOnTimer([&](TObject*) { ++calls; });
  timer.SetEnabled(true);
  EXPECT_TRUE(PumpUntil([&] { return calls >= 3; }, kPatience));
}

// Reads a stored form: Timer1 is enabled with its OnTimer method resolved by name and starts
// ticking, while Timer3 has Enabled, Synchronize and UseThread all false.
TEST(HiTimerStored, MainFormDescriptionStartsTheWorkerWhenOnTimerIsApplied) {
  Ticks ticks;
  std::vector<PublishedMethod> methods{{"Timer1Timer", ticks.Handler()}};
  TComponent root(nullptr);
  StoredContext context(&root);
  context.SetMethods(&methods);
  ReadStoredForm(&root,
                 ParseStoredForm("object Form1: TForm1\n"
                                 "  object Timer1: THiTimer\n"
                                 "    Enabled = True\n    Interval = 20\n    OnTimer = Timer1Timer\n"
                                 "    ThreadPriority = tpHigher\n  end\n"
                                 "  object Timer3: THiTimer\n"
                                 "    OnTimer = Timer1Timer\n    Synchronize = False\n    UseThread = False\n  end\n"
                                 "end\n"),
                 context);
  auto* timer1 = dynamic_cast<THiTimer*>(root.FindComponent("Timer1"));
  auto* timer3 = dynamic_cast<THiTimer*>(root.FindComponent("Timer3"));
  ASSERT_TRUE(timer1 && timer3);
  EXPECT_EQ(timer1->Interval(), 20u);
  EXPECT_EQ(timer1->ThreadPriority(), TThreadPriority::tpHigher);
  EXPECT_FALSE(timer3->Enabled() || timer3->Synchronize || timer3->UseThread());
  EXPECT_TRUE(PumpUntil([&] { return ticks.count >= 2; }, kPatience));
}

}  // namespace
}  // namespace lumek::test
