/*
 * Gates, queues and sends uploads of the save file. A request reads the save from disk and checks
 * it against the shared state, then goes to the hook or waits in its account's lane. The hook's
 * answer comes back through Answered, which notes a stored version, frees the lane and checks
 * again before sending the waiting upload. Each callback holds the state it was sent from, so
 * Reset only has to swap in a new one. The state has no lock, so calls belong on the main thread,
 * where the hook answers.
 */
#include "save/CloudArchiveUploader.h"

#include <algorithm>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "save/KeyValueFile.h"
#include "save/SaveDocument.h"
#include "save/SaveVersion.h"

namespace quistel {

namespace {

// The archive text is fixed when the upload is asked for, so later changes to the file don't reach
// it. There can be several callbacks, because an upload also takes over those of the waiting one
// it replaces.
struct Upload {
    AccountIdentity identity;
    std::string archive;
    std::int64_t version = 0;
    std::vector<CloudArchiveUploader::Done> done;
};

// One account's uploads: the one on its way and the one waiting for it.
struct Lane {
    bool busy = false;
    std::optional<Upload> waiting;
};

constexpr const char* kNotCompared = "这个账号的存档在本次运行中还没有与云端对比过";

struct State {
    // Empty until Verified and again after Block; while it is empty, blockReason is the refusal
    // given.
    std::optional<std::int32_t> verifiedUid;
    // The newest cloud version this run knows of: the one compared at login, then each one
    // stored since.
    std::int64_t cloudVersion = 0;
    std::string blockReason = kNotCompared;
    std::map<std::int32_t, Lane> lanes;
};

CloudArchiveUploader::Hook& HookSlot() {
    static CloudArchiveUploader::Hook hook;
    return hook;
}

// Answers that arrive after a reset belong to the state they were sent from, not to the new one.
std::shared_ptr<State>& CurrentState() {
    static auto state = std::make_shared<State>();
    return state;
}

// The save file on disk, read; nothing (with the reason) when there is none or it is no save.
std::optional<std::pair<std::string, nlohmann::ordered_json>> SaveOnDisk(std::string& why) {
    auto raw = KeyValueFile::Default().ReadRaw();
    if (!raw) {
        why = "存档文件不存在";
        return std::nullopt;
    }
    std::string reason;
    auto save = SaveDocument::Parse(*raw, reason);
    if (!save) {
        why = "存档文件无法读取（" + reason + "）";
        return std::nullopt;
    }
    // Both forms are needed: the raw text goes into the archive, the parsed one gives the sync
    // point.
    return std::pair{std::move(*raw), std::move(*save)};
}

// Why this save may not go up, or nothing when it may: it must belong to the account compared
// this run and descend from the cloud version known since. A save cleared or put back from
// elsewhere after the comparison has an older sync point and was never compared.
std::optional<std::string> Refusal(const State& state, std::int32_t uid,
                                   const nlohmann::ordered_json& save) {
    if (!state.verifiedUid) return state.blockReason;
    if (state.verifiedUid != uid) return kNotCompared;
    const std::int64_t syncPoint = SaveVersion::SyncPointOf(save);
    // With cloud version 5 known, a save synced at 3 is refused, while 5 or 7 passes.
    if (syncPoint < state.cloudVersion)
        return "存档文件的同步点 " + std::to_string(syncPoint) + " 早于本次运行已知的云端版本 " +
               std::to_string(state.cloudVersion) + "，它不是与云端对比过的那份存档";
    return std::nullopt;
}

std::optional<std::string> Refusal(const State& state, std::int32_t uid) {
    std::string why;
    auto save = SaveOnDisk(why);
    if (!save) return why;
    return Refusal(state, uid, save->second);
}

void Finish(std::vector<CloudArchiveUploader::Done>& done, UploadResult result) {
    // A request may come without a callback, and calling an empty std::function throws.
    for (auto& step : done)
        if (step) step(result);
}

void Send(const std::shared_ptr<State>& state, Upload upload);

void Answered(const std::shared_ptr<State>& state, std::int32_t uid, std::int64_t version,
              std::vector<CloudArchiveUploader::Done> done, UploadResult result) {
    const bool current = state == CurrentState();
    // An answer that comes after Block or after another account's login must not raise the cloud
    // version now in force.
    if (current && result == UploadResult::Stored && state->verifiedUid == uid) {
        // Raised before the waiting upload is checked below, since that check measures the file
        // against it. It never falls: an answer for 4 when 6 is known leaves 6.
        state->cloudVersion = std::max(state->cloudVersion, version);
        SaveVersion::RecordStored(KeyValueFile::Default(), version);
    }
    // Block clears verifiedUid, so an upload waiting in this lane is refused just below.
    if (current && result == UploadResult::ServerHasNewer)
        CloudArchiveUploader::Block("云端已有比版本 " + std::to_string(version) +
                                    " 更新的存档（来自另一台设备）");
    Lane& lane = state->lanes[uid];
    // The lane is freed and emptied before anything is sent, because Send marks it busy again and
    // a hook that answers at once leads back into this function.
    lane.busy = false;
    auto waiting = std::exchange(lane.waiting, std::nullopt);
    if (waiting) {
        // After a reset the old queue sends nothing more, but its callbacks still run, with
        // NotSent.
        const auto refusal = current ? Refusal(*state, uid) : std::optional<std::string>("上传队列已重置");
        if (!refusal) {
            Send(state, std::move(*waiting));
        } else {
            Log::Get().warn("等待中的存档版本 {} 不再上传: {}", waiting->version, *refusal);
            Finish(waiting->done, UploadResult::NotSent);
        }
    }
    // The answered upload's own callbacks run last, so one that asks for another upload finds the
    // lane already settled.
    Finish(done, result);
}

void Send(const std::shared_ptr<State>& state, Upload upload) {
    auto& hook = HookSlot();
    if (!hook) {
        Log::Get().warn("云存档上传未接入，跳过版本 {} 的上传", upload.version);
        Finish(upload.done, UploadResult::NotSent);
        return;
    }
    const std::int32_t uid = upload.identity.UID;
    const std::int64_t version = upload.version;
    // Must come before the hook call: if the hook answered at once, setting it afterwards would
    // undo the release and leave the lane busy for good.
    state->lanes[uid].busy = true;
    hook(upload.identity, upload.archive, version,
         [state, uid, version, done = std::move(upload.done)](UploadResult result) mutable {
             Answered(state, uid, version, std::move(done), result);
         });
}

}  // namespace

void CloudArchiveUploader::SetHook(Hook hook) {
    HookSlot() = std::move(hook);
}

bool CloudArchiveUploader::HasHook() {
    return static_cast<bool>(HookSlot());
}

void CloudArchiveUploader::Verified(std::int32_t uid, std::int64_t cloudVersion) {
    auto& state = *CurrentState();
    state.verifiedUid = uid;
    // Assigned rather than raised, since this login may be for another account with lower version
    // numbers.
    state.cloudVersion = cloudVersion;
    state.blockReason.clear();
    Log::Get().info("存档已与云端版本 {} 对比，本次登录开启存档上传", cloudVersion);
}

void CloudArchiveUploader::Block(const std::string& why) {
    auto& state = *CurrentState();
    // The lanes are left alone: an upload on its way still gets its answer, and a waiting one is
    // checked again when its turn comes.
    state.verifiedUid.reset();
    state.blockReason = why;
    Log::Get().warn("本次登录关闭存档上传: {}", why);
}

bool CloudArchiveUploader::MayUpload(std::int32_t uid) {
    return !Refusal(*CurrentState(), uid);
}

void CloudArchiveUploader::Reset() {
    CurrentState() = std::make_shared<State>();
}

void CloudArchiveUploader::UploadSaveFile(const AccountIdentity& identity, std::int64_t version,
                                          Done done) {
    const auto state = CurrentState();
    Upload upload{identity, {}, version, {std::move(done)}};
    std::string why;
    auto save = SaveOnDisk(why);
    const auto refusal = save ? Refusal(*state, identity.UID, save->second) : why;
    if (refusal) {
        Log::Get().warn("不上传存档版本 {}: {}", version, *refusal);
        Finish(upload.done, UploadResult::NotSent);
        return;
    }
    nlohmann::ordered_json archive = nlohmann::ordered_json::object();
    archive["GameData"] = save->first;
    // Invalid UTF-8 is replaced, as dump would otherwise throw and the callback would never run.
    upload.archive =
        archive.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);

    Lane& lane = state->lanes[identity.UID];
    if (!lane.busy) {
        Send(state, std::move(upload));
        return;
    }
    if (lane.waiting) {
        Log::Get().info("上一份存档仍在上传，等待中的版本 {} 由版本 {} 取代", lane.waiting->version,
                        version);
        // Older callbacks go in front, so they run in the order asked. With 5 on its way and 6
        // waiting, a request for 7 drops the text of 6 and answers both callbacks with the result
        // of 7.
        upload.done.insert(upload.done.begin(), lane.waiting->done.begin(),
                           lane.waiting->done.end());
    } else {
        Log::Get().info("上一份存档仍在上传，版本 {} 等它有了应答再上传", version);
    }
    lane.waiting = std::move(upload);
}

}  // namespace quistel
