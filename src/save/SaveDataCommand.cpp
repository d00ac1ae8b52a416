#include "save/SaveDataCommand.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <string>

#include "core/IPlayerBaseSystem.h"
#include "platform/AppEnvironment.h"
#include "platform/Log.h"
#include "progress/StrengthGOSc.h"
#include "progress/TheGameUtils.h"
#include "save/AccountIdentity.h"
#include "save/CloudArchiveUploader.h"
#include "save/IGameSaveSystem.h"
#include "save/IStorage.h"
#include "save/KeyValueFile.h"

namespace quistel {

void SaveDataCommand::OnExecute() {
    mGameSaveSystem = GetContainer().GetSystem<IGameSaveSystem>();
    auto* storage = GetContainer().GetUtility<IStorage>();
    if (storage == nullptr) {
        Log::Get().error("没有注册存档存储，无法保存");
        return;
    }
    // The local file is written whether or not an account is known yet: a first session
    // before any login must not lose its progress. Only the upload needs the account.
    storage->SavaUnixTime();
    RecordLastTime();
    if (!KeyValueFile::Default().StoreCache()) {
        // The file on disk is the older one now; uploading it under the new "UT" would give
        // the server old progress with a newer version.
        return;
    }
    Log::Get().info("保存存档到本地: {}", storage->Load<std::string>("UT", "0"));
    if (onlineState == NetStatus::Online) UploadData();
}

void SaveDataCommand::RecordLastTime() {
    // The saved stamina is the live one (it is written every second), so the exit time has to
    // move with it: after a crash the next start credits only the time since this save, not
    // again the minutes already played since the last pause. It stays while stamina has not
    // been set up (this run has yet to read the previous exit) and while a time in the
    // background is still to be credited (the saved stamina does not hold it yet).
    if (!StrengthGOSc::HasInstance()) return;
    const auto& stamina = StrengthGOSc::Instance();
    if (!stamina.haveInited || stamina.lastPauseTime != 0) return;
    auto* player = GetContainer().GetSystem<IPlayerBaseSystem>();
    if (player == nullptr) return;
    player->SetLastTime(std::to_string(AppEnvironment::Get().clock->UnixSeconds()));
}

void SaveDataCommand::UploadData() {
    auto identity = AccountIdentitySource::Current();
    if (!identity || TheGameUtils::IS_CLOUD_ARCHIVE == 0) return;

    auto raw = KeyValueFile::Default().ReadRaw();
    if (!raw) {
        Log::Get().error("存档文件不存在，无法上传");
        return;
    }
    nlohmann::ordered_json archive = nlohmann::ordered_json::object();
    archive["GameData"] = *raw;

    auto* storage = GetContainer().GetUtility<IStorage>();
    std::string utText = storage->Load<std::string>("UT", "0");
    int ut = 0;
    auto [end, ec] = std::from_chars(utText.data(), utText.data() + utText.size(), ut);
    if (ec != std::errc() || end != utText.data() + utText.size()) {
        Log::Get().error("存档时间\"{}\"不是整数，跳过上传", utText);
        return;
    }
    Log::Get().info("存档上传到云端: {0}", ut);
    CloudArchiveUploader::Upload(
        *identity, archive.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace),
        ut);
}

}  // namespace quistel
