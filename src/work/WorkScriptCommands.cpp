/*
 * Lets a play script set up and check the state of the job service. A handler parses its argument
 * text, asks Work for the model where it needs the running game, then changes or compares state.
 * An empty Result means success, and a string says what was expected and what was found. Most
 * state is reached through the work model and JobSgltSc; save-away instead writes the save file
 * directly and needs no running game.
 */
#include "work/WorkScriptCommands.h"

#include <fmt/format.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

#include "config/TableText.h"
#include "core/QuistelGame.h"
#include "platform/AppEnvironment.h"
#include "save/KeyValueFile.h"
#include "ui/PlayScript.h"
#include "work/IWorkModel.h"
#include "work/JobSgltSc.h"
#include "work/UpdateProfessionPhotoCommand.h"

namespace quistel {

namespace {

using Result = std::optional<std::string>;

// The whole line as one integer at or above `least`, or why it is not that.
std::optional<int> Number(const std::string& args, int least, const char* what, Result& why) {
    // Callers pass 1 as `least` for ids and 0 for amounts, so "0" is refused as a job id but
    // accepted as experience. `why` is written only on failure.
    const auto value = TableText::ParseInt32(args);
    if (!value || *value < least) {
        why = fmt::format("expected {}, found \"{}\"", what, args);
        return std::nullopt;
    }
    return *value;
}

// The work model and the running job service, or why the script cannot use them yet.
IWorkModel* Work(Result& why) {
    // The tests run from left to right, so the registered data is asked about only once the game
    // exists. The model is fetched after all three have passed.
    if (!QuistelGame::Exists() || !QuistelGame::DataRegistered() || !JobSgltSc::HasInstance()) {
        why = std::string("expected the job service, found none (start with enter-game)");
        return nullptr;
    }
    return QuistelGame::Interface().GetModel<IWorkModel>();
}

// Experience is filed under the job id as text, so job 10001000 has the key "10001000".
std::string CurrentKey(IWorkModel& work) { return std::to_string(work.NowWorkID().Value()); }

// Checks the job, makes sure the experience dictionary has an entry for it, and then switches to
// it. If the dictionary already has the key, the entry stays as it is.
Result SetJob(const std::string& args) {
    Result why;
    const auto id = Number(args, 1, "a job id", why);
    if (!id) return why;
    IWorkModel* work = Work(why);
    if (work == nullptr) return why;
    // The lookup below uses the found job without a null check, so an unknown id has to stop here.
    if (JobSgltSc::Instance().FindJob(*id) == nullptr) return fmt::format("expected a job of job.csv, found {}", *id);
    const std::string key = std::to_string(*id);
    if (!work->JobExpDic().contains(key)) {
        // The line's entry, if it is held, moves to the new job with its experience.
        const std::string& career = JobSgltSc::Instance().FindJob(*id)->Job_Desc;
        JobExpDicType moved;
        // Set once an entry of the same career has been found, so at most one entry is renamed to
        // the new key.
        bool held = false;
        // Builds a new dictionary instead of changing the one being walked. With {"10001000": 40}
        // and a new job 10001001 of the same Job_Desc, the result is {"10001001": 40}. Entries of
        // other careers, and keys that are no number or no known job, are copied unchanged.
        for (const auto& [heldKey, exp] : work->JobExpDic()) {
            const auto heldId = TableText::ParseInt32(heldKey);
            const JobConfigSon* job = heldId ? JobSgltSc::Instance().FindJob(*heldId) : nullptr;
            const bool sameLine = !held && job != nullptr && job->Job_Desc == career;
            held = held || sameLine;
            moved.insert(sameLine ? key : heldKey, exp);
        }
        // No entry of this career was found, so the new job starts at 0 experience.
        if (!held) moved.insert(key, 0);
        work->JobExpDic() = std::move(moved);
        work->SaveJobExpDic();
    }
    // Comes after the dictionary is updated, so listeners to the job change find an entry under
    // the new id. WorkModel's own listener saves the id.
    work->NowWorkID().SetValue(*id);
    QuistelGame::Interface().SendCommand(UpdateProfessionPhotoCommand());
    return std::nullopt;
}

Result ExpectJob(const std::string& args) {
    Result why;
    const auto id = Number(args, 1, "a job id", why);
    if (!id) return why;
    IWorkModel* work = Work(why);
    if (work == nullptr) return why;
    if (work->NowWorkID().Value() != *id) return fmt::format("expected job {}, found {}", *id, work->NowWorkID().Value());
    return std::nullopt;
}

// Writes to the entry of the job held now, so a script that wants another job's experience runs
// set-job first. The dictionary has no listener and has to be saved explicitly.
Result SetJobExp(const std::string& args) {
    Result why;
    const auto exp = Number(args, 0, "experience of 0 or more", why);
    if (!exp) return why;
    IWorkModel* work = Work(why);
    if (work == nullptr) return why;
    work->JobExpDic()[CurrentKey(*work)] = *exp;
    work->SaveJobExpDic();
    return std::nullopt;
}

Result ExpectJobExp(const std::string& args) {
    Result why;
    const auto exp = Number(args, 0, "experience of 0 or more", why);
    if (!exp) return why;
    IWorkModel* work = Work(why);
    if (work == nullptr) return why;
    const int* held = work->JobExpDic().find(CurrentKey(*work));
    // A missing entry is reported separately from an entry holding 0.
    if (held == nullptr) return fmt::format("expected experience {} of job {}, found no entry", *exp, CurrentKey(*work));
    if (*held != *exp) return fmt::format("expected experience {} of job {}, found {}", *exp, CurrentKey(*work), *held);
    return std::nullopt;
}

Result OfferEvent(const std::string& args) {
    Result why;
    const auto id = Number(args, 1, "an event id", why);
    if (!id) return why;
    // Called for its check alone; the offer itself goes through JobSgltSc.
    if (Work(why) == nullptr) return why;
    if (!JobSgltSc::Instance().OfferEvent(*id))
        return fmt::format("expected event {} offered, found it unknown, on offer already or no button free", *id);
    return std::nullopt;
}

Result ExpectEvents(const std::string& args) {
    Result why;
    const auto count = Number(args, 0, "a count of 0 or more", why);
    if (!count) return why;
    IWorkModel* work = Work(why);
    if (work == nullptr) return why;
    const auto offered = work->JobEvtShowed().size();
    // Number has refused negative counts, so the cast to an unsigned size cannot wrap.
    if (offered != static_cast<std::size_t>(*count)) return fmt::format("expected {} job events on offer, found {}", *count, offered);
    return std::nullopt;
}

// "N" or "LEAST MOST": a return is offered the time away and the few seconds the login took.
Result ExpectOfflineOffer(const std::string& args) {
    std::istringstream in(args);
    std::string leastText, mostText, rest;
    in >> leastText >> mostText >> rest;
    // With "5" both bounds become 5; with "5 8" they are 5 and 8. "8 5" fails because the bounds
    // are reversed, and "5 8 9" because a third word is left over.
    const auto least = TableText::ParseInt32(leastText);
    const auto most = mostText.empty() ? least : TableText::ParseInt32(mostText);
    if (!least || !most || *least < 0 || *most < *least || !rest.empty())
        return fmt::format("expected gold N or LEAST MOST, found \"{}\"", args);
    Result why;
    if (Work(why) == nullptr) return why;
    const int offered = JobSgltSc::Instance().LastOfflineOffer;
    if (offered < *least || offered > *most)
        return *least == *most ? fmt::format("expected an offline offer of {}, found {}", *least, offered)
                               : fmt::format("expected an offline offer of {} to {}, found {}", *least, *most, offered);
    return std::nullopt;
}

// Negative seconds are allowed, so this does not use Number. At clock time 1000, 120 gives 880 and
// -60 gives 1060, which lies in the future.
Result SaveAway(const std::string& args) {
    const auto seconds = TableText::ParseInt32(args);
    if (!seconds) return fmt::format("expected seconds away, found \"{}\"", args);
    const std::int64_t left = AppEnvironment::Get().clock->UnixSeconds() - *seconds;
    auto& save = KeyValueFile::Default();
    // Both keys are set before StoreCache writes the file. WorkModel reads OfflinePaidTo once, in
    // OnInit, so a model that is already initialised does not pick up the new value.
    save.CacheFile();
    save.Set("LastTime", std::to_string(left));
    // Nothing since was offered either.
    save.Set("OfflinePaidTo", left);
    if (!save.StoreCache()) return fmt::format("could not write the save file {}", save.Path().string());
    return std::nullopt;
}

}  // namespace

void RegisterWorkScriptCommands() {
    PlayScript::RegisterCommand("save-away", SaveAway);
    PlayScript::RegisterCommand("set-job", SetJob);
    PlayScript::RegisterCommand("expect-job", ExpectJob);
    PlayScript::RegisterCommand("set-job-exp", SetJobExp);
    PlayScript::RegisterCommand("expect-job-exp", ExpectJobExp);
    PlayScript::RegisterCommand("offer-event", OfferEvent);
    PlayScript::RegisterCommand("expect-events", ExpectEvents);
    PlayScript::RegisterCommand("expect-offline-offer", ExpectOfflineOffer);
}

}  // namespace quistel
