#include "save/SaveDataCommand.h"

#include <cstdint>
#include <string>
#include <utility>

#include "core/IPlayerBaseSystem.h"
#include "core/IStorage.h"
#include "platform/AppEnvironment.h"
#include "platform/Log.h"
#include "save/AccountIdentity.h"
#include "save/CloudArchiveUploader.h"
#include "save/CloudSaveSwitch.h"
#include "save/IGameSaveSystem.h"
#include "save/ILiveStamina.h"
#include "save/KeyValueFile.h"
#include "save/SaveVersion.h"

namespace quistel {

void SaveDataCommand::OnExecute() {
    mGameSaveSystem = GetContainer().GetSystem<IGameSaveSystem>();
    auto* storage = GetContainer().GetUtility<IStorage>();
    if (storage == nullptr) {
        Log::Get().error("没有注册存档存储，无法保存");
        Uploaded(UploadResult::NotSent);
        return;
    }
    // The local file is written whether or not an account is known yet: a first session
    // before any login must not lose its progress. Only the upload needs the account.
    storage->SavaUnixTime();
    RecordLastTime();
    if (!KeyValueFile::Default().StoreCache()) {
        // The file on disk is the older one now; uploading it under the new "UT" would give
        // the server old progress with a newer version.
        Uploaded(UploadResult::NotSent);
        return;
    }
    Log::Get().info("保存存档到本地: {}", storage->Load<std::string>("UT", "0"));
    if (onlineState == NetStatus::Online)
        UploadData();
    else
        Uploaded(UploadResult::NotSent);
}

void SaveDataCommand::RecordLastTime() {
    // The saved stamina is the live one (it is written every second), so the exit time has to
    // move with it: after a crash the next start credits only the time since this save, not
    // again the minutes already played since the last pause. It stays while stamina has not
    // been set up (this run has yet to read the previous exit) and while a time in the
    // background is still to be credited (the saved stamina does not hold it yet).
    const ILiveStamina* stamina = ILiveStamina::Find();
    if (stamina == nullptr || !stamina->ExitTimeMayMove()) return;
    auto* player = GetContainer().GetSystem<IPlayerBaseSystem>();
    if (player == nullptr) return;
    player->SetLastTime(std::to_string(AppEnvironment::Get().clock->UnixSeconds()));
}

void SaveDataCommand::UploadData() {
    auto identity = AccountIdentitySource::Current();
    if (!identity) {
        Log::Get().info("还没有登录的账号，存档只保存在本地");
        Uploaded(UploadResult::NotSent);
        return;
    }
    if (!CloudSaveSwitch::On()) {
        Log::Get().info("云存档已关闭，存档只保存在本地");
        Uploaded(UploadResult::NotSent);
        return;
    }
    const std::int64_t version = SaveVersion::Of(KeyValueFile::Default().Cache());
    Log::Get().info("存档上传到云端: {0}", version);
    CloudArchiveUploader::UploadSaveFile(*identity, version, std::move(onUploaded));
}

void SaveDataCommand::Uploaded(UploadResult result) {
    if (auto step = std::exchange(onUploaded, {})) step(result);
}

}  // namespace quistel
