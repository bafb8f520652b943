#pragma once
// A runtime with the ads and analytics façades on one surviving object, a scripted advert
// provider and recording analytics back ends: the edges we do not own are fakes, the façades are
// the real ones.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/Runtime.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "services/AdsInit.h"
#include "services/AnalyticsSender.h"

namespace servicestest {

struct RecordedEvent {
    std::string Name;
    AnalyticsParams Params;
};

class RecordingLog final : public IAnalyticsLog {
public:
    void ReportEvent(const std::string& name, const AnalyticsParams& params) override {
        Events.push_back({name, params});
    }
    void ReportAdRevenue(const AdRevenueRecord& record) override { Revenue.push_back(record); }
    std::vector<RecordedEvent> Events;
    std::vector<AdRevenueRecord> Revenue;
};

struct CollectedEvent {
    std::string Name;
    AnalyticsTextParams Params;
};

struct AdImpressionCall {
    std::string Platform, Format, Source, Currency;
    double Value = 0;
};

// Answers its check at once, on the calling thread, with the status it is given.
class RecordingCollector final : public IAnalyticsCollector {
public:
    explicit RecordingCollector(CollectorStatus status = CollectorStatus::Available) : Status(status) {}
    void CheckDependencies(std::function<void(CollectorStatus)> done) override {
        ++Checks;
        done(Status);
    }
    void SetCollectionEnabled(bool enabled) override { CollectionEnabled = enabled; }
    void SetSessionTimeout(double seconds) override { SessionTimeout = seconds; }
    void LogEvent(const std::string& name, const AnalyticsTextParams& params) override {
        Events.push_back({name, params});
    }
    void LogAdImpression(const std::string& platform, const std::string& format, const std::string& source,
                         const std::string& currency, double value) override {
        Impressions.push_back({platform, format, source, currency, value});
    }
    CollectorStatus Status;
    int Checks = 0;
    bool CollectionEnabled = false;
    double SessionTimeout = 0;
    std::vector<CollectedEvent> Events;
    std::vector<AdImpressionCall> Impressions;
};

// An advert network that does what the test tells it to.
class ScriptedProvider final : public platform::Component, public IAdsProvider {
public:
    void Created() override { Publish<IAdsProvider>(*this); }
    std::string PlatformName() const override { return "scripted"; }
    bool IsReady(AdFormat format) const override { return Ready[format == AdFormat::Rewarded]; }
    void Show(AdFormat format) override {
        Shown.push_back(format);
        OnScreen = AdFormatName(format);
    }
    std::string Showing() const override { return OnScreen; }

    bool Ready[2] = {true, true};
    std::vector<AdFormat> Shown;
    std::string OnScreen;
};

class ServicesTest : public ::testing::Test {
protected:
    explicit ServicesTest(CollectorStatus status = CollectorStatus::Available)
        : log(std::make_shared<RecordingLog>()), collector(std::make_shared<RecordingCollector>(status)) {
        platform::Log::SetQuiet(true);
        platform::Scene& scene = runtime.GetEngine().ActiveScene();
        scene.BeginBatch();
        auto& o = scene.CreateObject("Services");
        provider = &o.AddComponent<ScriptedProvider>();
        analytics = &o.AddComponent<AnalyticsSender>(AnalyticsSenderDef{log, collector});
        ads = &o.AddComponent<AdsInit>();
        scene.EndBatch();
        Frames(1);  // before the first frame: the collector's check and the provider's notices
    }

    void Frames(int n) { runtime.RunFrames(n, 1.0f / 64); }

    platform::Runtime runtime;
    std::shared_ptr<RecordingLog> log;
    std::shared_ptr<RecordingCollector> collector;
    ScriptedProvider* provider = nullptr;
    AnalyticsSender* analytics = nullptr;
    AdsInit* ads = nullptr;
};

}  // namespace servicestest
