#include "save/LoadingCloudDataCommand.h"

#include <charconv>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "net/AccRecCode.h"
#include "net/NetUtils.h"
#include "net/NetworkFun.h"
#include "platform/Log.h"
#include "progress/TheGameUtils.h"
#include "save/KeyValueFile.h"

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
        NetworkFun::Instance().BlockUploads(why);
        KeyValueFile::Default().EnsureFile();
        Done();
    }
};

// A save's "UT" as a number; a save without one, or with one that is not a decimal number,
// counts as never saved.
long long SaveTime(const Json& save) {
    auto it = save.find("UT");
    if (it == save.end()) return 0;
    if (it->is_number_integer()) return it->get<long long>();
    if (!it->is_string()) return 0;
    const std::string text = it->get<std::string>();
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        Log::Get().warn("存档时间 \"{}\" 不是整数，按 0 处理", text);
        return 0;
    }
    return value;
}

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
    remote.save = Json::parse(remote.raw, nullptr, false);
    if (remote.save.is_discarded() || !remote.save.is_object()) {
        why = "GameData 不是有效的存档";
        return std::nullopt;
    }
    return remote;
}

void ApplyArchive(const std::shared_ptr<Flow>& flow, const quistel::Archive& answer) {
    Log::Get().info("服务端版本号{0}", answer.version());
    Log::Get().info("GetArchiveCallBack:{0}", answer.code());
    auto& file = KeyValueFile::Default();
    if (answer.code() != static_cast<int>(AccRecCode::Suc)) {
        Log::Get().info("无存档2");
        file.WriteVersion();
        flow->KeepLocal("云端报告了更新的存档，下载时却得到结果码 " +
                        std::to_string(answer.code()));
        return;
    }
    Log::Get().info("远程版本号: {0}", answer.version());
    std::string why;
    auto remote = ReadArchive(answer.archive(), why);
    if (!remote) {
        Log::Get().error("云端存档无法使用（{}），保留本地存档", why);
        flow->KeepLocal("云端存档无法使用: " + why);
        return;
    }
    // Whichever save is newer by its own time wins; only the winner is ever written.
    file.CacheFile();
    const long long localTime = file.Exists() ? SaveTime(file.Cache()) : 0;
    const long long remoteTime = SaveTime(remote->save);
    if (file.Exists() && remoteTime < localTime) {
        Log::Get().info("云端存档的时间 {} 早于本地的 {}，保留本地存档", remoteTime, localTime);
        flow->Done();
        return;
    }
    if (!file.WriteRaw(remote->raw)) {
        flow->KeepLocal("云端存档未能写入本地");
        return;
    }
    flow->Done();
}

void Compare(const std::shared_ptr<Flow>& flow, int remoteVersion) {
    // The server's version is known: the local file cannot silently overwrite a newer one.
    NetworkFun::Instance().AllowUploads();
    auto& file = KeyValueFile::Default();
    file.EnsureFile();
    file.CacheFile();
    const long long localVersion = SaveTime(file.Cache());
    Log::Get().info("存档版本对比::本地:{0}, 远程:{1}", localVersion, remoteVersion);
    if (localVersion >= remoteVersion) {
        Log::Get().info("使用本地存档");
        flow->Done();
        return;
    }
    Log::Get().info("请求远程存档");
    NetworkFun::Instance().GetRemoteArchive(
        flow->identity, [flow](const quistel::Archive& answer) { ApplyArchive(flow, answer); },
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
    if (TheGameUtils::IS_CLOUD_ARCHIVE == 0) {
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
        *identity, [flow](int remoteVersion) { Compare(flow, remoteVersion); },
        [flow](const std::string& why) {
            Log::Get().error("无法确认云端存档版本（{}），使用本地存档", why);
            flow->KeepLocal("无法确认云端存档版本: " + why);
        });
}

}  // namespace quistel
