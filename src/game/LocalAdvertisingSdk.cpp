/*
 * Simulates a rewarded-video provider within the process: a placement loads after a delay, becomes
 * ready, is used up by a show and is then loaded again. One worker thread runs a queue of tasks
 * ordered by time, and listeners are called from those tasks, so they hear events on that thread
 * and not on the caller's. The outcome settings decide whether loading or playback fails and how
 * rewards are given. Queue, listeners and placement sets share one mutex, which is released before
 * a task or listener runs.
 */
#include "game/LocalAdvertisingSdk.h"

#include "engine/core/Log.h"
#include "game/AdVideoPopupUIView.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

using Clock = std::chrono::steady_clock;

// Shared with the worker thread and the video popup, which may outlive the provider by a frame.
struct LocalAdvertisingSdk::State {
    struct Task {
        Clock::time_point due;
        // Breaks ties between tasks due at the same instant, so they run in the order they were
        // posted.
        uint64_t order = 0;
        std::function<void()> run;
    };

    std::mutex lock;
    // Serves both sides: the worker waits here for work or for the stop, and Flush waits for the
    // worker to go idle.
    std::condition_variable wake;
    std::vector<Task> tasks;  // kept sorted by (due, order)
    uint64_t nextOrder = 0;
    bool stopping = false;
    // True while a task runs outside the lock. Flush needs it because that task has already left
    // the queue.
    bool busy = false;
    std::thread worker;

    Outcomes outcomes;
    bool initialised = false;
    std::vector<std::shared_ptr<RewardedVideoListener>> listeners;
    // Placements that are wanted; StartLoad adds them to `loading`, and FinishLoad moves them on
    // to `ready`.
    std::set<std::string> autoLoad;
    std::set<std::string> ready;
    std::set<std::string> loading;
    uint64_t adsourceCounter = 0;

    // Takes the lock itself, so a caller must not hold it: std::mutex is not recursive.
    void Post(float seconds, std::function<void()> run) {
        std::lock_guard guard(lock);
        Task t{Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(seconds)),
               nextOrder++, std::move(run)};
        // Inserts behind tasks that are due no later: with tasks due at 1 s and 3 s, one due at 2
        // s goes between them.
        auto at = std::upper_bound(tasks.begin(), tasks.end(), t, [](const Task& a, const Task& b) {
            return a.due < b.due || (a.due == b.due && a.order < b.order);
        });
        tasks.insert(at, std::move(t));
        // The worker may be asleep until a later due time, and the new task may now be first.
        wake.notify_all();
    }

    void Run() {
        std::unique_lock guard(lock);
        // Tested between tasks, so whatever is still queued at the stop is not run.
        while (!stopping) {
            if (tasks.empty()) {
                wake.wait(guard);
                continue;
            }
            if (Clock::now() < tasks.front().due) {
                wake.wait_until(guard, tasks.front().due);
                // Going round again re-reads the front, which covers both a spurious wake-up and
                // an earlier task posted meanwhile.
                continue;
            }
            // Moved out and erased before unlocking, because Post may shift the vector while the
            // task runs.
            Task t = std::move(tasks.front());
            tasks.erase(tasks.begin());
            busy = true;
            guard.unlock();
            t.run();
            guard.lock();
            busy = false;
            wake.notify_all();
        }
    }

    template <class F>
    void Raise(F&& call) {
        // Calling from a copy with the lock released lets a listener subscribe, unsubscribe or
        // call the SDK again. One that is removed during the round may still get this call, and
        // the copy keeps it alive for it.
        std::vector<std::shared_ptr<RewardedVideoListener>> now;
        {
            std::lock_guard guard(lock);
            now = listeners;
        }
        for (const auto& l : now) call(*l);
    }

    void StartLoad(const std::string& placement, float delay) {
        {
            std::lock_guard guard(lock);
            // Makes repeated requests do nothing. Before Init, placements only collect in
            // autoLoad, and Init starts them.
            if (!initialised || !autoLoad.count(placement) || ready.count(placement) || loading.count(placement)) return;
            loading.insert(placement);
        }
        Post(delay, [this, placement] { FinishLoad(placement); });
    }

    void FinishLoad(const std::string& placement) {
        bool fails = false, wanted = false;
        float retry = 0;
        {
            std::lock_guard guard(lock);
            loading.erase(placement);
            // The placement may have been removed while it was loading; the result is then dropped
            // without a callback.
            wanted = autoLoad.count(placement) > 0;
            fails = outcomes.loadFails;
            retry = outcomes.retrySeconds;
            if (wanted && !fails) ready.insert(placement);
        }
        if (!wanted) return;
        if (fails) {
            Raise([&](RewardedVideoListener& l) {
                if (l.onAdLoadFail) l.onAdLoadFail(placement, "2001", "no ad to fill the placement");
            });
            float loadSeconds = 0;
            {
                std::lock_guard guard(lock);
                loadSeconds = outcomes.loadSeconds;
            }
            // Going through StartLoad tests again whether the placement is still wanted. With a
            // retry of 2 s and a load of 0.5 s, the next result comes after about 2.5 s.
            Post(retry, [this, placement, loadSeconds] { StartLoad(placement, loadSeconds); });
            return;
        }
        Raise([&](RewardedVideoListener& l) {
            if (l.onAdLoad) l.onAdLoad(placement);
        });
    }
};

LocalAdvertisingSdk::LocalAdvertisingSdk() : state_(std::make_shared<State>()) {
    State* s = state_.get();
    // The thread gets a raw pointer, so it does not keep the state alive; the destructor joins it
    // before letting go.
    s->worker = std::thread([s] { s->Run(); });
}

LocalAdvertisingSdk::~LocalAdvertisingSdk() {
    {
        std::lock_guard guard(state_->lock);
        // Set under the lock, so the worker cannot miss the wake-up between its test and its wait.
        state_->stopping = true;
        state_->wake.notify_all();
    }
    // The lock has to be free by now, because the worker must take it again to leave its wait.
    if (state_->worker.joinable()) state_->worker.join();
    // Queued tasks hold the state; dropping them breaks that cycle.
    std::lock_guard guard(state_->lock);
    state_->tasks.clear();
}

LocalAdvertisingSdk::Outcomes& LocalAdvertisingSdk::outcomes() { return state_->outcomes; }

bool LocalAdvertisingSdk::IsHexId(const std::string& id, size_t length) {
    // Only lower-case digits pass: `a` is accepted, `A` is not.
    return id.size() == length &&
           std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void LocalAdvertisingSdk::Init(const std::string& appId, const std::string& appKey) {
    // The ids are never logged: only whether they are well formed.
    if (!IsHexId(appId, 14) || !IsHexId(appKey, 32)) {
        engine::Log::Error("广告 SDK 初始化失败：应用 ID 或应用密钥格式不正确");
        return;
    }
    std::vector<std::string> pending;
    {
        std::lock_guard guard(state_->lock);
        state_->initialised = true;
        // Copied because StartLoad takes the same lock; these are the placements added before
        // Init.
        pending.assign(state_->autoLoad.begin(), state_->autoLoad.end());
    }
    for (const auto& p : pending) state_->StartLoad(p, state_->outcomes.loadSeconds);
}

void LocalAdvertisingSdk::Subscribe(const std::shared_ptr<RewardedVideoListener>& listener) {
    std::lock_guard guard(state_->lock);
    // A null listener is ignored. One subscribed twice is called twice, and Unsubscribe removes
    // both entries.
    if (listener) state_->listeners.push_back(listener);
}

void LocalAdvertisingSdk::Unsubscribe(const std::shared_ptr<RewardedVideoListener>& listener) {
    std::lock_guard guard(state_->lock);
    std::erase(state_->listeners, listener);
}

void LocalAdvertisingSdk::AddAutoLoadPlacements(const std::vector<std::string>& placementIds) {
    {
        std::lock_guard guard(state_->lock);
        for (const auto& p : placementIds) state_->autoLoad.insert(p);
    }
    for (const auto& p : placementIds) state_->StartLoad(p, state_->outcomes.loadSeconds);
}

void LocalAdvertisingSdk::RemoveAutoLoadPlacements(const std::vector<std::string>& placementIds) {
    std::lock_guard guard(state_->lock);
    for (const auto& p : placementIds) {
        // A load under way stays in `loading`; its FinishLoad clears the entry and finds the
        // placement no longer wanted.
        state_->autoLoad.erase(p);
        state_->ready.erase(p);
    }
}

bool LocalAdvertisingSdk::IsAutoLoadReady(const std::string& placementId) {
    std::lock_guard guard(state_->lock);
    return state_->ready.count(placementId) > 0;
}

void LocalAdvertisingSdk::ShowAutoLoad(const std::string& placementId, const ExtraData& extra) {
    std::shared_ptr<State> s = state_;
    bool wasReady = false, playFails = false, grants = true, late = false;
    int rewardEvents = 1;
    float videoSeconds = 5.0f, loadSeconds = 0.5f;
    CallbackInfo info;
    {
        std::lock_guard guard(s->lock);
        // Erasing is also the test: the video is used up even if playback then fails, which is why
        // that path loads it again.
        wasReady = s->ready.erase(placementId) > 0;
        playFails = s->outcomes.playFails;
        grants = s->outcomes.grantsReward;
        rewardEvents = s->outcomes.rewardEvents;
        late = s->outcomes.rewardAfterClose;
        videoSeconds = s->outcomes.videoSeconds;
        loadSeconds = s->outcomes.loadSeconds;
        info["placementId"] = placementId;
        info["adsourceId"] = std::to_string(++s->adsourceCounter);
        auto scenario = extra.find("Scenario");
        info["scenario"] = scenario != extra.end() ? scenario->second : "";
    }
    if (!wasReady || playFails) {
        const std::string message = wasReady ? "the video could not be played" : "no video is ready";
        s->Post(0.0f, [s, placementId, message] {
            s->Raise([&](RewardedVideoListener& l) {
                if (l.onAdVideoPlayFail) l.onAdVideoPlayFail(placementId, "3001", message);
            });
        });
        if (wasReady) s->StartLoad(placementId, loadSeconds);
        return;
    }
    // The popup's callbacks hold the state weakly, so an open popup does not keep it alive; a
    // posted task holds it until it has run.
    std::weak_ptr<State> weak = s;
    // `member` is a pointer to the listener callback to raise, so one lambda serves start, end,
    // click, close and reward.
    auto raise = [weak, placementId, info](auto member) {
        if (auto st = weak.lock())
            st->Post(0.0f, [st, placementId, info, member] {
                st->Raise([&](RewardedVideoListener& l) {
                    if (l.*member) (l.*member)(placementId, info);
                });
            });
    };
    UIManager* ui = UIManager::Instance();
    AdVideoPopupUIView* popup = ui ? ui->OpenOneShotPopupUIView<AdVideoPopupUIView>() : nullptr;
    if (popup == nullptr) {
        s->Post(0.0f, [s, placementId] {
            s->Raise([&](RewardedVideoListener& l) {
                if (l.onAdVideoPlayFail) l.onAdVideoPlayFail(placementId, "3002", "the video player could not open");
            });
        });
        s->StartLoad(placementId, loadSeconds);
        return;
    }
    raise(&RewardedVideoListener::onAdVideoStart);
    // Rewards follow the end event, or the closed event when `late` is set. With rewardEvents at
    // 2, onReward is raised twice, or not at all when no reward is granted.
    const int rewards = grants ? rewardEvents : 0;
    popup->Play(videoSeconds, [raise, rewards, late] {
        raise(&RewardedVideoListener::onAdVideoEnd);
        if (!late)
            for (int i = 0; i < rewards; ++i) raise(&RewardedVideoListener::onReward);
    }, [raise] { raise(&RewardedVideoListener::onAdClick); },
    [raise, weak, placementId, loadSeconds, rewards, late] {
        raise(&RewardedVideoListener::onAdVideoClosed);
        if (late)
            for (int i = 0; i < rewards; ++i) raise(&RewardedVideoListener::onReward);
        if (auto st = weak.lock()) st->StartLoad(placementId, loadSeconds);
    });
}

void LocalAdvertisingSdk::Flush() {
    std::unique_lock guard(state_->lock);
    // Fixed on entry, so tasks falling due during the wait do not prolong it: at 10 s, a task due
    // at 10.2 s is not waited for. Do not call this from a listener, since `busy` stays true until
    // that listener's task returns.
    const auto now = Clock::now();
    state_->wake.wait(guard, [&] {
        const bool dueLeft = !state_->tasks.empty() && state_->tasks.front().due <= now;
        return state_->stopping || (!dueLeft && !state_->busy);
    });
}
