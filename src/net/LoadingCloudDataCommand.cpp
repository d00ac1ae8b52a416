#include "net/LoadingCloudDataCommand.h"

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

// The local save wins over the cloud's `cloudVersion`: it takes that version as its sync
// point, gets a version above it when it does not have one yet, and goes up at once.
void KeepLocalAndUpload(const std::shared_ptr<Flow>& flow, std::int64_t cloudVersion) {
    Log::Get().info("使用本地存档");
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
        if (!file.WriteRaw(KeyValueFile::Dump(save))) {
            flow->KeepLocal("本地存档未能记下与云端的对比结果");
            return;
        }
        file.CacheFile();
    }
    CloudArchiveUploader::Verified(flow->identity.uid(), cloudVersion);
    CloudArchiveUploader::UploadSaveFile(ToIdentity(flow->identity), SaveVersion::Of(save));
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

// Both saves moved on since the last sync. For now the local one wins; the cloud's is kept
// beside it, so choosing it later loses nothing.
void KeepBoth(const std::shared_ptr<Flow>& flow, const RemoteSave& remote, std::int64_t version,
              std::int64_t localVersion, std::int64_t syncPoint) {
    auto& file = KeyValueFile::Default();
    auto copy = SaveFileCopies::Keep(file.Path(), "cloud-conflict", remote.raw);
    if (!copy) {
        flow->KeepLocal("与本地冲突的云端存档未能另存");
        return;
    }
    Log::Get().warn("存档冲突: 上次同步于版本 {}，之后本地（版本 {}）和云端（版本 {}）都有改变；"
                    "使用本地存档，云端存档另存为 {}",
                    syncPoint, localVersion, version, copy->string());
    KeepLocalAndUpload(flow, version);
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
        KeepBoth(flow, *remote, version, SaveVersion::Of(local), SaveVersion::SyncPointOf(local));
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
    NetworkFun::Instance().GetRemoteArchiveVersion(
        *identity, [flow](std::int64_t remoteVersion) { Compare(flow, remoteVersion); },
        [flow](const std::string& why) {
            Log::Get().error("无法确认云端存档版本（{}），使用本地存档", why);
            flow->KeepLocal("无法确认云端存档版本: " + why);
        });
}

}  // namespace quistel
