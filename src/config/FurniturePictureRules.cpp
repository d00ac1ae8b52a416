/*
 * Looks up the pictures that furniture records name and reports each name that is empty, finds no
 * file or finds one that is not a PNG. Check pairs each table with its picture group and its two
 * picture columns, and one template walks them all, adding to the shared fault list.
 */
#include "config/FurniturePictureRules.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace quistel {

namespace {

// A file that only looks like a picture (cut short, or a pointer left by a large-file store)
// draws the same placeholder as a missing one.
bool IsPng(const std::filesystem::path& file) {
    // An array of characters, not a string literal, so no closing zero is counted and sizeof is
    // exactly 8.
    static constexpr char kSignature[] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    // Binary mode matters: a text stream may translate the \r\n in the signature or stop at \x1a.
    std::ifstream in(file, std::ios::binary);
    char head[sizeof kSignature] = {};
    // A file that cannot be opened or has fewer than 8 bytes leaves gcount below 8 and so counts
    // as no PNG. Nothing after the signature is looked at.
    in.read(head, sizeof head);
    return in.gcount() == static_cast<std::streamsize>(sizeof head) && std::memcmp(head, kSignature, sizeof head) == 0;
}

// A column name for the fault text, with the member that holds that column's cell.
template <class T>
using PictureField = std::pair<const char*, std::string T::*>;

template <class T>
void CheckPictures(const LoadedTable<T>& table, const std::string& group, const PictureField<T> (&fields)[2],
                   const ResourceLoader& pictures, ContentFaultList& faults) {
    for (const auto& [key, record] : table.records) {
        for (const auto& [field, member] : fields) {
            const std::string& name = record.get()->*member;
            // The message opens with the column name and each failing branch completes it, as in:
            // Icon "bed" has no picture in the group "ptjj".
            std::string message = field;
            if (name.empty()) {
                message += " names no picture";
            } else if (const auto file = pictures.Find(group, name); !file) {
                message += " \"";
                message += name;
                message += "\" has no picture in the group \"";
                message += group;
                message += "\"";
            } else if (!IsPng(*file)) {
                message += " \"";
                message += name;
                message += "\": ";
                message += file->filename().string();
                message += " is not a PNG picture";
            } else {
                // A good picture skips the report below, and its half-built message is dropped.
                continue;
            }
            faults.At(table, key, field, std::move(message));
        }
    }
}

}  // namespace

void FurniturePictureRules::Check(const ContentTables& tables, const ResourceLoader& pictures,
                                  ContentFaultList& faults) {
    static constexpr PictureField<NormalSuite> kNormal[] = {{"Icon", &NormalSuite::Icon},
                                                            {"MainIcon", &NormalSuite::MainIcon}};
    static constexpr PictureField<SpecialSuite> kSpecial[] = {{"Icon", &SpecialSuite::Icon},
                                                              {"MainIcon", &SpecialSuite::MainIcon}};
    static constexpr PictureField<SmallFurniture> kDecoration[] = {{"Icon", &SmallFurniture::Icon},
                                                                   {"MainIcon", &SmallFurniture::MainIcon}};
    CheckPictures(tables.normalSuite, "ptjj", kNormal, pictures, faults);
    CheckPictures(tables.specialSuiteById, "jzjj", kSpecial, pictures, faults);
    CheckPictures(tables.smallFurniture, "xiaowujian", kDecoration, pictures, faults);
}

}  // namespace quistel
