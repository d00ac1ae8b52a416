#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "config/ChatExtendData.h"
#include "config/LoadingChapterConf.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "engine/Template.h"
#include "engine/TextMeasurer.h"
#include "progress/StrengthGOSc.h"
#include "story/Chat.h"
#include "story/ChatScrollerController.h"
#include "story/ChatWindow.h"
#include "story/ChatWindows.h"
#include "story/OutcomeWindows.h"
#include "support/GameFixture.h"
#include "ui/BaseWindow.h"
#include "ui/WindowFactory.h"
#include "ui/WindowManager.h"

namespace quistel::test {

// The chat window with the shipped templates, on the story fixture of tests/fixtures/story/chat
// and the fixed text metric, stepped in frames of 10 ms. Stamina starts at 5 of 10.
class ChatFixture : public GameFixture {
  protected:
    static constexpr double kFrame = 0.01;

    void SetUp() override {
        Engine::Reset();
        GameFixture::SetUp();
        Template::ClearCache();
        TextMeasurer::Install(std::make_shared<FixedTextMeasurer>());
        ResourceLoader::Get().SetGroupDir("textasset", QUISTEL_TEST_FIXTURES "/story/chat");
        LoadingChapterConf::Instance().LoadingCsv();
        RegisterChatWindows();
        RegisterOutcomeWindows();
        auto& strength = StrengthGOSc::Instance();
        strength.haveInited = true;
        strength.MaxStrenNum = 10;
        strength.AddStrenTime = 300;
        strength.CurrStrenNum = 5;
    }

    void TearDown() override {
        Engine::Reset();
        WindowFactory::Register(WindowType::ChatWindow, nullptr);
        WindowFactory::Register(WindowType::PassWindow, nullptr);
        WindowFactory::Register(WindowType::FailWindow, nullptr);
        LoadingChapterConf::Reset();
        GameFixture::TearDown();
    }

    static const GroupConfig& Level(int chapter, int part) {
        return *LoadingChapterConf::Instance().GroupConfigDictById.at(chapter).at(
            static_cast<std::size_t>(part - 1));
    }

    // Opens the chat window with a level, as the level list does, and lets the cover pass.
    Chat& Open(int chapter, int part) {
        Chat* chat = ChatWindow::OpenWithLevel(ChatExtendData::From(Level(chapter, part)));
        EXPECT_NE(chat, nullptr);
        Run(0.55);
        return *chat;
    }

    static void Run(double seconds) {
        const auto frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) Engine::Get().Step(kFrame);
    }
    // Runs until `done` holds (at most `limit` seconds); the game time it took.
    static double RunUntil(const std::function<bool()>& done, double limit = 30) {
        const double start = Engine::Get().Time();
        while (!done() && Engine::Get().Time() - start < limit) Engine::Get().Step(kFrame);
        return Engine::Get().Time() - start;
    }

    static int Rows(const Chat& chat) { return chat.chatScrollerController->GetNumberOfCells(); }
    static const ChatCellData& LastRow(const Chat& chat) {
        return chat.chatScrollerController->Data().back();
    }
    static Node& Root(const Chat& chat) { return chat.GetNode(); }
    static Node* Option(const Chat& chat, int index) {
        return chat.bottom != nullptr ? chat.bottom->GetChild(static_cast<std::size_t>(index))
                                      : nullptr;
    }
    static bool OptionsShown(const Chat& chat) {
        return chat.bottom->Parent()->ActiveInHierarchy();
    }
    static bool Tap(Node* node) { return node != nullptr && Engine::Get().TapNode(*node); }
    static bool Showing(WindowType type) {
        BaseWindow* window = WindowManager::Instance().Find(type);
        return window != nullptr && (window->IsVisible() || window->IsOpening());
    }
    template <class T>
    static T* Window(WindowType type) {
        return WindowManager::Instance().GetWindow<T>(type);
    }
    // Plays on until the chat waits at a choice, or has ended.
    static void RunToChoice(const Chat& chat) {
        RunUntil([&] {
            return chat.GetState() != Chat::State::Waiting && chat.GetState() != Chat::State::Card;
        });
    }
    // Plays on past a chapter's title card to the wait for the level's first line.
    static void RunPastCard(const Chat& chat) {
        RunUntil([&] { return chat.GetState() != Chat::State::Card; });
    }
    // The same, and then until the options have slid into reach of a finger.
    static void RunToSettledChoice(const Chat& chat) {
        RunToChoice(chat);
        if (chat.GetState() == Chat::State::Choosing) Run(Chat::kOptionSlideSeconds + 0.05);
    }
};

}  // namespace quistel::test
