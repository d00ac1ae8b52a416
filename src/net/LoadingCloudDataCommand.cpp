#include "net/LoadingCloudDataCommand.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "net/AccRecCode.h"
#include "net/ArchiveVersion.h"
#include "net/NetUtils.h"
#include "net/NetworkFun.h"
#include "net/SaveConflict.h"
#include "platform/AppEnvironment.h"
#include "platform/Log.h"
#include "save/CloudArchiveUploader.h"
#include "save/CloudSaveSwitch.h"
#include "save/KeyValueFile.h"
#include "save/SaveDocument.h"
#include "save/SaveFileCopies.h"
#include "save/SaveVersion.h"

namespace quistel {

namespace {

using Json = KeyValueFile::Json;

// One comparison. The command object is gone once OnExecute returns; the answers reach
// this instead.
struct Flow {
    std::function<void()> wait;
    quistel::UserAuth identity;

    void Done() {
        if (auto step = std::exchange(wait, {})) step();
    }

    // The server may hold a newer archive than the one we have: play on the local file but
    // do not upload it over what we could not see.
    void KeepLocal(const std::string& why) {
        CloudArchiveUploader::Block(why);
        KeyValueFile::Default().EnsureFile();
        Done();
    }
};

struct RemoteSave {
    std::string raw;
    Json save;
};

// The archive text as the server sent it: {"GameData": the raw text of a save}. Checked
// whole before anything touches the disk.
std::optional<RemoteSave> ReadArchive(const std::string& text, std::string& why) {
    Json archive = Json::parse(text, nullptr, false);
    if (archive.is_discarded() || !archive.is_object()) {
        why = "存档不是 JSON 对象";
        return std::nullopt;
    }
    auto data = archive.find("GameData");
    if (data == archive.end() || !data->is_string()) {
        why = "存档缺少 GameData 文本";
        return std::nullopt;
    }
    RemoteSave remote{data->get<std::string>(), {}};
    std::string reason;
    auto save = SaveDocument::Parse(remote.raw, reason);
    if (!save) {
        why = "GameData 不是有效的存档（" + reason + "）";
        return std::nullopt;
    }
    remote.save = std::move(*save);
    return remote;
}

AccountIdentity ToIdentity(const quistel::UserAuth& auth) {
    return AccountIdentity{auth.ut(), auth.uid(), auth.pwd()};
}

// The local save takes the cloud's `cloudVersion` as its sync point, and a version above it
// when it does not have one yet, on disk and in memory. Its version, or nothing when the file
// could not be written.
std::optional<std::int64_t> MarkLocalAbove(std::int64_t cloudVersion) {
    auto& file = KeyValueFile::Default();
    Json save = file.Cache();
    // The sync point goes first: the old one may be damage, and the next version must not
    // climb above it.
    SaveVersion::SetSyncPoint(save, cloudVersion);
    if (SaveVersion::Of(save) <= cloudVersion) {
        const std::int64_t next =
            SaveVersion::Next(save, std::max(AppEnvironment::Get().clock->UnixSeconds(),
                                             SaveVersion::After(cloudVersion)));
        Log::Get().info("本地存档的版本 {} 不高于云端的 {}，改为 {}", SaveVersion::Of(save),
                        cloudVersion, next);
        SaveVersion::SetVersion(save, next);
    }
    if (save != file.Cache()) {
        if (!file.WriteRaw(KeyValueFile::Dump(save))) return std::nullopt;
        file.CacheFile();
    }
    return SaveVersion::Of(save);
}

// The local save wins over the cloud's `cloudVersion` and goes up at once.
void KeepLocalAndUpload(const std::shared_ptr<Flow>& flow, std::int64_t cloudVersion) {
    Log::Get().info("使用本地存档");
    const auto version = MarkLocalAbove(cloudVersion);
    if (!version) {
        flow->KeepLocal("本地存档未能记下与云端的对比结果");
        return;
    }
    CloudArchiveUploader::Verified(flow->identity.uid(), cloudVersion);
    CloudArchiveUploader::UploadSaveFile(ToIdentity(flow->identity), *version);
    flow->Done();
}

// Only the cloud moved on since the last sync: its save replaces the local one, which is
// kept beside it first.
void TakeRemote(const std::shared_ptr<Flow>& flow, RemoteSave remote, std::int64_t version) {
    auto& file = KeyValueFile::Default();
    // A save that holds nothing but its format version has nothing to keep.
    const bool holdsProgress = file.Cache().size() > file.Cache().count("Version");
    if (auto local = holdsProgress ? file.ReadRaw() : std::nullopt) {
        auto copy = SaveFileCopies::Keep(file.Path(), "before-cloud", *local);
        if (!copy) {
            flow->KeepLocal("被替换的本地存档未能另存");
            return;
        }
        Log::Get().info("本地存档已另存为 {}，换用云端版本 {}", copy->string(), version);
    }
    SaveVersion::SetSyncPoint(remote.save, version);
    if (!file.WriteRaw(KeyValueFile::Dump(remote.save))) {
        flow->KeepLocal("云端存档未能写入本地");
        return;
    }
    CloudArchiveUploader::Verified(flow->identity.uid(), version);
    flow->Done();
}

void AskVersion(const std::shared_ptr<Flow>& flow);

// The player's choice between two saves that both moved on, carried out with uploads alone.
// The local save goes up first, above the cloud's: as the new current archive when the player
// keeps it, into the server's history when they take the cloud's, which then goes up above it
// and becomes the save file. Until the server has taken the first upload nothing changes, and
// every save stays on disk whatever the server answers.
class Resolution : public std::enable_shared_from_this<Resolution> {
  public:
    using Choice = SaveConflict::Choice;
    using Outcome = SaveConflict::Outcome;

    Resolution(std::shared_ptr<Flow> flow, RemoteSave remote, std::int64_t cloudVersion)
        : flow_(std::move(flow)), remote_(std::move(remote)), cloudVersion_(cloudVersion) {}

    void Decide(Choice choice, SaveConflict::Report report) {
        if (busy_ || over_) return;
        // An answer given at once may end the choice and let go of every other hold on it.
        const auto self = shared_from_this();
        busy_ = true;
        report_ = std::move(report);
        Log::Get().info("玩家选择了{}存档", choice == Choice::Local ? "本地" : "云端");
        auto& file = KeyValueFile::Default();
        file.CacheFile();
        localRaw_ = file.ReadRaw();
        const auto version = MarkLocalAbove(cloudVersion_);
        if (!version) {
            Unchanged("本地存档未能记下与云端的对比结果");
            return;
        }
        localVersion_ = *version;
        marked_ = file.Cache();
        answered_ = false;
        CloudArchiveUploader::Verified(flow_->identity.uid(), cloudVersion_);
        CloudArchiveUploader::UploadSaveFile(
            ToIdentity(flow_->identity), localVersion_,
            [self, choice](UploadResult result) { self->LocalUploaded(choice, result); });
        // The marked save was on disk only for the upload to read it: a game closed before
        // the server answers must find the conflict again, not a local save that looks as if
        // it had already been chosen over the cloud's.
        if (!answered_) PutLocalBack();
    }

  private:
    void LocalUploaded(Choice choice, UploadResult result) {
        answered_ = true;
        if (choice == Choice::Local)
            MarkLocal(result == UploadResult::Stored ? localVersion_ : cloudVersion_);
        else if (result != UploadResult::Stored)
            PutLocalBack();
        if (result == UploadResult::ServerHasNewer) {
            End(Outcome::CloudMovedOn);
        } else if (choice == Choice::Local) {
            End(result == UploadResult::Stored ? Outcome::Stored : Outcome::NotConfirmed);
        } else if (result != UploadResult::Stored) {
            Unchanged("本地存档没能先存入云端");
        } else {
            // The server's current archive is the local save now.
            cloudVersion_ = localVersion_;
            TakeCloud();
        }
    }

    // The local save is on the server: the cloud's takes its place above it, here and there.
    void TakeCloud() {
        auto& file = KeyValueFile::Default();
        const auto local = file.ReadRaw();
        const auto copy =
            local ? SaveFileCopies::Keep(file.Path(), "before-cloud", *local) : std::nullopt;
        if (!copy) {
            Unchanged("被替换的本地存档未能另存");
            return;
        }
        Json save = remote_.save;
        const std::int64_t version = std::max(AppEnvironment::Get().clock->UnixSeconds(),
                                              SaveVersion::After(localVersion_));
        SaveVersion::SetVersion(save, version);
        SaveVersion::SetSyncPoint(save, localVersion_);
        if (!file.WriteRaw(KeyValueFile::Dump(save))) {
            Unchanged("云端存档未能写入本地");
            return;
        }
        file.CacheFile();
        Log::Get().info("本地存档已作为版本 {} 存入云端并另存为 {}，换用云端存档，以版本 {} 上传",
                        localVersion_, copy->string(), version);
        CloudArchiveUploader::UploadSaveFile(
            ToIdentity(flow_->identity), version,
            [self = shared_from_this()](UploadResult result) {
                if (result == UploadResult::ServerHasNewer)
                    self->End(Outcome::CloudMovedOn);
                else
                    self->End(result == UploadResult::Stored ? Outcome::Stored
                                                             : Outcome::NotConfirmed);
            });
    }

    // The choice of the local save stands on disk, above the cloud's, agreeing with the cloud
    // version `syncPoint`.
    void MarkLocal(std::int64_t syncPoint) {
        Json save = marked_;
        SaveVersion::SetSyncPoint(save, syncPoint);
        auto& file = KeyValueFile::Default();
        if (!file.WriteRaw(KeyValueFile::Dump(save))) {
            Log::Get().error("未能把玩家选择的本地存档写回存档文件");
            return;
        }
        file.CacheFile();
    }

    // Undoes the new sync point and version of a local save the server did not take, so the
    // next start still finds the conflict.
    void PutLocalBack() {
        auto& file = KeyValueFile::Default();
        if (!localRaw_ || !file.WriteRaw(*localRaw_)) {
            Log::Get().error("未能把本地存档恢复到选择之前的样子");
            return;
        }
        file.CacheFile();
    }

    void Unchanged(const std::string& why) {
        Log::Get().warn("存档冲突没有解决（{}），可以再选一次", why);
        busy_ = false;
        if (report_) report_(Outcome::Unchanged);
    }

    void End(Outcome outcome) {
        // The report may let go of the last hold on this choice.
        const auto self = shared_from_this();
        over_ = true;
        busy_ = false;
        if (auto report = std::exchange(report_, {})) report(outcome);
        if (outcome == Outcome::CloudMovedOn) {
            Log::Get().warn("选择期间云端又有了更新的存档，重新对比");
            AskVersion(flow_);
            return;
        }
        flow_->Done();
    }

    std::shared_ptr<Flow> flow_;
    RemoteSave remote_;
    std::int64_t cloudVersion_;
    std::int64_t localVersion_ = 0;
    std::optional<std::string> localRaw_;
    Json marked_;
    bool answered_ = false;
    SaveConflict::Report report_;
    bool busy_ = false;
    bool over_ = false;
};

// Both saves moved on since the last sync: the player chooses, with the cloud's kept beside
// the save file first.
void AskPlayer(const std::shared_ptr<Flow>& flow, RemoteSave remote, std::int64_t version,
               std::int64_t localVersion, std::int64_t syncPoint) {
    auto& file = KeyValueFile::Default();
    auto copy = SaveFileCopies::Keep(file.Path(), "cloud-conflict", remote.raw);
    if (!copy) {
        flow->KeepLocal("与本地冲突的云端存档未能另存");
        return;
    }
    Log::Get().warn("存档冲突: 上次同步于版本 {}，之后本地（版本 {}）和云端（版本 {}）都有改变；"
                    "云端存档另存为 {}，请玩家选择",
                    syncPoint, localVersion, version, copy->string());
    SaveConflict conflict;
    conflict.local = file.Cache();
    conflict.cloud = remote.save;
    auto resolution = std::make_shared<Resolution>(flow, std::move(remote), version);
    conflict.decide = [resolution](SaveConflict::Choice choice, SaveConflict::Report report) {
        resolution->Decide(choice, std::move(report));
    };
    // Until the player has chosen, nothing goes up: the next start asks again.
    if (!SaveConflict::Ask(conflict)) flow->KeepLocal("存档冲突没有地方让玩家选择");
}

void ApplyArchive(const std::shared_ptr<Flow>& flow, const quistel::Archive& answer,
                  std::int64_t syncPoint, bool localMovedOn) {
    const std::int64_t version = ArchiveVersion::Of(answer);
    Log::Get().info("服务端版本号{0}", version);
    Log::Get().info("GetArchiveCallBack:{0}", answer.code());
    if (answer.code() != static_cast<int>(AccRecCode::Suc)) {
        Log::Get().info("无存档2");
        KeyValueFile::Default().WriteVersion();
        flow->KeepLocal("云端报告了更新的存档，下载时却得到结果码 " +
                        std::to_string(answer.code()));
        return;
    }
    Log::Get().info("远程版本号: {0}", version);
    // The version query promised an archive newer than the sync point; one that is not would
    // put older progress in place of the save.
    if (version <= syncPoint) {
        Log::Get().error("下载到的云端存档版本 {} 不比上次同步的版本 {} 新，保留本地存档", version,
                         syncPoint);
        flow->KeepLocal("下载到的云端存档不是版本查询所说的那份");
        return;
    }
    std::string why;
    auto remote = ReadArchive(answer.archive(), why);
    if (!remote) {
        Log::Get().error("云端存档无法使用（{}），保留本地存档", why);
        // Kept aside like a broken local save, so what the server sent can still be looked at.
        SaveFileCopies::Keep(KeyValueFile::Default().Path(), "cloud-refused", answer.archive());
        flow->KeepLocal("云端存档无法使用: " + why);
        return;
    }
    const Json& local = KeyValueFile::Default().Cache();
    if (localMovedOn)
        AskPlayer(flow, std::move(*remote), version, SaveVersion::Of(local),
                  SaveVersion::SyncPointOf(local));
    else
        TakeRemote(flow, std::move(*remote), version);
}

void Compare(const std::shared_ptr<Flow>& flow, std::int64_t remoteVersion) {
    auto& file = KeyValueFile::Default();
    file.EnsureFile();
    file.CacheFile();
    const std::int64_t localVersion = SaveVersion::Of(file.Cache());
    std::int64_t syncPoint = SaveVersion::SyncPointOf(file.Cache());
    Log::Get().info("存档版本对比::本地:{0}, 远程:{1}", localVersion, remoteVersion);
    Log::Get().info("上次同步的云端版本: {}", syncPoint);
    // Every agreement with the cloud leaves the save at a version no lower than the one agreed
    // on, so a sync point above the save's own version is damage. Trusted, it would hide what
    // the cloud gained since and send the local save up over it with nothing kept.
    if (syncPoint > localVersion) {
        Log::Get().warn("存档的同步点 {} 高于存档自身的版本 {}，按从未同步处理", syncPoint,
                        localVersion);
        syncPoint = 0;
    }
    if (localVersion == remoteVersion) {
        Log::Get().info("使用本地存档");
        if (syncPoint != remoteVersion) {
            Json save = file.Cache();
            SaveVersion::SetSyncPoint(save, remoteVersion);
            if (file.WriteRaw(KeyValueFile::Dump(save))) file.CacheFile();
        }
        CloudArchiveUploader::Verified(flow->identity.uid(), remoteVersion);
        flow->Done();
        return;
    }
    const bool localMovedOn = localVersion > syncPoint;
    if (remoteVersion <= syncPoint) {
        // The cloud has nothing this save has not seen: only the local save moved on.
        KeepLocalAndUpload(flow, remoteVersion);
        return;
    }
    Log::Get().info("请求远程存档");
    NetworkFun::Instance().GetRemoteArchive(
        flow->identity,
        [flow, syncPoint, localMovedOn](const quistel::Archive& answer) {
            ApplyArchive(flow, answer, syncPoint, localMovedOn);
        },
        [flow](const std::string& why) {
            Log::Get().error("下载云端存档失败（{}），保留本地存档", why);
            flow->KeepLocal("云端有更新的存档但未能下载: " + why);
        });
}

void AskVersion(const std::shared_ptr<Flow>& flow) {
    NetworkFun::Instance().GetRemoteArchiveVersion(
        flow->identity, [flow](std::int64_t remoteVersion) { Compare(flow, remoteVersion); },
        [flow](const std::string& why) {
            Log::Get().error("无法确认云端存档版本（{}），使用本地存档", why);
            flow->KeepLocal("无法确认云端存档版本: " + why);
        });
}

}  // namespace

LoadingCloudDataCommand::LoadingCloudDataCommand(std::function<void()> waitAction)
    : mWaitAction(std::move(waitAction)) {}

void LoadingCloudDataCommand::OnExecute() {
    auto flow = std::make_shared<Flow>();
    flow->wait = std::move(mWaitAction);
    if (!CloudSaveSwitch::On()) {
        Log::Get().info("云存档已关闭，使用本地存档");
        KeyValueFile::Default().EnsureFile();
        flow->Done();
        return;
    }
    auto identity = NetUtils::GetUserAuth();
    if (!identity) {
        Log::Get().info("当前未登录");
        flow->Done();
        return;
    }
    flow->identity = *identity;
    AskVersion(flow);
}

}  // namespace quistel
