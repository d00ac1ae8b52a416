#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/TextMeasurer.h"

namespace quistel::test {

// A fresh engine and the fixed text metric (a Chinese character is one font size wide,
// anything else half).
class WidgetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        TextMeasurer::Install(std::make_shared<FixedTextMeasurer>());
    }
    void TearDown() override { Engine::Reset(); }

    Node& Scene() { return Engine::Get().SceneRoot(); }

    // A node hanging from the middle of its parent.
    static Node* AddBox(Node& parent, const std::string& name, Vec2 pos, Vec2 size) {
        Node* n = parent.AddChild(name);
        n->position = pos;
        n->size = size;
        return n;
    }
};

}  // namespace quistel::test
