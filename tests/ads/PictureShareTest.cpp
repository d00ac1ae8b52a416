/*
 * Checks how a shared picture reaches the pictures folder and how that folder is read from the
 * desktop's settings text. The save tests work in a temporary folder with a fixed date, so file
 * names can be compared exactly. A replaceable write function lets them force errors and look into
 * the folder in the middle of a save. The last test calls the parser directly and touches no
 * files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "ads/PictureShare.h"
#include "engine/Clipboard.h"
#include "platform/PicturesFolder.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

namespace fs = std::filesystem;

// The last three values, 15, 30 and 12, become the 153012 in the expected file names. The 6 before
// them does not appear there.
const LocalDate kNoon{2026, 12, 26, 6, 15, 30, 12};

// Reads in binary mode so the bytes are compared unchanged. A file that cannot be opened gives an
// empty string.
std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PictureShareTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = test::MakeTempDir("quistel-pictures"); }
    void TearDown() override {
        // The clipboard test installs a handler that refers to a local variable, so it must not
        // stay installed after that test.
        Clipboard::Install(nullptr);
        fs::remove_all(folder_);
    }

    fs::path folder_;
};

TEST_F(PictureShareTest, EachShareIsANewFileUnderTheDatedNameAndNothingThereIsReplaced) {
    // The plain name and the -2 name are both taken before the first save, so the search for a
    // free name has to go past two files and end at -3.
    const fs::path first = folder_ / "Quistel-2026-12-26-153012.png";
    std::ofstream(first) << "the player's own";
    std::ofstream(folder_ / "Quistel-2026-12-26-153012-2.png") << "also the player's";

    const auto saved = PictureShare::Save("PNG one", kNoon, {folder_});
    ASSERT_TRUE(saved.saved) << saved.message;
    EXPECT_EQ(saved.file, folder_ / "Quistel-2026-12-26-153012-3.png");
    EXPECT_EQ(FileText(saved.file), "PNG one");
    EXPECT_EQ(FileText(first), "the player's own");
    EXPECT_EQ(FileText(folder_ / "Quistel-2026-12-26-153012-2.png"), "also the player's");
    EXPECT_EQ(saved.message, "截图已保存到\n" + saved.file.string());
    // No clipboard handler is installed in this test, so the message is also expected to have no
    // second part.
    EXPECT_FALSE(saved.copied);

    // The same second again: -3 now exists from the first save, so the next number is -4.
    const auto again = PictureShare::Save("PNG two", kNoon, {folder_});
    EXPECT_EQ(again.file, folder_ / "Quistel-2026-12-26-153012-4.png");
}

TEST_F(PictureShareTest, TheClipboardGetsThePathWhenTheDesktopHasOne) {
    std::string copied;
    // Stands in for the desktop's clipboard. Returning true reports that the text was taken, which
    // is what `copied` and the longer message depend on.
    Clipboard::Install([&copied](const std::string& text) {
        copied = text;
        return true;
    });
    const auto saved = PictureShare::Save("PNG", kNoon, {folder_});
    ASSERT_TRUE(saved.saved);
    EXPECT_TRUE(saved.copied);
    EXPECT_EQ(copied, saved.file.string());
    EXPECT_NE(saved.message.find("已复制到剪贴板"), std::string::npos) << saved.message;
}

TEST_F(PictureShareTest, AFailedWriteLeavesNoFileAndSaysWhy) {
    struct Case {
        // The errno value the write leaves behind; the message is chosen from it.
        int cause;
        const char* reason;
    };
    // A cause without words of its own is still told in the game's language, never the
    // system's English.
    for (const Case c : {Case{ENOSPC, "磁盘空间不足"}, Case{EDQUOT, "磁盘空间不足"}, Case{EROFS, "图片文件夹不能写入"},
                         Case{EIO, "文件写入出错"}, Case{EFBIG, "文件写入出错"}}) {
        SCOPED_TRACE(c.cause);
        PictureShare::Options options{folder_};
        // Fails without writing anything. errno is set right before returning, so the save sees
        // this cause and not one left by an earlier call.
        options.write = [cause = c.cause](int, std::string_view) {
            errno = cause;
            return false;
        };
        const auto outcome = PictureShare::Save("PNG", kNoon, options);
        EXPECT_FALSE(outcome.saved);
        EXPECT_EQ(outcome.message, std::string("分享失败，截图没能保存：") + c.reason);
        // Empty means that the temporary file is gone too, not just that no picture appeared. It
        // also gives the next case a clean start.
        EXPECT_TRUE(fs::is_empty(folder_));
    }
    // A pictures folder that is a file cannot take the picture either.
    std::ofstream(folder_ / "file") << "";
    // The path exists but is a regular file, and the message is the one for a folder that does not
    // exist.
    const auto outcome = PictureShare::Save("PNG", kNoon, {folder_ / "file"});
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(outcome.message, "分享失败，截图没能保存：图片文件夹不存在");
}

// What the folder holds while the bytes are being written is what a kill at that moment
// would leave: no picture, whole or torn, only a hidden temporary file beside them.
TEST_F(PictureShareTest, WhileThePictureIsWrittenNoFileHasAPicturesName) {
    struct Case {
        const char* name;
        // True lets all bytes reach the file before the write reports failure, so a complete
        // temporary file has to be cleaned up.
        bool fails;
    };
    for (const Case c : {Case{"the write goes through", false}, Case{"the write fails after the bytes", true}}) {
        SCOPED_TRACE(c.name);
        // Both cases use the same fixture folder, so it is made anew to drop the first case's
        // picture.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        std::ofstream(folder_ / "Quistel-2026-12-26-153012.png") << "the player's own";
        std::vector<std::string> whileWriting;
        PictureShare::Options options{folder_};
        // Runs in the middle of the save, when the temporary file is already open, and records the
        // names before any byte is written. It then writes the real bytes to the given descriptor.
        options.write = [&](int fd, std::string_view bytes) {
            for (const auto& entry : fs::directory_iterator(folder_))
                whileWriting.push_back(entry.path().filename().string());
            if (!AtomicFile::WriteAllBytes(fd, bytes)) return false;
            if (c.fails) errno = EIO;
            return !c.fails;
        };
        const auto outcome = PictureShare::Save("PNG", kNoon, options);
        EXPECT_EQ(outcome.saved, !c.fails);
        // An assertion that stops the test, because the checks below index both names.
        ASSERT_EQ(whileWriting.size(), 2u);
        // Directory order is unspecified. After sorting, the hidden name comes first because '.'
        // sorts before 'Q'.
        std::sort(whileWriting.begin(), whileWriting.end());
        EXPECT_EQ(whileWriting[1], "Quistel-2026-12-26-153012.png");
        // rfind with start position 0 can match only at the beginning, so this tests the prefix
        // and leaves the rest of the temporary name open.
        EXPECT_EQ(whileWriting[0].rfind(".Quistel-2026-12-26-153012", 0), 0u) << whileWriting[0];
        EXPECT_NE(fs::path(whileWriting[0]).extension(), ".png") << "a temporary file is never a picture";

        // Afterwards only the pictures are there: the old one untouched and the new one whole.
        std::vector<std::string> after;
        for (const auto& entry : fs::directory_iterator(folder_)) after.push_back(entry.path().filename().string());
        std::sort(after.begin(), after.end());
        // The -2 name comes first because '-' sorts before '.'. After a failure only the picture
        // that was there before remains.
        const std::vector<std::string> expected =
            c.fails ? std::vector<std::string>{"Quistel-2026-12-26-153012.png"}
                    : std::vector<std::string>{"Quistel-2026-12-26-153012-2.png", "Quistel-2026-12-26-153012.png"};
        EXPECT_EQ(after, expected);
        EXPECT_EQ(FileText(folder_ / "Quistel-2026-12-26-153012.png"), "the player's own");
        if (!c.fails) {
            EXPECT_EQ(FileText(outcome.file), "PNG");
        }
    }
}

TEST(PicturesFolder, TheDesktopsLineIsReadAsXdgUserDirReadsIt) {
    const fs::path home = "/home/ann";
    struct Case {
        const char* text;
        const char* folder;  // nullptr: none named
    };
    // The accepted lines cover leading spaces, a carriage return at the end, an absolute path
    // without $HOME, and a repeated variable, where the last line wins.
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/ann/Pictures"},
        {"# a comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"$HOME/图片\"\r\n", "/home/ann/图片"},
        {"XDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos"},
        {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/ann/b"},
        // Relative, unquoted, another variable or no line at all name nothing.
        {"XDG_PICTURES_DIR=\"Pictures\"\n", nullptr},
        {"XDG_PICTURES_DIR=$HOME/Pictures\n", nullptr},
        {"XDG_PICTURES_DIR=\"$XDG_DATA_HOME/x\"\n", nullptr},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The home folder is passed in, so the result does not depend on the user who runs the
        // test.
        const auto folder = PicturesFolder::ParseUserDirs(c.text, home);
        if (c.folder == nullptr) {
            // The streamed value is evaluated only when the check fails, which is when `folder`
            // holds something, so the dereference is valid.
            EXPECT_FALSE(folder) << *folder;
        } else {
            ASSERT_TRUE(folder);
            EXPECT_EQ(*folder, fs::path(c.folder));
        }
    }
}

}  // namespace
}  // namespace quistel
