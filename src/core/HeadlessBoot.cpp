/*
 * Runs the same table, save and player steps as the lobby start, but straight through and without
 * scene nodes, and prints the player's values and the save's path to `out`. A table error goes to
 * `err` and ends the run before the save is read in.
 */
#include "core/HeadlessBoot.h"

#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "config/LoadingGameConf.h"
#include "config/TableError.h"
#include "core/IPlayerBaseModel.h"
#include "core/IPlayerBaseSystem.h"
#include "core/QuistelGame.h"
#include "platform/AppEnvironment.h"
#include "platform/Log.h"
#include "progress/TheGameUtils.h"
#include "save/KeyValueFile.h"
#include "save/SaveDataCommand.h"

namespace quistel {

int RunHeadlessBoot(std::ostream& out, std::ostream& err) {
    try {
        LoadingGameConf::Instance().LoadingCsv();
        QuistelGame::Interface();
    } catch (const TableError& e) {
        err << "表格有误，游戏无法启动: " << e.what() << "\n";
        // 2 tells a table fault apart from EXIT_SUCCESS; other kinds of exception are not caught
        // here and leave the function.
        return 2;
    }

    // No cloud without a login: the local file is brought in as it is.
    auto& save = KeyValueFile::Default();
    save.EnsureFile();
    save.CacheFile();
    QuistelGame::InitData();

    auto& game = QuistelGame::Interface();
    auto* player = game.GetSystem<IPlayerBaseSystem>();
    auto* model = game.GetModel<IPlayerBaseModel>();
    TheGameUtils::PBS = player;
    TheGameUtils::PBM = model;

    out << fmt::format("金币: {}  智商: {}  情商: {}  等级: {}  体力: {}\n", player->GetFormatMoney(), player->GetIq(),
                       player->GetEq(), player->GetLevel(), player->GetStrength());
    out << "存档: " << save.Path().string() << "\n";

    // Leave as a quit does: note the time and write the save.
    player->SetLastTime(std::to_string(AppEnvironment::Get().clock->UnixSeconds()));
    // Sent after SetLastTime so that the new time can be part of the written save.
    game.SendCommand(SaveDataCommand(NetStatus::Offline));
    return EXIT_SUCCESS;
}

}  // namespace quistel
