#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/widgets/Padding.h"

namespace quistel {

class Node;

// A scrolling list of many cells in which only the cells near the viewport have view nodes.
// The data source says how many cells there are, how long each is along the scroll
// direction, and fills a view for a cell; views that scroll out are parked and handed back
// through GetCellView for cells that scroll in, by identifier (normally a template name).
//
// The list sits on the viewport node: it clips its children and takes drags, so taps still
// reach the buttons inside cells. Scroll positions are distances from the start of the
// content (its top, or its left edge when horizontal) to the start of the viewport.
class ScrollList : public Component {
  public:
    enum class Direction { Vertical, Horizontal };
    enum class Movement { Elastic, Clamped };
    enum class Ease { Linear, InSine, OutSine, InOutSine, OutQuad, OutCubic };

    struct DataSource {
        std::function<int()> cellCount;
        std::function<float(int dataIndex)> cellSize;
        std::function<Node*(ScrollList& list, int dataIndex)> cellView;
    };

    void SetDataSource(DataSource source) { source_ = std::move(source); }
    const DataSource& GetDataSource() const { return source_; }

    // For the view callback: a parked view made for `identifier`, or a new one from `make`.
    // The view is already under the content node and as wide as the list, so what the
    // callback measures in it has the final width.
    Node* GetCellView(const std::string& identifier,
                      const std::function<std::shared_ptr<Node>()>& make);
    // The same with a template by name as identifier and maker.
    Node* GetCellView(const std::string& templateName);
    // Parks a view taken with GetCellView that shows no cell, as one that only measured a cell.
    void ReturnCellView(Node* view);

    // Asks the data source again for the count and every size; every view is handed back
    // and the visible ones asked for anew. The position stays (within the new bounds) when
    // asked to, otherwise the list starts at the first cell.
    void ReloadData(bool keepPosition = false);
    // The data source has more cells at its end: only their sizes are asked for, the views of
    // the cells before them stay and the position stays (within the new bounds).
    void AppendCells();
    // Parks every visible view; the list shows none until it is reloaded or scrolled.
    void ClearActive();
    // Destroys the parked views.
    void ClearRecycled();
    void ClearAll();

    // Scrolls so that the point `cellOffset` (0 its start, 1 its end) of a cell lies at the
    // point `scrollerOffset` of the viewport (0 its start, 1 its end), within the bounds; at
    // once when the time is 0, otherwise eased over that many seconds of game time.
    void JumpToDataIndex(int dataIndex, float scrollerOffset = 0, float cellOffset = 0,
                         double tweenTime = 0, Ease ease = Ease::Linear,
                         std::function<void()> done = {});

    float ScrollPosition() const { return position_; }
    // Stops any movement and scrolls there, within the bounds.
    void SetScrollPosition(float position);
    // 0 at the start of the content, 1 at its end.
    float NormalizedPosition() const;
    void SetNormalizedPosition(float t);
    float MaxScrollPosition() const;
    float ContentSize() const { return contentSize_; }
    float ViewportSize() const;
    void StopMovement();
    bool IsTweening() const { return tweening_; }
    bool IsDragging() const { return dragging_; }

    int CellCount() const { return static_cast<int>(sizes_.size()); }
    float CellStart(int dataIndex) const;
    float CellSize(int dataIndex) const;
    // The view of a visible cell, or nothing.
    Node* ViewAt(int dataIndex) const;
    std::size_t ActiveViewCount() const { return active_.size(); }
    std::vector<Node*> ActiveViews() const;
    std::size_t RecycledViewCount() const { return parkedCount_; }
    Node* Content() const { return content_.get(); }

    // Heard when a view starts or stops showing a cell.
    std::function<void(Node& view, int dataIndex, bool visible)> cellViewVisibilityChanged;
    std::function<void(float position)> scrolled;

    Direction direction = Direction::Vertical;
    Movement movement = Movement::Elastic;
    float spacing = 0;
    Padding padding;
    bool dragEnabled = true;
    bool inertia = true;
    // The share of speed a flick keeps after one second.
    float decelerationRate = 0.135f;
    // Seconds an overscrolled list takes to settle back.
    float elasticity = 0.1f;
    // Units per wheel line.
    float wheelStep = 60;
    // Cells this close outside the viewport get views too, so they are ready as they come in.
    float margin = 16;

    void OnEnable() override;
    void Update(double dt) override;
    bool CatchesPointer() const override { return true; }
    bool ClipsChildren() const override { return true; }
    bool WantsDrag() const override { return dragEnabled; }
    void OnPointerDown(Vec2 canvasPos) override;
    void OnDragBegin(Vec2 canvasPos) override;
    void OnDrag(Vec2 canvasPos, Vec2 delta) override;
    void OnDragEnd(Vec2 canvasPos, Vec2 velocity) override;
    bool OnScrollWheel(float lines) override;

    static float ApplyEase(Ease ease, float t);

  private:
    void EnsureContainers();
    void PlaceContent();
    void PlaceCrossAxis(Node& view) const;
    void PlaceAlongAxis(Node& view, int dataIndex) const;
    void SetPositionInternal(float position);
    void RefreshVisible();
    void Recycle(int dataIndex, const std::shared_ptr<Node>& view);
    void Park(const std::shared_ptr<Node>& view);
    // Takes a parked view out of its pool.
    void Unpark(const Node* view);
    void ShowCell(int dataIndex);
    void OrderViews();
    float Clamp(float position) const;
    float RubberBand(float raw) const;
    void StepMovement(float dt);

    DataSource source_;
    std::vector<float> sizes_;
    std::vector<float> starts_;
    float contentSize_ = 0;
    float position_ = 0;

    std::shared_ptr<Node> content_;
    std::shared_ptr<Node> parking_;
    std::map<int, std::shared_ptr<Node>> active_;
    // Every view the list has handed out: its identifier, the cell it shows, or where it waits
    // in its identifier's pool of parked views.
    struct ViewInfo {
        std::string identifier;
        int cell = -1;
        std::size_t parkedAt = kNotParked;
    };
    static constexpr std::size_t kNotParked = static_cast<std::size_t>(-1);
    std::unordered_map<const Node*, ViewInfo> views_;
    std::unordered_map<std::string, std::vector<std::shared_ptr<Node>>> parked_;
    std::size_t parkedCount_ = 0;
    bool refreshing_ = false;
    bool refreshAgain_ = false;
    float lastViewport_ = -1;

    bool dragging_ = false;
    float dragStart_ = 0;
    float dragTravel_ = 0;
    float velocity_ = 0;

    bool tweening_ = false;
    float tweenFrom_ = 0;
    float tweenTo_ = 0;
    double tweenTime_ = 0;
    double tweenElapsed_ = 0;
    Ease tweenEase_ = Ease::Linear;
    std::function<void()> tweenDone_;
};

}  // namespace quistel
