/*
 * Puts process-wide state back to its starting values in one call, mixing the singletons' own
 * resets with fields and callbacks restored by hand. State added to a singleton must be covered
 * here or it leaks into the next game of the process.
 */
#include "support/GameSingletons.h"

#include "config/LoadingChapterConf.h"
#include "config/LoadingGameConf.h"
#include "core/OtherDataManager.h"
#include "core/QuistelGame.h"
#include "engine/Engine.h"
#include "net/EnterGameWin.h"
#include "net/HTTPController.h"
#include "net/NetUtils.h"
#include "net/NetworkFun.h"
#include "net/NetworkSglt.h"
#include "net/SaveConflict.h"
#include "net/ServerEndpoint.h"
#include "net/WeChatController.h"
#include "platform/AdNetwork.h"
#include "platform/CredentialStore.h"
#include "platform/Preferences.h"
#include "progress/TheGameUtils.h"
#include "save/AccountIdentity.h"
#include "save/CloudArchiveUploader.h"
#include "save/KeyValueFile.h"

namespace quistel::test {

void GameSingletons::Forget() {
    HTTPController::Reset();
    Engine::Reset();
    QuistelGame::Reset();
    TheGameUtils::ResetToDefaults();
    NetworkFun::Reset();
    NetworkSglt::Reset();
    ServerEndpoint::ClearBaseUrl();
    NetUtils::CurWxInfo.reset();
    EnterGameWin::CurLoginAcType = LoginAcType::NoType;
    // These singletons are not reset as a whole; just the named field is put back.
    OtherDataManager::Instance().HotSwitch = true;
    WeChatController::Instance().APP_ID.clear();
    // An empty callback replaces whatever a test installed, which could refer to objects that test
    // has since destroyed.
    AccountIdentitySource::SetProvider({});
    CloudArchiveUploader::SetHook({});
    CloudArchiveUploader::Reset();
    SaveConflict::SetChooser({});
    KeyValueFile::ResetDefault();
    CredentialStore::ResetDefault();
    Preferences::ResetDefault();
    AdNetwork::Reset();
    LoadingChapterConf::Reset();
    LoadingGameConf::Reset();
}

}  // namespace quistel::test
