#include "save/CloudArchiveUploader.h"

#include "platform/Log.h"

namespace quistel {

namespace {
CloudArchiveUploader::Hook& HookSlot() {
    static CloudArchiveUploader::Hook hook;
    return hook;
}
}  // namespace

void CloudArchiveUploader::SetHook(Hook hook) {
    HookSlot() = std::move(hook);
}

bool CloudArchiveUploader::HasHook() {
    return static_cast<bool>(HookSlot());
}

void CloudArchiveUploader::Upload(const AccountIdentity& identity, const std::string& archive,
                                  int version) {
    auto& hook = HookSlot();
    if (!hook) {
        Log::Get().warn("云存档上传未接入，跳过版本 {} 的上传", version);
        return;
    }
    hook(identity, archive, version);
}

}  // namespace quistel
