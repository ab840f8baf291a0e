// The turns of the popups a screen opens by itself: the first turn opens in the first frame
// whatever the order the screens offered them in, equal turns keep their order, and each next one
// opens once the one before has closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FrameLoop.h"
#include "shell/PopupQueue.h"

namespace dab {
namespace {

// A screen's part that offers its popup (a hidden child) on its first frame.
struct SelfOpening : Behaviour {
    SelfOpening(Scene& scene, Element& element, PopupTurn turn)
        : Behaviour(scene, element), popup(element.Add("popup")), turn(turn) {
        popup.SetVisible(false);
    }
    void Start() override {
        PopupQueue::OpenInTurn(
            turn, [this] { popup.SetVisible(true); }, [this] { return popup.Visible(); });
    }
    Element& popup;
    PopupTurn turn;
};

struct Screen : Scene {
    explicit Screen(FrameLoop& loop) : Scene(loop, 2, "screen") {}
    void Build() override {
        // Offered out of turn order, and two of one turn.
        for (const auto& [name, turn] : {std::pair{"review", PopupTurn::ReviewRequest},
                                         {"calendar", PopupTurn::DailyCalendar},
                                         {"whatsNew", PopupTurn::WhatsNew},
                                         {"prizeA", PopupTurn::LoyaltyPrize},
                                         {"prizeB", PopupTurn::LoyaltyPrize}})
            Spawn<SelfOpening>(Root().Add(name), turn);
        Spawn<PopupQueue>(Root().Add("queue"));
    }
};

TEST(PopupQueue, OpensEachInItsTurnOnceTheOneBeforeHasClosed) {
    TaskQueue queue;
    FrameLoop loop{queue};
    loop.Register(2, "screen", [](FrameLoop& l) { return std::make_unique<Screen>(l); });
    loop.LoadScene(2);
    loop.Frame(0);
    Element& root = loop.Current()->Root();
    const auto shown = [&root] {
        std::vector<std::string> names;
        for (const char* name : {"review", "calendar", "whatsNew", "prizeA", "prizeB"})
            if (root.Find(std::string(name) + "/popup")->Visible()) names.push_back(name);
        return names;
    };
    for (const char* next : {"whatsNew", "calendar", "prizeA", "prizeB", "review"}) {
        EXPECT_EQ(shown(), std::vector<std::string>{next});
        loop.Advance(1);
        EXPECT_EQ(shown(), std::vector<std::string>{next}) << "it stays up until it closes";
        root.Find(std::string(next) + "/popup")->SetVisible(false);
        loop.Advance(0.2);
    }
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(PopupQueue::instance->Busy());
}

TEST(PopupQueue, WithoutAQueueAPopupOpensAtOnce) {
    ASSERT_EQ(PopupQueue::instance, nullptr);
    bool opened = false;
    PopupQueue::OpenInTurn(
        PopupTurn::WhatsNew, [&opened] { opened = true; }, [] { return true; });
    EXPECT_TRUE(opened);
}

}  // namespace
}  // namespace dab
