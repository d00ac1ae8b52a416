#pragma once

#include <string>
#include <vector>

#include "engine/ColorContrast.h"
#include "support/CanvasCompositor.h"
#include "support/SourcedDrawList.h"

namespace quistel::test {

// How well each text on the screen stands out from what is drawn beneath it. Each line of a
// text is sampled at a few points across its glyphs (the middle and both sides, at the
// middle of the line and a little above and below); under each point the commands drawn
// before the text are laid over the canvas in order, the text's colour over that, and the
// WCAG ratio taken. A point is not what the player reads, and is skipped, where the things
// drawn later leave less than a tenth of the text showing (another window, a pill on top) or
// where a veil that takes the taps lies over it, however faint (a dialog's dim, the input mask):
// what is behind such a veil cannot be used until it goes. Anything else drawn later, however
// dark, is seen through and laid over both text and background, so a translucent band over a
// text that is still there to be read is measured as the player sees it.
class TextContrastCheck {
  public:
    // A text at its worst sample.
    struct Result {
        std::string node;  // the path of the node that drew the text
        std::string line;
        Color color;  // as drawn, its opacity in the alpha
        Color seen;   // laid over the background
        Color background;
        std::string backgroundNode;  // the topmost node laying colour there, or "the canvas"
        double ratio = 21;

        bool Readable() const { return ratio >= ColorContrast::MinimumRatioFor(line); }
        // One line a designer can act on: node, text, colours and the ratio.
        std::string Describe() const;
    };

    // Every text of the list that shows somewhere on the screen.
    std::vector<Result> Measure(const SourcedDrawList& list);

  private:
    CanvasCompositor compositor_;
};

}  // namespace quistel::test
