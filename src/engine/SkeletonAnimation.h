#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"
#include "engine/Math.h"

namespace quistel {

// Stands in for a skeletal-animation player: named clips with a duration and a looping flag,
// tracks that play one entry at a time with a queue behind it, and completion callbacks. Time
// runs on the engine clock from the frame after an entry is set. It draws the picture named
// after the clip playing on its lowest track, from the resource group `group`.
class SkeletonAnimation : public Component {
public:
    struct Clip {
        double duration = 1;
        bool loop = false;
    };

    // One play of a clip on a track. Looping entries complete at the end of every round.
    class TrackEntry {
    public:
        std::string animation;
        bool loop = false;
        double duration = 0;
        int track = 0;
        // Seconds since this entry began, its delay included.
        double trackTime = 0;
        // Rounds completed so far.
        int completions = 0;
        std::function<void(TrackEntry&)> onComplete;

    private:
        friend class SkeletonAnimation;
        double delay = 0;
        double startAfter = 0;
        std::uint64_t setInFrame = 0;
    };
    using Entry = std::shared_ptr<TrackEntry>;

    void AddClip(const std::string& name, double duration, bool loop = false);
    // Clips from data: [{"name": "idle", "duration": 1.2, "loop": true}, ...]. Entries that
    // cannot be read are reported and skipped; false when any was.
    bool LoadClips(const nlohmann::json& clips);
    const Clip* FindClip(const std::string& name) const;

    // Replaces what the track plays (and its queue). Nothing, with an error logged, for an
    // unknown clip.
    Entry SetAnimation(int track, const std::string& name, bool loop);
    // Queues a clip after the track's last entry: with delay > 0 that many seconds after the
    // previous entry began, otherwise after its duration plus delay. On an empty track it
    // starts after the delay.
    Entry AddAnimation(int track, const std::string& name, bool loop, double delay = 0);
    void ClearTrack(int track);
    void ClearTracks();
    Entry Current(int track) const;
    // The clip on the track, or empty.
    std::string CurrentAnimation(int track = 0) const;

    // Called for every completion on every track, after the entry's own callback.
    std::function<void(TrackEntry&)> onComplete;
    std::string group = "spine";
    float timeScale = 1;
    Color color;

    void Update(double dt) override;
    void Draw(DrawList& list) const override;

private:
    struct Track {
        Entry current;
        std::vector<Entry> queue;
    };

    Entry MakeEntry(int track, const std::string& name, bool loop);
    // False when the track or the node changed under a callback.
    bool Complete(int track, const Entry& entry);
    void AdvanceTrack(int track, double dt, std::uint64_t frame);

    std::map<std::string, Clip> clips_;
    std::map<int, Track> tracks_;
};

}  // namespace quistel
