/*
 * Turns a scroll position into a range of cell indices and moves view nodes between the content
 * node and a hidden parking node until the shown views match that range. ReloadData and
 * AppendCells build the running starts and sizes that the range lookup searches. Drags, wheel,
 * jumps, tweens and spring steps change the position through SetPositionInternal, which runs
 * RefreshVisible and then reports the move. views_ records whether a view shows a cell, waits in a
 * pool or is in a caller's hands, so it must change together with active_ and parked_. No cell
 * appears until a data source is set and ReloadData or AppendCells has run.
 */
#include "engine/widgets/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Template.h"
#include "platform/Log.h"

namespace quistel {

namespace {

constexpr float kPi = 3.14159265358979f;
// In units per second: a flick slower than this is stopped, since exponential decay alone would
// not bring it to 0.
constexpr float kStopSpeed = 1;
// An overshoot up to this size counts as rounding, not as overscroll that needs the spring.
constexpr float kSettled = 0.01f;
constexpr float kSnap = 0.5f;
// Bounds the repeats of RefreshVisible, so a callback that scrolls on every round cannot loop
// forever.
constexpr int kMaxRefreshRounds = 4;

bool Usable(const std::shared_ptr<Node>& node) {
    return node && !node->IsDestroyed();
}

// A critically damped spring toward `target`; the same curve an overscrolled list uses to
// come back, whatever the frame rate.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps omega finite when the smoothing time is 0.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // True when the step reached or crossed the target from either side. It then lands exactly
    // there with no speed left, so the list does not swing past its edge.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

}  // namespace

// Every curve gives 0 at 0 and 1 at 1, so a tween starts and ends exactly on its endpoints.
// Halfway, Linear gives 0.5, OutQuad 0.75 and OutCubic 0.875.
float ScrollList::ApplyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::OutCubic:
            return 1 - (1 - t) * (1 - t) * (1 - t);
    }
    return t;
}

// Can be called at any time: it does work only when a container is missing, destroyed or moved to
// another parent. A node already bearing the name is adopted before a new one is created, so a
// prepared hierarchy keeps its own containers.
void ScrollList::EnsureContainers() {
    Node& self = GetNode();
    if (!Usable(content_) || content_->Parent() != &self) {
        Node* existing = self.Find("Content");
        content_ = existing != nullptr ? existing->SharedFromThis()
                                       : self.AddChild(Node::Create("Content"))->SharedFromThis();
    }
    if (!Usable(parking_) || parking_->Parent() != &self) {
        Node* existing = self.Find("Recycled");
        parking_ = existing != nullptr ? existing->SharedFromThis()
                                       : self.AddChild(Node::Create("Recycled"))->SharedFromThis();
        // Parked views stay in the tree but inactive through their parent, so their own active
        // flags are left alone.
        parking_->SetActive(false);
    }
}

void ScrollList::OnEnable() {
    EnsureContainers();
    PlaceContent();
}

float ScrollList::ViewportSize() const {
    Vec2 s = GetNode().RectSize();
    return direction == Direction::Vertical ? s.y : s.x;
}

float ScrollList::MaxScrollPosition() const {
    // Content shorter than the viewport gives 0, which also keeps the bounds in Clamp from
    // crossing.
    return std::max(0.0f, contentSize_ - ViewportSize());
}

float ScrollList::Clamp(float position) const {
    if (!std::isfinite(position)) return 0;
    return std::clamp(position, 0.0f, MaxScrollPosition());
}

float ScrollList::CellStart(int dataIndex) const {
    if (dataIndex < 0 || dataIndex >= CellCount()) return 0;
    return starts_[static_cast<std::size_t>(dataIndex)];
}

float ScrollList::CellSize(int dataIndex) const {
    if (dataIndex < 0 || dataIndex >= CellCount()) return 0;
    return sizes_[static_cast<std::size_t>(dataIndex)];
}

Node* ScrollList::ViewAt(int dataIndex) const {
    auto it = active_.find(dataIndex);
    return it != active_.end() && Usable(it->second) ? it->second.get() : nullptr;
}

std::vector<Node*> ScrollList::ActiveViews() const {
    std::vector<Node*> out;
    for (auto& [index, view] : active_)
        if (Usable(view)) out.push_back(view.get());
    return out;
}

// The content is pinned to the viewport's starting edge and stretched across the other axis. Its
// pivot is on that edge, so scrolling is a plain offset: up by position_ when vertical, left by it
// when horizontal. Rotation and scale are reset because cell placement assumes neither.
void ScrollList::PlaceContent() {
    if (!Usable(content_)) return;
    Node& c = *content_;
    c.rotation = 0;
    c.scale = {1, 1};
    if (direction == Direction::Vertical) {
        c.anchorMin = {0, 1};
        c.anchorMax = {1, 1};
        c.pivot = {0, 1};
        c.size = {0, contentSize_};
        c.position = {0, position_};
    } else {
        c.anchorMin = {0, 0};
        c.anchorMax = {0, 1};
        c.pivot = {0, 0};
        c.size = {contentSize_, 0};
        c.position = {-position_, 0};
    }
}

// Sizes here are added to the stretched anchor span, so a negative size insets the view. With
// width 200, left 10, right 30 and pivot 0.5, size.x is -40 and position.x is 5 - 15 = -10: the
// view is 160 wide and spans 10 to 170.
void ScrollList::PlaceCrossAxis(Node& view) const {
    if (direction == Direction::Vertical) {
        view.anchorMin = {0, 1};
        view.anchorMax = {1, 1};
        view.size.x = -(padding.left + padding.right);
        view.position.x = padding.left * (1 - view.pivot.x) - padding.right * view.pivot.x;
    } else {
        view.anchorMin = {0, 0};
        view.anchorMax = {0, 1};
        view.size.y = -(padding.top + padding.bottom);
        view.position.y = padding.bottom * (1 - view.pivot.y) - padding.top * view.pivot.y;
    }
}

// The pivot is compensated for, so templates may use any. A vertical cell starting at 100 with
// length 50 and pivot 0.5 gets y = -125, which puts its top edge at -100.
void ScrollList::PlaceAlongAxis(Node& view, int dataIndex) const {
    const float start = CellStart(dataIndex);
    const float length = CellSize(dataIndex);
    if (direction == Direction::Vertical) {
        view.size.y = length;
        view.position.y = -start - (1 - view.pivot.y) * length;
    } else {
        view.size.x = length;
        view.position.x = start + view.pivot.x * length;
    }
}

// The view comes back with no cell assigned; ShowCell assigns one if the callback returns it, and
// otherwise ReturnCellView can park it. Returns null when the pool has no usable view and `make`
// yields nothing.
Node* ScrollList::GetCellView(const std::string& identifier,
                              const std::function<std::shared_ptr<Node>()>& make) {
    EnsureContainers();
    std::shared_ptr<Node> view;
    // The view parked last is taken first; destroyed ones are forgotten on the way.
    if (auto pool = parked_.find(identifier); pool != parked_.end()) {
        while (!view && !pool->second.empty()) {
            std::shared_ptr<Node> last = pool->second.back();
            // Unpark pops this entry, so the loop ends even when every view in the pool was
            // destroyed.
            Unpark(last.get());
            if (Usable(last))
                view = std::move(last);
            else
                views_.erase(last.get());
        }
    }
    if (!view) {
        view = make ? make() : nullptr;
        if (!view) return nullptr;
        views_[view.get()].identifier = identifier;
    }
    content_->AddChild(view);
    PlaceCrossAxis(*view);
    return view.get();
}

void ScrollList::ReturnCellView(Node* view) {
    if (view == nullptr || view->IsDestroyed()) return;
    // Ignores views the list does not know, views showing a cell and views already parked, so
    // returning one twice does not put it in the pool twice.
    auto info = views_.find(view);
    if (info == views_.end() || info->second.cell >= 0 || info->second.parkedAt != kNotParked)
        return;
    Park(view->SharedFromThis());
}

Node* ScrollList::GetCellView(const std::string& templateName) {
    return GetCellView(templateName,
                       [&templateName] { return Template::Instantiate(templateName); });
}

// The stored pool index lets Unpark remove the view without a search. It must be read before the
// push, when the size equals the new slot.
void ScrollList::Park(const std::shared_ptr<Node>& view) {
    ViewInfo& info = views_[view.get()];
    info.cell = -1;
    auto& pool = parked_[info.identifier];
    info.parkedAt = pool.size();
    pool.push_back(view);
    ++parkedCount_;
    parking_->AddChild(view);
}

void ScrollList::Unpark(const Node* view) {
    auto info = views_.find(view);
    if (info == views_.end() || info->second.parkedAt == kNotParked) return;
    // The pool's last view takes the place of the one leaving it.
    auto& pool = parked_[info->second.identifier];
    const std::size_t at = info->second.parkedAt;
    info->second.parkedAt = kNotParked;
    // Taking A from the pool [A, B, C] leaves [C, B], and C's stored index becomes 0. When the
    // view is itself the last, nothing moves and the pop alone removes it.
    if (at + 1 < pool.size()) {
        pool[at] = std::move(pool.back());
        if (auto moved = views_.find(pool[at].get()); moved != views_.end())
            moved->second.parkedAt = at;
    }
    pool.pop_back();
    --parkedCount_;
}

// The caller has already taken the view out of active_, so a listener that asks for this cell
// finds no view. A destroyed view is only forgotten, without a notification.
void ScrollList::Recycle(int dataIndex, const std::shared_ptr<Node>& view) {
    if (!Usable(view)) {
        views_.erase(view.get());
        return;
    }
    Park(view);
    if (cellViewVisibilityChanged) cellViewVisibilityChanged(*view, dataIndex, false);
}

void ScrollList::ShowCell(int dataIndex) {
    if (!source_.cellView) return;
    Node* raw = source_.cellView(*this, dataIndex);
    if (raw == nullptr || raw->IsDestroyed()) {
        Log::Get().error("scroll list {}: the data source gave no view for cell {}",
                         GetNode().Path(), dataIndex);
        return;
    }
    // Creates an entry for a view that did not come from GetCellView, so it can be parked later
    // like the others.
    ViewInfo& info = views_[raw];
    // One node cannot stand in two places. Accepting it would leave two active_ entries sharing a
    // view, and parking one would take it from the other.
    if (info.cell >= 0) {
        Log::Get().error("scroll list {}: cell {} was given the view already showing cell {}",
                         GetNode().Path(), dataIndex, info.cell);
        return;
    }
    auto view = raw->SharedFromThis();
    // The data source may return a view that is still in a pool; leaving it there would let
    // GetCellView hand it out again while it shows this cell.
    Unpark(raw);
    info.cell = dataIndex;
    if (view->Parent() != content_.get()) {
        content_->AddChild(view);
        PlaceCrossAxis(*view);
    }
    PlaceAlongAxis(*view, dataIndex);
    active_[dataIndex] = view;
    if (cellViewVisibilityChanged) cellViewVisibilityChanged(*view, dataIndex, true);
}

// active_ is sorted by index, so moving each view to the end in turn leaves siblings in cell
// order, whichever order they were recycled in.
void ScrollList::OrderViews() {
    for (auto& [index, view] : active_)
        if (Usable(view) && view->Parent() == content_.get()) view->SetAsLastSibling();
}

// Brings the views in line with the current position, sizes and viewport. With cells of 100, no
// padding or spacing, position 250, viewport 300 and margin 16, the range is 234 to 566, so cells
// 2 to 5 have views.
void ScrollList::RefreshVisible() {
    // A data-source callback that scrolls or reloads lands here again: finish this round
    // first, then look again.
    if (refreshing_) {
        refreshAgain_ = true;
        return;
    }
    refreshing_ = true;
    EnsureContainers();
    int rounds = 0;
    do {
        refreshAgain_ = false;
        PlaceContent();
        const float viewport = ViewportSize();
        // Update compares against this to notice a resized viewport.
        lastViewport_ = viewport;
        const float lo = position_ - margin;
        const float hi = position_ + viewport + margin;
        const int count = CellCount();
        // Cells are in order along the axis: the first visible one is the first that ends at
        // or after the low edge. A cell of size 0 inside the range counts as visible.
        int first = 0, last = -1;
        {
            // Binary search for the first cell whose end is not below lo; it gives count when
            // there is none, which leaves the range empty.
            int a = 0, b = count;
            while (a < b) {
                int mid = (a + b) / 2;
                if (starts_[static_cast<std::size_t>(mid)] + sizes_[static_cast<std::size_t>(mid)] <
                    lo)
                    a = mid + 1;
                else
                    b = mid;
            }
            first = a;
            last = first - 1;
            while (last + 1 < count && starts_[static_cast<std::size_t>(last + 1)] <= hi) ++last;
        }
        // Callbacks may change the list, so nothing is walked while they run.
        std::vector<std::pair<int, std::shared_ptr<Node>>> leaving;
        for (auto it = active_.begin(); it != active_.end();) {
            if (it->first < first || it->first > last || !Usable(it->second)) {
                leaving.emplace_back(it->first, it->second);
                it = active_.erase(it);
            } else {
                ++it;
            }
        }
        // Departing views are parked before new cells are asked for, so the same nodes can serve
        // the cells scrolling in.
        for (auto& [index, view] : leaving) Recycle(index, view);
        bool added = false;
        // The count is read again on each pass because a cellView callback may have reloaded a
        // shorter list.
        for (int i = first; i <= last && i < CellCount(); ++i) {
            if (active_.contains(i)) continue;
            ShowCell(i);
            added = true;
        }
        if (added) OrderViews();
    } while (refreshAgain_ && ++rounds < kMaxRefreshRounds);
    refreshing_ = false;
}

// Views are parked first, while their indices still match the old data. With padding 10 and 20,
// spacing 5 and sizes 50 and 70, the starts are 10 and 65 and the content size is 155: spacing
// goes between cells only. `scrolled` is called even when the position is unchanged, since the
// content size may differ.
void ScrollList::ReloadData(bool keepPosition) {
    ClearActive();
    int count = source_.cellCount ? source_.cellCount() : 0;
    if (count < 0) count = 0;
    sizes_.assign(static_cast<std::size_t>(count), 0);
    starts_.assign(static_cast<std::size_t>(count), 0);
    const bool vertical = direction == Direction::Vertical;
    float at = vertical ? padding.top : padding.left;
    for (int i = 0; i < count; ++i) {
        float size = source_.cellSize ? source_.cellSize(i) : 0;
        // A negative or non-finite size would break the order of the starts that the range search
        // depends on, so it counts as 0.
        if (!std::isfinite(size) || size < 0) size = 0;
        starts_[static_cast<std::size_t>(i)] = at;
        sizes_[static_cast<std::size_t>(i)] = size;
        at += size + (i + 1 < count ? spacing : 0);
    }
    contentSize_ = at + (vertical ? padding.bottom : padding.right);
    position_ = keepPosition ? Clamp(position_) : 0;
    RefreshVisible();
    if (scrolled) scrolled(position_);
}

void ScrollList::AppendCells() {
    int count = source_.cellCount ? source_.cellCount() : 0;
    const int known = CellCount();
    // Fewer cells than before cannot be an append, so everything is rebuilt.
    if (count < known) {
        ReloadData(true);
        return;
    }
    if (count == known) return;
    // Summed as ReloadData sums them, so the cells land where a reload would put them.
    const bool vertical = direction == Direction::Vertical;
    // The former last cell had no spacing after it, so it is added now that another cell follows.
    float at = known == 0 ? (vertical ? padding.top : padding.left)
                          : starts_.back() + (sizes_.back() + spacing);
    for (int i = known; i < count; ++i) {
        float size = source_.cellSize ? source_.cellSize(i) : 0;
        if (!std::isfinite(size) || size < 0) size = 0;
        starts_.push_back(at);
        sizes_.push_back(size);
        at += size + (i + 1 < count ? spacing : 0);
    }
    contentSize_ = at + (vertical ? padding.bottom : padding.right);
    position_ = Clamp(position_);
    RefreshVisible();
    if (scrolled) scrolled(position_);
}

void ScrollList::ClearActive() {
    EnsureContainers();
    auto leaving = std::move(active_);
    // A moved-from map has no guaranteed content; clearing it makes sure callbacks from Recycle
    // see no active cells.
    active_.clear();
    for (auto& [index, view] : leaving) Recycle(index, view);
}

void ScrollList::ClearRecycled() {
    // The pools are emptied before any node is destroyed, so code run by Destroy cannot be handed
    // a view that is about to go.
    auto parked = std::move(parked_);
    parked_.clear();
    parkedCount_ = 0;
    for (auto& [identifier, pool] : parked) {
        for (auto& view : pool) {
            views_.erase(view.get());
            if (Usable(view)) view->Destroy();
        }
    }
}

void ScrollList::ClearAll() {
    EnsureContainers();
    ClearActive();
    ClearRecycled();
}

// Does not clamp, because elastic dragging and the spring need positions outside the bounds;
// callers clamp where they must. Views are refreshed even when the position is the same, and
// before `scrolled` is called, so listeners see the matching cells.
void ScrollList::SetPositionInternal(float position) {
    if (!std::isfinite(position)) position = 0;
    const bool moved = position != position_;
    position_ = position;
    RefreshVisible();
    if (moved && scrolled) scrolled(position_);
}

// A tween cut short drops its callback without calling it.
void ScrollList::StopMovement() {
    velocity_ = 0;
    tweening_ = false;
    tweenDone_ = nullptr;
}

void ScrollList::SetScrollPosition(float position) {
    StopMovement();
    SetPositionInternal(Clamp(position));
}

float ScrollList::NormalizedPosition() const {
    const float max = MaxScrollPosition();
    // Clamped because an overscrolled position lies outside the range; content that fits the
    // viewport reports 0.
    return max > 0 ? std::clamp(position_ / max, 0.0f, 1.0f) : 0;
}

void ScrollList::SetNormalizedPosition(float t) {
    if (!std::isfinite(t)) return;
    SetScrollPosition(std::clamp(t, 0.0f, 1.0f) * MaxScrollPosition());
}

// Both offsets at 0.5 centre the cell: start 1000, size 100 and viewport 400 give 1000 + 50 - 200
// = 850. An index out of range goes to the nearest cell, and an empty list calls `done` at once.
void ScrollList::JumpToDataIndex(int dataIndex, float scrollerOffset, float cellOffset,
                                 double tweenTime, Ease ease, std::function<void()> done) {
    StopMovement();
    if (CellCount() == 0) {
        if (done) done();
        return;
    }
    dataIndex = std::clamp(dataIndex, 0, CellCount() - 1);
    const float target = Clamp(CellStart(dataIndex) + cellOffset * CellSize(dataIndex) -
                               scrollerOffset * ViewportSize());
    // Written as a negated comparison so that a NaN time also jumps at once.
    if (!(tweenTime > 0) || target == position_) {
        SetPositionInternal(target);
        if (done) done();
        return;
    }
    tweening_ = true;
    tweenFrom_ = position_;
    tweenTo_ = target;
    tweenTime_ = tweenTime;
    tweenElapsed_ = 0;
    tweenEase_ = ease;
    tweenDone_ = std::move(done);
}

// Maps the finger's travel past an edge to a smaller stretch that approaches, but does not reach,
// one viewport length. With a viewport of 1000, pulling 1000 past the start shows about 355.
float ScrollList::RubberBand(float raw) const {
    const float viewport = std::max(1.0f, ViewportSize());
    auto stretch = [viewport](float over) {
        return (1 - 1 / (over * 0.55f / viewport + 1)) * viewport;
    };
    const float max = MaxScrollPosition();
    if (raw < 0) return -stretch(-raw);
    if (raw > max) return max + stretch(raw - max);
    return raw;
}

void ScrollList::OnPointerDown(Vec2) {
    // Touching the list halts a flick. A running tween goes on until a drag begins.
    velocity_ = 0;
}

void ScrollList::OnDragBegin(Vec2) {
    StopMovement();
    dragging_ = true;
    dragStart_ = position_;
    dragTravel_ = 0;
}

void ScrollList::OnDrag(Vec2, Vec2 delta) {
    if (!dragging_) return;
    // Content follows the finger: pulling up (y grows) or left shows what lies further on.
    dragTravel_ += direction == Direction::Vertical ? delta.y : -delta.x;
    // Computed from the total travel, not from position_, which already holds the stretched value:
    // applying the band to it again would compound the resistance on each event.
    const float raw = dragStart_ + dragTravel_;
    SetPositionInternal(movement == Movement::Elastic ? RubberBand(raw) : Clamp(raw));
}

void ScrollList::OnDragEnd(Vec2, Vec2 velocity) {
    if (!dragging_) return;
    dragging_ = false;
    const float speed = direction == Direction::Vertical ? velocity.y : -velocity.x;
    // With inertia off the list keeps no speed, but an overscrolled elastic list still springs
    // back through StepMovement.
    velocity_ = inertia && std::isfinite(speed) ? speed : 0;
}

bool ScrollList::OnScrollWheel(float lines) {
    if (!std::isfinite(lines) || lines == 0) return false;
    // A wheel turned away from the user (positive lines) goes back towards the start.
    SetScrollPosition(position_ - lines * wheelStep);
    return true;
}

// Runs on frames with no tween or drag. velocity_ is shared by the flick and the spring, so a
// flick that crosses an edge carries its speed into the overscroll before being pulled back.
void ScrollList::StepMovement(float dt) {
    if (dt <= 0) return;
    const float target = Clamp(position_);
    const float overshoot = target - position_;
    // At rest this returns without refreshing any views, at most removing a rounding error first.
    if (std::abs(overshoot) <= kSettled && velocity_ == 0) {
        if (overshoot != 0) SetPositionInternal(target);
        return;
    }
    float next = position_;
    if (movement == Movement::Elastic && std::abs(overshoot) > kSettled) {
        next = SmoothDamp(position_, target, velocity_, elasticity, dt);
        // Less than half a unit off is as good as there.
        if (std::abs(target - next) < kSnap) {
            next = target;
            velocity_ = 0;
        }
    } else if (inertia) {
        // The rate is per second, so raising it to dt gives the same decay at any frame rate: at
        // 0.135, a speed of 1000 falls to 135 after one second.
        velocity_ *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_) < kStopSpeed) velocity_ = 0;
        next += velocity_ * dt;
    } else {
        velocity_ = 0;
    }
    if (movement == Movement::Clamped) {
        const float clamped = Clamp(next);
        // Hitting an edge ends the flick; otherwise the speed would keep pushing against it on
        // later frames.
        if (clamped != next) velocity_ = 0;
        next = clamped;
    }
    SetPositionInternal(next);
}

void ScrollList::Update(double dt) {
    // Nothing else here reacts to a resized viewport, so it is checked each frame, even during a
    // tween or drag.
    if (ViewportSize() != lastViewport_) RefreshVisible();
    if (tweening_) {
        tweenElapsed_ += dt;
        const float t = tweenTime_ > 0 ? static_cast<float>(tweenElapsed_ / tweenTime_) : 1;
        if (t >= 1) {
            tweening_ = false;
            SetPositionInternal(tweenTo_);
            // Taken out of the member before the call, so `done` may start another jump without
            // its new callback being overwritten.
            auto done = std::move(tweenDone_);
            tweenDone_ = nullptr;
            if (done) done();
        } else {
            SetPositionInternal(tweenFrom_ + (tweenTo_ - tweenFrom_) * ApplyEase(tweenEase_, t));
        }
        return;
    }
    if (!dragging_) StepMovement(static_cast<float>(dt));
}

}  // namespace quistel
