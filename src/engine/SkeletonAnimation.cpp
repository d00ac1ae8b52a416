/*
 * Plays named clips on numbered tracks, each with a current entry and a queue. Entries copy their
 * clip's duration when made, so changing a clip later leaves them alone. Update advances each
 * track, fires completions and promotes queued entries, carrying leftover time across. Callbacks
 * may change tracks or destroy the node, so state is looked up again after each one.
 */
#include "engine/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/DrawList.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "platform/Log.h"

namespace quistel {

namespace {
// A clip shorter than a frame still completes once per round, but a single long frame fires
// at most this many rounds.
constexpr int kMaxRoundsPerUpdate = 1000;
}  // namespace

void SkeletonAnimation::AddClip(const std::string& name, double duration, bool loop) {
    // A negative duration becomes zero, and a name already present is replaced.
    clips_[name] = Clip{std::max(0.0, duration), loop};
}

bool SkeletonAnimation::LoadClips(const nlohmann::json& clips) {
    if (!clips.is_array()) {
        Log::Get().error("Skeleton clips must be a list of {name, duration, loop} entries");
        return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const auto& c = clips[i];
        // The type checks come first because get and value throw on a mismatched type. Only the
        // name is required; duration falls back to 1 and loop to false.
        if (!c.is_object() || !c.contains("name") || !c["name"].is_string() ||
            (c.contains("duration") && !c["duration"].is_number()) || (c.contains("loop") && !c["loop"].is_boolean())) {
            Log::Get().error("Skeleton clip {} is not a {{name, duration, loop}} entry: {}", i, c.dump());
            ok = false;
            continue;
        }
        AddClip(c["name"].get<std::string>(), c.value("duration", 1.0), c.value("loop", false));
    }
    return ok;
}

const SkeletonAnimation::Clip* SkeletonAnimation::FindClip(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

SkeletonAnimation::Entry SkeletonAnimation::MakeEntry(int track, const std::string& name, bool loop) {
    const Clip* clip = FindClip(name);
    if (clip == nullptr) {
        Log::Get().error("Skeleton animation \"{}\" not found", name);
        return nullptr;
    }
    auto entry = std::make_shared<TrackEntry>();
    entry->animation = name;
    entry->loop = loop;
    entry->duration = clip->duration;
    entry->track = track;
    // Lets AdvanceTrack skip the frame in which the entry was made.
    entry->setInFrame = Engine::Get().FrameCount();
    return entry;
}

SkeletonAnimation::Entry SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loop) {
    auto entry = MakeEntry(track, name, loop);
    // An unknown clip leaves the track playing as it was.
    if (!entry) return nullptr;
    Track& t = tracks_[track];
    t.current = entry;
    t.queue.clear();
    return entry;
}

SkeletonAnimation::Entry SkeletonAnimation::AddAnimation(int track, const std::string& name, bool loop, double delay) {
    auto entry = MakeEntry(track, name, loop);
    if (!entry) return nullptr;
    Track& t = tracks_[track];
    // With nothing to follow, the entry becomes current at once and its delay is counted within
    // its own trackTime.
    if (!t.current) {
        entry->delay = std::max(0.0, delay);
        t.current = entry;
        return entry;
    }
    const Entry& previous = t.queue.empty() ? t.current : t.queue.back();
    double previousEnd = previous->duration;
    // Only the current entry has a round in progress; a looping entry still in the queue counts as
    // one duration.
    if (previous == t.current && previous->loop && previous->duration > 0) {
        // Behind a looping clip the queued one waits for the end of the round in progress.
        const double played = std::max(0.0, previous->trackTime - previous->delay);
        // For a clip of 2 seconds played for 5, floor(2.5) + 1 = 3 rounds, so the round ends at 6.
        previousEnd = previous->duration * (std::floor(played / previous->duration) + 1);
    }
    // A positive delay replaces the previous end, while zero or less shifts it: an end of 3 with
    // delay -0.5 gives 2.5. The result counts from the previous entry's start, after its own
    // delay.
    entry->startAfter = delay > 0 ? delay : std::max(0.0, previousEnd + delay);
    t.queue.push_back(entry);
    return entry;
}

void SkeletonAnimation::ClearTrack(int track) { tracks_.erase(track); }

void SkeletonAnimation::ClearTracks() { tracks_.clear(); }

SkeletonAnimation::Entry SkeletonAnimation::Current(int track) const {
    auto it = tracks_.find(track);
    return it == tracks_.end() ? nullptr : it->second.current;
}

std::string SkeletonAnimation::CurrentAnimation(int track) const {
    auto entry = Current(track);
    return entry ? entry->animation : std::string{};
}

bool SkeletonAnimation::Complete(int track, const Entry& entry) {
    // Counted before the callbacks, so they see the round just finished. If the entry's own
    // callback replaces it or destroys the node, the component's callback is skipped.
    ++entry->completions;
    if (entry->onComplete) entry->onComplete(*entry);
    if (GetNode().IsDestroyed() || Current(track) != entry) return false;
    if (onComplete) onComplete(*entry);
    return !GetNode().IsDestroyed() && Current(track) == entry;
}

void SkeletonAnimation::AdvanceTrack(int track, double dt, std::uint64_t frame) {
    // This shared pointer keeps the entry alive even if a callback clears the track.
    Entry entry = Current(track);
    if (!entry || entry->setInFrame >= frame) return;
    entry->trackTime += dt;
    bool shortRoundDone = false;
    for (int guard = 0; guard < kMaxRoundsPerUpdate; ++guard) {
        const double local = entry->trackTime - entry->delay;
        // Still within the entry's starting delay.
        if (local < 0) return;
        if (entry->loop && entry->duration <= 0) {
            // A looping clip of no length completes once a frame.
            if (!shortRoundDone) {
                shortRoundDone = true;
                if (!Complete(track, entry)) return;
            }
        } else if (entry->loop) {
            // Fires one round per pass, and the continue drains all rounds due before the queue is
            // looked at. With duration 0.5 and 1.6 seconds played, rounds complete at 0.5, 1.0 and
            // 1.5.
            if (local >= entry->duration * (entry->completions + 1)) {
                if (!Complete(track, entry)) return;
                continue;
            }
        } else if (entry->completions == 0 && local >= entry->duration) {
            if (!Complete(track, entry)) return;
        }
        // The track still exists here, because Complete returns false once the entry is no longer
        // current.
        auto& queue = tracks_[track].queue;
        if (queue.empty() || local < queue.front()->startAfter) return;
        Entry next = queue.front();
        queue.erase(queue.begin());
        // The surplus goes to the next entry: 2.3 seconds played with a start at 2 begins it at
        // 0.3. The loop then handles it in this same update, without the setInFrame test.
        next->trackTime = local - next->startAfter;
        tracks_[track].current = next;
        entry = next;
        shortRoundDone = false;
    }
}

void SkeletonAnimation::Update(double dt) {
    const std::uint64_t frame = Engine::Get().FrameCount();
    std::vector<int> order;
    // Track numbers are copied first, because callbacks may add or erase tracks during the walk.
    // An erased one is then skipped, as Current finds nothing.
    for (const auto& [track, t] : tracks_) order.push_back(track);
    for (int track : order) {
        if (GetNode().IsDestroyed()) return;
        // A negative timeScale counts as zero, so time never runs backwards.
        AdvanceTrack(track, dt * std::max(0.0f, timeScale), frame);
    }
}

void SkeletonAnimation::Draw(DrawList& list) const {
    for (const auto& [track, t] : tracks_) {
        if (!t.current) continue;
        auto command = list.Prepare(DrawCommand::Kind::Picture, GetNode().RectSize(), color);
        command.group = group;
        command.name = t.current->animation;
        command.preserveAspect = true;
        list.Add(std::move(command));
        // The map is ordered by track number, so the first track with an entry is the lowest.
        return;
    }
}

}  // namespace quistel
